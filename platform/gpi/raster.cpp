// Colour resolution and clipping for the drawing calls.
#include "gpi/raster.h"

#include <algorithm>

namespace gpi {

// Resolves colour indices and cuts rows, single pels and rectangles down to what drawing may
// touch. color_pel answers CLR_TRUE and CLR_FALSE itself and sends other indices through color_rgb
// to pel_value. visible_spans and pel_visible apply the same three limits: the bitmap's bounds,
// rclPaint when fPaintClip is set, and the clip rectangles when fClip is set. A change to one must
// be made in the other. fill_rect takes its x ranges row by row from visible_spans.
bool color_rgb(const PresentationSpace& ps, LONG lColor, bool fBack, ULONG* prgb) {
  if (lColor == CLR_DEFAULT) lColor = fBack ? CLR_BACKGROUND : CLR_NEUTRAL;
  return logical_rgb(lColor, ps.palette ? &ps.palette->entries : nullptr, prgb);
}

bool color_pel(const PresentationSpace& ps, const Bitmap& bm, LONG lColor, bool fBack, ULONG* pvalue) {
  // CLR_TRUE and CLR_FALSE are bit patterns, not colours, so they bypass the palette; at 4 bits
  // CLR_TRUE gives (1 << 4) - 1 = 15.
  if (lColor == CLR_TRUE) {
    *pvalue = bm.cBitCount == 24 ? 0xFFFFFF : (1u << bm.cBitCount) - 1;
    return true;
  }
  if (lColor == CLR_FALSE) {
    *pvalue = 0;
    return true;
  }
  ULONG rgb;
  if (!color_rgb(ps, lColor, fBack, &rgb)) return false;
  *pvalue = pel_value(bm, rgb);
  return true;
}

namespace {

bool in_rect(const RECTL& r, LONG x, LONG y) {
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

}  // namespace

void visible_spans(const PresentationSpace& ps, const Bitmap& bm, LONG y, LONG x1, LONG x2,
                   std::vector<Span>* pspans) {
  pspans->clear();
  if (y < 0 || y >= LONG(bm.cy)) return;
  x1 = std::max<LONG>(x1, 0);
  x2 = std::min<LONG>(x2, LONG(bm.cx));
  if (ps.fPaintClip) {
    if (y < ps.rclPaint.yBottom || y >= ps.rclPaint.yTop) return;
    x1 = std::max(x1, ps.rclPaint.xLeft);
    x2 = std::min(x2, ps.rclPaint.xRight);
  }
  if (x1 >= x2) return;
  if (!ps.fClip) {
    pspans->push_back({x1, x2});
    return;
  }
  // Clip rectangles may overlap or come in any order. Sorting by left edge and merging gives
  // disjoint spans, so [3,8), [0,5) and [8,10) end as the single span [0,10).
  std::vector<Span> parts;
  for (const RECTL& r : ps.clip.rects) {
    if (y < r.yBottom || y >= r.yTop) continue;
    LONG a = std::max(x1, r.xLeft), b = std::min(x2, r.xRight);
    if (a < b) parts.push_back({a, b});
  }
  std::sort(parts.begin(), parts.end(), [](const Span& p, const Span& q) { return p.x1 < q.x1; });
  for (const Span& s : parts) {
    if (!pspans->empty() && s.x1 <= pspans->back().x2)
      pspans->back().x2 = std::max(pspans->back().x2, s.x2);
    else
      pspans->push_back(s);
  }
}

bool pel_visible(const PresentationSpace& ps, const Bitmap& bm, LONG x, LONG y) {
  if (x < 0 || y < 0 || x >= LONG(bm.cx) || y >= LONG(bm.cy)) return false;
  if (ps.fPaintClip && !in_rect(ps.rclPaint, x, y)) return false;
  // With fClip set and no rectangles in the region, nothing is visible.
  if (!ps.fClip) return true;
  return std::any_of(ps.clip.rects.begin(), ps.clip.rects.end(), [&](const RECTL& r) { return in_rect(r, x, y); });
}

void fill_rect(const PresentationSpace& ps, Bitmap& bm, LONG x1, LONG y1, LONG x2, LONG y2, ULONG value) {
  std::vector<Span> spans;
  // Clamping y here keeps the bm.row call below inside the bitmap.
  y1 = std::max<LONG>(y1, 0);
  y2 = std::min<LONG>(y2, LONG(bm.cy));
  for (LONG y = y1; y < y2; ++y) {
    visible_spans(ps, bm, y, x1, x2, &spans);
    BYTE* row = bm.row(ULONG(y));
    for (const Span& s : spans) {
      if (bm.cBitCount == 8) {
        std::fill(row + s.x1, row + s.x2, BYTE(value));
      } else {
        for (LONG x = s.x1; x < s.x2; ++x) put_pel(bm, row, ULONG(x), value);
      }
    }
  }
}

}  // namespace gpi
