// Per-thread error information: a failing platform call records an error id
// (severity in the high 16 bits) and a text; WinGetLastError and
// WinGetErrorInfo read it.  Internal to the platform.
#pragma once

#include "pmvx/win.h"

void set_thread_error(ERRORID id, const char* text);
void clear_thread_error();

// The error ids (PMERR_*) are public, in pmvx/win.h.
