// The Deleter: dialog 6500 asks before a slide's image file is deleted.
// The slide of a deleted file stays in the slide group.
#pragma once

#include "pmvx/win.h"
#include "resources/external_tool_ids.h"

// Slot of its DLGPARMS: 4 the file's full path.
#define DELETERDLG_SLOT_FILE 4

MRESULT EXPENTRY DeleterDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Runs the Deleter for a file, owned by hwndOwner; 1 when Yes was pressed
// (whether or not the file could be deleted), 0 for No.
ULONG RunDeleter(HWND hwndOwner, PCSZ pszFile);
