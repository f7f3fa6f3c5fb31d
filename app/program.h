// The program's entry and the values that live beside DSPLOPTS for the whole
// run: the state record itself, the help instance, the pointer of the
// selected tool, the command-line argument, and the notice window that a
// save, export or print shows.
#pragma once

#include "core/messages.h"
#include "core/state.h"
#include "core/string_ids.h"
#include "pmvx/dos.h"
#include "pmvx/win.h"
#include "slides/slidegroup.h"


extern DSPLOPTS dsplopts;
extern HWND hwndHelpInstance;  // 0 when the program runs without help
extern HPOINTER hptrTool;      // the selected tool's pointer, or 0 for the arrow
extern PSZ pszCmdLineArg;      // the command-line argument ("" when none)
extern HWND hwndNoticeDlg;     // the "Now writing" or "Spooling" window, or 0
// The printer data that the print dialog fills, from the Print command until
// its completion.
typedef struct _DEVOPENSTRUC DEVOPENSTRUC;
extern DEVOPENSTRUC dosPrintData;
extern BOOL fLastPrintSent;  // the result of the last print job, for the batch tool
// The current file list, the bitmap's mutex, the next cell, the progress
// and "Now loading" windows and the build's request records are the slide
// group's (slides/slidegroup.h).

// Reads the command line into pclo.  Words beginning with "-", and words
// made of "/" each followed by one letter (/A/B), are switch words: each
// character after the first, upper-cased, sets switch A, B, F or I and
// anything else is skipped.  Every other word, absolute paths included, is
// the argument (the last one counts), copied into pszArg (cchArg bytes).  FALSE when the
// argument does not fit: pszArg is then empty, never a cut path.
BOOL ParseCommandLine(int argc, char** argv, PCMDLINEOPTS pclo, PSZ pszArg, ULONG cchArg);

// Registers the class "PMVEXAMainWindow" with MainWindowProc.
BOOL RegisterMainWindowClass(HAB hab);

// Creates the main frame (invisible until its WM_CREATE shows it), with the
// frame procedure that hands the program's own messages to the client, sets
// its title and task list entry, and returns it (0 on failure).
HWND CreateMainWindow(HAB hab, PHWND phwndClient);

// The two words every Linux program answers, taken before the switch rules
// (which would read --version as the letters V, E, R, S, I, O and N): a word
// --help prints the usage, a word --version the version, on standard output.
// Returns 0 when one of them was answered (the program then ends without a
// window), -1 when the command line holds neither.
int AnswerProgramInfo(int argc, char** argv);

// The program: reads the command line, creates the main window, runs the
// message loop and ends in order.  The caller has installed the view.
int ProgramMain(int argc, char** argv);
