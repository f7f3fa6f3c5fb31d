/*
 * Builds and releases the drawing targets of the tests and turns packed bitmap bits into plain
 * colour numbers. A target is made in the order device context, presentation space, bitmap, and
 * taken down in reverse. Results are read by querying 24-bit rows through a BitsInfo, whatever the
 * bitmap's own format.
 */
#include "gpi_fixture.h"

#include <cstdio>
#include <cstring>

MemBitmap::MemBitmap(ULONG cxNew, ULONG cyNew, USHORT bitsNew) : cx(cxNew), cy(cyNew), bits(bitsNew) {
  hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizel = {LONG(cx), LONG(cy)};
  hps = GpiCreatePS(0, hdc, &sizel, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = sizeof bmih;
  bmih.cx = cx;
  bmih.cy = cy;
  bmih.cPlanes = 1;
  bmih.cBitCount = bits;
  hbm = GpiCreateBitmap(hps, &bmih, 0, nullptr, nullptr);
  // If the bitmap cannot be set it is deleted at once and hbm cleared, so ok() is false and the
  // destructor does not free it twice.
  if (hbm && GpiSetBitmap(hps, hbm) == HBM_ERROR) {
    GpiDeleteBitmap(hbm);
    hbm = NULLHANDLE;
  }
}

MemBitmap::~MemBitmap() {
  if (hbm) {
    // A bitmap still set in a device context cannot be deleted, so it is taken out first.
    GpiSetBitmap(hps, NULLHANDLE);
    GpiDeleteBitmap(hbm);
  }
  if (hps) {
    GpiAssociate(hps, NULLHANDLE);
    GpiDestroyPS(hps);
  }
  if (hdc) DevCloseDC(hdc);
}

// The vector starts zeroed, so fields not set here are 0 and the colour table is black. Indexes
// for set_color and color must stay below 256.
BitsInfo::BitsInfo(ULONG cx, ULONG cy, USHORT bits, ULONG ulCompression)
    : bytes(sizeof(BITMAPINFO2) + 256 * sizeof(RGB2)) {
  PBITMAPINFO2 p = get();
  p->cbFix = 64;
  p->cx = cx;
  p->cy = cy;
  p->cPlanes = 1;
  p->cBitCount = bits;
  p->ulCompression = ulCompression;
}

void BitsInfo::set_color(ULONG i, ULONG rgb) {
  RGB2& c = get()->argbColor[i];
  c.bRed = BYTE(rgb >> 16);
  c.bGreen = BYTE(rgb >> 8);
  c.bBlue = BYTE(rgb);
  c.fcOptions = 0;
}

ULONG BitsInfo::color(ULONG i) {
  RGB2& c = get()->argbColor[i];
  return (ULONG(c.bRed) << 16) | (ULONG(c.bGreen) << 8) | c.bBlue;
}

std::vector<ULONG> read_rgb(HPS hps, ULONG cx, ULONG cy) {
  BitsInfo bi(cx, cy, 24);
  std::vector<BYTE> bits(row_len(cx, 24) * cy);
  std::vector<ULONG> out;
  if (GpiQueryBitmapBits(hps, 0, LONG(cy), bits.data(), bi.get()) != LONG(cy)) return out;
  out.resize(size_t(cx) * cy);
  for (ULONG y = 0; y < cy; ++y)
    for (ULONG x = 0; x < cx; ++x) out[y * cx + x] = pel_of(bits.data() + y * row_len(cx, 24), x, 24);
  return out;
}

std::string hex_at(HPS hps, LONG x, LONG y) {
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = sizeof bmih;
  // Swapping the bitmap out and back is how its handle is learned.
  HBITMAP hbm = GpiSetBitmap(hps, NULLHANDLE);
  GpiSetBitmap(hps, hbm);
  if (!GpiQueryBitmapInfoHeader(hbm, &bmih)) return "no bitmap";
  BitsInfo bi(bmih.cx, 1, 24);
  std::vector<BYTE> row(row_len(bmih.cx, 24));
  if (GpiQueryBitmapBits(hps, y, 1, row.data(), bi.get()) != 1) return "no row";
  char sz[8];
  std::snprintf(sz, sizeof sz, "%06X", unsigned(pel_of(row.data(), ULONG(x), 24)));
  return sz;
}
