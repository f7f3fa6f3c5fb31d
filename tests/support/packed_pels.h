// Pels of a packed bitmap row as the graphics services hold them: 1 and 4
// bits a pel with the leftmost pel in the high bits, 8-bit indexes, and
// 24-bit pels stored blue, green, red.
#pragma once

#include "pmvx/types.h"

// Bytes of one row of cx pels, padded to four bytes.
inline ULONG row_len(ULONG cx, USHORT bits) { return (cx * bits + 31) / 32 * 4; }

// Pel value (index or 0xRRGGBB) of a packed row.
ULONG pel_of(const BYTE* row, ULONG x, USHORT bits);
// Sets it; a value wider than the pel keeps only the bits the pel holds.
void set_pel_of(BYTE* row, ULONG x, USHORT bits, ULONG v);
