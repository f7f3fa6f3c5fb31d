// The JPEG decoder LoadJPEGFile (declared in decoders/decoder.h): its
// statuses (JPEG_OK, JPEG_ERR_DATA ...) are the rows of
// decoders/jpeg/messages.def, each with its message; its limits.
#pragma once

#include "decoders/statuses.h"

// Whole-image buffers that the library may keep (coefficients of a
// progressive or multi-scan file, the image held for two-pass colour
// quantisation) are refused beyond this many bytes, so that a small file
// claiming a huge image ends with JPEG_ERR_DATA instead of exhausting memory.
#define JPEG_MAX_LIBRARY_MEMORY (512L * 1024 * 1024)

// A progressive file may have any number of scans, each of which revisits the
// whole image; real files have a dozen or so.  More than this many is taken as
// hostile and ends with JPEG_ERR_DATA.
#define JPEG_MAX_SCANS 500
