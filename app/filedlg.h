// The standard file dialogs of the main window: Open, Save as, Export and
// Add more files, each with its type filter and, where a file is written,
// the question before an existing file is replaced (ConfirmOverwrite, with
// the message dialog).
#pragma once

#include "core/message_dialog.h"
#include "pmvx/win.h"

// Which dialog; the value is also the dialog's window id, so that the help
// manager shows that dialog's own help panel.
#define FILEDLG_ADDFILES 4000
#define FILEDLG_OPEN 4100
#define FILEDLG_SAVEAS 4200
#define FILEDLG_EXPORT 4300

MRESULT EXPENTRY OpenFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY SaveAsFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ExportFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY AddFilesFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs the Open, Save as or Export dialog as its row describes.  TRUE with
// the chosen full name in pszFile (cchFile bytes) when the user chose OK
// (for Save as and Export with the dialog's extension when the name was
// typed without one); a name that does not fit is refused, never cut.
BOOL RunFileDialog(HWND hwndOwner, ULONG idUse, PSZ pszFile, ULONG cchFile);

// Runs the Add more files dialog: a save-style dialog whose file name field,
// starting as pszInitial (a folder, "/" and extensions), takes the
// extensions to add.  TRUE with the field's final text, a folder, "/" and
// the extensions, in pszChosen (cchChosen bytes) when the user chose Add
// with a folder that is there and can be read.
BOOL RunAddFilesDialog(HWND hwndOwner, PCSZ pszInitial, PSZ pszChosen, ULONG cchChosen);
