// The browser's two dialogs: Browser Tool Options (6000, run by the main
// window's Options menu), with its palette management check box, and the
// image's Get Information (7000), run by a browser over its image record.
#include <cstdio>
#include <cstring>

#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "core/center_window.h"
#include "core/progress.h"
#include "browser/browser.h"
#include "pmvx/dos.h"
#include "slides/slidedraw.h"

namespace {

#define SLOT_PALETTE_AVAIL 8
#define SLOT_BROWSER_PALETTE 9
#define CCH_NUMBER 24
#define CCH_NOT_AVAILABLE 64

VOID disable_close_item(HWND hwnd) {
  WinSendMsg(WinWindowFromID(hwnd, FID_SYSMENU), MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
             MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
}

VOID set_pointer(LONG lSysPointer) {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, lSysPointer, FALSE));
}

VOID set_number(HWND hwnd, ULONG idItem, unsigned long ul) {
  CHAR sz[CCH_NUMBER];
  snprintf(sz, sizeof sz, "%lu", ul);
  WinSetDlgItemText(hwnd, idItem, sz);
}

BOOL* slot_flag(const DLGPARMS* pdp, int iSlot) {
  return pdp ? reinterpret_cast<BOOL*>(pdp->aSlot[DLGSLOT_INDEX(iSlot)]) : nullptr;
}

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
  disable_close_item(hwnd);
  set_pointer(SPTR_WAIT);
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
  CenterWindow(hwnd);
  set_pointer(SPTR_ARROW);
}

}  // namespace

MRESULT EXPENTRY BrowserOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      const DLGPARMS* pdp = static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
      disable_close_item(hwnd);
      BOOL* pfAvail = slot_flag(pdp, SLOT_PALETTE_AVAIL);
      BOOL* pfPalette = slot_flag(pdp, SLOT_BROWSER_PALETTE);
      WinEnableWindow(WinWindowFromID(hwnd, IDC_BROWSER_PALETTE), pfAvail && *pfAvail);
      WinSendDlgItemMsg(hwnd, IDC_BROWSER_PALETTE, BM_SETCHECK, MPFROMSHORT(pfPalette && *pfPalette ? 1 : 0),
                        MPVOID);
      CenterWindow(hwnd);
      return MRFROMLONG(FALSE);
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) {
        BOOL* pfPalette = slot_flag(static_cast<const DLGPARMS*>(WinQueryWindowPtr(hwnd, QWL_USER)),
                                    SLOT_BROWSER_PALETTE);
        if (pfPalette)
          *pfPalette = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, IDC_BROWSER_PALETTE, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
        WinDismissDlg(hwnd, 1);
        return 0;
      }
      if (SHORT1FROMMP(mp1) == DID_CANCEL) {
        WinDismissDlg(hwnd, 0);
        return 0;
      }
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
