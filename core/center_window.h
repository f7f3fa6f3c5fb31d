// The centring that every dialog of the program does.
#pragma once

#include "pmvx/win.h"

// Moves a window to the middle of the screen when it fits there.
VOID CenterWindow(HWND hwnd);
