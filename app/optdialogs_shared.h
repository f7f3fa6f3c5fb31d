// What the option dialogs' procedures share (app/optdialogs*.cpp).
#pragma once

#include "pmvx/win.h"

// Initialisation common to every option dialog: the Close item of its
// system menu is disabled and the wait pointer shown while it is filled ...
VOID BeginOptionDialog(HWND hwnd);
// ... then it is centred on the screen (when it fits) and the arrow shown
// again; with fFocusOK the OK button takes the focus.
VOID EndOptionDialogInit(HWND hwnd, BOOL fFocusOK);
BOOL QueryCheckBox(HWND hwnd, USHORT idItem);
