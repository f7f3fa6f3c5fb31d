// Converting a bitmap of 1, 4, 8 or 24 bits into one of 1 bit per pel for a
// printer that takes nothing else.  Each routine reduces a pel to its grey
// level and decides between the two colours row by row, bottom row first,
// holding no more than a row of each bitmap (and two rows of error terms).
#pragma once

#include "pmvx/gpi.h"

// (299 red + 587 green + 114 blue) div 1000: 0 to 255.
ULONG GrayLevel(ULONG ulRed, ULONG ulGreen, ULONG ulBlue);

// Each fills hbmTarget (in hpsTarget: 1 bit per pel, the source's size) from
// hbmSrc (in hpsSrc); a light pel gets its bit set.  TRUE when every row was
// converted; a target of another size or depth is left alone and FALSE.
BOOL DitherOrdered(HPS hpsTarget, HBITMAP hbmTarget, HPS hpsSrc, HBITMAP hbmSrc);
BOOL DitherErrorDiffusion(HPS hpsTarget, HBITMAP hbmTarget, HPS hpsSrc, HBITMAP hbmSrc);
BOOL DitherThreshold(HPS hpsTarget, HBITMAP hbmTarget, HPS hpsSrc, HBITMAP hbmSrc);
