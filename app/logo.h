// The logo shown at start-up, which is also the About box (dialog 2000).
#pragma once

#include "pmvx/win.h"
#include "resources/frame_ids.h"

#define ID_LOGO_TIMER 32766

// Modes, in the USHORT that DLGPARMS slot 2 points to.
#define LOGO_MODE_ABOUT 1
#define LOGO_MODE_LOGO 2
#define LOGO_SLOT_MODE 2

// Returns 1 when OK was pressed, 0 when the logo time ended it.
MRESULT EXPENTRY LogoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Runs dialog 2000 modally in the given mode, owned by hwndOwner.
ULONG ShowLogo(HWND hwndOwner, USHORT usMode);
