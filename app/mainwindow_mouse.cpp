// The mouse over the slide group: the pointer of the selected tool, a beep
// for a click that hits no finished slide, and the selected tool applied to
// a slide's file on a double click (button 2 always asks the deleter).
#include "app/mainwindow.h"
#include "app/workthread.h"
#include "browser/browser.h"
#include "core/menu_helpers.h"
#include "core/menu_ids.h"
#include "pmvx/help.h"
#include "slides/slidegroup.h"
#include "tools/annotator.h"
#include "tools/deleter.h"
#include "tools/external.h"

namespace {

VOID beep(VOID) { WinAlarm(HWND_DESKTOP, WA_ERROR); }

VOID set_tool_pointer(VOID) {
  HPOINTER hptr = (dsplopts.fSlidesActive && hptrTool) ? hptrTool : WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  WinSetPointer(HWND_DESKTOP, hptr);
}

PCSZ slide_file(LONG lSlide) {
  return (ppszFileList && lSlide >= 0 && lSlide < FILELIST_SLOTS) ? ppszFileList[lSlide] : nullptr;
}

// Applies tool usTool to the slide's file.  The window lets the mouse go
// first: the tool's dialog or window opens above it and must get the clicks.
VOID use_tool(HWND hwnd, USHORT usTool, LONG lSlide) {
  PDSPLOPTS p = &dsplopts;
  PCSZ pszFile = slide_file(lSlide);
  if (!pszFile) return;
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  switch (usTool) {
    case MI_BROWSER_OPT: BrowseSlide(hwnd, lSlide); break;
    case MI_ANNOTATOR_OPT: RunAnnotator(p->hwndFrame, pszFile, p->szAnnotationEAName); break;
    case MI_DELETER_OPT: RunDeleter(p->hwndFrame, pszFile); break;
    case MI_EXTPROG1_OPT:
    case MI_EXTPROG2_OPT:
    case MI_EXTPROG3_OPT:
    case MI_EXTPROG4_OPT:
      StartExternalTool(p->hwndFrame, p, (USHORT)((usTool - MI_EXTPROG1_OPT) / 10 + 1), pszFile);
      break;
    default: break;
  }
}

}  // namespace

VOID BrowseSlide(HWND hwnd, LONG lSlide) {
  PDSPLOPTS p = &dsplopts;
  HWND hwndBrowser = CreateBrowserWindow(WinQueryAnchorBlock(hwnd), ppszFileList, lSlide);
  if (!hwndBrowser) return;
  browsereq.cb = sizeof browsereq;
  browsereq.pszFile = ppszFileList[lSlide];
  browsereq.fPaletteMgr = p->fInternalBrowserPaletteMgr;
  browsereq.usDisplayBitCount = p->usDisplayBitCount;
  browsereq.usDitherType = p->usPrintDitherType;
  browsereq.lBackgroundColor = CLR_BACKGROUND;
  browsereq.pfnWorkThread = WorkThread;
  // Sent, not posted: the browser takes its copy at once, so that a second
  // slide browsed before the first browser has run cannot change the
  // record under it.
  WinSendMsg(hwndBrowser, UM_BROWSE_FILE, MPVOID, MPFROMP(&browsereq));
  if (hwndHelpInstance) WinAssociateHelpInstance(hwndHelpInstance, hwndBrowser);
}

MRESULT MainMouseMove(HWND hwnd, MPARAM mp1) {
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) {
    POINTL ptl = {(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
    if (WinWindowFromPoint(HWND_DESKTOP, &ptl, TRUE) != hwnd)
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    else
      set_tool_pointer();
  } else {
    WinSetCapture(HWND_DESKTOP, hwnd);
    set_tool_pointer();
  }
  return MRFROMLONG(TRUE);
}

MRESULT MainButton(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PDSPLOPTS p = &dsplopts;
  LONG x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
  switch (msg) {
    case WM_BUTTON1DOWN:
      if (p->fSlidesActive && QuerySlideAtPoint(p, x, y) == -1) beep();
      break;
    case WM_BUTTON1DBLCLK: {
      LONG lSlide = p->fSlidesActive ? QuerySlideAtPoint(p, x, y) : -1;
      if (lSlide == -1)
        beep();
      else
        use_tool(hwnd, p->usToolSelected, lSlide);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON2DBLCLK: {
      LONG lSlide = p->fSlidesActive ? QuerySlideAtPoint(p, x, y) : -1;
      if (lSlide == -1)
        beep();
      else
        use_tool(hwnd, MI_DELETER_OPT, lSlide);
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
