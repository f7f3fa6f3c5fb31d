// The debug log PMVX.DBG: failed platform calls, appended to the file in the
// current directory with one header per run, and optionally shown in the
// message dialog.
#pragma once

#include "pmvx/dos.h"
#include "pmvx/win.h"

// Logs the calling thread's pending error information under pszText (the
// window message or function and the call that failed, for example
// "WM_CREATE: WinOpenWindowDC"), and shows it owned by hwnd when fShow is
// set.  Errors below error severity are neither logged nor shown.  Returns
// FALSE when there was no pending error information.
BOOL LogPMError(HWND hwnd, PCSZ pszText, BOOL fShow);

// Makes LogPMError the decoders' error report (decoders/report.h).  The
// program's start-up and every work thread call it; calling it again does no
// harm.
void ConnectDecodersToDebugLog(void);

// For tests: the clock the header's date and time come from (NULL: the
// system's), and forgetting that the header was written, as a new run would.
typedef APIRET (*PFNLOGCLOCK)(PDATETIME pdt);
void SetDebugLogClock(PFNLOGCLOCK pfn);
void ResetDebugLogHeader(void);
