// The completions of the work thread's requests, the close questions, the
// stop while busy, and the orderly end of the program.  A completion that
// arrives while the program is closing ends the program instead of
// re-enabling the menus.
#include "app/mainwindow.h"
#include "core/bitmaps.h"
#include "core/dialog_helpers.h"
#include "core/file_list.h"
#include "core/menu_helpers.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "app/options.h"
#include "core/string_ids.h"
#include "output/print.h"
#include "pmvx/gpi.h"
#include "pmvx/help.h"
#include "slides/slidegroup.h"
#include "tools/fileicon.h"

namespace {


VOID destroy_window(HWND* phwnd) {
  if (*phwnd) WinDestroyWindow(*phwnd);
  *phwnd = NULLHANDLE;
}

// TRUE when the program was closing: it has now ended.
BOOL end_if_closing(HWND hwnd) {
  if (!dsplopts.fClosing) return FALSE;
  ShutdownProgram(hwnd);
  WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
  return TRUE;
}

VOID enable_after_build(HWND hwndFrame, BOOL fOutput) {
  EnableOutputCommands(hwndFrame, fOutput);
  EnableBuildCommands(hwndFrame, TRUE);
  EnableLockedOptions(hwndFrame, TRUE);
  EnableToolOptions(hwndFrame, TRUE);
}

}  // namespace

VOID MainImagesDone(HWND hwnd, BOOL fCompleted) {
  PDSPLOPTS p = &dsplopts;
  if (p->usProgressDlgOption != PROGRESS_NONE || p->fClosing) destroy_window(&hwndProgress);
  if (end_if_closing(hwnd)) return;
  p->fUnsaved = fCompleted;
  enable_after_build(p->hwndFrame, fCompleted);
  p->fBusy = FALSE;
}

VOID MainGroupLoaded(HWND hwnd, BOOL fSuccess) {
  PDSPLOPTS p = &dsplopts;
  destroy_window(&hwndLoading);
  if (end_if_closing(hwnd)) return;
  enable_after_build(p->hwndFrame, fSuccess);
  SetScrollBars(hwnd, (LONG)p->cx, (LONG)p->cy);
  WinSendMsg(WinWindowFromID(p->hwndFrame, FID_VERTSCROLL), SBM_SETPOS, MPFROMSHORT(0), MPVOID);
  WinSendMsg(WinWindowFromID(p->hwndFrame, FID_HORZSCROLL), SBM_SETPOS, MPFROMSHORT(0), MPVOID);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  p->fBusy = FALSE;
  if (p->fBrowseFirst) {
    p->fBrowseFirst = FALSE;
    BrowseSlide(hwnd, 0);
  }
}

VOID MainGroupSaved(HWND hwnd, BOOL fSuccess) {
  PDSPLOPTS p = &dsplopts;
  destroy_window(&hwndNoticeDlg);
  if (end_if_closing(hwnd)) return;
  if (p->fUnsaved) p->fUnsaved = !fSuccess;
  EnableBuildCommands(p->hwndFrame, TRUE);
  EnableOutputCommands(p->hwndFrame, TRUE);
  p->fBusy = FALSE;
}

VOID MainFileEnd(HWND hwnd, PIMAGEINFO piis) {
  PDSPLOPTS p = &dsplopts;
  // Only a slide drawn from its image gets an icon; icon files keep their own.
  BOOL fIcon = p->fCreateIcons && piis->usStatus == 0 && p->cSlidesDone < p->cSlides && piis->hbm &&
               !IsIconImageType(piis->szType);
  HAB hab = WinQueryAnchorBlock(hwnd);
  ProcessFileEnd(hab, p, piis);
  if (fIcon) CreateFileIcon(hab, p->hwndFrame, piis->hps, piis->hbm, p->usDisplayBitCount, piis->szFileName);
}

VOID MainExported(HWND hwnd, BOOL fSuccess) {
  PDSPLOPTS p = &dsplopts;
  destroy_window(&hwndNoticeDlg);
  if (end_if_closing(hwnd)) return;
  if (p->fUnsaved) p->fUnsaved = !fSuccess;
  if (fSuccess)
    CreateFileIcon(WinQueryAnchorBlock(hwnd), p->hwndFrame, p->hpsSave, p->hbmSave, p->usDisplayBitCount,
                   QueryExportFileName());
  EnableBuildCommands(p->hwndFrame, TRUE);
  EnableOutputCommands(p->hwndFrame, TRUE);
  p->fBusy = FALSE;
}

VOID MainPrinted(HWND hwnd, BOOL fPrinted) {
  PDSPLOPTS p = &dsplopts;
  fLastPrintSent = fPrinted;
  destroy_window(&hwndNoticeDlg);
  FreePrintData(&dosPrintData);
  if (end_if_closing(hwnd)) return;
  EnableBuildCommands(p->hwndFrame, TRUE);
  EnableOutputCommands(p->hwndFrame, TRUE);
  p->fBusy = FALSE;
}

VOID MainClose(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  if (p->fClosing) return;  // already waiting for the running request to stop
  if (p->fUnsaved && ShowMessage(hwnd, p->hwndFrame, IDS_CLOSE_CAPTION, IDS_CLOSE_UNSAVED,
                                 MB_YESNO | MB_DEFBUTTON2 | MB_WARNING) != MBID_YES)
    return;
  MainEndSession(hwnd);
}

// The close without its question: the session ends (the display went away,
// the program was told to terminate), and there is no one to answer.
VOID MainEndSession(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  if (p->fClosing) return;
  if (p->fBusy) {
    SetSystemPointer(SPTR_WAIT);
    p->fClosing = TRUE;
    p->fSlidesActive = FALSE;
    WinPostMsg(p->hwndObject, UM_STOP, MPVOID, MPVOID);
    return;
  }
  ShutdownProgram(hwnd);
  WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
}

VOID ShutdownProgram(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  if (p->fMainWindowPaletteMgr && p->hpal) {
    p->fMainWindowPaletteMgr = FALSE;
    GpiSelectPalette(p->hpsWindow, NULLHANDLE);
    ULONG cclr = 0;
    WinRealizePalette(hwnd, p->hpsWindow, &cclr);
    GpiDeletePalette(p->hpal);
    p->hpal = NULLHANDLE;
  }
  DestroyBitmap(&p->hdcSave, &p->hpsSave, &p->hbmSave);
  HBITMAP hbmNone = NULLHANDLE;
  DestroyBitmap(&p->hdcWindow, &p->hpsWindow, &hbmNone);
  FreeFileList(&ppszFileList);
  if (hptrTool) WinDestroyPointer(hptrTool);
  hptrTool = NULLHANDLE;
  DosCloseMutexSem(hmtxSave);
  hmtxSave = NULLHANDLE;
  QuitWorkThread();
}

VOID DestroyHelpInstance(VOID) {
  if (hwndHelpInstance) WinDestroyHelpInstance(hwndHelpInstance);
  hwndHelpInstance = NULLHANDLE;
  static const USHORT aus[] = {MI_USINGHELP_OPT, MI_GENERALHELP_OPT, MI_KEYSHELP_OPT, MI_HELPINDEX_OPT};
  for (USHORT us : aus) SetMenuItemEnabled(dsplopts.hwndFrame, us, FALSE);
}
