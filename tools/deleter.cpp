// The Deleter.  Yes deletes the file; a file that is gone already or that
// the file system will not let go of gets its message, any other failure
// passes silently, as the dialog has nothing more to offer.
#include "tools/deleter.h"

#include "core/dialog_helpers.h"
#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "pmvx/dos.h"

namespace {

VOID init_deleter(HWND hwnd, const DLGPARMS* pdp) {
  PCSZ pszFile = static_cast<PCSZ>(QueryDlgSlot(pdp, DELETERDLG_SLOT_FILE));
  WinSetWindowPtr(hwnd, QWL_USER, const_cast<PSZ>(pszFile));
  BeginDialogInit(hwnd);
  WinSetDlgItemText(hwnd, IDT_DELETER_FILE, pszFile);
  EndDialogInit(hwnd, FALSE);
}

VOID delete_file(HWND hwnd) {
  PCSZ pszFile = static_cast<PCSZ>(WinQueryWindowPtr(hwnd, QWL_USER));
  SetSystemPointer(SPTR_WAIT);
  APIRET rc = DosDelete(pszFile);
  SetSystemPointer(SPTR_ARROW);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND)
    ShowMessage(hwnd, hwnd, IDS_DELETER_CAPTION, IDS_DELETER_NOT_FOUND, MB_OK | MB_ERROR);
  else if (rc == ERROR_ACCESS_DENIED)
    ShowMessage(hwnd, hwnd, IDS_DELETER_CAPTION, IDS_DELETER_ACCESS_DENIED, MB_OK | MB_ERROR);
}

}  // namespace

MRESULT EXPENTRY DeleterDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_deleter(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDB_DELETER_YES:
          delete_file(hwnd);
          WinDismissDlg(hwnd, 1);
          return 0;
        case IDB_DELETER_NO:
          WinDismissDlg(hwnd, 0);
          return 0;
      }
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG RunDeleter(HWND hwndOwner, PCSZ pszFile) {
  DLGPARMS dp = {};
  dp.cb = sizeof dp;
  dp.aSlot[DLGSLOT_INDEX(DELETERDLG_SLOT_FILE)] = (DLGSLOT)pszFile;
  return WinDlgBox(HWND_DESKTOP, hwndOwner, DeleterDlgProc, NULLHANDLE, IDD_DELETER, &dp);
}
