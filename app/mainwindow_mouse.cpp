// The mouse over the slide group: the pointer of the selected tool, a beep
// for a click that hits no finished slide, and the selected tool applied to
// a slide's file on a double click (button 2 always asks the deleter).
#include "app/mainwindow.h"
#include "core/menu_helpers.h"
#include "core/menu_ids.h"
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

// Applies tool usTool to the slide's file.
VOID use_tool(HWND hwnd, USHORT usTool, LONG lSlide) {
  PDSPLOPTS p = &dsplopts;
  PCSZ pszFile = slide_file(lSlide);
  if (!pszFile) return;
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
  // The browser window is opened here once it exists; until then a double
  // click with the Browser tool shows nothing.
  (void)hwnd;
  (void)lSlide;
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
