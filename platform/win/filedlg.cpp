// The standard file dialog.  Its window is a dialog of the platform's own
// template (file name field, type field, OK, Cancel, Help) whose procedure is
// the caller's, so that FDM_FILTER and FDM_VALIDATE reach the program; the
// view asks the user for the name and checks it through those messages.
// The view shows the labels and the type text the procedure leaves in the
// template's fields, and hands on what the person types into the name field,
// so that a procedure whose filter follows that field is asked again.
#include <cstring>
#include <vector>

#include "pmvx/view.h"
#include "win/models.h"

namespace pmvx::win {
namespace {

// Positions in dialog units; the view draws its own file dialog.
DLGTEMPLATEDEF file_template(const FILEDLG& fd, std::vector<DLGITEMDEF>& items) {
  const ULONG text = WS_VISIBLE | SS_TEXT;
  items = {
      {WC_STATIC, DID_FILENAME_TXT, "File name:", text, 6, 100, 200, 8, nullptr},
      {WC_ENTRYFIELD, DID_FILENAME_ED, "", WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 6, 88, 200, 8, nullptr},
      {WC_STATIC, DID_FILTER_TXT, "Type of file:", text, 6, 74, 200, 8, nullptr},
      {WC_ENTRYFIELD, DID_FILTER_CB, fd.pszIType ? fd.pszIType : "<All Files>", WS_VISIBLE | ES_READONLY, 6, 62,
       200, 8, nullptr},
      {WC_STATIC, DID_DIRECTORY_TXT, "Directory:", text, 6, 48, 200, 8, nullptr},
      {WC_STATIC, DID_FILES_TXT, "File:", text, 6, 36, 200, 8, nullptr},
      {WC_BUTTON, DID_OK_PB, fd.pszOKButton ? fd.pszOKButton : "OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 6, 6,
       50, 12, nullptr},
      {WC_BUTTON, DID_CANCEL_PB, "Cancel", WS_VISIBLE | BS_PUSHBUTTON, 62, 6, 50, 12, nullptr},
  };
  if (fd.fl & FDS_HELPBUTTON)
    items.push_back({WC_BUTTON, DID_HELP_PB, "Help", WS_VISIBLE | BS_PUSHBUTTON | BS_HELP, 118, 6, 50, 12, nullptr});
  DLGTEMPLATEDEF d{};
  d.idDialog = fd.usDlgId ? fd.usDlgId : DID_FILE_DIALOG;
  d.pszTitle = fd.pszTitle ? fd.pszTitle : ((fd.fl & FDS_SAVEAS_DIALOG) ? "Save As" : "Open");
  d.flCreateFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
  d.x = fd.x;
  d.y = fd.y;
  d.cx = 240;
  d.cy = 130;
  d.pItems = items.data();
  d.cItems = (ULONG)items.size();
  return d;
}

}  // namespace
}  // namespace pmvx::win

using namespace pmvx::win;

MRESULT WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case FDM_FILTER:
    case FDM_VALIDATE:
      return MRFROMLONG(TRUE);
    case FDM_ERROR:
      return nullptr;
    case WM_INITDLG: {
      auto* pfd = static_cast<PFILEDLG>(WinQueryWindowPtr(hwnd, QWL_USER));
      if (pfd && (pfd->fl & FDS_CENTER)) {
        SWP swp;
        WinQueryWindowPos(hwnd, &swp);
        LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2;
        LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
        if (x >= 0 && y >= 0) WinSetWindowPos(hwnd, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
      }
      return MRFROMLONG(FALSE);
    }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
  if (!pfild || pfild->cbSize < sizeof(FILEDLG) - sizeof(pfild->sEAType)) {
    fail(PMERR_INVALID_PARAMETER, "The FILEDLG record is missing or too short.");
    return NULLHANDLE;
  }
  pfild->szFullFile[sizeof pfild->szFullFile - 1] = 0;
  std::vector<DLGITEMDEF> items;
  DLGTEMPLATEDEF d = file_template(*pfild, items);
  PFNWP proc = pfild->pfnDlgProc ? pfild->pfnDlgProc : WinDefFileDlgProc;
  HWND dlg = create_dialog_from(hwndParent, hwndOwner, proc, d, nullptr, [pfild](HWND h) {
    WinSetWindowPtr(h, QWL_USER, pfild);
    WinSendDlgItemMsg(h, DID_FILENAME_ED, EM_SETTEXTLIMIT, MPFROMSHORT(sizeof pfild->szFullFile - 1), nullptr);
    WinSendDlgItemMsg(h, DID_FILTER_CB, EM_SETTEXTLIMIT, MPFROMSHORT(sizeof(PMVXFILEDLGREQ::szType) - 1), nullptr);
    WinSetDlgItemText(h, DID_FILENAME_ED, pfild->szFullFile);
  });
  if (!dlg) return NULLHANDLE;
  PMVXFILEDLGREQ req{};
  req.cb = sizeof req;
  req.hwndDlg = dlg;
  req.idDialog = WinQueryWindowUShort(dlg, QWS_ID);  // the procedure may have set its help id
  req.fSaveAs = (pfild->fl & FDS_SAVEAS_DIALOG) != 0;
  snprintf(req.szTitle, sizeof req.szTitle, "%s", d.pszTitle);
  snprintf(req.szOKButton, sizeof req.szOKButton, "%s", pfild->pszOKButton ? pfild->pszOKButton : "OK");
  snprintf(req.szInitial, sizeof req.szInitial, "%s", pfild->szFullFile);
  // A save dialog shows its files without letting them be picked unless
  // asked to.
  req.fFileList = !(pfild->fl & FDS_SAVEAS_DIALOG) || (pfild->fl & FDS_ENABLEFILELB);
  WinQueryDlgItemText(dlg, DID_FILENAME_TXT, sizeof req.szNameLabel, req.szNameLabel);
  WinQueryDlgItemText(dlg, DID_FILTER_TXT, sizeof req.szTypeLabel, req.szTypeLabel);
  WinQueryDlgItemText(dlg, DID_FILTER_CB, sizeof req.szType, req.szType);
  bool disabled_owner = false;
  if (hwndOwner && hwndOwner != HWND_DESKTOP && WinIsWindowEnabled(hwndOwner)) {
    WinEnableWindow(hwndOwner, FALSE);
    disabled_owner = true;
  }
  std::vector<char> name(sizeof pfild->szFullFile, 0);
  BOOL ok = view_current()->pfnFileDialog(&req, name.data(), (ULONG)name.size());
  if (disabled_owner) WinEnableWindow(hwndOwner, TRUE);
  if (ok) {
    snprintf(pfild->szFullFile, sizeof pfild->szFullFile, "%s", name.data());
    pfild->lReturn = DID_OK;
    pfild->ulFQFCount = 1;
  } else {
    pfild->lReturn = DID_CANCEL;
    pfild->ulFQFCount = 0;
  }
  WinDestroyWindow(dlg);
  return dlg;
}

BOOL PmvxFileDlgValidate(HWND hwndDlg, PSZ pszFullName, ULONG cchFullName) {
  if (!pszFullName || cchFullName == 0) return FALSE;
  size_t cch = strnlen(pszFullName, cchFullName);
  if (cch >= cchFullName || cch >= CCHMAXFILEDLGNAME) return FALSE;
  // The procedure may amend the name in place: a buffer of the size it
  // expects, whatever the view's is.
  std::vector<char> name(CCHMAXFILEDLGNAME, 0);
  memcpy(name.data(), pszFullName, cch);
  BOOL ok = LONGFROMMR(WinSendMsg(hwndDlg, FDM_VALIDATE, name.data(), MPFROM2SHORT(DID_FILENAME_ED, 1))) != 0;
  name.back() = 0;
  size_t cchTaken = strlen(name.data());
  if (!ok || cchTaken == 0 || cchTaken >= cchFullName) return FALSE;
  memcpy(pszFullName, name.data(), cchTaken + 1);
  return TRUE;
}

BOOL PmvxFileDlgFilter(HWND hwndDlg, PCSZ pszFileName) {
  return LONGFROMMR(WinSendMsg(hwndDlg, FDM_FILTER, const_cast<char*>(pszFileName ? pszFileName : ""),
                               const_cast<char*>(""))) != 0;
}

BOOL PmvxFileDlgTyped(HWND hwndDlg, PCSZ pszText, PSZ pszType, ULONG cchType) {
  if (!WinSetDlgItemText(hwndDlg, DID_FILENAME_ED, pszText ? pszText : "")) return FALSE;
  if (pszType && cchType) WinQueryDlgItemText(hwndDlg, DID_FILTER_CB, (LONG)cchType, pszType);
  return TRUE;
}
