// What the program's dialog procedures share: the pointer shown while a
// dialog fills or takes its fields, the Close item of its system menu, the
// slots of the parameter block it starts with, its check boxes, and its OK
// and Cancel buttons.
#pragma once

#include "core/message_dialog.h"
#include "pmvx/win.h"

// Shows one of the system pointers (SPTR_WAIT while work is done, then
// SPTR_ARROW).
VOID SetSystemPointer(LONG lSysPointer);

// Disables the Close item of a dialog's system menu, so that only its
// buttons end it.
VOID DisableCloseItem(HWND hwnd);

// The start of a dialog's initialisation: the Close item is disabled and the
// wait pointer shown while the dialog is filled ...
VOID BeginDialogInit(HWND hwnd);
// ... and its end: the dialog is centred on the screen (when it fits) and the
// arrow shown again; with fFocusOK the OK button takes the focus.
VOID EndDialogInit(HWND hwnd, BOOL fFocusOK);

BOOL QueryCheckBox(HWND hwnd, USHORT idItem);
VOID SetCheckBox(HWND hwnd, USHORT idItem, BOOL fChecked);

// What slot iSlot (1 to DLGPARMS_SLOTS) of a parameter block points to;
// null when there is no parameter block.
PVOID QueryDlgSlot(const DLGPARMS* pdp, int iSlot);

// A dialog's OK and Cancel buttons (DID_OK, DID_CANCEL).  OK lets pfnTake
// (when given) take the fields and dismisses the dialog with 1, unless
// pfnTake returns FALSE: it has then told the user what is wrong and the
// dialog stays.  Cancel dismisses it with 0.  FALSE for any other command,
// which is the caller's.
typedef BOOL (*PFNTAKEFIELDS)(HWND hwnd);
BOOL OkCancelCommand(HWND hwnd, USHORT usCommand, PFNTAKEFIELDS pfnTake);
