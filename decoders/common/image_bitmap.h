// The last step every decoder takes before its rows: the bitmap of the
// image's size, made without bits, stored in the record at once and set into
// the record's presentation space.
#pragma once

#include "decoders/decoder.h"

#define IMAGE_BITMAP_OK 0
#define IMAGE_BITMAP_NOT_MADE 1  // GpiCreateBitmap failed; piis->hbm is 0
#define IMAGE_BITMAP_NOT_SET 2   // GpiSetBitmap failed; piis->hbm is kept for release

USHORT CreateImageBitmap(PIMAGEINFO piis, ULONG cx, ULONG cy, USHORT cBitCount);
