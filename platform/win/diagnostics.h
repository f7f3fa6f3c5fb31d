// Internal queries of the window services for tests.  Self-contained, so
// tests can include it as "platform/win/diagnostics.h".
#pragma once

#include "pmvx/types.h"

// How many times the thread of the window's queue has gone into its wait for
// messages (0 for a window without a queue).  A thread that waits as it should
// goes in once and stays until something arrives.
ULONG win_queue_waits(HWND hwnd);
