// CMYK pixels made 24-bit, as the JPEG decoder makes its CMYK and YCCK files
// and the TIFF decoder its separated (CMYK) images: each of red, green and
// blue is the complement of its ink times the complement of black,
// R = (255 - C) x (255 - K) / 255.  Inverted inks (0 is full ink, as files
// with an Adobe marker hold them) give R = C x K / 255.
#pragma once

#include "pmvx/types.h"

// cx pixels of four bytes (C, M, Y, K) into cx pixels of blue, green, red.
// pbFrom and pbTo may be the same buffer.
void ConvertCMYKRow(const BYTE* pbFrom, PBYTE pbTo, ULONG cx, BOOL fInverted);
