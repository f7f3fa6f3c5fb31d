// External tools.  A tool's program is started in a session of its own with
// a parameter text that the session service splits into arguments (blanks
// separate, double quotes group, no shell).  The file name is the one part
// of that text that comes from outside the user's settings, so it is
// written so that it splits exactly as meant: quoted with its quotes
// escaped, and a word that starts with "-" led by "./" so that no program
// takes it for an option.
#include "tools/external.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/debuglog.h"
#include "core/dialog_helpers.h"
#include "core/message_dialog.h"
#include "core/string_ids.h"
#include "pmvx/dos.h"

namespace {

// Size in bytes of load_string's buffer, terminator included, so a resource string is cut at 511
// characters.
#define CCH_MESSAGE 512

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One word as the session service reads it back unchanged.
std::string quoted(const std::string& word) {
  // A backslash is put before each quote and backslash, so neither can end the quoted word early:
  // a"b becomes "a\"b". An empty word still gives a pair of quotes and so stays an argument.
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Only a leading "-" matters: "-a.bmp" becomes "./-a.bmp", while "a-b.bmp" and a path starting
// with "/" stay as they are. The size test comes first so that an empty word is returned
// unchanged.
std::string not_an_option(const std::string& word) { return word.size() && word[0] == '-' ? "./" + word : word; }

// Tools 2 to 4: the name's words as separate arguments, each kept whole.
std::string name_words(const std::string& name) {
  // Words are rejoined with single blanks, so runs of blanks and tabs in the name are lost: "my
  // -pic.bmp" becomes "my ./-pic.bmp", two arguments. A name that is empty or all blanks gives an
  // empty text.
  std::string out;
  size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && is_blank(name[i])) ++i;
    size_t j = i;
    while (j < name.size() && !is_blank(name[j])) ++j;
    // Reached when only blanks were left; without it, trailing blanks would add an empty word.
    if (j == i) break;
    // The "-" test must come before quoting, because afterwards the first character would be the
    // quote. The "./" thus lands inside the quotes: -x"y becomes "./-x\"y".
    std::string word = not_an_option(name.substr(i, j - i));
    if (!out.empty()) out += ' ';
    out += word.find('"') != std::string::npos ? quoted(word) : word;
    i = j;
  }
  return out;
}

std::string load_string(HAB hab, ULONG id) {
  // Starts out empty so that a load that writes nothing gives an empty string.
  CHAR sz[CCH_MESSAGE] = "";
  WinLoadString(hab, NULLHANDLE, id, sizeof sz, sz);
  return sz;
}

VOID show_error(HWND hwnd, const std::string& text) {
  // Caption and text are held by strings that outlive the modal box, so the c_str() pointers
  // handed to the dialog stay valid until it closes.
  std::string caption = load_string(WinQueryAnchorBlock(hwnd), IDS_TOOL_ERROR_CAPTION);
  DLGPARMS dp;
  SetMessageDlgParms(&dp, MSGF_OK | MSGF_BEEP_ERROR, caption.c_str(), text.c_str());
  WinDlgBox(HWND_DESKTOP, hwnd, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
}

// --- dialog 6200 -------------------------------------------------------------------------

struct ToolDlg {
  USHORT usToolNo;
  // Pointers to the caller's own buffers, not copies; take_tool_dialog writes through them.
  PSZ pszTitle, pszProgram, pszParms;
};

PSZ slot_text(const DLGPARMS* pdp, int iSlot) { return static_cast<PSZ>(QueryDlgSlot(pdp, iSlot)); }

VOID set_field(HWND hwnd, USHORT id, ULONG cchLimit, PCSZ pszText) {
  HWND hwndField = WinWindowFromID(hwnd, id);
  // The limit goes in before the text, because an entry field with its small default limit would
  // cut a long path. It travels as a USHORT and must fit in 16 bits.
  WinSendMsg(hwndField, EM_SETTEXTLIMIT, MPFROMSHORT((USHORT)cchLimit), MPVOID);
  WinSetWindowText(hwndField, pszText);
  WinSendMsg(hwndField, EM_SETSEL, MPFROM2SHORT(0, (USHORT)cchLimit), MPVOID);
}

VOID init_tool_dialog(HWND hwnd, const DLGPARMS* pdp) {
  // Static because take_tool_dialog reads it through the window pointer long after WM_INITDLG has
  // returned. There is one copy, so only one dialog of this kind can be open at a time.
  static ToolDlg td;
  td.usToolNo = (USHORT)pdp->aSlot[DLGSLOT_INDEX(TOOLDLG_SLOT_NUMBER)];
  td.pszTitle = slot_text(pdp, TOOLDLG_SLOT_TITLE);
  td.pszProgram = slot_text(pdp, TOOLDLG_SLOT_PROGRAM);
  td.pszParms = slot_text(pdp, TOOLDLG_SLOT_PARMS);
  WinSetWindowPtr(hwnd, QWL_USER, &td);
  BeginDialogInit(hwnd);
  HAB hab = WinQueryAnchorBlock(hwnd);
  std::string title = load_string(hab, IDS_EXTERNAL_TOOL_PREFIX) + std::to_string(td.usToolNo) +
                      load_string(hab, IDS_OPTIONS_SUFFIX);
  WinSetWindowText(hwnd, title.c_str());
  // The user's text of the title: what follows its first ":" and the blank after it.
  const char* pszColon = strchr(td.pszTitle, ':');
  // "External tool 2: Zip" gives "Zip". The comparison adds 1 only when a blank follows the colon,
  // and a title without a colon leaves the field empty. Later colons belong to the user's text.
  const char* pszText = pszColon ? pszColon + 1 + (pszColon[1] == ' ') : "";
  set_field(hwnd, IDE_TOOL_TITLE, CCHMAXTOOLTITLETEXT, pszText);
  // One less than the CCHMAXPATHNAME that take_tool_dialog reads with, leaving room for the
  // terminator.
  set_field(hwnd, IDE_TOOL_PROGRAM, CCHMAXPATHNAME - 1, td.pszProgram);
  set_field(hwnd, IDE_TOOL_PARMS, CCHMAXPATHNAME - 1, td.pszParms);
  EndDialogInit(hwnd, FALSE);
}

// Writes the fields straight into the caller's TOOLDEF buffers: the title needs CCHMAXTOOLTITLE
// bytes, the program and parameters CCHMAXPATHNAME each.
BOOL take_tool_dialog(HWND hwnd) {
  const ToolDlg* ptd = static_cast<const ToolDlg*>(WinQueryWindowPtr(hwnd, QWL_USER));
  SetSystemPointer(SPTR_WAIT);
  static CHAR szText[CCHMAXTOOLTITLETEXT + 1];
  WinQueryDlgItemText(hwnd, IDE_TOOL_TITLE, sizeof szText, szText);
  std::string title = load_string(WinQueryAnchorBlock(hwnd), IDS_EXTERNAL_TOOL_TITLE) + " " + std::to_string(ptd->usToolNo);
  // The colon is added only when there is text, in the form init_tool_dialog takes apart again.
  // Tool 2 with an empty field is stored as its plain numbered title.
  if (szText[0]) title += std::string(": ") + szText;
  snprintf(ptd->pszTitle, CCHMAXTOOLTITLE, "%s", title.c_str());
  WinQueryDlgItemText(hwnd, IDE_TOOL_PROGRAM, CCHMAXPATHNAME, ptd->pszProgram);
  WinQueryDlgItemText(hwnd, IDE_TOOL_PARMS, CCHMAXPATHNAME, ptd->pszParms);
  SetSystemPointer(SPTR_ARROW);
  return TRUE;
}

}  // namespace

VOID QueryExternalToolCommand(const TOOLDEF* ptool, USHORT usToolNo, PCSZ pszFile, PSZ pszProgram,
                              ULONG cchProgram, PSZ pszInputs, ULONG cchInputs) {
  std::string program = ptool->szProgram;
  // "view -s" starts "view"; what follows the blank is dropped, not passed on as a parameter. A
  // program name that starts with a blank ends up empty, which InvokeExternalTool reports as no
  // program.
  size_t blank = program.find(' ');
  if (blank != std::string::npos) program.resize(blank);
  std::string inputs = ptool->szParms;
  inputs += ' ';
  // For "-a -b.bmp", tool 1 gets the single argument "./-a -b.bmp" in quotes, while tools 2 to 4
  // get ./-a and ./-b.bmp as two arguments.
  inputs += usToolNo == 1 ? quoted(not_an_option(pszFile)) : name_words(pszFile);
  snprintf(pszProgram, cchProgram, "%s", program.c_str());
  snprintf(pszInputs, cchInputs, "%s", inputs.c_str());
}

BOOL InvokeExternalTool(HWND hwnd, PCSZ pszProgram, PCSZ pszInputs) {
  HAB hab = WinQueryAnchorBlock(hwnd);
  if (!pszProgram || !*pszProgram) {
    show_error(hwnd, load_string(hab, IDS_TOOL_NO_PROGRAM));
    return FALSE;
  }
  STARTDATA sd;
  // Fields not set below must be zero, which asks DosStartSession for its defaults, among them a
  // session independent of this one.
  memset(&sd, 0, sizeof sd);
  sd.Length = 60;
  sd.PgmName = const_cast<PSZ>(pszProgram);
  sd.PgmInputs = reinterpret_cast<PBYTE>(const_cast<PSZ>(pszInputs));
  sd.InheritOpt = SSF_INHERTOPT_PARENT;
  ULONG idSession = 0;
  PID pid = 0;
  APIRET rc = DosStartSession(&sd, &idSession, &pid);
  // TRUE says only that the session was started; how the program ends is not seen here.
  if (rc == NO_ERROR) return TRUE;
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) {
    WinGetLastError(hab);  // the message below says it in the program's words
    show_error(hwnd, load_string(hab, IDS_TOOL_NOT_FOUND_PREFIX) + pszProgram + load_string(hab, IDS_TOOL_NOT_FOUND_SUFFIX));
  } else {
    LogPMError(hwnd, "InvokeExternalTool: DosStartSession", TRUE);
  }
  return FALSE;
}

BOOL StartExternalTool(HWND hwndFrame, PDSPLOPTS p, USHORT usToolNo, PCSZ pszFile) {
  // Keeps the index usToolNo - 1 below within the tool array; nothing is shown for a number out of
  // range.
  if (usToolNo < 1 || usToolNo > CTOOLS) return FALSE;
  // Static buffers, overwritten by the next start, so this must not run on two threads at once.
  static CHAR szProgram[CCHMAXPATHNAME];
  static CHAR szInputs[CCHMAXTOOLINPUTS];
  QueryExternalToolCommand(&p->tool[usToolNo - 1], usToolNo, pszFile, szProgram, sizeof szProgram, szInputs,
                           sizeof szInputs);
  return InvokeExternalTool(hwndFrame, szProgram, szInputs);
}

MRESULT EXPENTRY ExternalToolOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      init_tool_dialog(hwnd, static_cast<const DLGPARMS*>(PVOIDFROMMP(mp2)));
      // FALSE leaves it to the system to set the initial focus.
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      OkCancelCommand(hwnd, SHORT1FROMMP(mp1), take_tool_dialog);
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG RunExternalToolOptions(HWND hwndOwner, PTOOLDEF ptool, USHORT usToolNo) {
  // May live on the stack because WinDlgBox returns only after the dialog is closed. The slots
  // point into *ptool itself, which therefore changes without any copying back here.
  DLGPARMS dp = {};
  dp.cb = sizeof dp;
  dp.aSlot[DLGSLOT_INDEX(TOOLDLG_SLOT_NUMBER)] = usToolNo;
  dp.aSlot[DLGSLOT_INDEX(TOOLDLG_SLOT_TITLE)] = (DLGSLOT)ptool->szTitle;
  dp.aSlot[DLGSLOT_INDEX(TOOLDLG_SLOT_PROGRAM)] = (DLGSLOT)ptool->szProgram;
  dp.aSlot[DLGSLOT_INDEX(TOOLDLG_SLOT_PARMS)] = (DLGSLOT)ptool->szParms;
  return WinDlgBox(HWND_DESKTOP, hwndOwner, ExternalToolOptionsDlgProc, NULLHANDLE, IDD_EXTERNAL_TOOL_OPTIONS, &dp);
}
