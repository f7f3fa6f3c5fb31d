// The file dialog procedures.  Each sets its dialog's window id to its help
// id, centres the dialog, keeps in the file list only the names of its type
// (FDM_FILTER), shows that type in its type field, and decides whether a
// chosen name is taken (FDM_VALIDATE): Open and Add more files take any
// name; Save as and Export give a name without extension theirs, then ask
// before an existing file is replaced.  Add more files filters by the
// extensions typed in its file name field, and shows them as its type.  The
// browser's Save as has its procedure with the browser.
#include "app/filedlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/message_dialog.h"
#include "core/progress.h"
#include "core/center_window.h"
#include "core/string_ids.h"
#include "pmvx/dos.h"
#include "slides/filelist.h"

namespace {


struct FileDlgRow {
  ULONG idUse;
  BOOL fSaveAs;
  ULONG idTitle;
  ULONG idOKButton;
  ULONG idInitial;
  PFNWP pfnDlgProc;
};

const FileDlgRow aFileDlgRows[] = {
    {FILEDLG_OPEN, FALSE, IDS_OPEN_TITLE, IDS_OPEN_BUTTON, IDS_GROUP_PATTERN, OpenFileDlgProc},
    {FILEDLG_SAVEAS, TRUE, IDS_SAVE_TITLE, IDS_SAVE_BUTTON, IDS_GROUP_SAVE_PATTERN, SaveAsFileDlgProc},
    {FILEDLG_EXPORT, TRUE, IDS_EXPORT_TITLE, IDS_EXPORT_BUTTON, IDS_EXPORT_PATTERN, ExportFileDlgProc},
};

// The type field of Add more files: the extensions of its name field (the
// part after the last "/") as patterns, "GIF, jpg" giving "*.GIF *.JPG".
VOID show_typed_extensions(HWND hwnd) {
  CHAR szField[CCHMAXPATHNAME] = "";
  WinQueryDlgItemText(hwnd, DID_FILENAME_ED, sizeof szField, szField);
  PCSZ pszSlash = strrchr(szField, '/');
  std::string sTypes;
  for (PCSZ p = pszSlash ? pszSlash + 1 : szField; *p;) {
    p += strspn(p, EXTENSION_SEPARATORS);
    size_t cbWord = strcspn(p, EXTENSION_SEPARATORS);
    if (cbWord == 0) break;
    std::string sWord(p, cbWord);
    for (char& c : sWord) c = (char)toupper((unsigned char)c);
    if (sWord != "*") sTypes += (sTypes.empty() ? "*." : " *.") + sWord;
    p += cbWord;
  }
  WinSetDlgItemText(hwnd, DID_FILTER_CB, sTypes.c_str());
}

// Common handling; pszPattern is the type the list keeps (NULL: the
// extensions typed in the file name field), fAsk whether the name is one to
// write: it gets the dialog's extension when it has none, and an existing
// file needs the user's leave.
MRESULT file_dialog(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, USHORT idHelp, PCSZ pszPattern, BOOL fAsk) {
  switch (msg) {
    case WM_INITDLG:
      WinSetWindowUShort(hwnd, QWS_ID, idHelp);
      CenterWindow(hwnd);
      if (pszPattern)
        WinSetDlgItemText(hwnd, DID_FILTER_CB, pszPattern);
      else
        show_typed_extensions(hwnd);
      break;
    case WM_CONTROL:
      if (!pszPattern && SHORT1FROMMP(mp1) == DID_FILENAME_ED && SHORT2FROMMP(mp1) == EN_CHANGE) {
        show_typed_extensions(hwnd);
        return nullptr;
      }
      break;
    case FDM_FILTER: {
      PCSZ pszName = static_cast<PCSZ>(PVOIDFROMMP(mp1));
      if (!pszName) return MRFROMLONG(FALSE);
      if (pszPattern) return MRFROMLONG(CheckFileExtension(pszName, pszPattern));
      // The field may still hold the folder the dialog started in.
      CHAR szField[CCHMAXPATHNAME] = "";
      WinQueryDlgItemText(hwnd, DID_FILENAME_ED, sizeof szField, szField);
      PCSZ pszSlash = strrchr(szField, '/');
      return MRFROMLONG(CheckFileExtension(pszName, pszSlash ? pszSlash + 1 : szField));
    }
    case FDM_VALIDATE:
      if (!fAsk) return MRFROMLONG(TRUE);
      return MRFROMLONG(ConfirmSaveName(hwnd, static_cast<PSZ>(PVOIDFROMMP(mp1)), CCHMAXFILEDLGNAME, pszPattern));
  }
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

MRESULT EXPENTRY OpenFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return file_dialog(hwnd, msg, mp1, mp2, FILEDLG_OPEN, "*.VX1", FALSE);
}

MRESULT EXPENTRY SaveAsFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return file_dialog(hwnd, msg, mp1, mp2, FILEDLG_SAVEAS, "*.VX1", TRUE);
}

MRESULT EXPENTRY ExportFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return file_dialog(hwnd, msg, mp1, mp2, FILEDLG_EXPORT, "*.BMP", TRUE);
}

namespace {

// Add more files takes a name whose folder is there and can be read;
// otherwise it says so and the dialog stays, instead of adding nothing
// without a word.
BOOL folder_readable(HWND hwnd, PCSZ pszChosen) {
  std::string sFolder = pszChosen ? pszChosen : "";
  size_t iSlash = sFolder.rfind('/');
  sFolder = iSlash == std::string::npos ? "." : iSlash == 0 ? "/" : sFolder.substr(0, iSlash);
  FILESTATUS3 fs;
  ULONG idText = 0;
  if (DosQueryPathInfo(sFolder.c_str(), FIL_STANDARD, &fs, sizeof fs) != NO_ERROR || !(fs.attrFile & FILE_DIRECTORY)) {
    idText = IDS_ADD_NO_DIRECTORY;
  } else {
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF3 ffb;
    ULONG cFound = 1;
    APIRET rc = DosFindFirst((sFolder + "/*").c_str(), &hdir, FILE_NORMAL, &ffb, sizeof ffb, &cFound, FIL_STANDARD);
    if (hdir != HDIR_CREATE) DosFindClose(hdir);
    if (rc != NO_ERROR && rc != ERROR_NO_MORE_FILES) idText = IDS_ADD_UNREADABLE_DIRECTORY;
  }
  if (!idText) return TRUE;
  ShowMessage(hwnd, hwnd, IDS_ADD_ERROR_CAPTION, idText, MB_OK | MB_WARNING);
  return FALSE;
}

}  // namespace

MRESULT EXPENTRY AddFilesFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == FDM_VALIDATE) return MRFROMLONG(folder_readable(hwnd, static_cast<PCSZ>(PVOIDFROMMP(mp1))));
  if (msg == WM_INITDLG) {
    // Its file name field takes the extensions that the list is to show.
    CHAR sz[64] = "";
    HAB hab = WinQueryAnchorBlock(hwnd);
    WinLoadString(hab, NULLHANDLE, IDS_ADDFILES_NAME_LABEL, sizeof sz, sz);
    WinSetDlgItemText(hwnd, DID_FILENAME_TXT, sz);
    WinLoadString(hab, NULLHANDLE, IDS_ADDFILES_TYPE_LABEL, sizeof sz, sz);
    WinSetDlgItemText(hwnd, DID_FILTER_TXT, sz);
  }
  return file_dialog(hwnd, msg, mp1, mp2, FILEDLG_ADDFILES, nullptr, FALSE);
}

BOOL RunFileDialog(HWND hwndOwner, ULONG idUse, PSZ pszFile, ULONG cchFile) {
  const FileDlgRow* prow = nullptr;
  for (const FileDlgRow& r : aFileDlgRows)
    if (r.idUse == idUse) prow = &r;
  if (!prow || !pszFile || cchFile == 0) return FALSE;

  HAB hab = WinQueryAnchorBlock(hwndOwner);
  CHAR szTitle[64] = "", szOK[32] = "";
  static FILEDLG fd;  // large; one file dialog runs at a time
  memset(&fd, 0, sizeof fd);
  fd.cbSize = sizeof fd;
  fd.fl = FDS_CENTER | FDS_HELPBUTTON | FDS_ENABLEFILELB | (prow->fSaveAs ? FDS_SAVEAS_DIALOG : FDS_OPEN_DIALOG);
  WinLoadString(hab, NULLHANDLE, prow->idTitle, sizeof szTitle, szTitle);
  WinLoadString(hab, NULLHANDLE, prow->idOKButton, sizeof szOK, szOK);
  fd.pszTitle = szTitle;
  fd.pszOKButton = szOK;
  fd.pfnDlgProc = prow->pfnDlgProc;
  fd.usDlgId = (USHORT)idUse;
  WinLoadString(hab, NULLHANDLE, prow->idInitial, sizeof fd.szFullFile, fd.szFullFile);

  HWND hwndDlg = WinFileDlg(HWND_DESKTOP, hwndOwner, &fd);
  if (!hwndDlg || fd.lReturn != DID_OK) return FALSE;
  size_t cch = strlen(fd.szFullFile);
  if (cch == 0 || cch >= cchFile) return FALSE;
  memcpy(pszFile, fd.szFullFile, cch + 1);
  return TRUE;
}

BOOL RunAddFilesDialog(HWND hwndOwner, PCSZ pszInitial, PSZ pszChosen, ULONG cchChosen) {
  if (!pszChosen || cchChosen == 0) return FALSE;
  HAB hab = WinQueryAnchorBlock(hwndOwner);
  CHAR szTitle[64] = "", szOK[32] = "";
  static FILEDLG fd;  // large; one file dialog runs at a time
  memset(&fd, 0, sizeof fd);
  fd.cbSize = sizeof fd;
  fd.fl = FDS_CENTER | FDS_HELPBUTTON | FDS_SAVEAS_DIALOG;  // no file list to choose from
  WinLoadString(hab, NULLHANDLE, IDS_ADDFILES_TITLE, sizeof szTitle, szTitle);
  WinLoadString(hab, NULLHANDLE, IDS_ADD_BUTTON, sizeof szOK, szOK);
  fd.pszTitle = szTitle;
  fd.pszOKButton = szOK;
  fd.pfnDlgProc = AddFilesFileDlgProc;
  fd.usDlgId = FILEDLG_ADDFILES;
  if (strlen(pszInitial ? pszInitial : "") >= sizeof fd.szFullFile) return FALSE;
  strcpy(fd.szFullFile, pszInitial ? pszInitial : "");

  HWND hwndDlg = WinFileDlg(HWND_DESKTOP, hwndOwner, &fd);
  if (!hwndDlg || fd.lReturn != DID_OK) return FALSE;
  size_t cch = strlen(fd.szFullFile);
  if (cch == 0 || cch >= cchChosen) return FALSE;
  memcpy(pszChosen, fd.szFullFile, cch + 1);
  return TRUE;
}
