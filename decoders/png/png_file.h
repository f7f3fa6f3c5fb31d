// The PNG decoder LoadPNGFile (declared in decoders/decoder.h): its statuses
// (PNG_OK, PNG_ERR_NOT_PNG ...) are the rows of decoders/png/messages.def,
// each with its message; its limits.
#pragma once

#include "decoders/common/stream.h"
#include "decoders/decoder.h"
#include "decoders/statuses.h"

// The largest image loaded, in pels (a 16384 x 16384 image); a file that
// claims more ends with PNG_ERR_TOO_LARGE before any row is read.  Each side
// is also held to PNG_MAX_SIDE by the library.
#define PNG_MAX_PELS (1UL << 28)
#define PNG_MAX_SIDE 1000000UL

// Ancillary chunks (text, profiles) the library keeps are refused beyond
// this many bytes each, so that a compressed text chunk cannot inflate
// without end.
#define PNG_MAX_CHUNK_MEMORY (8UL * 1024 * 1024)

// LoadPNGFile for a PNG image that stands inside a file of another format (a
// Windows icon's image): reads it from pds, whose position is the image's
// signature, composes alpha on lBackgroundRGB instead of the request's
// background and sets piis as LoadPNGFile does ("PNG ..." type text
// included).  The stream stays open; statuses are the PNG decoder's.
USHORT LoadPNGStream(HWND hwndObject, PIMAGEINFO piis, PDECSTREAM pds, LONG lBackgroundRGB);
