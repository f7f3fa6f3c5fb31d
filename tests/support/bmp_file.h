// Windows 3.0 bitmap files made from their pels, for the tests that need an
// image file of a known picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pmvx/types.h"

// Writes path: a 40-byte info header, the colour table of 2^cBitCount
// entries for 1, 4 and 8 bits (colors as 0xRRGGBB, the rest black), and the
// rows bottom first.  pel(x, y), y = 0 the top row, gives an index, or
// 0xRRGGBB at 24 bits.  False when the file could not be written.
bool WriteWindowsBitmap(const std::string& path, ULONG cx, ULONG cy, USHORT cBitCount,
                        const std::vector<ULONG>& colors, const std::function<ULONG(ULONG x, ULONG y)>& pel);
