// Where a decoder reports a failed graphics call (for example
// "PCXBMP GpiCreatePalette"): the program's debug log, which writes the
// calling thread's pending error information and shows it in a dialog owned
// by hwnd when fShow is set.  The program installs its log here at start-up;
// until then a report is dropped and FALSE returned.
#pragma once

#include "pmvx/win.h"

typedef BOOL (*PFNERRORREPORT)(HWND hwnd, PCSZ pszText, BOOL fShow);
void SetDecoderErrorReport(PFNERRORREPORT pfn);
BOOL ReportDecoderError(HWND hwnd, PCSZ pszText, BOOL fShow);
