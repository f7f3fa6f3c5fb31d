// The annotator: dialog 6400 edits the annotation of one image file, dialog
// 6100 sets the name of the extended attribute that holds annotations.  Both
// run modally, owned by the main frame, and receive a DLGPARMS.
#pragma once

#include "pmvx/win.h"
#include "resources/annotator_ids.h"

MRESULT EXPENTRY AnnotatorDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY AnnotatorOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs dialog 6400 for the file; the annotation is stored when the user
// presses OK.  Returns the dialog's result (1 OK, 0 Cancel).
ULONG RunAnnotator(HWND hwndOwner, PCSZ pszFile, PCSZ pszEAName);
// Runs dialog 6100 on the option's buffer, which OK changes.
ULONG RunAnnotatorOptions(HWND hwndOwner, PSZ pszEAName);
