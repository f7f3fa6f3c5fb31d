// What every drawing call shares: turning a colour index into the pel value
// of the target, and the visible spans of a row once the bitmap's bounds, the
// clip region and a window's paint rectangle have cut it.
#pragma once

#include <vector>

#include "gpi/pixels.h"

namespace gpi {

// The RGB colour of a colour index in a presentation space; CLR_DEFAULT is
// black as a foreground (fBack false) and white as a background.  FALSE when
// the index names no colour.
bool color_rgb(const PresentationSpace& ps, LONG lColor, bool fBack, ULONG* prgb);

// The pel value a colour index takes in bm (CLR_TRUE and CLR_FALSE are all
// ones and all zeros); FALSE when the index names no colour.
bool color_pel(const PresentationSpace& ps, const Bitmap& bm, LONG lColor, bool fBack, ULONG* pvalue);

struct Span {
  LONG x1, x2;  // x1 included, x2 excluded
};

// The parts of [x1, x2) on row y that drawing may touch, left to right.
void visible_spans(const PresentationSpace& ps, const Bitmap& bm, LONG y, LONG x1, LONG x2,
                   std::vector<Span>* pspans);

bool pel_visible(const PresentationSpace& ps, const Bitmap& bm, LONG x, LONG y);

// Fills [x1, x2) x [y1, y2) with a pel value, inside what is visible.
void fill_rect(const PresentationSpace& ps, Bitmap& bm, LONG x1, LONG y1, LONG x2, LONG y2, ULONG value);

}  // namespace gpi
