// Stopping pmvx-batch's work on SIGINT and SIGTERM the way the program stops
// itself.
#pragma once

#include "pmvx/win.h"

// Starts the thread that takes the signals; called first thing, before any
// other thread is started.  Also makes a file size limit a write error.
void StartSignalStop(void);
// The window that gets UM_STOP_REQUEST on a signal (the main window's
// client); NULLHANDLE ends the process at once on a signal.
void SetSignalStopWindow(HWND hwnd);
// TRUE once a signal has asked for the stop; SignalStopNumber names it.
BOOL SignalStopped(void);
int SignalStopNumber(void);
