// Per-thread error information: a failing platform call records an error id
// (severity in the high 16 bits) and a text; WinGetLastError and
// WinGetErrorInfo read it.  Internal to the platform.
#pragma once

#include "pmvx/types.h"

void set_thread_error(ERRORID id, const char* text);
void clear_thread_error();

// Error ids of our platform (the low 16 bits); the severity goes on top.
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_NO_MSG_QUEUE 0x1003
#define PMERR_INVALID_PARAMETER 0x1004
#define PMERR_RESOURCE_NOT_FOUND 0x1005
#define PMERR_INVALID_CLASS 0x1006
#define PMERR_WINDOW_NOT_LOCKED 0x1007
#define PMERR_QUEUE_FULL 0x1008
#define PMERR_INVALID_HPS 0x2001
#define PMERR_INVALID_HDC 0x2002
#define PMERR_INVALID_HBITMAP 0x2003
#define PMERR_INVALID_HPAL 0x2004
#define PMERR_INSUFFICIENT_MEMORY 0x2005
#define PMERR_BITMAP_TOO_LARGE 0x2006
#define PMERR_INCOMPATIBLE_BITMAP 0x2007
#define PMERR_BITMAP_IN_USE 0x2008
#define PMERR_INVALID_SCAN_START 0x2009
#define PMERR_INV_BITMAP_FORMAT 0x200a
#define PMERR_FONT_NOT_FOUND 0x200b
#define PMERR_INVALID_REGION 0x200c
