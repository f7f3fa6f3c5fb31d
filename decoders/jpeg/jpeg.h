// Statuses of the JPEG decoder LoadJPEGFile (declared in decoders/decoder.h).
// Each is the offset of its message from JPEG_MSG_BASE in the string table.
#pragma once

#include "decoders/decoder.h"

#define JPEG_OK 0
#define JPEG_TOO_MUCH_DATA 1      // a message no path returns
#define JPEG_ERR_OPEN 2           // the file cannot be opened
#define JPEG_NOT_JPEG 3           // a message no path returns
#define JPEG_ERR_INFO_MEMORY 4    // no memory for the bitmap description
#define JPEG_ERR_DC 5             // DevOpenDC failed
#define JPEG_ERR_PS 6             // GpiCreatePS failed
#define JPEG_ERR_BITMAP 7         // GpiCreateBitmap failed
#define JPEG_ERR_SET_BITMAP 8     // GpiSetBitmap failed
#define JPEG_ERR_ROW_MEMORY 9     // no memory for the row buffer
#define JPEG_ERR_SET_BITS 10      // GpiSetBitmapBits set fewer rows than asked
#define JPEG_ERR_PALETTE 11       // GpiCreatePalette failed
#define JPEG_ERR_DATA 12          // any fatal error of the JPEG library
#define JPEG_STOP JPEG_STOP_STATUS  // 13: a stop request was seen

// Whole-image buffers that the library may keep (coefficients of a
// progressive or multi-scan file, the image held for two-pass colour
// quantisation) are refused beyond this many bytes, so that a small file
// claiming a huge image ends with JPEG_ERR_DATA instead of exhausting memory.
#define JPEG_MAX_LIBRARY_MEMORY (512L * 1024 * 1024)

// A progressive file may have any number of scans, each of which revisits the
// whole image; real files have a dozen or so.  More than this many is taken as
// hostile and ends with JPEG_ERR_DATA.
#define JPEG_MAX_SCANS 500
