// The program entry: the command line, the main window class and frame, the
// title and task list entry, the start-up message and the main thread's
// message loop, and the end of the program once the loop ends.
#include "app/program.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/mainwindow.h"
#include "app/menu_ids.h"
#include "resources/resources.h"

DSPLOPTS dsplopts;
HWND hwndHelpInstance;
HPOINTER hptrTool;
PSZ pszCmdLineArg;
HWND hwndNoticeDlg;

namespace {

#define MAIN_FRAME_FLAGS                                                                                      \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_VERTSCROLL | \
   FCF_HORZSCROLL | FCF_ICON | FCF_ACCELTABLE | FCF_SHELLPOSITION | FCF_TASKLIST)
#define CCH_TITLE 64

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
  if (pszWord[0] == '-') return TRUE;
  if (pszWord[0] != '/') return FALSE;
  for (PCSZ p = pszWord; *p; p += 2)
    if (p[0] != '/' || !isalpha((unsigned char)p[1])) return FALSE;
  FILESTATUS3 fs;
  return DosQueryPathInfo(pszWord, FIL_STANDARD, &fs, sizeof fs) != NO_ERROR;
}

}  // namespace

BOOL ParseCommandLine(int argc, char** argv, PCMDLINEOPTS pclo, PSZ pszArg, ULONG cchArg) {
  memset(pclo, 0, sizeof *pclo);
  pclo->cb = sizeof *pclo;
  pclo->pszArg = pszArg;
  if (cchArg) pszArg[0] = '\0';
  BOOL fFits = TRUE;
  for (int i = 1; i < argc; i++) {
    PCSZ pszWord = argv[i];
    if (is_switch_word(pszWord)) {
      for (PCSZ p = pszWord + 1; *p; p++) apply_switch(pclo, *p);
      continue;
    }
    size_t cch = strlen(pszWord);
    if (cch < cchArg) {
      memcpy(pszArg, pszWord, cch + 1);
      fFits = TRUE;
    } else {
      if (cchArg) pszArg[0] = '\0';
      fFits = FALSE;
    }
  }
  return fFits;
}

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
  HWND hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, szClass, "", 0, NULLHANDLE, ID_MAIN_RESOURCES,
                                      phwndClient);
  if (!hwndFrame) return NULLHANDLE;
  WinSetWindowText(hwndFrame, szTitle);
  set_switch_title(hwndFrame, szTitle);
  return hwndFrame;
}

int ProgramMain(int argc, char** argv) {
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
  RegisterProgramResources();
  RegisterMainWindowClass(hab);

  HWND hwndClient = NULLHANDLE;
  HWND hwndFrame = CreateMainWindow(hab, &hwndClient);
  if (hwndFrame) {
    WinPostMsg(hwndFrame, UM_START, MPFROMHWND(hwndHelpInstance), MPFROMP(&clo));
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(hwndFrame);
  }
  EndWorkThread();
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
