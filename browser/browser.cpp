// The browser window's life: the class and the frame (CreateBrowserWindow),
// the client's creation, the start of its work thread (UM_BROWSE_FILE), the
// load request once the thread has announced itself, the copy of the decoded
// image (UM_FILE_END), the first WM_SHOW, closing (at once, or when the
// running request has ended) and the release of everything it holds.  The
// window procedure hands each message to a function; the view (painting,
// zoom, scrolling) and the commands live in files of their own.
#include "browser/browser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/bitmaps.h"
#include "core/debuglog.h"
#include "core/dialog_helpers.h"
#include "core/file_list.h"
#include "core/menu_helpers.h"
#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "output/print.h"
#include "browser/browser_internal.h"
#include "pmvx/dos.h"
#include "pmvx/help.h"

namespace {

#define EMPTY_IMAGE_SIZE 100
#define CCH_TITLE 132
#define CCH_CLASS 64

#define BROWSER_FRAME_FLAGS                                                                              \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MAXBUTTON | FCF_VERTSCROLL | FCF_HORZSCROLL | \
   FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE)

PFNWP pfnFrameDefault;  // every browser frame's own procedure, under the subclass

// The open browsers (their clients), and the work threads of closed ones
// that have been told to end: their stacks are freed once they have.
std::vector<HWND> g_browsers;
struct EndingThread {
  TID tid;
  PVOID pStack;
};
std::vector<EndingThread> g_ending;

// Frees the stacks of work threads that have ended; with fWait, waits for
// each first.
VOID reap_threads(BOOL fWait) {
  for (size_t i = 0; i < g_ending.size();) {
    TID tid = g_ending[i].tid;
    if (DosWaitThread(&tid, fWait ? DCWW_WAIT : DCWW_NOWAIT) == ERROR_THREAD_NOT_TERMINATED) {
      ++i;
      continue;
    }
    if (g_ending[i].pStack) DosFreeMem(g_ending[i].pStack);
    g_ending.erase(g_ending.begin() + (ptrdiff_t)i);
  }
}

// The frame hands the work thread's answers, the main window's request and
// WM_SHOW on to the client.
MRESULT EXPENTRY BrowserFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER || msg == WM_SHOW) {
    MRESULT mr = nullptr;
    if (msg == WM_SHOW && pfnFrameDefault) mr = pfnFrameDefault(hwnd, msg, mp1, mp2);
    HWND hwndClient = WinWindowFromID(hwnd, FID_CLIENT);
    if (hwndClient) return WinSendMsg(hwndClient, msg, mp1, mp2);
    return mr;
  }
  return pfnFrameDefault ? pfnFrameDefault(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The background bitmap a browser shows until (or unless) an image arrives.
VOID make_empty_image(HWND hwnd, PSTATVAR p) {
  USHORT cBitCount = 0;  // the display's
  CreateBitmap(p->hab, &p->hdcSave, &p->hpsSave, &p->hbmSave, EMPTY_IMAGE_SIZE, EMPTY_IMAGE_SIZE, &cBitCount,
               hwnd);
  p->cx = p->cy = EMPTY_IMAGE_SIZE;
  RECTL rcl = {0, 0, EMPTY_IMAGE_SIZE, EMPTY_IMAGE_SIZE};
  if (!WinFillRect(p->hpsSave, &rcl, p->lBackgroundColor))
    LogPMError(hwnd, "Browse WM_CREATE: WinFillRect pstatvar->hpsSave", TRUE);
}

MRESULT browser_create(HWND hwnd, PCREATESTRUCT pcs) {
  PSTATVAR p = static_cast<PSTATVAR>(calloc(1, sizeof(STATVAR)));
  if (!p) return MRFROMLONG(TRUE);  // the window is not made
  WinSetWindowPtr(hwnd, QWL_USER, p);
  p->hwndOwner = pcs->hwndOwner;
  p->hwndFrame = pcs->hwndParent;
  p->hab = WinQueryAnchorBlock(p->hwndFrame);
  PFNWP pfnOld = WinSubclassWindow(p->hwndFrame, BrowserFrameProc);
  if (pfnOld != BrowserFrameProc) pfnFrameDefault = pfnOld;

  p->hdcWindow = WinOpenWindowDC(hwnd);
  if (!p->hdcWindow) LogPMError(hwnd, "Browse WM_CREATE: WinOpenWindowDC", TRUE);
  SIZEL sizl = {32767, 32767};
  p->hpsWindow = GpiCreatePS(p->hab, p->hdcWindow, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  make_empty_image(hwnd, p);
  SetBrowserScrollBars(hwnd, p, FALSE);
  AllocFileList(&p->ppszFiles);
  p->fFirstShow = TRUE;
  g_browsers.push_back(hwnd);
  return MRFROMLONG(FALSE);
}

VOID browser_start(HWND hwnd, PSTATVAR p, const BROWSEREQ* pbr) {
  if (!pbr || !pbr->pszFile || !pbr->pfnWorkThread || p->pThreadStack) return;
  size_t cch = strlen(pbr->pszFile);
  if (cch >= sizeof p->szFileName) return;  // never the wrong file
  memcpy(p->szFileName, pbr->pszFile, cch + 1);
  p->fPaletteMgr = pbr->fPaletteMgr;
  p->usDisplayBitCount = pbr->usDisplayBitCount;
  p->usDitherType = pbr->usDitherType;
  p->lBackgroundColor = pbr->lBackgroundColor;

  if (DosAllocMem(&p->pThreadStack, WORK_THREAD_STACK, PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR) {
    p->pThreadStack = nullptr;
    ShowMessage(hwnd, p->hwndFrame, IDS_INIT_ERROR, IDS_THREAD_NO_MEMORY, MB_OK | MB_WARNING);
    return;
  }
  if (DosCreateThread(&p->tidWork, pbr->pfnWorkThread, &p->hwndFrame, p->pThreadStack, WORK_THREAD_STACK) != NO_ERROR) {
    DosFreeMem(p->pThreadStack);
    p->pThreadStack = nullptr;
    p->tidWork = 0;
    ShowMessage(hwnd, p->hwndFrame, IDS_INIT_ERROR, IDS_THREAD_SYSTEM_ERROR, MB_OK | MB_WARNING);
    return;
  }
  p->fBusy = TRUE;
}

VOID browser_worker_ready(HWND hwnd, PSTATVAR p, HWND hwndObject) {
  p->hwndObject = hwndObject;
  // Closed while the thread was starting: there is nothing to load.
  if (p->fClosing) {
    CloseBrowserNow(hwnd, p);
    return;
  }
  if (!p->ppszFiles || !(p->ppszFiles[0] = strdup(p->szFileName))) {
    p->fBusy = FALSE;
    return;
  }
  IMAGEREQ* pir = &p->imagereq;
  pir->cb = sizeof *pir;
  pir->ppszFiles = p->ppszFiles;
  pir->hwndNotify = p->hwndFrame;
  pir->fPaletteMgr = p->fPaletteMgr;
  pir->fHighQuality = TRUE;
  pir->usDisplayBitCount = p->usDisplayBitCount;
  pir->lBackgroundRGB = GpiQueryRGBColor(p->hpsSave, 0, p->lBackgroundColor);
  WinPostMsg(p->hwndObject, UM_LOAD_IMAGES, MPVOID, MPFROMP(pir));
}

// Makes hbmSave the same shape as the decoder's bitmap and copies the image
// into it; FALSE (the background bitmap back in place) when the copy cannot
// be made.
BOOL copy_image(HWND hwnd, PSTATVAR p, const IMAGEINFO* piis) {
  if (p->hbmSave) {  // the background bitmap, unless even that could not be made
    if (GpiSetBitmap(p->hpsSave, NULLHANDLE) == HBM_ERROR)
      LogPMError(hwnd, "Browse WM_COMMAND(MI_BR_NEW_OPT): GpiSetBitmap pstatvar->hpsSave - NULLHANDLE", TRUE);
    if (!GpiDeleteBitmap(p->hbmSave))
      LogPMError(hwnd, "Browse WM_COMMAND(MI_BR_NEW_OPT): GpiDeleteBitmap pstatvar->hbmSave", TRUE);
    p->hbmSave = NULLHANDLE;
  }

  if (p->fPaletteMgr && piis->hpal) {
    CreateDupPalette(p->hab, &p->hpal, piis->hps, piis->hpal);
    if (p->hpal) {
      GpiSelectPalette(p->hpsSave, p->hpal);
      GpiSelectPalette(p->hpsWindow, p->hpal);
    }
  }
  BITMAPINFOHEADER2 bmihNew = QueryCopyHeader(piis->hbm);
  p->hbmSave = GpiCreateBitmap(p->hpsSave, &bmihNew, 0, nullptr, nullptr);
  if (!p->hbmSave) {
    LogPMError(hwnd, "Browse WM_COMMAND(MI_BR_NEW_OPT): GpiCreateBitmap pstatvar->hbmSave 100x100", TRUE);
    make_empty_image(hwnd, p);
    return FALSE;
  }
  if (GpiSetBitmap(p->hpsSave, p->hbmSave) == HBM_ERROR)
    LogPMError(hwnd, "Browse WM_COMMAND(MI_BR_NEW_OPT): GpiSetBitmap pstatvar->hpsSave - pstatvar->hbmSave", TRUE);

  TakeColourTable(piis->hps, p->hpsSave, bmihNew);

  SetBilevelImageColours(p->hpsSave, piis->hps, piis->hbm);
  p->cx = bmihNew.cx;
  p->cy = bmihNew.cy;
  POINTL aptl[4] = {{0, 0}, {(LONG)p->cx, (LONG)p->cy}, {0, 0}, {(LONG)p->cx, (LONG)p->cy}};
  if (GpiBitBlt(p->hpsSave, piis->hps, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) == GPI_ERROR)
    LogPMError(hwnd, "Browse WM_PAINT: GpiBitBlt piis->hps - pstatvar->hpsSave", TRUE);
  return TRUE;
}

VOID browser_file_end(HWND hwnd, PSTATVAR p, const IMAGEINFO* piis) {
  if (!piis || piis->usStatus != 0) {
    SetMenuItemEnabled(p->hwndFrame, MI_BR_SAVEAS_MENU, FALSE);
    SetMenuItemEnabled(p->hwndFrame, MI_BR_PRINT_OPT, FALSE);
    return;
  }
  p->iis = *piis;
  // The decoder's handles are released by the work thread after this call;
  // the record keeps only the image's facts.
  p->iis.hdc = NULLHANDLE;
  p->iis.hps = NULLHANDLE;
  p->iis.hpal = NULLHANDLE;
  p->iis.hbm = NULLHANDLE;
  p->fImage = copy_image(hwnd, p, piis);
  if (!p->fImage) {
    SetMenuItemEnabled(p->hwndFrame, MI_BR_SAVEAS_MENU, FALSE);
    SetMenuItemEnabled(p->hwndFrame, MI_BR_PRINT_OPT, FALSE);
    SetSystemPointer(SPTR_ARROW);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  SetMenuItemEnabled(p->hwndFrame, MI_BR_NEGATIVE_OPT, p->iis.ulColors == 2);
  SetMenuItemEnabled(p->hwndFrame, MI_BR_COPY_OPT, TRUE);
  SetBrowserScrollBars(hwnd, p, TRUE);
  SetSystemPointer(SPTR_ARROW);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  SetMenuItemEnabled(p->hwndFrame, MI_BR_SAVEAS_MENU, TRUE);
  SetMenuItemEnabled(p->hwndFrame, MI_BR_PRINT_OPT, TRUE);
  SetMenuItemEnabled(p->hwndFrame, MI_BR_GETINFO_OPT, TRUE);
  EnableBrowserZoom(p->hwndFrame, TRUE);
}

VOID browser_first_show(PSTATVAR p) {
  HWND f = p->hwndFrame;
  SetMenuItemEnabled(f, MI_BR_SAVEAS_MENU, FALSE);
  for (USHORT us = MI_BR_SAVE_OS2_11_OPT; us <= MI_BR_SAVE_WIN30C_OPT; ++us) SetMenuItemEnabled(f, us, TRUE);
  SetMenuItemEnabled(f, MI_BR_PRINT_OPT, FALSE);
  SetMenuItemEnabled(f, MI_BR_GETINFO_OPT, FALSE);
  EnableBrowserZoom(f, FALSE);
  SetMenuItemChecked(f, ZoomMenuItem(p->lZoom), TRUE);
  SetMenuItemEnabled(f, MI_BR_EXIT_OPT, TRUE);
  p->fFirstShow = FALSE;
}

VOID browser_close(HWND hwnd, PSTATVAR p) {
  if (p->fClosing) return;  // already waiting for the running request
  if (p->fBusy) {
    SetSystemPointer(SPTR_WAIT);
    p->fClosing = TRUE;
    if (p->hwndObject) WinPostMsg(p->hwndObject, UM_STOP, MPVOID, MPVOID);
    return;
  }
  CloseBrowserNow(hwnd, p);
}

}  // namespace

// The title "PM Vexa - <path>" in cbTitle bytes.  A path too long for it
// loses its beginning, shown as "...", so that the file's name stays; the
// cut never falls inside a UTF-8 character.
VOID BuildBrowserTitle(PSZ pszTitle, size_t cbTitle, PCSZ pszProduct, PCSZ pszPath) {
  if (!pszTitle || cbTitle == 0) return;
  static const char szSep[] = " - ", szCut[] = "...";
  size_t cchHead = strlen(pszProduct) + strlen(szSep);
  size_t cchPath = strlen(pszPath);
  if (cchHead + cchPath < cbTitle) {
    snprintf(pszTitle, cbTitle, "%s%s%s", pszProduct, szSep, pszPath);
    return;
  }
  size_t cchRoom = cbTitle > cchHead + strlen(szCut) + 1 ? cbTitle - cchHead - strlen(szCut) - 1 : 0;
  PCSZ pszTail = pszPath + cchPath - (cchRoom < cchPath ? cchRoom : cchPath);
  while (*pszTail && ((unsigned char)*pszTail & 0xC0) == 0x80) ++pszTail;  // to a character's first byte
  snprintf(pszTitle, cbTitle, "%s%s%s%s", pszProduct, szSep, szCut, pszTail);
}

HWND CreateBrowserWindow(HAB hab, char** ppszFiles, LONG lSlide) {
  reap_threads(FALSE);
  if (!ppszFiles || lSlide < 0 || lSlide >= FILELIST_SLOTS || !ppszFiles[lSlide]) return NULLHANDLE;
  CHAR szClass[CCH_CLASS] = "";
  WinLoadString(hab, NULLHANDLE, IDS_BROWSE_WINDOW_CLASS, sizeof szClass, szClass);
  WinRegisterClass(hab, szClass, BrowserWindowProc, CS_SIZEREDRAW | CS_SYNCPAINT | CS_CLIPCHILDREN, sizeof(PVOID));
  ULONG flCreate = BROWSER_FRAME_FLAGS;
  HWND hwndClient = NULLHANDLE;
  HWND hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flCreate, szClass, "", 0, NULLHANDLE,
                                      ID_BROWSER_RESOURCES, &hwndClient);
  if (!hwndFrame || !hwndClient) {
    if (hwndFrame) WinDestroyWindow(hwndFrame);
    return NULLHANDLE;
  }
  CHAR szProduct[CCH_CLASS] = "", szTitle[CCH_TITLE];
  WinLoadString(hab, NULLHANDLE, IDS_PROGRAM_NAME, sizeof szProduct, szProduct);
  BuildBrowserTitle(szTitle, sizeof szTitle, szProduct, ppszFiles[lSlide]);
  WinSetWindowText(hwndFrame, szTitle);
  WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  return hwndFrame;
}

VOID CloseBrowserNow(HWND hwnd, PSTATVAR p) {
  HWND hwndFrame = p->hwndFrame;
  ReleaseBrowser(hwnd, p);
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
  free(p);
  for (size_t i = 0; i < g_browsers.size(); ++i)
    if (g_browsers[i] == hwnd) g_browsers.erase(g_browsers.begin() + (ptrdiff_t)i);
  WinDestroyWindow(hwndFrame);
}

BOOL ReleaseBrowser(HWND hwnd, PSTATVAR p) {
  if (p->fPaletteMgr && p->hpal) {
    GpiSelectPalette(p->hpsSave, NULLHANDLE);
    GpiSelectPalette(p->hpsWindow, NULLHANDLE);
    ULONG cclr = 0;
    for (int i = 0; i < 3; ++i) WinRealizePalette(hwnd, p->hpsWindow, &cclr);
    GpiDeletePalette(p->hpal);
    p->hpal = NULLHANDLE;
  }
  DestroyBitmap(&p->hdcSave, &p->hpsSave, &p->hbmSave);
  HBITMAP hbmNone = NULLHANDLE;
  DestroyBitmap(&p->hdcWindow, &p->hpsWindow, &hbmNone);
  FreeFileList(&p->ppszFiles);
  FreePrintData(&p->dosPrint);
  if (p->hwndObject) WinPostMsg(p->hwndObject, WM_QUIT, MPVOID, MPVOID);
  if (p->tidWork) g_ending.push_back(EndingThread{p->tidWork, p->pThreadStack});
  p->hwndObject = NULLHANDLE;
  p->tidWork = 0;
  p->pThreadStack = nullptr;
  WinAssociateHelpInstance(NULLHANDLE, p->hwndFrame);
  return TRUE;
}

ULONG QueryBrowserCount(VOID) { return (ULONG)g_browsers.size(); }

VOID CloseAllBrowsers(HAB hab) {
  std::vector<HWND> open = g_browsers;
  for (HWND hwnd : open) WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
  // Each closes at once or when its running request has stopped; the loop
  // runs until the last has gone.  A WM_QUIT meanwhile belongs to nobody
  // here any more.
  QMSG qmsg;
  while (!g_browsers.empty()) {
    if (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  }
  reap_threads(TRUE);
}

MRESULT EXPENTRY BrowserWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PSTATVAR p = static_cast<PSTATVAR>(WinQueryWindowPtr(hwnd, QWL_USER));
  if (msg == WM_CREATE) return browser_create(hwnd, static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2)));
  if (!p) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case UM_BROWSE_FILE: browser_start(hwnd, p, static_cast<const BROWSEREQ*>(PVOIDFROMMP(mp2))); return 0;
    case UM_WORKER_READY: browser_worker_ready(hwnd, p, HWNDFROMMP(mp2)); return 0;
    case UM_FILE_BEGIN: return 0;
    case UM_FILE_END: browser_file_end(hwnd, p, static_cast<const IMAGEINFO*>(PVOIDFROMMP(mp1))); return 0;
    case UM_LOAD_IMAGES_DONE:
      if (p->fClosing)
        CloseBrowserNow(hwnd, p);
      else
        p->fBusy = FALSE;
      return 0;
    case UM_EXPORT_BMP_DONE: BrowserSaved(hwnd, p); return 0;
    case UM_PRINT_DONE: BrowserPrinted(hwnd, p); return 0;
    case WM_SHOW:
      if (SHORT1FROMMP(mp1) && p->fFirstShow) browser_first_show(p);
      return 0;
    case WM_PAINT: BrowserPaint(hwnd, p); return 0;
    case WM_ERASEBACKGROUND: return MRFROMLONG(TRUE);
    case WM_SIZE: SetBrowserScrollBars(hwnd, p, FALSE); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: return BrowserScroll(hwnd, p, msg, mp2);
    case WM_CHAR: return BrowserChar(p, mp1, mp2);
    case WM_MOUSEMOVE: return BrowserMouseMove(hwnd, p, mp1);
    case WM_REALIZEPALETTE: return BrowserRealizePalette(hwnd, p, msg, mp1, mp2);
    case WM_COMMAND: BrowserCommand(hwnd, p, SHORT1FROMMP(mp1)); return 0;
    case WM_CLOSE: browser_close(hwnd, p); return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
