// The main window's commands (WM_COMMAND).  Each command that starts work on
// the work thread fills its static request record, shows its notice, turns
// off the commands that would change what the request reads and marks the
// window busy; the completion message undoes that (mainwindow_close.cpp).
#include <cstring>

#include "app/filedlg.h"
#include "app/logo.h"
#include "app/mainwindow.h"
#include "app/newdialog.h"
#include "app/optdialogs.h"
#include "core/dialog_helpers.h"
#include "core/file_list.h"
#include "core/menu_helpers.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "app/options.h"
#include "browser/browser.h"
#include "core/progress.h"
#include "core/string_ids.h"
#include "output/bmpexport.h"
#include "output/slidefile.h"
#include "output/print.h"
#include "slides/filelist.h"
#include "slides/slidegroup.h"
#include "tools/annotator.h"
#include "tools/external.h"
#include "tools/pointers.h"

namespace {

// These two codes are added to IDS_LISTFILE_OK to pick a message, so 2 becomes 9352 and 7 becomes
// 9357. CommandNewFromCurrentDir swaps the first for the second.
#define LIST_NO_NAMES 2
#define LIST_NO_NAMES_CURDIR 7
#define CCH_CURRENT_PATH CCHMAXPATHNAME

// Static because the work thread gets only its address and reads it after CommandExport has
// returned. MainExported also takes the file name from it, through QueryExportFileName.
IMAGEINFO iisExport;
PRINTREQ printreq;

// Builds from a list that ReadListFile filled: the new list becomes the
// current one.  A code other than 0 is shown as message 9350 + code and the
// list is freed.
VOID build_from_list(HWND hwnd, char** ppszNew, USHORT usCode) {
  PDSPLOPTS p = &dsplopts;
  if (usCode != 0) {
    ShowMessage(hwnd, p->hwndFrame, IDS_OPEN_CAPTION, IDS_LISTFILE_OK + usCode, MB_OK | MB_WARNING);
    FreeFileList(&ppszNew);
    return;
  }
  // The old list goes only once the new one is known to be good, so a failed read leaves the
  // current list in place. From here the global owns ppszNew, and ShutdownProgram or the next
  // build frees it.
  FreeFileList(&ppszFileList);
  ppszFileList = ppszNew;
  if (!CreateSlideGroup(WinQueryAnchorBlock(hwnd), hwndHelpInstance, ppszFileList, p)) return;
  // Switch B: the first slide (in sorted order) opens in the browser as
  // soon as the build has started.
  if (p->fBrowseFirst) {
    // Cleared before the browser opens, so that later builds and loads don't open it again.
    p->fBrowseFirst = FALSE;
    BrowseSlide(hwnd, 0);
  }
}

// TRUE when a new group may take the current one's place: it holds nothing
// unsaved, or the user agreed to lose it.
BOOL may_replace_group(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  if (!p->fUnsaved) return TRUE;
  // No is the default button, and any answer other than Yes keeps the current group.
  return ShowMessage(hwnd, p->hwndFrame, IDS_REPLACE_CAPTION, IDS_REPLACE_UNSAVED,
                     MB_YESNO | MB_DEFBUTTON2 | MB_WARNING) == MBID_YES;
}

// New with the file selection dialog: the marked names become the current
// list and the build starts.
VOID new_from_dialog(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  char** ppszNew = nullptr;
  if (!AllocFileList(&ppszNew)) {
    ShowMessage(hwnd, p->hwndFrame, IDS_OPEN_CAPTION, IDS_LISTFILE_NO_MEMORY, MB_OK | MB_WARNING);
    return;
  }
  // The dialog works on a copy, so cancelling leaves the icon setting as it was.
  BOOL fIcons = p->fCreateIcons;
  if (!RunFileSelectionDialog(p->hwndFrame, ppszNew, &fIcons)) {
    // After a cancel build_from_list never sees the list, so it has to be freed here.
    FreeFileList(&ppszNew);
    return;
  }
  p->fCreateIcons = fIcons;
  build_from_list(hwnd, ppszNew, 0);
}

// Turns off the two menu sets that MainGroupSaved, MainExported and MainPrinted turn on again. A
// request that uses this must end in one of those completions, or the commands stay off.
VOID disable_build_and_output(HWND hwndFrame) {
  EnableBuildCommands(hwndFrame, FALSE);
  EnableOutputCommands(hwndFrame, FALSE);
}

ULONG export_format(USHORT usCmd) {
  switch (usCmd) {
    case MI_EXPORT_OS2_11_OPT: return EXPORT_OS2_11;
    case MI_EXPORT_OS2_20_OPT: return EXPORT_OS2_20;
    case MI_EXPORT_OS2_20C_OPT: return EXPORT_OS2_20_RLE;
    case MI_EXPORT_WIN30_OPT: return EXPORT_WIN_30;
    // Of the commands MainCommand passes on, only MI_EXPORT_WIN30C_OPT ends up here.
    default: return EXPORT_WIN_30_RLE;
  }
}

}  // namespace

// With fCmdNew set, the names come from the command line argument, with neither the dialog nor the
// question about unsaved work. The flag is used up by that one call, so the next New opens the
// dialog.
VOID CommandNew(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  if (!p->fCmdNew) {
    if (may_replace_group(hwnd)) new_from_dialog(hwnd);
    return;
  }
  char** ppszNew = nullptr;
  USHORT usCode = 5;  // the list's memory could not be had
  if (AllocFileList(&ppszNew)) {
    CHAR szPattern[16] = "";
    WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, IDS_GROUP_PATTERN, sizeof szPattern, szPattern);
    usCode = ReadListFile(pszCmdLineArg ? pszCmdLineArg : "", szPattern, p->fAllFiles, ppszNew);
  }
  // No group comes from a failed list. Left set, the flag would make the next group that is built
  // or loaded open in the browser unasked.
  if (usCode != 0) p->fBrowseFirst = FALSE;
  p->fCmdNew = FALSE;
  build_from_list(hwnd, ppszNew, usCode);
}

VOID CommandNewFromCurrentDir(HWND hwnd) {
  if (!may_replace_group(hwnd)) return;
  char** ppszNew = nullptr;
  USHORT usCode = 5;
  if (AllocFileList(&ppszNew)) {
    static CHAR szPath[CCH_CURRENT_PATH];
    CHAR szPattern[16] = "";
    QueryCurrentPath(szPath, sizeof szPath);
    WinLoadString(WinQueryAnchorBlock(hwnd), NULLHANDLE, IDS_GROUP_PATTERN, sizeof szPattern, szPattern);
    usCode = ReadListFile(szPath, szPattern, FALSE, ppszNew);
    // Only the "no names" code is changed; the others keep the messages they have for a command
    // line list.
    if (usCode == LIST_NO_NAMES) usCode = LIST_NO_NAMES_CURDIR;
  }
  build_from_list(hwnd, ppszNew, usCode);
}

VOID CommandOpen(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  static CHAR szFile[CCHMAXPATHNAME];
  BOOL fChosen = FALSE;
  if (p->fCmdOpen) {
    p->fCmdOpen = FALSE;
    size_t cch = pszCmdLineArg ? strlen(pszCmdLineArg) : 0;
    // The name must leave room for its terminating zero, which the copy of cch + 1 bytes includes.
    // With a buffer of 260 bytes, 259 characters fit, while 260 leave fChosen FALSE and the
    // command ends without a message.
    if (cch > 0 && cch < sizeof szFile) {
      memcpy(szFile, pszCmdLineArg, cch + 1);
      fChosen = TRUE;
    }
  } else {
    fChosen = may_replace_group(hwnd) && RunFileDialog(p->hwndFrame, FILEDLG_OPEN, szFile, sizeof szFile);
  }
  // szGroupFile has a size of its own, and this test is what makes the strcpy below fit. Without a
  // choice the length is not looked at.
  if (!fChosen || strlen(szFile) >= sizeof p->szGroupFile) return;
  // A file that is no slide group file at all leaves the current group as
  // it is; only a real one replaces it.
  USHORT usStatus = CheckCustomBMPFile(szFile);
  if (usStatus != 0) {
    ShowMessage(hwnd, p->hwndFrame, IDS_CAPTION_GROUP_LOAD, IDS_LOAD_OK + usStatus, MB_OK | MB_WARNING);
    return;
  }
  strcpy(p->szGroupFile, szFile);
  OpenSlideGroup(WinQueryAnchorBlock(hwnd), p);
}

VOID CommandSaveAs(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  static CHAR szFile[CCHMAXPATHNAME];
  if (!RunFileDialog(p->hwndFrame, FILEDLG_SAVEAS, szFile, sizeof szFile)) return;
  if (strlen(szFile) >= sizeof p->szGroupFile) return;
  strcpy(p->szGroupFile, szFile);
  hwndNoticeDlg = ShowNoticeWindow(p->hwndOwner, IDD_NOTICE_WRITING, p->szGroupFile);
  disable_build_and_output(p->hwndFrame);
  groupreq.cb = sizeof groupreq;
  // The request points to the live list and options instead of copying them. The build commands
  // must therefore stay off until MainGroupSaved, because a new build would free this list.
  groupreq.ppszFiles = ppszFileList;
  groupreq.pdsplopts = p;
  WinPostMsg(p->hwndObject, UM_SAVE_GROUP, MPVOID, MPFROMP(&groupreq));
  // Setting this after the post is in time: MainGroupSaved, which clears it, runs from this
  // window's own messages and so after this handler has returned.
  p->fBusy = TRUE;
}

VOID CommandExport(HWND hwnd, USHORT usCmd) {
  PDSPLOPTS p = &dsplopts;
  static CHAR szFile[CCHMAXPATHNAME];
  if (!RunFileDialog(p->hwndFrame, FILEDLG_EXPORT, szFile, sizeof szFile)) return;
  // Wipes what the previous export left, so that fields not set below are zero.
  memset(&iisExport, 0, sizeof iisExport);
  iisExport.cb = sizeof iisExport;
  strcpy(iisExport.szFileName, szFile);
  hwndNoticeDlg = ShowNoticeWindow(p->hwndOwner, IDD_NOTICE_WRITING, iisExport.szFileName);
  disable_build_and_output(p->hwndFrame);
  // The bitmap and its presentation space are lent, not handed over. While fBusy is set, a close
  // only asks the work thread to stop, and ShutdownProgram destroys them after the completion.
  iisExport.hps = p->hpsSave;
  iisExport.hbm = p->hbmSave;
  iisExport.ulExportFormat = export_format(usCmd);
  WinPostMsg(p->hwndObject, UM_EXPORT_BMP, MPFROMHWND(p->hwndFrame), MPFROMP(&iisExport));
  p->fBusy = TRUE;
}

VOID CommandPrint(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  memset(&dosPrintData, 0, sizeof dosPrintData);
  DLGPARMS dp;
  memset(&dp, 0, sizeof dp);
  dp.cb = sizeof dp;
  // The slots carry addresses, so the dither type chosen in the dialog lands in dsplopts, where
  // StartPrinting reads it.
  dp.aSlot[DLGSLOT_INDEX(PRINTDLG_SLOT_DITHER)] = reinterpret_cast<DLGSLOT>(&p->usPrintDitherType);
  dp.aSlot[DLGSLOT_INDEX(PRINTDLG_SLOT_BITMAP)] = reinterpret_cast<DLGSLOT>(&p->hbmSave);
  dp.aSlot[DLGSLOT_INDEX(PRINTDLG_SLOT_PRINT_DATA)] = reinterpret_cast<DLGSLOT>(&dosPrintData);
  if (!WinDlgBox(HWND_DESKTOP, p->hwndFrame, PrintDlgProc, NULLHANDLE, IDD_PRINT, &dp)) return;
  StartPrinting(hwnd);
}

// Needs dosPrintData filled in, since the notice reads the device name through pdriv. The data
// must stay untouched until MainPrinted frees it, as the request only points to it.
VOID StartPrinting(HWND) {
  PDSPLOPTS p = &dsplopts;
  hwndNoticeDlg = ShowNoticeWindow(p->hwndOwner, IDD_NOTICE_SPOOLING, dosPrintData.pdriv->szDeviceName);
  disable_build_and_output(p->hwndFrame);
  printreq.cb = sizeof printreq;
  printreq.pPrintData = &dosPrintData;
  printreq.hps = p->hpsSave;
  printreq.hbm = p->hbmSave;
  printreq.pSize = &p->cx;
  // Label, image box and adder make up the height: 20 + 100 + 8 gives 128. A negative adder works
  // too, because the unsigned sum wraps back: 20 + 100 - 4 gives 116.
  printreq.cySlide = ULONG(p->cyLabel) + p->usImageBoxHeight + ULONG(p->lImageBoxHeightAdder);
  printreq.usDitherType = p->usPrintDitherType;
  WinPostMsg(p->hwndObject, UM_PRINT, MPFROMHWND(p->hwndFrame), MPFROMP(&printreq));
  p->fBusy = TRUE;
}

VOID CommandBrowserOptions(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  DLGPARMS dp;
  memset(&dp, 0, sizeof dp);
  dp.cb = sizeof dp;
  dp.aSlot[DLGSLOT_INDEX(BROWSEROPTS_SLOT_PALETTE_AVAIL)] = (DLGSLOT)&p->fPaletteMgrAvail;
  // The dialog gets the address of the option itself, so nothing is copied back here. BrowseSlide
  // puts the flag into each new request, and a browser already open keeps the copy it took.
  dp.aSlot[DLGSLOT_INDEX(BROWSEROPTS_SLOT_PALETTE)] = (DLGSLOT)&p->fInternalBrowserPaletteMgr;
  WinDlgBox(HWND_DESKTOP, p->hwndFrame, BrowserOptionsDlgProc, NULLHANDLE, IDD_BROWSER_OPTIONS, &dp);
}

VOID CommandSaveOptions(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  if (ShowMessage(hwnd, p->hwndFrame, IDS_SAVEOPTIONS_CAPTION, IDS_SAVEOPTIONS_TEXT,
                  MB_YESNO | MB_DEFBUTTON2) != MBID_YES)
    return;
  SetSystemPointer(SPTR_WAIT);
  SaveProgramOptions(WinQueryAnchorBlock(hwnd), p);
  SetSystemPointer(SPTR_ARROW);
}

VOID CommandSelectTool(HWND hwnd, USHORT usTool) {
  PDSPLOPTS p = &dsplopts;
  // Must run before usToolSelected changes, because it is given both the old and the new tool. The
  // old tool's check mark likewise has to go while its number is still known.
  hptrTool = LoadToolPointer(hptrTool, p->usToolSelected, usTool, p);
  SetMenuItemChecked(p->hwndFrame, p->usToolSelected, FALSE);
  p->usToolSelected = usTool;
  SetMenuItemChecked(p->hwndFrame, usTool, TRUE);
}

VOID CommandExternalToolOptions(HWND hwnd, USHORT usCmd) {
  PDSPLOPTS p = &dsplopts;
  // The menu numbers of the four tools are 10 apart, from 700 to 730. For 720, i is 2: the entry
  // tool[2], shown as tool number 3, with its menu item at MI_EXTPROG1_OPT + 20.
  USHORT i = (USHORT)((usCmd - MI_EXTTOOL1_OPT) / 10);
  RunExternalToolOptions(p->hwndFrame, &p->tool[i], (USHORT)(i + 1));
  USHORT usTool = (USHORT)(MI_EXTPROG1_OPT + 10 * i);
  SetMenuItemText(p->hwndFrame, usTool, p->tool[i].szTitle);
  // The options may have changed the pointer of the tool in use, so it is loaded again with the
  // same tool as old and new. Other tools get theirs when they are selected.
  if (p->usToolSelected == usTool) hptrTool = LoadToolPointer(hptrTool, usTool, usTool, p);
}

// The pointer leads into the static record, so its text lasts only until the next export clears
// it.
PCSZ QueryExportFileName(VOID) { return iisExport.szFileName; }

MRESULT MainCommand(HWND hwnd, USHORT usCmd) {
  PDSPLOPTS p = &dsplopts;
  switch (usCmd) {
    case MI_NEW_OPT: CommandNew(hwnd); break;
    case MI_NEW_CURDIR_OPT: CommandNewFromCurrentDir(hwnd); break;
    case MI_OPEN_OPT: CommandOpen(hwnd); break;
    case MI_SAVEAS_OPT: CommandSaveAs(hwnd); break;
    case MI_EXPORT_OS2_11_OPT:
    case MI_EXPORT_OS2_20_OPT:
    case MI_EXPORT_OS2_20C_OPT:
    case MI_EXPORT_WIN30_OPT:
    case MI_EXPORT_WIN30C_OPT: CommandExport(hwnd, usCmd); break;
    case MI_PRINT_OPT: CommandPrint(hwnd); break;
    case MI_GETINFO_OPT: RunGroupInfoDialog(hwnd, p); break;
    // Posting WM_CLOSE sends Exit down the same path as closing the window, including MainClose's
    // question about unsaved work.
    case MI_EXIT_OPT: WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); break;
    case MI_PRIORITY_OPT:
    case MI_PROGRESS_OPT:
    case MI_GROUP_OPT:
    case MI_SLIDE_OPT:
    case MI_QUALITY_OPT: RunOptionDialog(hwnd, p, usCmd); break;
    case MI_SAVEOPTIONS_OPT: CommandSaveOptions(hwnd); break;
    case MI_ANNOTATOR_TOOL_OPT: RunAnnotatorOptions(p->hwndFrame, p->szAnnotationEAName); break;
    case MI_EXTTOOL1_OPT:
    case MI_EXTTOOL2_OPT:
    case MI_EXTTOOL3_OPT:
    case MI_EXTTOOL4_OPT: CommandExternalToolOptions(hwnd, usCmd); break;
    case MI_BROWSER_TOOL_OPT: CommandBrowserOptions(hwnd); break;
    case MI_BROWSER_OPT:
    case MI_ANNOTATOR_OPT:
    case MI_DELETER_OPT:
    case MI_EXTPROG1_OPT:
    case MI_EXTPROG2_OPT:
    case MI_EXTPROG3_OPT:
    case MI_EXTPROG4_OPT: CommandSelectTool(hwnd, usCmd); break;
    case MI_USINGHELP_OPT:
      // The handle is null once DestroyHelpInstance has run, and the command then does nothing.
      if (hwndHelpInstance) return WinSendMsg(hwndHelpInstance, HM_DISPLAY_HELP, MPVOID, MPVOID);
      break;
    case MI_ABOUT_OPT: ShowLogo(p->hwndFrame, LOGO_MODE_ABOUT); break;
    // The command only switches the palette on; ShutdownProgram clears the flag. MainPaint and
    // MainRealizePalette act on it only when hpal is set as well.
    case MI_PALETTEMGR_OPT: p->fMainWindowPaletteMgr = TRUE; break;
    default: break;  // the tools' option dialogs come with the tools
  }
  return 0;
}
