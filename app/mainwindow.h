// The main client window: MainWindowProc and the handlers it hands its
// messages to, one file per topic (creation and start-up, painting and
// scrolling, the mouse, the commands, the completions and closing).
#pragma once

#include "app/program.h"

// Menu item sets of the main window's state rules.
VOID EnableBuildCommands(HWND hwndFrame, BOOL fEnable);   // 410, 405, 415
VOID EnableOutputCommands(HWND hwndFrame, BOOL fEnable);  // 420, 430, 425
VOID EnableLockedOptions(HWND hwndFrame, BOOL fEnable);   // 620, 630, 640, 650, 750
VOID EnableToolOptions(HWND hwndFrame, BOOL fEnable);     // 680, 690, 700, 710, 720, 730

MRESULT EXPENTRY MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Creation and start-up (mainwindow.cpp).
MRESULT MainCreate(HWND hwnd, PCREATESTRUCT pcs);
VOID MainStart(HWND hwnd, HWND hwndHelp, PCMDLINEOPTS pclo);
VOID MainWorkerReady(HWND hwnd, HWND hwndObject);
VOID ApplyWorkThreadPriority(PDSPLOPTS pdsplopts);
VOID MainFirstShow(HWND hwnd);
// After the message loop: makes sure the work thread ends, waits for it and
// frees its stack.
VOID EndWorkThread(VOID);
// Posts WM_QUIT to the work thread's object window (once).
VOID QuitWorkThread(VOID);
// Ends the help instance; the program runs without help from then on.
VOID DestroyHelpInstance(VOID);
MRESULT MainHelpMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Painting and scrolling (mainwindow_paint.cpp).
VOID MainPaint(HWND hwnd);
MRESULT MainScroll(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT MainChar(HWND hwnd, MPARAM mp1, MPARAM mp2);
MRESULT MainRealizePalette(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The mouse (mainwindow_mouse.cpp).
MRESULT MainMouseMove(HWND hwnd, MPARAM mp1);
MRESULT MainButton(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Opens the browser on a slide, as a double click with the Browser tool does.
VOID BrowseSlide(HWND hwnd, LONG lSlide);

// The commands (mainwindow_commands.cpp).
MRESULT MainCommand(HWND hwnd, USHORT usCmd);
VOID CommandNew(HWND hwnd);
VOID CommandNewFromCurrentDir(HWND hwnd);
VOID CommandOpen(HWND hwnd);
VOID CommandSaveAs(HWND hwnd);
VOID CommandExport(HWND hwnd, USHORT usCmd);
VOID CommandPrint(HWND hwnd);
// Prints the slide group with the printer data in dosPrintData (as the print
// dialog leaves it) and usPrintDitherType: the "Spooling" notice, the
// commands off, UM_PRINT to the work thread.  UM_PRINT_DONE frees the data.
VOID StartPrinting(HWND hwnd);
VOID CommandSaveOptions(HWND hwnd);
VOID CommandBrowserOptions(HWND hwnd);
VOID CommandSelectTool(HWND hwnd, USHORT usTool);
VOID CommandExternalToolOptions(HWND hwnd, USHORT usCmd);  // 700 to 730
// The name of the file the last export wrote (or is writing).
PCSZ QueryExportFileName(VOID);

// Completions, closing and the end (mainwindow_close.cpp).
VOID MainImagesDone(HWND hwnd, BOOL fCompleted);
VOID MainGroupLoaded(HWND hwnd, BOOL fSuccess);
VOID MainGroupSaved(HWND hwnd, BOOL fSuccess);
VOID MainExported(HWND hwnd, BOOL fSuccess);
// A file of a build has been decoded: its slide is finished and, when asked,
// the file gets its icon.
VOID MainFileEnd(HWND hwnd, PIMAGEINFO piis);
VOID MainPrinted(HWND hwnd, BOOL fPrinted);  // fPrinted: the job was sent and closed
VOID MainClose(HWND hwnd);
VOID MainEndSession(HWND hwnd);  // the close without its question (WM_SESSIONEND)
VOID ShutdownProgram(HWND hwnd);
