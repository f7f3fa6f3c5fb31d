// The logo and About box.  As a logo it stays for the system's logo display
// time ("LogoDisplayTime" of "PM_ControlPanel"): a positive time in
// milliseconds ends it by a timer, 0 ends it at once, a negative time (or one
// above 32,767, which reads as negative in 16 bits) leaves it until OK.
#include "app/logo.h"

#include "core/message_dialog.h"
#include "core/progress.h"
#include "core/center_window.h"
#include "core/dialog_helpers.h"
#include "pmvx/prf.h"

namespace {

USHORT dialog_mode(HWND hwnd) {
  return (USHORT)WinQueryWindowULong(hwnd, QWL_USER);
}

void init_logo(HWND hwnd, const DLGPARMS* pdp) {
  const USHORT* pusMode = static_cast<const USHORT*>(QueryDlgSlot(pdp, LOGO_SLOT_MODE));
  USHORT usMode = pusMode ? *pusMode : LOGO_MODE_ABOUT;
  WinSetWindowULong(hwnd, QWL_USER, usMode);
  DisableCloseItem(hwnd);
  if (usMode == LOGO_MODE_LOGO) {
    SHORT sTime = (SHORT)PrfQueryProfileInt(HINI_PROFILE, "PM_ControlPanel", "LogoDisplayTime", -1);
    if (sTime > 0) {
      WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_LOGO_TIMER, (ULONG)sTime);
    } else if (sTime == 0) {
      WinDismissDlg(hwnd, 0);
      return;
    }
  }
  CenterWindow(hwnd);
}

}  // namespace

MRESULT EXPENTRY LogoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_logo(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != ID_LOGO_TIMER) break;
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_LOGO_TIMER);
      WinDismissDlg(hwnd, 0);
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == IDB_LOGO_OK) {
        if (dialog_mode(hwnd) == LOGO_MODE_LOGO) WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_LOGO_TIMER);
        WinDismissDlg(hwnd, 1);
      }
      return 0;
    case WM_CLOSE:
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG ShowLogo(HWND hwndOwner, USHORT usMode) {
  DLGPARMS dp = {};
  dp.cb = sizeof dp;
  dp.aSlot[DLGSLOT_INDEX(LOGO_SLOT_MODE)] = (DLGSLOT)&usMode;
  return WinDlgBox(HWND_DESKTOP, hwndOwner, LogoDlgProc, NULLHANDLE, IDD_LOGO, &dp);
}
