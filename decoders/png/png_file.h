// Statuses of the PNG decoder LoadPNGFile (declared in decoders/decoder.h).
// Each is the offset of its message from PNG_MSG_BASE in the string table.
#pragma once

#include "decoders/decoder.h"

#define PNG_OK 0
#define PNG_ERR_TOO_LARGE 1       // the image claims more pels than are loaded
#define PNG_ERR_OPEN 2            // the file cannot be opened
#define PNG_ERR_NOT_PNG 3         // no PNG signature
#define PNG_ERR_INFO_MEMORY 4     // no memory for the bitmap description
#define PNG_ERR_DC 5              // DevOpenDC failed
#define PNG_ERR_PS 6              // GpiCreatePS failed
#define PNG_ERR_BITMAP 7          // GpiCreateBitmap failed
#define PNG_ERR_SET_BITMAP 8      // GpiSetBitmap failed
#define PNG_ERR_ROW_MEMORY 9      // no memory for the rows
#define PNG_ERR_SET_BITS 10       // GpiSetBitmapBits set fewer rows than asked
#define PNG_ERR_PALETTE 11        // GpiCreatePalette failed
#define PNG_ERR_DATA 12           // any fatal error of the PNG library (a cut file, a bad CRC)
#define PNG_STOP PNG_STOP_STATUS  // 13: a stop request was seen

// The largest image loaded, in pels (a 16384 x 16384 image); a file that
// claims more ends with PNG_ERR_TOO_LARGE before any row is read.  Each side
// is also held to PNG_MAX_SIDE by the library.
#define PNG_MAX_PELS (1UL << 28)
#define PNG_MAX_SIDE 1000000UL

// Ancillary chunks (text, profiles) the library keeps are refused beyond
// this many bytes each, so that a compressed text chunk cannot inflate
// without end.
#define PNG_MAX_CHUNK_MEMORY (8UL * 1024 * 1024)
