// The file selection dialog of File > New.  The list box holds the names
// gathered so far, sorted; a selected item is a marked name.  Names come a
// folder at a time from Add more files, whose file name field holds the
// extensions to keep, or as lines of text from the clipboard.  Process hands
// the marked names to the caller in the list's order; the build sorts them
// as the sort options say.
#include "app/newdialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/filedlg.h"
#include "core/center_window.h"
#include "core/dialog_helpers.h"
#include "core/debuglog.h"
#include "core/file_list.h"
#include "core/string_ids.h"
#include "pmvx/dos.h"
#include "resources/filesel_ids.h"
#include "slides/filelist.h"

namespace {

// What the dialog keeps while it runs (its QWL_USER word).
struct FileSelState {
  char** ppszFiles;     // the caller's empty list
  PBOOL pfCreateIcons;  // the icon option
  BOOL fBulk;           // marking every item: the count is taken once at the end
};

// The folder Add more files starts in, for the whole run.
CHAR szAddFolder[CCHMAXPATHNAME] = "";

FileSelState* state_of(HWND hwnd) { return static_cast<FileSelState*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

MRESULT list_msg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinSendDlgItemMsg(hwnd, IDL_FILESEL_FILES, msg, mp1, mp2);
}

SHORT item_count(HWND hwnd) { return SHORT1FROMMR(list_msg(hwnd, LM_QUERYITEMCOUNT, MPVOID, MPVOID)); }

// The next marked item after sAfter (LIT_FIRST: from the first), or LIT_NONE.
SHORT next_marked(HWND hwnd, SHORT sAfter) {
  return (SHORT)SHORT1FROMMR(list_msg(hwnd, LM_QUERYSELECTION, MPFROMSHORT(sAfter), MPVOID));
}

ULONG count_marked(HWND hwnd) {
  ULONG c = 0;
  for (SHORT s = next_marked(hwnd, LIT_FIRST); s != LIT_NONE; s = next_marked(hwnd, s)) ++c;
  return c;
}

// The full text of an item; empty when it has none.
std::string item_text(HWND hwnd, SHORT sItem) {
  SHORT cch = (SHORT)SHORT1FROMMR(list_msg(hwnd, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(sItem), MPVOID));
  if (cch <= 0) return std::string();
  std::string s((size_t)cch + 1, '\0');
  list_msg(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(sItem, (USHORT)(cch + 1)), s.data());
  s.resize(strlen(s.c_str()));
  return s;
}

VOID enable_item(HWND hwnd, USHORT id, BOOL fEnable) { WinEnableWindow(WinWindowFromID(hwnd, id), fEnable); }

VOID focus_add(HWND hwnd) { WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDB_FILESEL_ADD)); }

// The buttons that need marked names follow the count; Mark all stays
// enabled while some item is unmarked.
VOID enable_for_marks(HWND hwnd, ULONG cMarked) {
  BOOL fAny = cMarked > 0;
  enable_item(hwnd, IDB_FILESEL_PROCESS, fAny);
  enable_item(hwnd, IDB_FILESEL_COPY, fAny);
  enable_item(hwnd, IDB_FILESEL_UNMARKALL, fAny);
  enable_item(hwnd, IDB_FILESEL_MARKALL, cMarked < (ULONG)item_count(hwnd));
}

VOID show_marked(HWND hwnd) {
  ULONG c = count_marked(hwnd);
  CHAR szPrefix[64] = "", szLine[96];
  WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, IDS_MARKED_COUNT, sizeof szPrefix, szPrefix);
  snprintf(szLine, sizeof szLine, "%s%lu", szPrefix, (unsigned long)c);
  enable_for_marks(hwnd, c);
  WinSetDlgItemText(hwnd, IDT_FILESEL_COUNT, szLine);
}

VOID show_message(HWND hwnd, ULONG idCaption, ULONG idText, ULONG flStyle) {
  ShowMessage(hwnd, hwnd, idCaption, idText, flStyle);
}

// Inserts one name unmarked in its sorted place.
VOID insert_name(HWND hwnd, PCSZ pszName) {
  list_msg(hwnd, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), const_cast<char*>(pszName));
}

// After names went in: they are unmarked, so Mark all has work to do.
VOID names_added(HWND hwnd) {
  enable_item(hwnd, IDB_FILESEL_MARKALL, TRUE);
  focus_add(hwnd);
}

VOID init_dialog(HWND hwnd, const DLGPARMS* pdp) {
  auto* pst = static_cast<FileSelState*>(calloc(1, sizeof(FileSelState)));
  if (pst) {
    pst->pfCreateIcons = static_cast<PBOOL>(QueryDlgSlot(pdp, FILESEL_SLOT_CREATEICONS));
    pst->ppszFiles = static_cast<char**>(QueryDlgSlot(pdp, FILESEL_SLOT_FILELIST));
  }
  WinSetWindowPtr(hwnd, QWL_USER, pst);
  DisableCloseItem(hwnd);
  show_marked(hwnd);
  focus_add(hwnd);
  BOOL fIcons = pst && pst->pfCreateIcons ? *pst->pfCreateIcons : FALSE;
  SetCheckBox(hwnd, IDC_FILESEL_ICONS, fIcons);
  if (!szAddFolder[0]) QueryCurrentPath(szAddFolder, sizeof szAddFolder);
  CenterWindow(hwnd);
}

// The text the Add more files dialog starts with: the folder, a "/" unless
// it ends in one, and the extensions offered first.
std::string add_files_initial() {
  std::string s = szAddFolder;
  if (s.empty() || s.back() != '/') s += '/';
  return s + SUPPORTED_IMAGE_EXTENSIONS;
}

// Splits the chosen text at its last "/": the folder is remembered (the
// root keeps its "/"), the rest, upper-cased, is returned as the extensions.
std::string take_folder_and_extensions(const char* pszChosen) {
  const char* pszSlash = strrchr(pszChosen, '/');
  std::string ext = pszSlash ? pszSlash + 1 : pszChosen;
  if (pszSlash) {
    size_t cchFolder = pszSlash == pszChosen ? 1 : (size_t)(pszSlash - pszChosen);
    memcpy(szAddFolder, pszChosen, cchFolder);
    szAddFolder[cchFolder] = '\0';
  }
  for (char& c : ext) c = (char)toupper((unsigned char)c);
  return ext;
}

VOID add_more_files(HWND hwnd) {
  static CHAR szChosen[CCHMAXPATHNAME];
  if (!RunAddFilesDialog(hwnd, add_files_initial().c_str(), szChosen, sizeof szChosen)) return;
  std::string ext = take_folder_and_extensions(szChosen);

  char** ppszFound = nullptr;
  if (!AllocFileList(&ppszFound)) {
    show_message(hwnd, IDS_ADD_ERROR_CAPTION, IDS_DIRECTORY_TRUNCATED_NO_MEMORY, MB_OK | MB_ERROR);
    return;
  }
  SetSystemPointer(SPTR_WAIT);
  USHORT cFound = 0;
  BOOL fComplete = ScanImageFolder(szAddFolder, TRUE, ppszFound, &cFound);
  SetSystemPointer(SPTR_ARROW);
  if (!fComplete)
    show_message(hwnd, IDS_ADD_ERROR_CAPTION,
                 cFound >= FILELIST_SLOTS ? IDS_DIRECTORY_TRUNCATED_TOO_MANY : IDS_DIRECTORY_TRUNCATED_NO_MEMORY,
                 MB_OK | MB_ERROR);

  BOOL fAny = FALSE;
  HWND hwndList = WinWindowFromID(hwnd, IDL_FILESEL_FILES);
  for (USHORT i = 0; i < cFound && ppszFound[i]; ++i) {
    if (!CheckFileExtension(ppszFound[i], ext.c_str())) continue;
    if (!fAny) WinEnableWindowUpdate(hwndList, FALSE);
    fAny = TRUE;
    insert_name(hwnd, ppszFound[i]);
  }
  if (fAny) {
    WinEnableWindowUpdate(hwndList, TRUE);
    names_added(hwnd);
  }
  FreeFileList(&ppszFound);
}

// Unmark all (fMark FALSE) and Mark all (TRUE).
VOID set_all_marks(HWND hwnd, BOOL fMark) {
  FileSelState* pst = state_of(hwnd);
  HWND hwndList = WinWindowFromID(hwnd, IDL_FILESEL_FILES);
  WinEnableWindowUpdate(hwndList, FALSE);
  if (pst) pst->fBulk = TRUE;
  if (fMark) {
    SHORT c = item_count(hwnd);
    for (SHORT i = 0; i < c; ++i) list_msg(hwnd, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
  } else {
    list_msg(hwnd, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
  }
  if (pst) pst->fBulk = FALSE;
  WinEnableWindowUpdate(hwndList, TRUE);
  show_marked(hwnd);
}

// Copy marked to clipboard: the marked names in the list's order, each
// followed by a carriage return and a line feed.
VOID copy_marked(HWND hwnd) {
  std::string text;
  for (SHORT s = next_marked(hwnd, LIT_FIRST); s != LIT_NONE; s = next_marked(hwnd, s)) {
    text += item_text(hwnd, s);
    text += "\r\n";
  }
  PVOID pvBlock = nullptr;
  if (DosAllocSharedMem(&pvBlock, nullptr, (ULONG)text.size() + 1,
                        PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE) != NO_ERROR) {
    // The clipboard keeps what it held.
    show_message(hwnd, IDS_COPY_MARKED_CAPTION, IDS_COPY_MARKED_NO_MEMORY, MB_OK | MB_ERROR);
    focus_add(hwnd);
    return;
  }
  memcpy(pvBlock, text.c_str(), text.size() + 1);
  HAB hab = WinQueryAnchorBlock(hwnd);
  WinOpenClipbrd(hab);
  WinEmptyClipbrd(hab);
  BOOL fSet = WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(pvBlock), CF_TEXT, CFI_POINTER);
  WinCloseClipbrd(hab);
  if (fSet) {
    show_message(hwnd, IDS_COPY_MARKED_CAPTION, IDS_COPY_MARKED_DONE, MB_OK);
  } else {
    DosFreeMem(pvBlock);  // refused: still ours
    LogPMError(hwnd, "File List: WinSetClipbrdData()", TRUE);
  }
  focus_add(hwnd);
}

// Splits clipboard text into lines and inserts each non-empty one.  A
// carriage return ends a line, and so does a line feed that does not follow
// one, since the desktop's text ends its lines with line feeds alone.  A
// line too long for a file name is left out, not cut.  Returns the number
// inserted; *pfTooLong tells whether a line was left out.
ULONG insert_lines(HWND hwnd, PCSZ pszText, BOOL* pfTooLong) {
  ULONG cInserted = 0;
  std::string line;
  BOOL fTooLong = FALSE;
  auto end_line = [&] {
    if (line.size() >= CCHMAXPATHNAME)
      fTooLong = TRUE;
    else if (!line.empty()) {
      insert_name(hwnd, line.c_str());
      ++cInserted;
    }
    line.clear();
  };
  for (PCSZ p = pszText; *p; ++p) {
    if (*p == '\r')
      end_line();
    else if (*p == '\n') {
      if (p == pszText || p[-1] != '\r') end_line();
    } else {
      line += *p;
    }
  }
  end_line();
  *pfTooLong = fTooLong;
  return cInserted;
}

VOID paste_clipboard(HWND hwnd) {
  HAB hab = WinQueryAnchorBlock(hwnd);
  WinOpenClipbrd(hab);
  PCSZ pszText = reinterpret_cast<PCSZ>(WinQueryClipbrdData(hab, CF_TEXT));
  if (!pszText) {
    WinCloseClipbrd(hab);
    show_message(hwnd, IDS_PASTE_CAPTION, IDS_PASTE_NO_TEXT, MB_OK | MB_WARNING);
    return;
  }
  HWND hwndList = WinWindowFromID(hwnd, IDL_FILESEL_FILES);
  WinEnableWindowUpdate(hwndList, FALSE);
  BOOL fTooLong = FALSE;
  ULONG cInserted = insert_lines(hwnd, pszText, &fTooLong);
  WinEnableWindowUpdate(hwndList, TRUE);
  WinCloseClipbrd(hab);
  if (cInserted) names_added(hwnd);
  if (fTooLong) show_message(hwnd, IDS_PASTE_CAPTION, IDS_PASTE_TOO_LONG, MB_OK | MB_WARNING);
}

// Process: the marked names go into the caller's list in the list's order.
// More than the list holds is refused with a message and the dialog stays,
// so that the user can unmark some; no name is dropped unseen.
VOID process(HWND hwnd) {
  FileSelState* pst = state_of(hwnd);
  if (!pst || !pst->ppszFiles) {
    WinDismissDlg(hwnd, FALSE);
    return;
  }
  if (count_marked(hwnd) > FILELIST_SLOTS) {
    show_message(hwnd, IDS_PROCESS_CAPTION, IDS_LISTFILE_TOO_MANY, MB_OK | MB_WARNING);
    return;
  }
  ULONG iSlot = 0;
  for (SHORT s = next_marked(hwnd, LIT_FIRST); s != LIT_NONE; s = next_marked(hwnd, s)) {
    std::string name = item_text(hwnd, s);
    char* psz = static_cast<char*>(malloc(name.size() + 1));
    if (!psz) {
      WinDismissDlg(hwnd, FALSE);  // as Cancel; the caller frees what went in
      return;
    }
    memcpy(psz, name.c_str(), name.size() + 1);
    pst->ppszFiles[iSlot++] = psz;
  }
  if (pst->pfCreateIcons)
    *pst->pfCreateIcons = QueryCheckBox(hwnd, IDC_FILESEL_ICONS);
  WinDismissDlg(hwnd, TRUE);
}

MRESULT command(HWND hwnd, USHORT usCmd) {
  switch (usCmd) {
    case IDB_FILESEL_ADD: add_more_files(hwnd); break;
    case IDB_FILESEL_UNMARKALL: set_all_marks(hwnd, FALSE); break;
    case IDB_FILESEL_MARKALL: set_all_marks(hwnd, TRUE); break;
    case IDB_FILESEL_COPY: copy_marked(hwnd); break;
    case IDB_FILESEL_PASTE: paste_clipboard(hwnd); break;
    case IDB_FILESEL_PROCESS: process(hwnd); break;
    case IDB_FILESEL_CANCEL: WinDismissDlg(hwnd, FALSE); break;
    default: break;
  }
  return 0;
}

}  // namespace

MRESULT EXPENTRY FileSelDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_dialog(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(TRUE);  // the focus is set
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == IDL_FILESEL_FILES &&
          (SHORT2FROMMP(mp1) == LN_SELECT || SHORT2FROMMP(mp1) == LN_ENTER)) {
        FileSelState* pst = state_of(hwnd);
        if (!pst || !pst->fBulk) show_marked(hwnd);
      }
      return 0;
    case WM_COMMAND:
      return command(hwnd, SHORT1FROMMP(mp1));
    case WM_DESTROY:
      free(state_of(hwnd));
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

BOOL RunFileSelectionDialog(HWND hwndOwner, char** ppszFiles, PBOOL pfCreateIcons) {
  DLGPARMS dp;
  memset(&dp, 0, sizeof dp);
  dp.cb = sizeof dp;
  dp.aSlot[DLGSLOT_INDEX(FILESEL_SLOT_CREATEICONS)] = reinterpret_cast<DLGSLOT>(pfCreateIcons);
  dp.aSlot[DLGSLOT_INDEX(FILESEL_SLOT_FILELIST)] = reinterpret_cast<DLGSLOT>(ppszFiles);
  return WinDlgBox(HWND_DESKTOP, hwndOwner, FileSelDlgProc, NULLHANDLE, IDD_FILESEL, &dp) == TRUE;
}

VOID ResetFileSelFolder(VOID) { szAddFolder[0] = '\0'; }
