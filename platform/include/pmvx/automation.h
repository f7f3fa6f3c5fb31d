// Automation of the platform for tests and the batch tool.  The clock part is
// served by the platform itself; everything else needs the headless view
// (platform/view/headless), installed with PmvxHeadlessInstall.
#pragma once

#include "pmvx/win.h"

// --- the clock timers run on -----------------------------------------------------------
// A manual clock stands still until PmvxClockAdvance moves it; every timer
// that falls due meanwhile fires (once per timer and read of the queue, as
// real timers do).  Queues waiting for a timer are woken by each advance.
void PmvxClockSetManual(BOOL fManual);
void PmvxClockAdvance(ULONG ms);
ULONG PmvxClockNow(void);
