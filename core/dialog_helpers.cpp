/*
 * Brackets the filling of a dialog and handles its buttons, check boxes and parameter slots.
 * BeginDialogInit leaves the wait pointer showing until EndDialogInit brings the arrow back, so
 * the two belong together. No state is kept here; it lives in the windows.
 */
#include "core/dialog_helpers.h"

#include "core/center_window.h"

VOID SetSystemPointer(LONG lSysPointer) {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, lSysPointer, FALSE));
}

VOID DisableCloseItem(HWND hwnd) {
  WinSendMsg(WinWindowFromID(hwnd, FID_SYSMENU), MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
             MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
}

VOID BeginDialogInit(HWND hwnd) {
  DisableCloseItem(hwnd);
  SetSystemPointer(SPTR_WAIT);
}

VOID EndDialogInit(HWND hwnd, BOOL fFocusOK) {
  CenterWindow(hwnd);
  SetSystemPointer(SPTR_ARROW);
  if (fFocusOK) WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, DID_OK));
}

BOOL QueryCheckBox(HWND hwnd, USHORT idItem) {
  // Any state but 0 counts as checked, the third state of a three-state box included.
  return SHORT1FROMMR(WinSendDlgItemMsg(hwnd, idItem, BM_QUERYCHECK, MPVOID, MPVOID)) ? TRUE : FALSE;
}

VOID SetCheckBox(HWND hwnd, USHORT idItem, BOOL fChecked) {
  WinSendDlgItemMsg(hwnd, idItem, BM_SETCHECK, MPFROMSHORT(fChecked ? 1 : 0), MPVOID);
}

PVOID QueryDlgSlot(const DLGPARMS* pdp, int iSlot) {
  if (!pdp || iSlot < 1 || iSlot > DLGPARMS_SLOTS) return nullptr;
  return reinterpret_cast<PVOID>(pdp->aSlot[DLGSLOT_INDEX(iSlot)]);
}

BOOL OkCancelCommand(HWND hwnd, USHORT usCommand, PFNTAKEFIELDS pfnTake) {
  switch (usCommand) {
    case DID_OK:
      // The command counts as handled even when pfnTake refuses and the dialog stays open.
      if (!pfnTake || pfnTake(hwnd)) WinDismissDlg(hwnd, 1);
      return TRUE;
    case DID_CANCEL:
      WinDismissDlg(hwnd, 0);
      return TRUE;
  }
  return FALSE;
}
