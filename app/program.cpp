// The program entry: the command line, the main window class and frame, the
// title and task list entry, the start-up message and the main thread's
// message loop, and the end of the program once the loop ends.
#include "app/program.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/mainwindow.h"
#include "browser/browser.h"
#include "core/debuglog.h"
#include "core/menu_ids.h"
#include "core/string_ids.h"
#include "pmvx/help.h"
#include "pmvx/spl.h"
#include "resources/resources.h"

DSPLOPTS dsplopts;
// Cleared by ProgramMain before the message loop. After the loop ProgramMain compares it with the
// handle it created, and destroys the help instance only if the two are equal.
HWND hwndHelpInstance;
HPOINTER hptrTool;
PSZ pszCmdLineArg;
HWND hwndNoticeDlg;
DEVOPENSTRUC dosPrintData;
BOOL fLastPrintSent;

namespace {

// The menu, icon and accelerator flags make the frame load those resources under
// ID_MAIN_RESOURCES, so they must exist there. FCF_TASKLIST makes the entry that set_switch_title
// renames.
#define MAIN_FRAME_FLAGS                                                                                      \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_VERTSCROLL | \
   FCF_HORZSCROLL | FCF_ICON | FCF_ACCELTABLE | FCF_SHELLPOSITION | FCF_TASKLIST)
#define CCH_TITLE 64
#define ID_HELP_TABLE 3
#define CCH_HELP_MESSAGE 128

// Reads the whole switch entry, changes the title alone and writes it back, so the other fields
// keep their values. If the process, handle or entry cannot be had, the title simply stays as it
// was.
void set_switch_title(HWND hwndFrame, PCSZ pszTitle) {
  PID pid = 0;
  TID tid = 0;
  if (!WinQueryWindowProcess(hwndFrame, &pid, &tid)) return;
  HSWITCH hsw = WinQuerySwitchHandle(hwndFrame, pid);
  SWCNTRL swctl;
  if (!hsw || WinQuerySwitchEntry(hsw, &swctl) != 0) return;
  snprintf(swctl.szSwtitle, sizeof swctl.szSwtitle, "%s", pszTitle);
  WinChangeSwitchEntry(hsw, &swctl);
}

void apply_switch(PCMDLINEOPTS pclo, CHAR ch) {
  // The cast keeps a byte above 127 from reaching toupper as a negative number, which it does not
  // allow.
  switch (toupper((unsigned char)ch)) {
    case 'A': pclo->fAllFiles = TRUE; break;
    case 'B': pclo->fBrowseFirst = TRUE; break;
    case 'F': pclo->fFullScreen = TRUE; break;
    case 'I': pclo->fIcons = TRUE; break;
    default: break;  // other letters, and further "-" or "/", are skipped
  }
}

// A word of "/" and letters, one letter after each "/" (/A/B, /f), is a
// switch word; any other word beginning with "/" is an absolute path, and so
// is a switch-like word that names an existing file or directory.
BOOL is_switch_word(PCSZ pszWord) {
  // A word beginning with "-" is a switch even if a file has that name. A lone "-" has no letters
  // and changes nothing.
  if (pszWord[0] == '-') return TRUE;
  if (pszWord[0] != '/') return FALSE;
  // Steps over pairs. "/A/B" passes as "/A" and "/B"; "/home" fails at "o", where a "/" should
  // stand. A lone "/" fails on its terminator, so the step of two never runs past the end of the
  // word.
  for (PCSZ p = pszWord; *p; p += 2)
    if (p[0] != '/' || !isalpha((unsigned char)p[1])) return FALSE;
  FILESTATUS3 fs;
  return DosQueryPathInfo(pszWord, FIL_STANDARD, &fs, sizeof fs) != NO_ERROR;
}

// The system message box of the start-up, before the main window exists.
VOID help_warning(HAB hab, ULONG idText) {
  CHAR szCaption[CCH_TITLE] = "", szText[CCH_HELP_MESSAGE] = "";
  WinLoadString(hab, NULLHANDLE, IDS_HELP_CAPTION, sizeof szCaption, szCaption);
  WinLoadString(hab, NULLHANDLE, idText, sizeof szText, szText);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, szText, szCaption, 0, MB_OK | MB_WARNING);
}

// The help instance of help table 3 and the library PMVX.HLP, or 0 (with
// the system message box saying why) when help cannot run.
HWND create_help_instance(HAB hab) {
  // Static, because HELPINIT hands over their addresses and the help instance may outlive this
  // call.
  static CHAR szTitle[CCH_TITLE], szLibrary[CCH_TITLE];
  WinLoadString(hab, NULLHANDLE, IDS_PRODUCT_TITLE, sizeof szTitle, szTitle);
  WinLoadString(hab, NULLHANDLE, IDS_HELP_LIBRARY, sizeof szLibrary, szLibrary);
  HELPINIT hi;
  memset(&hi, 0, sizeof hi);
  hi.cb = sizeof hi;
  hi.idHelpTable = ID_HELP_TABLE;
  hi.pszHelpWindowTitle = szTitle;
  hi.pszHelpLibraryName = szLibrary;
  HWND hwndHelp = WinCreateHelpInstance(hab, &hi);
  if (!hwndHelp) {
    help_warning(hab, IDS_HELP_MISSING);
    return NULLHANDLE;
  }
  // A handle alone is not success: the return code can still report an error, and the instance
  // made must then be destroyed here.
  if (hi.ulReturnCode != 0) {
    help_warning(hab, IDS_HELP_ERROR);
    WinDestroyHelpInstance(hwndHelp);
    return NULLHANDLE;
  }
  return hwndHelp;
}

}  // namespace

// Switches add up over all words, while the last other word wins as the argument. The result tells
// whether that last one fitted, so a short path after one that is too long gives TRUE. pclo keeps
// the pointer pszArg, so the buffer must live as long as pclo is used.
BOOL ParseCommandLine(int argc, char** argv, PCMDLINEOPTS pclo, PSZ pszArg, ULONG cchArg) {
  memset(pclo, 0, sizeof *pclo);
  pclo->cb = sizeof *pclo;
  pclo->pszArg = pszArg;
  if (cchArg) pszArg[0] = '\0';
  BOOL fFits = TRUE;
  for (int i = 1; i < argc; i++) {
    PCSZ pszWord = argv[i];
    if (is_switch_word(pszWord)) {
      // Starts after the first character. In "/A/B" the second "/" reaches apply_switch too and is
      // ignored there.
      for (PCSZ p = pszWord + 1; *p; p++) apply_switch(pclo, *p);
      continue;
    }
    size_t cch = strlen(pszWord);
    // Strictly less, to leave room for the terminator: a buffer of 4 takes "abc" but not "abcd".
    if (cch < cchArg) {
      memcpy(pszArg, pszWord, cch + 1);
      fFits = TRUE;
    } else {
      // Drops an earlier argument as well, so that the program does not open a path other than the
      // last one named.
      if (cchArg) pszArg[0] = '\0';
      fFits = FALSE;
    }
  }
  return fFits;
}

// Must succeed before CreateMainWindow, which loads the class name from the same string.
BOOL RegisterMainWindowClass(HAB hab) {
  CHAR szClass[CCH_TITLE] = "";
  WinLoadString(hab, NULLHANDLE, IDS_MAIN_WINDOW_CLASS, sizeof szClass, szClass);
  return WinRegisterClass(hab, szClass, MainWindowProc, CS_CLIPCHILDREN | CS_SYNCPAINT | CS_SIZEREDRAW, 0);
}

HWND CreateMainWindow(HAB hab, PHWND phwndClient) {
  CHAR szClass[CCH_TITLE] = "", szTitle[CCH_TITLE] = "";
  WinLoadString(hab, NULLHANDLE, IDS_MAIN_WINDOW_CLASS, sizeof szClass, szClass);
  WinLoadString(hab, NULLHANDLE, IDS_PRODUCT_TITLE, sizeof szTitle, szTitle);
  ULONG flCreate = MAIN_FRAME_FLAGS;
  // The frame style of 0 leaves out WS_VISIBLE, so the window is not shown yet when this returns.
  HWND hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, szClass, "", 0, NULLHANDLE, ID_MAIN_RESOURCES,
                                      phwndClient);
  if (!hwndFrame) return NULLHANDLE;
  WinSetWindowText(hwndFrame, szTitle);
  // The task list keeps its own copy of the title, so it is set apart from the window's text.
  set_switch_title(hwndFrame, szTitle);
  return hwndFrame;
}

// Returns 0 once it has printed an answer and -1 when neither word is present. The first of the
// two words decides, whatever stands around it.
int AnswerProgramInfo(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    BOOL fHelp = strcmp(argv[i], "--help") == 0;
    if (!fHelp && strcmp(argv[i], "--version") != 0) continue;
    // The strings must be registered here because this function works without the set-up done in
    // ProgramMain; the title and version below come from them.
    WinSetStringResources(aStringTable, cStringTable);
    CHAR szTitle[CCH_TITLE] = "", szVersion[CCH_TITLE] = "";
    WinLoadString(NULLHANDLE, NULLHANDLE, IDS_PRODUCT_TITLE, sizeof szTitle, szTitle);
    WinLoadString(NULLHANDLE, NULLHANDLE, IDS_PROGRAM_VERSION, sizeof szVersion, szVersion);
    if (!fHelp) {
      printf("pmvx (%s) %s\n", szTitle, szVersion);
      return 0;
    }
    printf(
        "usage: pmvx [-a] [-b] [-f] [-i] [DIR | LISTFILE | IMAGE | GROUP.VX1]\n"
        "       pmvx --help | --version\n"
        "\n"
        "%s builds a slide group, a grid of thumbnails with labels, from the image\n"
        "files of a folder, the files named in a list file (one path a line) or one\n"
        "image, and shows it; an argument ending in .VX1 is a slide group file to open.\n"
        "Without an argument it starts empty (File > New, File > Open).\n"
        "\n"
        "  -a   a list file's names of unsupported types are kept (each then fails\n"
        "       with a message while the slide group is built)\n"
        "  -b   the next slide group built or opened shows its first slide in the\n"
        "       browser\n"
        "  -f   the main window starts maximised\n"
        "  -i   the image files of the slide group built from the argument get their\n"
        "       thumbnails as file icons\n"
        "\n"
        "Switch letters go in either case and may be joined (-ab) or written /A/B.\n"
        "See man pmvx for the files the program uses, and man pmvx-batch for the\n"
        "same work without a window.\n",
        szTitle);
    return 0;
  }
  return -1;
}

int ProgramMain(int argc, char** argv) {
  // A file size limit shows as a failed write ("insufficient disk space"),
  // not as the end of the program.
  signal(SIGXFSZ, SIG_IGN);
  // clo points into szArg, and UM_START carries the address of clo, which is read only after the
  // message is taken from the queue. Both must therefore stay in place beyond the post.
  static CHAR szArg[CCHMAXPATHNAME];
  static CMDLINEOPTS clo;
  if (!ParseCommandLine(argc, argv, &clo, szArg, sizeof szArg))
    fprintf(stderr, "pmvx: the path named on the command line is too long; it is ignored.\n");

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) {
    WinTerminate(hab);
    return 0;
  }
  // Comes before the window class and the help instance, as both load their names from the string
  // resources.
  RegisterProgramResources();
  ConnectDecodersToDebugLog();
  RegisterMainWindowClass(hab);
  HWND hwndHelp = create_help_instance(hab);
  hwndHelpInstance = NULLHANDLE;

  HWND hwndClient = NULLHANDLE;
  HWND hwndFrame = CreateMainWindow(hab, &hwndClient);
  if (hwndFrame) {
    if (hwndHelp) WinAssociateHelpInstance(hwndHelp, hwndFrame);
    // Posted, not sent, so the start-up work waits until the loop below is running. The help
    // handle travels with the message because hwndHelpInstance is still null.
    WinPostMsg(hwndFrame, UM_START, MPFROMHWND(hwndHelp), MPFROMP(&clo));
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    // The browsers are closed while the main window and the message queue still exist.
    CloseAllBrowsers(hab);
    // The help instance may have ended on a help error meanwhile.
    if (hwndHelp && hwndHelpInstance == hwndHelp) WinDestroyHelpInstance(hwndHelp);
    hwndHelpInstance = NULLHANDLE;
    WinDestroyWindow(hwndFrame);
  } else if (hwndHelp) {
    WinDestroyHelpInstance(hwndHelp);
  }
  // Reached whether or not the frame could be made. The message queue and the anchor block go only
  // after this call.
  EndWorkThread();
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
