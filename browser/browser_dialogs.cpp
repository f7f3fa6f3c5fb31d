// The browser's two dialogs: Browser Tool Options (6000, run by the main
// window's Options menu), with its palette management check box, and the
// image's Get Information (7000), run by a browser over its image record.
#include <cstdio>
#include <cstring>

#include "core/center_window.h"
#include "core/dialog_helpers.h"
#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "core/progress.h"
#include "browser/browser.h"
#include "pmvx/dos.h"
#include "slides/slidedraw.h"

namespace {

#define CCH_NUMBER 24
#define CCH_NOT_AVAILABLE 64

VOID set_number(HWND hwnd, ULONG idItem, unsigned long ul) {
  CHAR sz[CCH_NUMBER];
  snprintf(sz, sizeof sz, "%lu", ul);
  WinSetDlgItemText(hwnd, idItem, sz);
}

BOOL* slot_flag(const DLGPARMS* pdp, int iSlot) { return static_cast<BOOL*>(QueryDlgSlot(pdp, iSlot)); }

// Size, date and time of the file as it is now; when it cannot be read
// (moved or deleted since), both items say so.
VOID show_file_facts(HWND hwnd, PCSZ pszFile) {
  FILESTATUS3 fs;
  if (DosQueryPathInfo(pszFile, FIL_STANDARD, &fs, sizeof fs) == NO_ERROR) {
    set_number(hwnd, IDT_INFO_SIZE, fs.cbFile);
    CHAR szDate[CB_FILE_DATETIME] = "";
    FormatFileDateTime(szDate, &fs.fdateLastWrite, &fs.ftimeLastWrite);
    WinSetDlgItemText(hwnd, IDT_INFO_DATE, szDate);
    return;
  }
  CHAR sz[CCH_NOT_AVAILABLE] = "";
  WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, IDS_INFO_NOT_AVAILABLE, sizeof sz, sz);
  WinSetDlgItemText(hwnd, IDT_INFO_SIZE, sz);
  WinSetDlgItemText(hwnd, IDT_INFO_DATE, sz);
}

VOID init_image_info(HWND hwnd, const IMAGEINFO* piis) {
  BeginDialogInit(hwnd);
  if (piis) {
    set_number(hwnd, IDT_INFO_WIDTH, piis->cx);
    set_number(hwnd, IDT_INFO_HEIGHT, piis->cy);
    set_number(hwnd, IDT_INFO_COLORS, piis->ulColors);
    set_number(hwnd, IDT_INFO_BITCOUNT, piis->cBitCount);
    set_number(hwnd, IDT_INFO_PLANES, piis->cPlanes);
    WinSetDlgItemText(hwnd, IDT_INFO_NAME, piis->szFileName);
    WinSetDlgItemText(hwnd, IDT_INFO_TYPE, piis->szType);
    show_file_facts(hwnd, piis->szFileName);
  }
  EndDialogInit(hwnd, FALSE);
}

// OK: the palette management check box goes into its option.
BOOL take_browser_options(HWND hwnd) {
  BOOL* pfPalette = slot_flag(static_cast<const DLGPARMS*>(WinQueryWindowPtr(hwnd, QWL_USER)), BROWSEROPTS_SLOT_PALETTE);
  if (pfPalette) *pfPalette = QueryCheckBox(hwnd, IDC_BROWSER_PALETTE);
  return TRUE;
}

}  // namespace

MRESULT EXPENTRY BrowserOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      const DLGPARMS* pdp = static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
      DisableCloseItem(hwnd);
      BOOL* pfAvail = slot_flag(pdp, BROWSEROPTS_SLOT_PALETTE_AVAIL);
      BOOL* pfPalette = slot_flag(pdp, BROWSEROPTS_SLOT_PALETTE);
      WinEnableWindow(WinWindowFromID(hwnd, IDC_BROWSER_PALETTE), pfAvail && *pfAvail);
      SetCheckBox(hwnd, IDC_BROWSER_PALETTE, pfPalette && *pfPalette);
      CenterWindow(hwnd);
      return MRFROMLONG(FALSE);
    }
    case WM_COMMAND:
      if (OkCancelCommand(hwnd, SHORT1FROMMP(mp1), take_browser_options)) return 0;
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ImageInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_image_info(hwnd, static_cast<const IMAGEINFO*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      WinDismissDlg(hwnd, 0);  // OK, Enter and Esc all close it
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
