// MainWindowProc and the main window's first moments: creation (the state
// record, the options, the empty slide group bitmap, the label font, the
// logo), UM_START (the work thread, the command line), UM_WORKER_READY (the
// work thread's priority, command-line work), the first WM_SHOW (the menu
// state and the saved window position) and the help manager's messages.
#include "app/mainwindow.h"

#include <cstring>

#include "core/bitmaps.h"
#include "core/debuglog.h"
#include "core/dialog_helpers.h"
#include "app/logo.h"
#include "core/file_list.h"
#include "core/menu_helpers.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "app/options.h"
#include "app/workthread.h"
#include "core/string_ids.h"
#include "decoders/decoder.h"
#include "pmvx/gpi.h"
#include "pmvx/help.h"
#include "tools/pointers.h"


namespace {

#define KEYS_HELP_PANEL 20
#define EMPTY_GROUP_SIZE 100
#define LABEL_FONT_ID 1
#define LABEL_BITS_MASK 0x00FF
// The highest level within a priority class.
#define PRIORITY_DELTA 31

PFNWP pfnFrameDefault;  // the frame's own procedure, under the subclass
// Allocated by start_work_thread and freed by EndWorkThread, which waits for the thread to end
// first.
PVOID pWorkStack;
// 0 while there is no thread to wait for; EndWorkThread then returns at once.
TID tidWork;
// Shared by QuitWorkThread and EndWorkThread, so that WM_QUIT is not posted a second time after
// the first.
BOOL fWorkThreadQuit;

// The frame hands the program's own messages (the work thread's answers,
// UM_START, the progress window's stop request), the help manager's messages
// and WM_SHOW on to the client, where MainWindowProc handles them.
MRESULT EXPENTRY MainFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER || (msg > HM_MSG_BASE && msg <= HM_MSG_BASE + 0x20) || msg == WM_SHOW) {
    HWND hwndClient = WinWindowFromID(hwnd, FID_CLIENT);
    MRESULT mr = nullptr;
    // The frame's own procedure still has to act on WM_SHOW, so it runs before the client is told.
    // Its result is returned only when there is no client; otherwise the client's answer counts.
    if (msg == WM_SHOW && pfnFrameDefault) mr = pfnFrameDefault(hwnd, msg, mp1, mp2);
    if (hwndClient) return WinSendMsg(hwndClient, msg, mp1, mp2);
    return mr;
  }
  return pfnFrameDefault ? pfnFrameDefault(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

VOID set_items(HWND hwndFrame, const USHORT* pusIds, size_t cIds, BOOL fEnable) {
  for (size_t i = 0; i < cIds; i++) SetMenuItemEnabled(hwndFrame, pusIds[i], fEnable);
}

VOID clear_run_flags(PDSPLOPTS p) {
  p->fWorkerStarted = p->fBusy = p->fClosing = p->fUnsaved = FALSE;
  p->fCreateIcons = p->fAllFiles = p->fBrowseFirst = p->fSlidesActive = FALSE;
}

// Needs the options in the record already, since the font, the label bits and the background
// colour come from there. The steps build on each other: the bitmap's presentation space is where
// the font is created, and the font's line height gives the label height.
VOID make_empty_group(HWND hwnd, HAB hab) {
  PDSPLOPTS p = &dsplopts;
  p->cx = p->cy = EMPTY_GROUP_SIZE;
  CreateBitmap(hab, &p->hdcSave, &p->hpsSave, &p->hbmSave, p->cx, p->cy, &p->usDisplayBitCount, hwnd);
  p->hpal = NULLHANDLE;
  CreateLabelFont(p->hpsSave, LABEL_FONT_ID, &p->cyLabelLine, &p->fattrs);
  ComputeLabelHeight(&p->cyLabel, p->cyLabelLine, p->usImageLabelOption & LABEL_BITS_MASK);
  RECTL rcl = {0, 0, EMPTY_GROUP_SIZE, EMPTY_GROUP_SIZE};
  if (!WinFillRect(p->hpsSave, &rcl, p->lBackgroundColor)) LogPMError(hwnd, "WM_CREATE: WinFillRect dsplopts.hpsSave", TRUE);
}

// Starts the work thread on a stack of its own; FALSE (with the message
// shown) when it cannot be started.
BOOL start_work_thread(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  if (DosAllocMem(&pWorkStack, WORK_THREAD_STACK, PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR) {
    pWorkStack = nullptr;
    ShowMessage(hwnd, p->hwndFrame, IDS_INIT_ERROR, IDS_THREAD_NO_MEMORY, MB_OK | MB_WARNING);
    return FALSE;
  }
  // The thread gets the address of a field in the global record, not of a local variable, so the
  // pointer stays good after this function has returned.
  if (DosCreateThread(&tidWork, WorkThread, &p->hwndFrame, pWorkStack, WORK_THREAD_STACK) != NO_ERROR) {
    DosFreeMem(pWorkStack);
    // The stack is given back here because EndWorkThread does nothing when tidWork is 0.
    pWorkStack = nullptr;
    tidWork = 0;
    ShowMessage(hwnd, p->hwndFrame, IDS_INIT_ERROR, IDS_THREAD_SYSTEM_ERROR, MB_OK | MB_WARNING);
    return FALSE;
  }
  return TRUE;
}

// Compares without regard to case, and uses at most three characters of the name's extension:
// "a.vx1" and "a.vx1x" both match "*.VX1". A name or pattern without a dot never matches.
BOOL has_extension(PCSZ pszName, PCSZ pszPattern) {
  PCSZ pszDot = strrchr(pszName, '.');
  PCSZ pszPatDot = strrchr(pszPattern, '.');
  if (!pszDot || !pszPatDot) return FALSE;
  CHAR szExt[4] = "";
  strncat(szExt, pszDot + 1, 3);
  return strcasecmp(szExt, pszPatDot + 1) == 0;
}

}  // namespace

VOID EnableBuildCommands(HWND hwndFrame, BOOL fEnable) {
  static const USHORT aus[] = {MI_NEW_OPT, MI_NEW_CURDIR_OPT, MI_OPEN_OPT};
  set_items(hwndFrame, aus, sizeof aus / sizeof aus[0], fEnable);
}

VOID EnableOutputCommands(HWND hwndFrame, BOOL fEnable) {
  static const USHORT aus[] = {MI_SAVEAS_OPT, MI_EXPORT_OPT, MI_PRINT_OPT};
  set_items(hwndFrame, aus, sizeof aus / sizeof aus[0], fEnable);
}

VOID EnableLockedOptions(HWND hwndFrame, BOOL fEnable) {
  static const USHORT aus[] = {MI_PROGRESS_OPT, MI_GROUP_OPT, MI_SLIDE_OPT, MI_QUALITY_OPT, MI_SAVEOPTIONS_OPT};
  set_items(hwndFrame, aus, sizeof aus / sizeof aus[0], fEnable);
}

VOID EnableToolOptions(HWND hwndFrame, BOOL fEnable) {
  static const USHORT aus[] = {MI_BROWSER_TOOL_OPT, MI_ANNOTATOR_TOOL_OPT, MI_EXTTOOL1_OPT,
                               MI_EXTTOOL2_OPT,     MI_EXTTOOL3_OPT,       MI_EXTTOOL4_OPT};
  set_items(hwndFrame, aus, sizeof aus / sizeof aus[0], fEnable);
}

// The order matters. The record is cleared before anything is stored in it, the options are loaded
// before the tool pointer and the empty group that use them, and the bitmap and its size exist
// before the frame is shown. Returning FALSE lets the creation of the window go on.
MRESULT MainCreate(HWND hwnd, PCREATESTRUCT pcs) {
  PDSPLOPTS p = &dsplopts;
  HAB hab = WinQueryAnchorBlock(pcs->hwndParent);
  SetSystemPointer(SPTR_WAIT);

  memset(p, 0, sizeof *p);
  p->cb = sizeof *p;
  p->hwndClient = hwnd;
  p->hwndFrame = pcs->hwndParent;
  p->hwndOwner = pcs->hwndOwner;
  clear_run_flags(p);
  fWorkThreadQuit = FALSE;
  pfnFrameDefault = WinSubclassWindow(p->hwndFrame, MainFrameProc);

  LoadProgramOptions(hab, p);
  // A tool id that names none of the tools (a damaged options file) would
  // leave double clicks doing nothing: the Browser, the default, stands in.
  if (!IsToolCommand(p->usToolSelected)) p->usToolSelected = MI_BROWSER_OPT;
  hptrTool = LoadToolPointer(NULLHANDLE, p->usToolSelected, p->usToolSelected, p);
  AllocFileList(&ppszFileList);
  // Unnamed and not owned by anyone at first, so the first thread to ask for it gets it.
  DosCreateMutexSem(nullptr, &hmtxSave, 0, FALSE);

  p->hdcWindow = WinOpenWindowDC(hwnd);
  if (!p->hdcWindow) LogPMError(hwnd, "WM_CREATE: WinOpenWindowDC", TRUE);
  SIZEL sizl = {32767, 32767};
  // GPIA_ASSOC ties the space to the device context, which therefore has to be opened first. With
  // PU_PELS the coordinates are pels.
  p->hpsWindow = GpiCreatePS(hab, p->hdcWindow, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  make_empty_group(hwnd, hab);

  SetSystemPointer(SPTR_ARROW);
  // The logo is a modal dialog, so the frame appears only after it has been dismissed.
  ShowLogo(p->hwndFrame, LOGO_MODE_LOGO);
  WinShowWindow(p->hwndFrame, TRUE);
  return MRFROMLONG(FALSE);
}

// Records the help instance, starts the work thread and turns the command line into flags. The
// work itself waits for MainWorkerReady, because only then is there an object window to send
// requests to.
VOID MainStart(HWND hwnd, HWND hwndHelp, PCMDLINEOPTS pclo) {
  PDSPLOPTS p = &dsplopts;
  hwndHelpInstance = hwndHelp;
  pszCmdLineArg = pclo ? pclo->pszArg : nullptr;
  if (hwndHelp) {
    static const USHORT aus[] = {MI_USINGHELP_OPT, MI_GENERALHELP_OPT, MI_KEYSHELP_OPT, MI_HELPINDEX_OPT};
    set_items(p->hwndFrame, aus, sizeof aus / sizeof aus[0], TRUE);
  }
  if (start_work_thread(hwnd)) {
    // From here on WM_SHOW no longer runs MainFirstShow, which would reset the menu and move the
    // window back to its saved place.
    p->fWorkerStarted = TRUE;
    p->fSlidesActive = TRUE;
  }
  // Cleared before the early return, so that without a command line MainWorkerReady finds nothing
  // to begin.
  p->fCmdNew = p->fCmdOpen = p->fCreateIcons = p->fAllFiles = FALSE;
  if (!pclo) return;
  if (pclo->pszArg && pclo->pszArg[0]) {
    CHAR szPattern[16] = "";
    WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, IDS_GROUP_PATTERN, sizeof szPattern, szPattern);
    // An argument with the slide group's extension is a group to open; any other argument starts a
    // new build, and only then do the icon and all-files switches count.
    if (has_extension(pclo->pszArg, szPattern)) {
      p->fCmdOpen = TRUE;
    } else {
      p->fCmdNew = TRUE;
      p->fCreateIcons = pclo->fIcons;
      p->fAllFiles = pclo->fAllFiles;
    }
  }
  p->fBrowseFirst = pclo->fBrowseFirst;
  // Neither SWP_SIZE nor SWP_MOVE is given, so the four zeros are ignored.
  if (pclo->fFullScreen) WinSetWindowPos(p->hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ACTIVATE);
}

// The thread is found through its object window, so this does nothing until MainWorkerReady has
// stored that handle. A setting other than idle or regular leaves the priorities as they are.
VOID ApplyWorkThreadPriority(PDSPLOPTS p) {
  PID pid = 0;
  TID tid = 0;
  if (!p->hwndObject || !WinQueryWindowProcess(p->hwndObject, &pid, &tid)) return;
  if (p->usWorkThreadPriority == PRIORITY_IDLE) {
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, PRIORITY_DELTA, tid);
  } else if (p->usWorkThreadPriority == PRIORITY_REGULAR) {
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, PRIORITY_DELTA, tid);
    // Thread id 0 means the calling thread: it is raised to the same level, so that the work
    // thread does not run ahead of it.
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, PRIORITY_DELTA, 0);
  }
}

VOID MainWorkerReady(HWND hwnd, HWND hwndObject) {
  PDSPLOPTS p = &dsplopts;
  p->hwndObject = hwndObject;
  ApplyWorkThreadPriority(p);
  // Posted rather than called, so the request goes through WM_COMMAND like a menu choice, after
  // this message is finished. MainStart sets at most one of the two flags.
  if (p->fCmdNew) WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(MI_NEW_OPT), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  if (p->fCmdOpen) WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(MI_OPEN_OPT), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

// Runs for a WM_SHOW that arrives before the work thread is started. Building is allowed, but the
// output commands are off because there is only the empty group so far.
VOID MainFirstShow(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  HWND f = p->hwndFrame;
  EnableBuildCommands(f, TRUE);
  EnableOutputCommands(f, FALSE);
  static const USHORT ausExports[] = {MI_EXPORT_OS2_11_OPT, MI_EXPORT_OS2_20_OPT, MI_EXPORT_OS2_20C_OPT,
                                      MI_EXPORT_WIN30_OPT, MI_EXPORT_WIN30C_OPT};
  set_items(f, ausExports, sizeof ausExports / sizeof ausExports[0], TRUE);
  static const USHORT ausOn[] = {MI_GETINFO_OPT,     MI_EXIT_OPT,     MI_PRIORITY_OPT,  MI_PROGRESS_OPT,
                                 MI_GROUP_OPT,       MI_SLIDE_OPT,    MI_QUALITY_OPT,   MI_BROWSER_TOOL_OPT,
                                 MI_ANNOTATOR_TOOL_OPT, MI_EXTTOOL1_OPT, MI_EXTTOOL2_OPT, MI_EXTTOOL3_OPT,
                                 MI_EXTTOOL4_OPT,    MI_SAVEOPTIONS_OPT, MI_BROWSER_OPT, MI_ANNOTATOR_OPT,
                                 MI_DELETER_OPT,     MI_EXTPROG1_OPT, MI_EXTPROG2_OPT,  MI_EXTPROG3_OPT,
                                 MI_EXTPROG4_OPT};
  set_items(f, ausOn, sizeof ausOn / sizeof ausOn[0], TRUE);
  // The About item is not in the list of items enabled here, but it stays
  // reachable in every state.
  SetMenuItemEnabled(f, MI_ABOUT_OPT, TRUE);

  static const USHORT ausTools[CTOOLS] = {MI_EXTPROG1_OPT, MI_EXTPROG2_OPT, MI_EXTPROG3_OPT, MI_EXTPROG4_OPT};
  // The position in ausTools is also the index into p->tool, so both must keep the same order.
  for (int i = 0; i < CTOOLS; i++) SetMenuItemText(f, ausTools[i], p->tool[i].szTitle);
  // The selected tool is stored as its menu item id, which is why it can be checked directly.
  SetMenuItemChecked(f, p->usToolSelected, TRUE);

  // A width and height of 0 mean that no position was saved, and the frame stays where the system
  // put it.
  if (p->swp.cx || p->swp.cy) {
    ULONG fl = p->swp.fl;
    // A window saved as minimized is minimized again without its saved place and size being
    // applied.
    if (fl & SWP_MINIMIZE) fl &= ~(SWP_SIZE | SWP_MOVE);
    WinSetWindowPos(f, HWND_TOP, p->swp.x, p->swp.y, p->swp.cx, p->swp.cy, fl);
  }
}

MRESULT MainHelpMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PDSPLOPTS p = &dsplopts;
  switch (msg) {
    case HM_ERROR: {
      ULONG ulCode = LONGFROMMP(mp1);
      if (ulCode == HMERR_HELPITEM_NOT_FOUND || ulCode == HMERR_HELPSUBITEM_NOT_FOUND ||
          ulCode == HMERR_INDEX_NOT_FOUND || ulCode == HMERR_CONTENT_NOT_FOUND) {
        // A missing panel is only reported and help stays usable; any other error also ends the
        // help instance.
        ShowMessage(hwnd, p->hwndFrame, IDS_HELP_CAPTION, IDS_NO_HELP, MB_OK | MB_WARNING);
      } else {
        ShowMessage(hwnd, p->hwndFrame, IDS_HELP_CAPTION, IDS_HELP_ERROR, MB_OK | MB_WARNING);
        DestroyHelpInstance();
      }
      return 0;
    }
    case HM_HELPSUBITEM_NOT_FOUND:
      ShowMessage(hwnd, p->hwndFrame, IDS_HELP_CAPTION, IDS_NO_HELP, MB_OK | MB_WARNING);
      // TRUE tells the help manager that the message has been dealt with, so it does not show the
      // extended help instead.
      return MRFROMLONG(TRUE);
    case HM_QUERY_KEYS_HELP:
      return MRFROMSHORT(KEYS_HELP_PANEL);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Blocks until the thread has ended. The stack may be freed only after the wait, because the
// thread runs on it until then. A second call finds tidWork 0 and does nothing.
VOID EndWorkThread(VOID) {
  if (!tidWork) return;
  if (!fWorkThreadQuit && dsplopts.hwndObject) WinPostMsg(dsplopts.hwndObject, WM_QUIT, MPVOID, MPVOID);
  fWorkThreadQuit = TRUE;
  DosWaitThread(&tidWork, DCWW_WAIT);
  tidWork = 0;
  if (pWorkStack) DosFreeMem(pWorkStack);
  pWorkStack = nullptr;
}

// Only asks the thread to end and returns at once; waiting and freeing the stack are left to
// EndWorkThread. The flag is set only when the message was posted, so a call before the object
// window is known does not use up the request.
VOID QuitWorkThread(VOID) {
  if (dsplopts.hwndObject && !fWorkThreadQuit) {
    WinPostMsg(dsplopts.hwndObject, WM_QUIT, MPVOID, MPVOID);
    fWorkThreadQuit = TRUE;
  }
}

MRESULT EXPENTRY MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PDSPLOPTS p = &dsplopts;
  switch (msg) {
    case WM_CREATE: return MainCreate(hwnd, static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2)));
    case UM_START: MainStart(hwnd, HWNDFROMMP(mp1), static_cast<PCMDLINEOPTS>(PVOIDFROMMP(mp2))); return 0;
    case UM_WORKER_READY: MainWorkerReady(hwnd, HWNDFROMMP(mp2)); return 0;
    case WM_SHOW:
      // The first half of mp1 says whether the window is being shown or hidden; hiding it does
      // nothing here.
      if (SHORT1FROMMP(mp1) && !p->fWorkerStarted) MainFirstShow(hwnd);
      return 0;
    case WM_SIZE: SetScrollBars(hwnd, (LONG)p->cx, (LONG)p->cy); return 0;
    case WM_PAINT: MainPaint(hwnd); return 0;
    // TRUE leaves the erasing of the client area to the system.
    case WM_ERASEBACKGROUND: return MRFROMLONG(TRUE);
    case WM_REALIZEPALETTE: return MainRealizePalette(hwnd, msg, mp1, mp2);
    case WM_HSCROLL:
    case WM_VSCROLL: return MainScroll(hwnd, msg, mp1, mp2);
    case WM_CHAR: return MainChar(hwnd, mp1, mp2);
    case WM_MOUSEMOVE: return MainMouseMove(hwnd, mp1);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK: return MainButton(hwnd, msg, mp1, mp2);
    case WM_COMMAND: return MainCommand(hwnd, SHORT1FROMMP(mp1));
    case UM_FILE_BEGIN: ProcessFileBegin(p, SHORT1FROMMP(mp1), static_cast<PSZ>(PVOIDFROMMP(mp2))); return 0;
    case UM_FILE_END: MainFileEnd(hwnd, static_cast<PIMAGEINFO>(PVOIDFROMMP(mp1))); return 0;
    case UM_LOAD_IMAGES_DONE: MainImagesDone(hwnd, LONGFROMMP(mp1) != 0); return 0;
    case UM_LOAD_GROUP_DONE: MainGroupLoaded(hwnd, LONGFROMMP(mp1) != 0); return 0;
    case UM_SAVE_GROUP_DONE: MainGroupSaved(hwnd, LONGFROMMP(mp1) != 0); return 0;
    case UM_EXPORT_BMP_DONE: MainExported(hwnd, LONGFROMMP(mp1) != 0); return 0;
    case UM_PRINT_DONE: MainPrinted(hwnd, LONGFROMMP(mp1) != 0); return 0;
    case UM_STOP_REQUEST:
      // Posted, so the window does not wait for the work thread, which sees the stop when it next
      // looks at its queue. Before UM_WORKER_READY there is no window to post to.
      if (p->hwndObject) WinPostMsg(p->hwndObject, UM_STOP, MPVOID, MPVOID);
      return 0;
    case WM_CLOSE: MainClose(hwnd); return 0;
    case WM_SESSIONEND: MainEndSession(hwnd); return 0;
    case HM_ERROR:
    case HM_HELPSUBITEM_NOT_FOUND:
    case HM_QUERY_KEYS_HELP: return MainHelpMessage(hwnd, msg, mp1, mp2);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
