// Drawing: colour attributes, lines, boxes, single pels, filled rectangles,
// erasing, and clip regions.
//
// Coordinates are device pels with the origin at the bottom left.  Lines
// include both end points and boxes both corners, as the slide geometry
// expects; WinFillRect and regions take rectangles whose right and top
// edges are excluded.  The colour of GpiSetColor draws lines, boxes and pels;
// the image colours of GpiSetAttrs(PRIM_IMAGE) apply only to blits of 1-bit
// bitmaps.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gpi/raster.h"

using namespace gpi;

namespace {

// n / d rounded to the nearest integer, halves away from zero; d > 0.
int64_t round_div(int64_t n, int64_t d) { return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d)); }

// Draws both end points. Horizontal lines go through visible spans; the others take one step per
// pel along the longer axis and test each pel on its own.
void draw_line(const PresentationSpace& ps, Bitmap& bm, POINTL a, POINTL b, ULONG value) {
  int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  std::vector<Span> spans;
  if (dy == 0) {
    LONG x1 = std::min(a.x, b.x), x2 = std::max(a.x, b.x);
    // Spans exclude their right edge, so x2 + 1 is passed. The sum is made in 64 bits and capped,
    // because x2 may be the largest LONG already.
    visible_spans(ps, bm, a.y, x1, LONG(std::min<int64_t>(int64_t(x2) + 1, 0x7FFFFFFF)), &spans);
    for (const Span& s : spans)
      for (LONG x = s.x1; x < s.x2; ++x) put_pel(bm, bm.row(ULONG(a.y)), ULONG(x), value);
    return;
  }
  // Step along the major axis, only over the part inside the bitmap.
  bool fXMajor = std::llabs(dx) >= std::llabs(dy);
  // Never 0 here: dy is not 0 after the branch above, and d is the longer of the two. round_div
  // depends on that.
  int64_t d = fXMajor ? dx : dy;
  // Swapping the ends makes the major axis always ascend, so a line drawn from either end sets the
  // same pels. The minor delta may still be negative.
  if (d < 0) {
    std::swap(a, b);
    dx = -dx;
    dy = -dy;
    d = -d;
  }
  int64_t from = fXMajor ? a.x : a.y, to = fXMajor ? b.x : b.y;
  int64_t limit = fXMajor ? bm.cx : bm.cy;
  // Bounds the loop by the bitmap's side, however far outside the end points lie.
  from = std::max<int64_t>(from, 0);
  to = std::min<int64_t>(to, limit - 1);
  for (int64_t m = from; m <= to; ++m) {
    int64_t x, y;
    if (fXMajor) {
      x = m;
      // Measured from the true start a.x, not from the clipped one, so clipping does not shift the
      // line. From (0,0) to (4,2), y runs 0, 1, 1, 2, 2, with halves rounded away from zero.
      y = a.y + round_div((m - a.x) * dy, d);
    } else {
      y = m;
      x = a.x + round_div((m - a.y) * dx, d);
    }
    // Only the major axis was clipped above; the minor coordinate can still leave the bitmap and
    // has to be tested before row() is used.
    if (x < 0 || y < 0 || x >= int64_t(bm.cx) || y >= int64_t(bm.cy)) continue;
    if (pel_visible(ps, bm, LONG(x), LONG(y))) put_pel(bm, bm.row(ULONG(y)), ULONG(x), value);
  }
}

// The pel value of the current colour of ps in its target, or the error.
Bitmap* draw_target(HPS hps, const char* pszCaller, std::shared_ptr<PresentationSpace>* pps, ULONG* pvalue) {
  auto ps = ps_or_fail(hps, pszCaller);
  if (!ps) return nullptr;
  Bitmap* bm = target_of(*ps);
  if (!bm) {
    fail(PMERR_INVALID_HBITMAP, (std::string(pszCaller) + ": no bitmap to draw into").c_str());
    return nullptr;
  }
  if (!color_pel(*ps, *bm, ps->lColor, false, pvalue)) {
    fail(PMERR_INVALID_PARAMETER, (std::string(pszCaller) + ": the colour names no colour").c_str());
    return nullptr;
  }
  *pps = ps;
  // The bitmap is a plain pointer reached through the space, so the caller must hold *pps for as
  // long as it draws. On failure neither *pps nor the value may be used.
  return bm;
}

bool valid_color(const PresentationSpace& ps, LONG lColor) {
  ULONG rgb;
  return lColor == CLR_TRUE || lColor == CLR_FALSE || color_rgb(ps, lColor, false, &rgb);
}

// GpiSetColor and GpiSetBackColor: the colour index goes into *plField of
// the space when the space knows it.
BOOL set_color_of(HPS hps, LONG lColor, LONG PresentationSpace::*plField, const char* pszCaller) {
  auto ps = ps_or_fail(hps, pszCaller);
  if (!ps) return FALSE;
  // Checked before the field is written, so a refused index leaves the old colour in force. The
  // index itself is stored and turned into a pel value at each drawing call by draw_target.
  if (!valid_color(*ps, lColor)) {
    fail(PMERR_INVALID_PARAMETER, (std::string(pszCaller) + ": not a colour index").c_str());
    return FALSE;
  }
  (*ps).*plField = lColor;
  return TRUE;
}

}  // namespace

BOOL GpiSetColor(HPS hps, LONG lColor) { return set_color_of(hps, lColor, &PresentationSpace::lColor, "GpiSetColor"); }

LONG GpiQueryColor(HPS hps) {
  auto ps = ps_or_fail(hps, "GpiQueryColor");
  return ps ? ps->lColor : CLR_ERROR;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
  return set_color_of(hps, lColor, &PresentationSpace::lBackColor, "GpiSetBackColor");
}

BOOL GpiSetMix(HPS hps, LONG lMixMode) {
  auto ps = ps_or_fail(hps, "GpiSetMix");
  if (!ps) return FALSE;
  ps->lMix = lMixMode;
  return TRUE;
}

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
  auto ps = ps_or_fail(hps, "GpiSetBackMix");
  if (!ps) return FALSE;
  ps->lBackMix = lMixMode;
  return TRUE;
}

// The bundles of every primitive begin with the colour and the background
// colour; those are the attributes kept here.
BOOL GpiSetAttrs(HPS hps, LONG lPrimType, ULONG flAttrMask, ULONG flDefMask, PVOID ppbunAttrs) {
  auto ps = ps_or_fail(hps, "GpiSetAttrs");
  if (!ps) return FALSE;
  if (lPrimType < PRIM_LINE || lPrimType > PRIM_IMAGE || (flAttrMask && !ppbunAttrs)) {
    fail(PMERR_INVALID_PARAMETER, "GpiSetAttrs: bad primitive or bundle");
    return FALSE;
  }
  const LONG* pl = static_cast<const LONG*>(ppbunAttrs);
  // An attribute named in flAttrMask is read from the bundle, and one named only in flDefMask
  // becomes CLR_DEFAULT; when a bit is in both masks the bundle wins. With flAttrMask 1 and
  // flDefMask 2, the colour is pl[0] and the background CLR_DEFAULT.
  LONG lColor = (flAttrMask & 1) ? pl[0] : CLR_DEFAULT;
  LONG lBack = (flAttrMask & 2) ? pl[1] : CLR_DEFAULT;
  // Both colours are checked before either is stored, so a failing call changes nothing.
  if (((flAttrMask & 1) && !valid_color(*ps, lColor)) || ((flAttrMask & 2) && !valid_color(*ps, lBack))) {
    fail(PMERR_INVALID_PARAMETER, "GpiSetAttrs: not a colour index");
    return FALSE;
  }
  bool fColor = (flAttrMask | flDefMask) & 1, fBack = (flAttrMask | flDefMask) & 2;
  // Image colours have fields of their own; the other primitives accepted here all share lColor
  // and lBackColor.
  if (lPrimType == PRIM_IMAGE) {
    if (fColor) ps->lImageColor = lColor;
    if (fBack) ps->lImageBackColor = lBack;
  } else {
    if (fColor) ps->lColor = lColor;
    if (fBack) ps->lBackColor = lBack;
  }
  return TRUE;
}

BOOL GpiMove(HPS hps, PPOINTL pptlPoint) {
  auto ps = ps_or_fail(hps, "GpiMove");
  if (!ps || !pptlPoint) return FALSE;
  ps->ptlCurrent = *pptlPoint;
  return TRUE;
}

LONG GpiLine(HPS hps, PPOINTL pptlEndPoint) {
  std::shared_ptr<PresentationSpace> ps;
  ULONG value;
  Bitmap* bm = draw_target(hps, "GpiLine", &ps, &value);
  if (!bm || !pptlEndPoint) return GPI_ERROR;
  draw_line(*ps, *bm, ps->ptlCurrent, *pptlEndPoint, value);
  // The end point becomes the current position, so successive calls draw a connected line. It
  // moves only after a successful draw.
  ps->ptlCurrent = *pptlEndPoint;
  touch_target(*ps);
  return GPI_OK;
}

// The current position is one corner and pptlPoint the opposite one, in any order. Unlike GpiLine,
// this leaves the current position where it was.
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG, LONG) {
  std::shared_ptr<PresentationSpace> ps;
  ULONG value;
  Bitmap* bm = draw_target(hps, "GpiBox", &ps, &value);
  if (!bm || !pptlPoint) return GPI_ERROR;
  if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL) {
    fail(PMERR_INVALID_PARAMETER, "GpiBox: bad control");
    return GPI_ERROR;
  }
  LONG x1 = std::min(ps->ptlCurrent.x, pptlPoint->x), x2 = std::max(ps->ptlCurrent.x, pptlPoint->x);
  LONG y1 = std::min(ps->ptlCurrent.y, pptlPoint->y), y2 = std::max(ps->ptlCurrent.y, pptlPoint->y);
  // Turns an included edge into the excluded one fill_rect takes, without overflowing at the
  // largest LONG. A box from (2,3) to (5,7) fills 2 to 6 by 3 to 8, which is 4 by 5 pels.
  auto incl = [](LONG v) { return v == 0x7FFFFFFF ? v : v + 1; };
  // The two tests are on bits, so DRO_OUTLINEFILL passes both and the outline is drawn after the
  // fill.
  if (lControl & DRO_FILL) fill_rect(*ps, *bm, x1, y1, incl(x2), incl(y2), value);
  if (lControl & DRO_OUTLINE) {
    draw_line(*ps, *bm, {x1, y1}, {x2, y1}, value);
    draw_line(*ps, *bm, {x1, y2}, {x2, y2}, value);
    // The upright sides are rectangles one pel wide. They cover the corners a second time, with
    // the same value.
    fill_rect(*ps, *bm, x1, y1, incl(x1), incl(y2), value);
    fill_rect(*ps, *bm, x2, y1, incl(x2), incl(y2), value);
  }
  touch_target(*ps);
  return GPI_OK;
}

LONG GpiSetPel(HPS hps, PPOINTL pptlPoint) {
  std::shared_ptr<PresentationSpace> ps;
  ULONG value;
  Bitmap* bm = draw_target(hps, "GpiSetPel", &ps, &value);
  if (!bm || !pptlPoint) return GPI_ERROR;
  // A pel that is not visible is skipped and the call still succeeds.
  if (pel_visible(*ps, *bm, pptlPoint->x, pptlPoint->y))
    put_pel(*bm, bm->row(ULONG(pptlPoint->y)), ULONG(pptlPoint->x), value);
  touch_target(*ps);
  return GPI_OK;
}

// The logical colour index (0 to 15) nearest to the pel's colour.
LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint) {
  auto ps = ps_or_fail(hps, "GpiQueryPel");
  if (!ps || !pptlPoint) return CLR_ERROR;
  Bitmap* bm = target_of(*ps);
  // Only the bitmap's bounds count here; the clip region does not hide a pel from being read.
  if (!bm || pptlPoint->x < 0 || pptlPoint->y < 0 || pptlPoint->x >= LONG(bm->cx) || pptlPoint->y >= LONG(bm->cy)) {
    fail(PMERR_INVALID_PARAMETER, "GpiQueryPel: the point is outside the bitmap");
    return CLR_ERROR;
  }
  ULONG rgb = pel_rgb(bm->row(ULONG(pptlPoint->y)), ULONG(pptlPoint->x), bm->cBitCount, bm->colors);
  // Built once, on the first call. The 4-bit table holds the logical colours in index order, so
  // the entry found is itself the logical index: a pel of 0xF00000 is nearest to entry 2,
  // 0xFF0000.
  static const ColorMatcher logical(default_table(4));
  return logical.nearest(rgb);
}

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
  auto ps = ps_or_fail(hps, "WinFillRect");
  if (!ps || !prcl) return FALSE;
  Bitmap* bm = target_of(*ps);
  ULONG value;
  if (!bm) {
    fail(PMERR_INVALID_HBITMAP, "WinFillRect: no bitmap to draw into");
    return FALSE;
  }
  // The colour comes from the argument; the space's own lColor is neither used nor changed.
  if (!color_pel(*ps, *bm, lColor, true, &value)) {
    fail(PMERR_INVALID_PARAMETER, "WinFillRect: not a colour index");
    return FALSE;
  }
  fill_rect(*ps, *bm, prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop, value);
  touch_target(*ps);
  return TRUE;
}

BOOL GpiErase(HPS hps) {
  auto ps = ps_or_fail(hps, "GpiErase");
  if (!ps) return FALSE;
  Bitmap* bm = target_of(*ps);
  // A space with no bitmap has nothing to erase, which counts as success, unlike in WinFillRect.
  if (!bm) return TRUE;
  // Preset because the result of color_pel is not tested; should it fail without writing a value,
  // the erase uses pel value 0.
  ULONG value = 0;
  color_pel(*ps, *bm, CLR_BACKGROUND, true, &value);
  fill_rect(*ps, *bm, 0, 0, LONG(bm->cx), LONG(bm->cy), value);
  touch_target(*ps);
  return TRUE;
}

LONG GpiQueryRGBColor(HPS hps, ULONG, LONG lColorIndex) {
  auto ps = ps_or_fail(hps, "GpiQueryRGBColor");
  if (!ps) return GPI_ALTERROR;
  ULONG rgb;
  // Needs no target bitmap, and the answer is not reduced to the colours some bitmap can show.
  if (!color_rgb(*ps, lColorIndex, false, &rgb)) {
    fail(PMERR_INVALID_PARAMETER, "GpiQueryRGBColor: not a colour index");
    return GPI_ALTERROR;
  }
  return LONG(rgb);
}

HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles) {
  if (!ps_or_fail(hps, "GpiCreateRegion")) return HRGN_ERROR;
  if (lCount < 0 || (lCount > 0 && !arclRectangles)) {
    fail(PMERR_INVALID_PARAMETER, "GpiCreateRegion: bad rectangles");
    return HRGN_ERROR;
  }
  // Empty or inverted rectangles are left out, and the rest are kept as given, overlaps included.
  // The space is only checked; the region is not tied to it.
  auto rgn = std::make_shared<Region>();
  for (LONG i = 0; i < lCount; ++i)
    if (arclRectangles[i].xLeft < arclRectangles[i].xRight && arclRectangles[i].yBottom < arclRectangles[i].yTop)
      rgn->rects.push_back(arclRectangles[i]);
  return regions().add(std::move(rgn));
}

BOOL GpiDestroyRegion(HPS, HRGN hrgn) {
  // Spaces that clip with this region hold their own copy of its rectangles, so their clipping
  // goes on.
  if (!regions().remove(hrgn)) {
    fail(PMERR_INVALID_REGION, "GpiDestroyRegion: not a region");
    return FALSE;
  }
  return TRUE;
}

// The clip region takes a copy of the region's rectangles.
LONG GpiSetClipRegion(HPS hps, HRGN hrgn, PHRGN phrgnOld) {
  auto ps = ps_or_fail(hps, "GpiSetClipRegion");
  if (!ps) return RGN_ERROR;
  if (hrgn == NULLHANDLE) {
    if (phrgnOld) *phrgnOld = ps->hrgnClip;
    ps->fClip = false;
    ps->hrgnClip = NULLHANDLE;
    ps->clip.rects.clear();
    return RGN_RECT;
  }
  auto rgn = regions().get(hrgn);
  if (!rgn) {
    fail(PMERR_INVALID_REGION, "GpiSetClipRegion: not a region");
    return RGN_ERROR;
  }
  // Written only once hrgn has proved valid, so a failed call leaves *phrgnOld alone.
  if (phrgnOld) *phrgnOld = ps->hrgnClip;
  // fClip is what tells a space without a clip region from one whose region is empty, since both
  // have no rectangles.
  ps->fClip = true;
  ps->hrgnClip = hrgn;
  ps->clip = *rgn;
  if (rgn->rects.empty()) return RGN_NULL;
  // Goes by the number of rectangles stored, not by their shape: two that join into one larger
  // rectangle still give RGN_COMPLEX.
  return rgn->rects.size() == 1 ? RGN_RECT : RGN_COMPLEX;
}
