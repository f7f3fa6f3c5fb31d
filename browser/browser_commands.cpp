// The browser's commands: Save as in the five BMP forms (on the work
// thread, with the "Now writing to file" notice), Get information, Copy to
// clipboard, Negative, the zoom items and Exit, and the completions of the
// save and print requests.
//
// While a save or print runs the work thread reads the image copy: zoom,
// Save as and Print are off then, and so is Negative, which would write into
// the bitmap being read.  Copy and Get information only read, and stay.
#include <cstring>

#include "core/menu_helpers.h"
#include "core/message_dialog.h"
#include "core/center_window.h"
#include "core/dialog_helpers.h"
#include "core/progress.h"
#include "core/string_ids.h"
#include "browser/browser_internal.h"
#include "output/bmpexport.h"
#include "output/print.h"
#include "slides/filelist.h"

namespace {

#define CCH_DLG_TEXT 64

ULONG save_format(USHORT usCmd) {
  switch (usCmd) {
    case MI_BR_SAVE_OS2_11_OPT: return EXPORT_OS2_11;
    case MI_BR_SAVE_OS2_20_OPT: return EXPORT_OS2_20;
    case MI_BR_SAVE_OS2_20C_OPT: return EXPORT_OS2_20_RLE;
    case MI_BR_SAVE_WIN30_OPT: return EXPORT_WIN_30;
    default: return EXPORT_WIN_30_RLE;
  }
}

// The standard file dialog of the browser's Save as; TRUE with the chosen
// full name in pszFile.  A name that does not fit is refused, never cut.
BOOL ask_save_name(PSTATVAR p, PSZ pszFile, ULONG cchFile) {
  static FILEDLG fd;  // large; the file dialog is modal
  memset(&fd, 0, sizeof fd);
  fd.cbSize = sizeof fd;
  fd.fl = FDS_SAVEAS_DIALOG | FDS_CENTER | FDS_HELPBUTTON | FDS_ENABLEFILELB;
  CHAR szTitle[CCH_DLG_TEXT] = "", szOK[CCH_DLG_TEXT] = "";
  WinLoadString(p->hab, NULLHANDLE, IDS_SAVE_TITLE, sizeof szTitle, szTitle);
  WinLoadString(p->hab, NULLHANDLE, IDS_SAVE_BUTTON, sizeof szOK, szOK);
  fd.pszTitle = szTitle;
  fd.pszOKButton = szOK;
  fd.pfnDlgProc = BrowserSaveFileDlgProc;
  fd.usDlgId = IDD_BROWSER_SAVEAS;
  strcpy(fd.szFullFile, "*.*");
  HWND hwndDlg = WinFileDlg(HWND_DESKTOP, p->hwndFrame, &fd);
  if (!hwndDlg || fd.lReturn != DID_OK) return FALSE;
  size_t cch = strlen(fd.szFullFile);
  if (cch == 0 || cch >= cchFile) return FALSE;
  memcpy(pszFile, fd.szFullFile, cch + 1);
  return TRUE;
}

VOID save_as(PSTATVAR p, USHORT usCmd) {
  static CHAR szFile[CCHMAXPATHNAME];
  if (p->fBusy || !p->fImage || !p->hwndObject || !ask_save_name(p, szFile, sizeof szFile)) return;
  // The request is a record of its own: the browser still shows the file it
  // opened, so its record (and Get information) keeps that file's facts.
  IMAGEINFO* pie = &p->iisExport;
  *pie = p->iis;
  strcpy(pie->szFileName, szFile);
  p->saveparms.cb = sizeof p->saveparms;
  p->saveparms.pszText = pie->szFileName;
  p->hwndSaveDlg = WinLoadDlg(HWND_DESKTOP, p->hwndOwner, WritingNoticeDlgProc, NULLHANDLE, IDD_NOTICE_WRITING,
                              &p->saveparms);
  EnableBrowserOutput(p->hwndFrame, p, FALSE);
  pie->cb = sizeof *pie;
  pie->hps = p->hpsSave;
  pie->hbm = p->hbmSave;
  pie->ulExportFormat = save_format(usCmd);
  p->fBusy = TRUE;
  WinPostMsg(p->hwndObject, UM_EXPORT_BMP, MPFROMHWND(p->hwndFrame), MPFROMP(pie));
}

VOID copy_to_clipboard(HWND hwnd, PSTATVAR p) {
  BOOL fPalette = FALSE;
  if (p->fPaletteMgr && p->hpal)
    fPalette = ShowMessage(hwnd, p->hwndFrame, IDS_COPY_CAPTION, IDS_COPY_PALETTE_QUESTION, MB_YESNO) == MBID_YES;
  CopyBitmapToClipboard(p->hab, fPalette, p->hwndFrame, p->hbmSave, p->hpsSave, p->hpal);
}

VOID negative(HWND hwnd, PSTATVAR p) {
  SetSystemPointer(SPTR_WAIT);
  InvertBilevelImage(p->hwndFrame, p->hpsSave, p->hbmSave);
  SetSystemPointer(SPTR_ARROW);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

VOID destroy_window(HWND* phwnd) {
  if (*phwnd) WinDestroyWindow(*phwnd);
  *phwnd = NULLHANDLE;
}

}  // namespace

// The Save as file dialog: its window id is its help id; its list keeps BMP
// files, as its type field says; a name without extension gets ".BMP", and
// an existing file is replaced only when the user agrees.
MRESULT EXPENTRY BrowserSaveFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSetWindowUShort(hwnd, QWS_ID, IDD_BROWSER_SAVEAS);
      CenterWindow(hwnd);
      WinSetDlgItemText(hwnd, DID_FILTER_CB, "*.BMP");
      break;
    case FDM_FILTER: {
      PCSZ pszName = static_cast<PCSZ>(PVOIDFROMMP(mp1));
      return MRFROMLONG(pszName && CheckFileExtension(pszName, "*.BMP"));
    }
    case FDM_VALIDATE:
      return MRFROMLONG(ConfirmSaveName(hwnd, static_cast<PSZ>(PVOIDFROMMP(mp1)), CCHMAXFILEDLGNAME, "*.BMP"));
  }
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

VOID EnableBrowserOutput(HWND hwndFrame, PSTATVAR p, BOOL fEnable) {
  SetMenuItemEnabled(hwndFrame, MI_BR_SAVEAS_MENU, fEnable);
  SetMenuItemEnabled(hwndFrame, MI_BR_PRINT_OPT, fEnable);
  EnableBrowserZoom(hwndFrame, fEnable);
  SetMenuItemEnabled(hwndFrame, MI_BR_NEGATIVE_OPT, fEnable && p->iis.ulColors == 2);
}

VOID BrowserSaved(HWND hwnd, PSTATVAR p) {
  destroy_window(&p->hwndSaveDlg);
  p->iisExport.hps = NULLHANDLE;
  p->iisExport.hbm = NULLHANDLE;
  if (p->fClosing) {
    CloseBrowserNow(hwnd, p);
    return;
  }
  EnableBrowserOutput(p->hwndFrame, p, TRUE);
  p->fBusy = FALSE;
}

VOID BrowserPrinted(HWND hwnd, PSTATVAR p) {
  destroy_window(&p->hwndPrintDlg);
  FreePrintData(&p->dosPrint);
  if (p->fClosing) {
    CloseBrowserNow(hwnd, p);
    return;
  }
  EnableBrowserOutput(p->hwndFrame, p, TRUE);
  p->fBusy = FALSE;
}

VOID BrowserCommand(HWND hwnd, PSTATVAR p, USHORT usCmd) {
  switch (usCmd) {
    case MI_BR_SAVE_OS2_11_OPT:
    case MI_BR_SAVE_OS2_20_OPT:
    case MI_BR_SAVE_OS2_20C_OPT:
    case MI_BR_SAVE_WIN30_OPT:
    case MI_BR_SAVE_WIN30C_OPT: save_as(p, usCmd); break;
    case MI_BR_PRINT_OPT: BrowserPrint(hwnd, p); break;
    case MI_BR_GETINFO_OPT:
      if (p->fImage) WinDlgBox(HWND_DESKTOP, p->hwndFrame, ImageInfoDlgProc, NULLHANDLE, IDD_IMAGE_INFO, &p->iis);
      break;
    case MI_BR_EXIT_OPT: WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); break;
    case MI_BR_COPY_OPT:
      if (p->fImage) copy_to_clipboard(hwnd, p);
      break;
    case MI_BR_NEGATIVE_OPT:
      if (p->fImage && !p->fBusy) negative(hwnd, p);
      break;
    case MI_BR_ZOOMOUT4_OPT:
    case MI_BR_ZOOMOUT2_OPT:
    case MI_BR_NORMAL_OPT:
    case MI_BR_ZOOMIN2_OPT:
    case MI_BR_ZOOMIN4_OPT:
    case MI_BR_ZOOMIN8_OPT:
    case MI_BR_ZOOMIN16_OPT: BrowserZoom(hwnd, p, usCmd); break;
    default: break;
  }
}
