// Bit-block transfer between presentation spaces: copy, stretch and compress
// between any two of the formats 1, 4, 8 and 24 bits.
//
// Rectangles are in device pels, lower left included and upper right
// excluded.  Each target pel takes the source pel its position maps to, so a
// compressed image drops the rows and columns that fall between samples
// (BBO_IGNORE) and the cost follows the target's size, not the source's.
// Colours go through the source's colour table into the nearest entry of the
// target's; a 1-bit source instead takes the target's image colours, the
// foreground for 1 bits and the background for 0 bits.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gpi/raster.h"

using namespace gpi;

namespace {

struct BlitRects {
  LONG tx1, ty1, tx2, ty2;  // target
  LONG sx1, sy1, sx2, sy2;  // source
};

// Pel values in the target for every index of an indexed source.
bool index_lut(const PresentationSpace& target, const Bitmap& dst, const Bitmap& src, LONG lRop,
               std::vector<ULONG>* plut) {
  ULONG n = 1u << src.cBitCount;
  plut->assign(n, 0);
  if (src.cBitCount == 1) {
    ULONG fore, back;
    if (!color_pel(target, dst, target.lImageColor, false, &fore) ||
        !color_pel(target, dst, target.lImageBackColor, true, &back)) {
      fail(PMERR_INVALID_PARAMETER, "GpiBitBlt: the image colours name no colour");
      return false;
    }
    (*plut)[0] = back;
    (*plut)[1] = fore;
  } else {
    for (ULONG i = 0; i < n; ++i) (*plut)[i] = pel_value(dst, i < src.colors.size() ? src.colors[i] : 0);
  }
  if (lRop == ROP_NOTSRCCOPY) {
    ULONG mask = dst.cBitCount == 24 ? 0xFFFFFF : (1u << dst.cBitCount) - 1;
    for (ULONG& v : *plut) v ^= mask;
  }
  return true;
}

// Copies the mapped source pels into one visible span of a target row.
void blit_span(Bitmap& dst, BYTE* drow, const Bitmap& src, const BYTE* srow, const Span& s,
               const std::vector<LONG>& xmap, LONG tx1, const std::vector<ULONG>& lut, bool fInvert) {
  if (src.cBitCount != 24) {
    if (dst.cBitCount == 8) {
      for (LONG x = s.x1; x < s.x2; ++x) {
        LONG sx = xmap[size_t(x - tx1)];
        if (sx >= 0) drow[x] = BYTE(lut[get_index(srow, ULONG(sx), src.cBitCount)]);
      }
    } else {
      for (LONG x = s.x1; x < s.x2; ++x) {
        LONG sx = xmap[size_t(x - tx1)];
        if (sx >= 0) put_pel(dst, drow, ULONG(x), lut[get_index(srow, ULONG(sx), src.cBitCount)]);
      }
    }
    return;
  }
  ULONG mask = fInvert ? 0xFFFFFF : 0;
  if (dst.cBitCount == 24) {
    for (LONG x = s.x1; x < s.x2; ++x) {
      LONG sx = xmap[size_t(x - tx1)];
      if (sx < 0) continue;
      const BYTE* p = srow + size_t(sx) * 3;
      BYTE* q = drow + size_t(x) * 3;
      q[0] = BYTE(p[0] ^ mask);
      q[1] = BYTE(p[1] ^ mask);
      q[2] = BYTE(p[2] ^ mask);
    }
    return;
  }
  const ColorMatcher& m = dst.matcher();
  for (LONG x = s.x1; x < s.x2; ++x) {
    LONG sx = xmap[size_t(x - tx1)];
    if (sx >= 0) put_index(drow, ULONG(x), dst.cBitCount, m.nearest(get_rgb24(srow, ULONG(sx)) ^ mask));
  }
}

// Source coordinate of each target coordinate in [v1, v2), a visible part of
// the target range [t1, t2), or -1 where it falls outside the source bitmap.
std::vector<LONG> axis_map(LONG t1, LONG t2, LONG v1, LONG v2, LONG s1, LONG s2, ULONG cSource) {
  std::vector<LONG> map(size_t(v2 - v1));
  int64_t tw = int64_t(t2) - t1, sw = int64_t(s2) - s1;
  for (LONG v = v1; v < v2; ++v) {
    int64_t s = s1 + (int64_t(v) - t1) * sw / tw;
    map[size_t(v - v1)] = (s >= 0 && s < int64_t(cSource)) ? LONG(s) : -1;
  }
  return map;
}

bool read_rects(LONG lCount, PPOINTL aptl, BlitRects* pr) {
  if (!aptl || lCount < 3 || lCount > 4) return false;
  pr->tx1 = aptl[0].x;
  pr->ty1 = aptl[0].y;
  pr->tx2 = aptl[1].x;
  pr->ty2 = aptl[1].y;
  pr->sx1 = aptl[2].x;
  pr->sy1 = aptl[2].y;
  if (lCount == 4) {
    pr->sx2 = aptl[3].x;
    pr->sy2 = aptl[3].y;
  } else {
    pr->sx2 = pr->sx1 + (pr->tx2 - pr->tx1);
    pr->sy2 = pr->sy1 + (pr->ty2 - pr->ty1);
  }
  return true;
}

LONG fill_rop(PresentationSpace& ps, LONG lCount, PPOINTL aptl, LONG lRop) {
  Bitmap* dst = target_of(ps);
  if (!dst || !aptl || lCount < 2) {
    fail(PMERR_INVALID_PARAMETER, "GpiBitBlt: no target rectangle or bitmap");
    return GPI_ERROR;
  }
  ULONG value = 0;
  color_pel(ps, *dst, lRop == ROP_ONE ? CLR_TRUE : CLR_FALSE, false, &value);
  fill_rect(ps, *dst, aptl[0].x, aptl[0].y, aptl[1].x, aptl[1].y, value);
  touch_target(ps);
  return GPI_OK;
}

}  // namespace

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG) {
  auto target = ps_or_fail(hpsTarget, "GpiBitBlt");
  if (!target) return GPI_ERROR;
  if (lRop == ROP_ZERO || lRop == ROP_ONE) return fill_rop(*target, lCount, aptlPoints, lRop);
  if (lRop != ROP_SRCCOPY && lRop != ROP_NOTSRCCOPY) {
    fail(PMERR_INVALID_PARAMETER, "GpiBitBlt: only source copies and fills are done");
    return GPI_ERROR;
  }
  auto source = ps_or_fail(hpsSource, "GpiBitBlt");
  if (!source) return GPI_ERROR;
  BlitRects r;
  if (!read_rects(lCount, aptlPoints, &r)) {
    fail(PMERR_INVALID_PARAMETER, "GpiBitBlt: 3 or 4 points are needed");
    return GPI_ERROR;
  }
  Bitmap* dst = target_of(*target);
  Bitmap* src = target_of(*source);
  if (!dst || !src) {
    fail(PMERR_INVALID_HBITMAP, "GpiBitBlt: a presentation space has no bitmap");
    return GPI_ERROR;
  }
  auto dc = dcs().get(target->hdc);
  if (dc && !(dc->flSourceBits & (1u << src->cBitCount))) {
    fail(PMERR_INCOMPATIBLE_BITMAP, "GpiBitBlt: the target device does not take the source's format");
    return GPI_ERROR;
  }
  if (r.tx2 <= r.tx1 || r.ty2 <= r.ty1 || r.sx2 <= r.sx1 || r.sy2 <= r.sy1) return GPI_OK;

  // A blit within one bitmap reads from a copy, so overlapping rectangles work.
  std::shared_ptr<Bitmap> copy;
  if (src == dst) {
    copy = make_bitmap(src->cx, src->cy, src->cBitCount, "GpiBitBlt");
    if (!copy) return GPI_ERROR;
    std::memcpy(copy->pbBits, src->pbBits, size_t(src->cbRow) * src->cy);
    copy->colors = src->colors;
    src = copy.get();
  }
  std::vector<ULONG> lut;
  if (src->cBitCount != 24 && !index_lut(*target, *dst, *src, lRop, &lut)) return GPI_ERROR;

  // Only the part of the target inside the bitmap is mapped.
  LONG vx1 = std::max<LONG>(r.tx1, 0), vx2 = std::min<LONG>(r.tx2, LONG(dst->cx));
  LONG vy1 = std::max<LONG>(r.ty1, 0), vy2 = std::min<LONG>(r.ty2, LONG(dst->cy));
  if (vx1 >= vx2 || vy1 >= vy2) return GPI_OK;
  std::vector<LONG> xmap = axis_map(r.tx1, r.tx2, vx1, vx2, r.sx1, r.sx2, src->cx);
  std::vector<Span> spans;
  int64_t th = int64_t(r.ty2) - r.ty1, sh = int64_t(r.sy2) - r.sy1;
  for (LONG y = vy1; y < vy2; ++y) {
    int64_t sy = r.sy1 + (int64_t(y) - r.ty1) * sh / th;
    if (sy < 0 || sy >= int64_t(src->cy)) continue;
    visible_spans(*target, *dst, y, vx1, vx2, &spans);
    for (const Span& s : spans)
      blit_span(*dst, dst->row(ULONG(y)), *src, src->row(ULONG(sy)), s, xmap, vx1, lut, lRop == ROP_NOTSRCCOPY);
  }
  touch_target(*target);
  return GPI_OK;
}
