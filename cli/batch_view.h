// The batch tool's view: the headless view, with the program's messages
// written to standard error instead of being shown, and a progress bar on a
// terminal.
#pragma once

#include "pmvx/types.h"

// Installs the headless view with the message printing on top; call before
// any message queue is made.
BOOL InstallBatchView(void);

// The messages of failures printed so far (questions the tool answers
// itself are neither printed nor counted).
ULONG QueryBatchFailures(void);

// A progress line on standard error, when it is a terminal: cDone of
// cTotal files, and the name of the newest.  EndBatchProgress clears it.
void ShowBatchProgress(ULONG cDone, ULONG cTotal, PCSZ pszName);
void EndBatchProgress(void);
