// The PCX decoder's statuses.  LoadPCXFile itself is declared with the other
// decoder entries in decoders/decoder.h; the message of status s is string
// PCX_MSG_BASE + s.
#pragma once

#include "decoders/decoder.h"

#define PCX_OK 0
#define PCX_TOO_MUCH_DATA 1  // a message of the string table that no path returns
#define PCX_ERR_OPEN 2
#define PCX_ERR_MEM_INFO 3   // BITMAPINFO2
#define PCX_ERR_DC 4
#define PCX_ERR_PS 5
#define PCX_ERR_BITMAP 6
#define PCX_ERR_SET_BITMAP 7
#define PCX_ERR_MEM_BAND 8   // band or line buffer
#define PCX_ERR_SET_BITS 9
#define PCX_ERR_NO_PALETTE 10
#define PCX_ERR_DATA 11      // header dimensions or bytes per line that cannot describe the image
#define PCX_ERR_COMPRESSION 12
#define PCX_ERR_NOT_PCX 13
#define PCX_ERR_VERSION 14
#define PCX_ERR_PALETTE 15
#define PCX_STOPPED PCX_STOP_STATUS

