// The file selection dialog of File > New (dialog 4600): the user gathers
// image file names a folder at a time (Add more files) or from the
// clipboard, marks the ones to use and presses Process, which fills the
// caller's empty file list with the marked names in the list's order.
#pragma once

#include "core/message_dialog.h"
#include "pmvx/win.h"

// Slots of the dialog's DLGPARMS.
#define FILESEL_SLOT_CREATEICONS 7  // the address of a BOOL: the icon option, read and set
#define FILESEL_SLOT_FILELIST 10    // the caller's empty file list (char**)

MRESULT EXPENTRY FileSelDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs dialog 4600 modally, owned by hwndOwner, on the empty list ppszFiles.
// TRUE for Process (the list then holds the marked names and *pfCreateIcons
// the check box's state); FALSE for Cancel, with the list still empty or
// holding names for the caller to free.
BOOL RunFileSelectionDialog(HWND hwndOwner, char** ppszFiles, PBOOL pfCreateIcons);

// The folder Add more files starts in; it carries over from one use to the
// next for the whole run.  For tests: forget it, as a new run would.
VOID ResetFileSelFolder(VOID);
