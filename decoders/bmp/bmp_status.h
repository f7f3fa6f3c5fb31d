// The BMP family decoder's statuses.
#pragma once

#include "decoders/decoder.h"

// Statuses of LoadBMPFile and of the loaders; the message is string
// BMP_MSG_BASE + status.
#define BMP_OK 0
#define BMP_TOO_MUCH_DATA 1  // a message no path returns
#define BMP_OPEN_FAILED 2
#define BMP_NOT_BITMAP 3
#define BMP_PM_ICON 4  // a message no path returns
#define BMP_UNSUPPORTED 5
#define BMP_UNRECOGNIZED 6
#define BMP_NO_DC 7
#define BMP_NO_PS 8
#define BMP_NO_BITMAP 9
#define BMP_SET_BITMAP_FAILED 10
#define BMP_SET_BITS_FAILED 11
#define BMP_NO_ROW_MEMORY 12
#define BMP_NO_INFO_MEMORY 13
#define BMP_NO_PALETTE 14
#define BMP_STOPPED BMP_STOP_STATUS
