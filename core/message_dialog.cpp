// The message dialog: one caption line, a message of two lines, one or two
// buttons and an optional countdown that ends the dialog as button 1.
#include "core/message_dialog.h"

#include "core/center_window.h"
#include "core/dialog_helpers.h"
#include "core/string_ids.h"
#include "pmvx/dos.h"

#include <cstdio>
#include <cstring>

namespace {

#define CCH_SHOWMESSAGE 128
#define MB_BUTTON_BITS 0x000F  // the button set of a message box style

void set_button_state(HWND hwndButton, BOOL fOn) {
  WinShowWindow(hwndButton, fOn);
  WinEnableWindow(hwndButton, fOn);
}

void init_message_dialog(HWND hwnd, const DLGPARMS* pdp) {
  HAB hab = WinQueryAnchorBlock(hwnd);
  ULONG flFlags = pdp ? (ULONG)pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_FLAGS)] : 0;
  PCSZ pszCaption = pdp ? (PCSZ)pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_CAPTION)] : nullptr;
  PCSZ pszText = pdp ? (PCSZ)pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_TEXT)] : nullptr;

  DisableCloseItem(hwnd);
  WinSetDlgItemText(hwnd, IDT_MSG_CAPTION, pszCaption ? pszCaption : "");
  WinSetDlgItemText(hwnd, IDT_MSG_TEXT, pszText ? pszText : "");

  if (flFlags & MSGF_BEEP_WARNING)
    WinAlarm(HWND_DESKTOP, WA_WARNING);
  else if (flFlags & MSGF_BEEP_ERROR)
    WinAlarm(HWND_DESKTOP, WA_ERROR);

  ULONG flButtons = flFlags & MSGF_BUTTONS_MASK;
  if (flButtons == MSGF_YES_NO) {
    CHAR sz[32];
    WinLoadString(hab, NULLHANDLE, IDS_BUTTON_YES, sizeof sz, sz);
    WinSetDlgItemText(hwnd, IDB_MSG_BUTTON1, sz);
    WinLoadString(hab, NULLHANDLE, IDS_BUTTON_NO, sizeof sz, sz);
    WinSetDlgItemText(hwnd, IDB_MSG_BUTTON2, sz);
  }
  set_button_state(WinWindowFromID(hwnd, IDB_MSG_BUTTON1), TRUE);
  set_button_state(WinWindowFromID(hwnd, IDB_MSG_BUTTON2),
                   flButtons == MSGF_OK_STOP || flButtons == MSGF_YES_NO);
  if (flFlags & MSGF_DEFBUTTON2) {
    WinSetWindowBits(WinWindowFromID(hwnd, IDB_MSG_BUTTON1), QWL_STYLE, 0, BS_DEFAULT);
    WinSetWindowBits(WinWindowFromID(hwnd, IDB_MSG_BUTTON2), QWL_STYLE, BS_DEFAULT, BS_DEFAULT);
  }

  ULONG cSeconds = (flFlags & MSGF_COUNTDOWN10) ? 10 : (flFlags & MSGF_COUNTDOWN30) ? 30 : 0;
  if (cSeconds) {
    WinSetDlgItemShort(hwnd, IDT_MSG_COUNTDOWN, (USHORT)cSeconds, TRUE);
    WinStartTimer(hab, hwnd, ID_MSG_COUNTDOWN_TIMER, 1000);
  } else {
    WinSetDlgItemText(hwnd, IDT_MSG_COUNTDOWN, " ");
  }
  CenterWindow(hwnd);
}

void count_down(HWND hwnd) {
  SHORT sLeft = 0;
  WinQueryDlgItemShort(hwnd, IDT_MSG_COUNTDOWN, &sLeft, TRUE);
  sLeft = (SHORT)(sLeft - 1);
  if (sLeft <= 0) {
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_MSG_COUNTDOWN_TIMER);
    WinDismissDlg(hwnd, MSGDLG_BUTTON1);
  } else {
    WinSetDlgItemShort(hwnd, IDT_MSG_COUNTDOWN, (USHORT)sLeft, TRUE);
  }
}

}  // namespace

void SetMessageDlgParms(PDLGPARMS pdp, ULONG flFlags, PCSZ pszCaption, PCSZ pszText) {
  memset(pdp, 0, sizeof *pdp);
  pdp->cb = sizeof *pdp;
  pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_FLAGS)] = flFlags;
  pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_CAPTION)] = (DLGSLOT)pszCaption;
  pdp->aSlot[DLGSLOT_INDEX(MSGDLG_SLOT_TEXT)] = (DLGSLOT)pszText;
}

USHORT ShowMessage(HWND hwnd, HWND hwndOwner, ULONG idCaption, ULONG idText, ULONG flStyle) {
  HAB hab = WinQueryAnchorBlock(hwnd);
  CHAR szCaption[CCH_SHOWMESSAGE] = "";
  CHAR szText[CCH_SHOWMESSAGE] = "";
  WinLoadString(hab, NULLHANDLE, idCaption, sizeof szCaption, szCaption);
  WinLoadString(hab, NULLHANDLE, idText, sizeof szText, szText);

  BOOL fYesNo = (flStyle & MB_BUTTON_BITS) == MB_YESNO;
  ULONG flFlags = fYesNo ? MSGF_YES_NO : MSGF_OK;
  if (flStyle & MB_DEFBUTTON2) flFlags |= MSGF_DEFBUTTON2;
  if (flStyle & MB_WARNING)
    flFlags |= MSGF_BEEP_WARNING;
  else if (flStyle & MB_ERROR)
    flFlags |= MSGF_BEEP_ERROR;

  DLGPARMS dp;
  SetMessageDlgParms(&dp, flFlags, szCaption, szText);
  ULONG ulResult = WinDlgBox(HWND_DESKTOP, hwndOwner, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
  // A one-button box has but one answer, whatever ended it.
  if (!fYesNo) return MBID_YES;
  return (ulResult != MSGDLG_BUTTON2 && ulResult != DID_ERROR) ? MBID_YES : MBID_NO;
}

MRESULT EXPENTRY MessageDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_message_dialog(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != ID_MSG_COUNTDOWN_TIMER) break;
      count_down(hwnd);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDB_MSG_BUTTON1:
          WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_MSG_COUNTDOWN_TIMER);
          WinDismissDlg(hwnd, MSGDLG_BUTTON1);
          return 0;
        case IDB_MSG_BUTTON2:
          WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_MSG_COUNTDOWN_TIMER);
          WinDismissDlg(hwnd, MSGDLG_BUTTON2);
          return 0;
      }
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

BOOL ConfirmOverwrite(HWND hwnd, PCSZ pszFullName) {
  FILESTATUS3 fs;
  APIRET rc = DosQueryPathInfo(pszFullName ? pszFullName : "", FIL_STANDARD, &fs, sizeof fs);
  // Only a file that is there is asked about; a name that cannot be looked
  // at (too long, a loop of links) goes to the writer, which says why.
  if (rc != NO_ERROR) return TRUE;
  return ShowMessage(hwnd, hwnd, IDS_OVERWRITE_CAPTION, IDS_OVERWRITE_TEXT, MB_YESNO | MB_DEFBUTTON2 | MB_WARNING) ==
         MBID_YES;
}

BOOL ConfirmSaveName(HWND hwnd, PSZ pszFullName, ULONG cchFullName, PCSZ pszPattern) {
  if (!pszFullName || cchFullName == 0) return FALSE;
  PCSZ pszBase = strrchr(pszFullName, '/');
  pszBase = pszBase ? pszBase + 1 : pszFullName;
  // A leading dot makes a hidden name, not an extension.
  BOOL fExtension = pszBase[0] && strchr(pszBase + 1, '.') != nullptr;
  PCSZ pszExt = pszPattern ? strchr(pszPattern, '.') : nullptr;
  if (pszBase[0] && !fExtension && pszExt && pszExt[1]) {
    size_t cch = strlen(pszFullName), cchExt = strlen(pszExt);
    if (cch + cchExt >= cchFullName) return FALSE;
    memcpy(pszFullName + cch, pszExt, cchExt + 1);
  }
  return ConfirmOverwrite(hwnd, pszFullName);
}
