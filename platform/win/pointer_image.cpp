// The picture of a pointer for a view: its file (an OS/2 pointer or icon,
// mono or colour, alone or first in a bitmap array) as 32-bit pels.  The lower
// half of the mask is the exclusive-or mask, the upper half the and mask: and
// 1 with exclusive-or 0 shows the screen (transparent), and 1 with exclusive-or
// 1 inverts it (shown black), and 0 shows the colour picture, or without one
// the exclusive-or bit as white or black.
#include <algorithm>
#include <vector>

#include "pmvx/view.h"
#include "pmvx/win.h"

namespace {

// Little-endian readers bounded by the data's end.
struct Reader {
  const BYTE* pb;
  ULONG cb;
  bool ok = true;
  ULONG u16(ULONG off) {
    if (off + 2 > cb || off + 2 < off) return ok = false, 0;
    return ULONG(pb[off]) | ULONG(pb[off + 1]) << 8;
  }
  ULONG u32(ULONG off) { return u16(off) | u16(off + 2) << 16; }
};

struct BitmapPart {
  ULONG offBits = 0, cx = 0, cy = 0, bits = 0, offColors = 0, cbColor = 0;
  LONG xHot = 0, yHot = 0;
};

// One file header (14 bytes) and its info header, at off.
bool read_part(Reader& r, ULONG off, BitmapPart* p) {
  p->xHot = LONG(r.u16(off + 6));
  p->yHot = LONG(r.u16(off + 8));
  p->offBits = r.u32(off + 10);
  ULONG cbFix = r.u32(off + 14);
  if (cbFix == 12) {
    p->cx = r.u16(off + 18);
    p->cy = r.u16(off + 20);
    p->bits = r.u16(off + 24);
    p->cbColor = 3;
  } else if (cbFix >= 16 && cbFix <= 64) {
    p->cx = r.u32(off + 18);
    p->cy = r.u32(off + 22);
    p->bits = r.u16(off + 28);
    p->cbColor = 4;
  } else {
    return false;
  }
  p->offColors = off + 14 + cbFix;
  return r.ok && p->cx && p->cy && p->cx <= 256 && p->cy <= 512 &&
         (p->bits == 1 || p->bits == 4 || p->bits == 8 || p->bits == 24);
}

// Pel (x, y) of a bitmap part, y counted from the bottom row.
ULONG pel_index(Reader& r, const BitmapPart& p, ULONG x, ULONG y) {
  ULONG stride = (p.cx * p.bits + 31) / 32 * 4;
  ULONG off = p.offBits + y * stride + x * p.bits / 8;
  if (off >= r.cb) return r.ok = false, 0;
  BYTE b = r.pb[off];
  if (p.bits == 1) return (b >> (7 - x % 8)) & 1;
  if (p.bits == 4) return (x % 2) ? (b & 15) : (b >> 4);
  return b;
}

ULONG opaque(BYTE r, BYTE g, BYTE b) { return 0xFF000000u | ULONG(r) << 16 | ULONG(g) << 8 | b; }

ULONG color_at(Reader& r, const BitmapPart& p, ULONG x, ULONG y) {
  if (p.bits == 24) {
    ULONG stride = (p.cx * 24 + 31) / 32 * 4, off = p.offBits + y * stride + x * 3;
    if (off + 3 > r.cb) return r.ok = false, 0;
    return opaque(r.pb[off + 2], r.pb[off + 1], r.pb[off]);
  }
  ULONG i = pel_index(r, p, x, y), off = p.offColors + i * p.cbColor;
  if (off + 3 > r.cb) return r.ok = false, 0;
  return opaque(r.pb[off + 2], r.pb[off + 1], r.pb[off]);
}

// The picture of a pointer file, top row first; false when it is none.
bool decode(const BYTE* pb, ULONG cb, ULONG* pcx, ULONG* pcy, std::vector<ULONG>* pels, LONG* pxHot, LONG* pyHot) {
  Reader r{pb, cb};
  ULONG off = 0;
  if (r.u16(0) == 0x4142) off = 14;  // "BA": the first image of the array
  ULONG kind = r.u16(off);
  BitmapPart mask;
  if (!r.ok || (kind != 0x5450 && kind != 0x4349 && kind != 0x5043 && kind != 0x4943) || !read_part(r, off, &mask))
    return false;
  if (mask.bits != 1 || mask.cy < 2) return false;
  ULONG cy = mask.cy / 2;
  // Colour pointers and icons ("CP", "CI") carry the picture after the mask.
  BitmapPart color;
  bool has_color = (kind == 0x5043 || kind == 0x4943) &&
                   read_part(r, off + 14 + (r.u32(off + 14) == 12 ? 12 + 6 : r.u32(off + 14) + 8), &color) &&
                   color.cx == mask.cx && color.cy == cy;
  pels->assign(size_t(mask.cx) * cy, 0);
  for (ULONG y = 0; y < cy && r.ok; ++y) {
    for (ULONG x = 0; x < mask.cx; ++x) {
      ULONG bx = pel_index(r, mask, x, y), ba = pel_index(r, mask, x, y + cy);
      ULONG c;
      if (ba && !bx)
        c = 0;  // the screen
      else if (ba && bx)
        c = opaque(0, 0, 0);  // inverted screen: shown black
      else if (has_color)
        c = color_at(r, color, x, y);
      else
        c = bx ? opaque(255, 255, 255) : opaque(0, 0, 0);
      (*pels)[size_t(cy - 1 - y) * mask.cx + x] = c;
    }
  }
  if (!r.ok) return false;
  *pcx = mask.cx;
  *pcy = cy;
  *pxHot = std::clamp<LONG>(mask.xHot, 0, LONG(mask.cx) - 1);
  *pyHot = std::clamp<LONG>(LONG(cy) - 1 - mask.yHot, 0, LONG(cy) - 1);
  return true;
}

}  // namespace

BOOL PmvxViewQueryPointerImage(HPOINTER hptr, PULONG pcx, PULONG pcy, PULONG pulPels, ULONG cPels, PLONG pxHot,
                               PLONG pyHot) {
  ULONG id = 0, cb = 0;
  const BYTE* pb = nullptr;
  if (!hptr || !PmvxQueryPointerData(hptr, &id, &pb, &cb) || !pb || !cb) return FALSE;
  ULONG cx = 0, cy = 0;
  LONG xHot = 0, yHot = 0;
  std::vector<ULONG> pels;
  if (!decode(pb, cb, &cx, &cy, &pels, &xHot, &yHot)) return FALSE;
  if (pcx) *pcx = cx;
  if (pcy) *pcy = cy;
  if (pxHot) *pxHot = xHot;
  if (pyHot) *pyHot = yHot;
  if (pulPels) std::copy_n(pels.begin(), std::min<size_t>(cPels, pels.size()), pulPels);
  return TRUE;
}
