// Run-length encoding of bitmap rows as RLE8 and RLE4 (the encodings of OS/2
// 2.0 and Windows 3.0 bitmap files): encoded runs of a count and a value, and
// absolute runs (0, count, pels, padded to a 16-bit boundary) of three or more
// pels.  The caller adds the end-of-line and end-of-bitmap codes.
#pragma once

#include <cstddef>

#include "pmvx/types.h"

namespace gpi {

// The most bytes the encoding of a row of cx pels can take.
inline size_t rle_row_bound(ULONG cx) { return size_t(cx) * 2 + 8; }

// Encode cx pels, one index per byte, into out; return the bytes written.
size_t rle8_encode_row(const BYTE* pels, ULONG cx, BYTE* out);
size_t rle4_encode_row(const BYTE* pels, ULONG cx, BYTE* out);

}  // namespace gpi
