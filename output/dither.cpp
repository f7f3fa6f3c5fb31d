// Print dithering: ordered dither (an 8 x 8 matrix), error diffusion (the
// Burkes filter) and a 50% threshold, into a bitmap of 1 bit per pel.
//
// The routines share one frame: both headers are checked, one source row is
// read, decided pel by pel and written as one target row, from the bottom
// row up.  The bits of light pels are set, and target rows go out with a
// table of black for 0 and white for 1, so the target's own colours show
// the light pels white (a table the other way round would make every print
// a negative, since the bitmap takes the table it is given).
#include "output/dither.h"

#include <cstdlib>
#include <cstring>

namespace {

// M[x mod 8][y mod 8]: x the column, y the scan line.
const BYTE abOrdered[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

enum DitherKind { DITHER_KIND_ORDERED, DITHER_KIND_DIFFUSION, DITHER_KIND_THRESHOLD };

// What one conversion holds: the two row buffers with their bitmap info
// blocks, and the error terms of error diffusion.
struct DitherWork {
  BITMAPINFOHEADER2 bmpSrc;
  BITMAPINFOHEADER2 bmpTarget;
  PBITMAPINFO2 pbmiSrc = nullptr;
  PBITMAPINFO2 pbmiTarget = nullptr;
  PBYTE pbSrcRow = nullptr;
  PBYTE pbTargetRow = nullptr;
  SHORT* psCurrent = nullptr;
  SHORT* psNext = nullptr;
  ~DitherWork() {
    free(pbmiSrc);
    free(pbmiTarget);
    free(pbSrcRow);
    free(pbTargetRow);
    free(psCurrent);
    free(psNext);
  }
};

ULONG src_colors(const BITMAPINFOHEADER2& bmp) { return bmp.cBitCount < 24 ? (1UL << bmp.cBitCount) : 0; }

PBITMAPINFO2 alloc_info(const BITMAPINFOHEADER2& bmp, ULONG cColors) {
  size_t cb = sizeof(BITMAPINFO2) + (cColors ? cColors - 1 : 0) * sizeof(RGB2);
  PBITMAPINFO2 pbmi = static_cast<PBITMAPINFO2>(calloc(1, cb));
  if (!pbmi) return nullptr;
  memcpy(pbmi, &bmp, sizeof bmp);
  pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
  return pbmi;
}

BOOL set_up(DitherWork* pw, HBITMAP hbmTarget, HBITMAP hbmSrc, BOOL fErrors) {
  memset(&pw->bmpSrc, 0, sizeof pw->bmpSrc);
  memset(&pw->bmpTarget, 0, sizeof pw->bmpTarget);
  pw->bmpSrc.cbFix = pw->bmpTarget.cbFix = BITMAPINFOHEADER2_SIZE;
  if (!GpiQueryBitmapInfoHeader(hbmSrc, &pw->bmpSrc) || !GpiQueryBitmapInfoHeader(hbmTarget, &pw->bmpTarget))
    return FALSE;
  if (pw->bmpTarget.cBitCount != 1 || pw->bmpTarget.cx != pw->bmpSrc.cx || pw->bmpTarget.cy != pw->bmpSrc.cy)
    return FALSE;
  ULONG cx = pw->bmpSrc.cx;
  size_t cbSrcRow = size_t((ULONG(pw->bmpSrc.cBitCount) * cx + 31) / 32) * pw->bmpSrc.cPlanes * 4;
  size_t cbTargetRow = size_t((cx + 31) / 32) * 4;
  pw->pbmiSrc = alloc_info(pw->bmpSrc, src_colors(pw->bmpSrc));
  pw->pbmiTarget = alloc_info(pw->bmpTarget, 2);
  pw->pbSrcRow = static_cast<PBYTE>(calloc(1, cbSrcRow ? cbSrcRow : 4));
  pw->pbTargetRow = static_cast<PBYTE>(calloc(1, cbTargetRow));
  if (!pw->pbmiSrc || !pw->pbmiTarget || !pw->pbSrcRow || !pw->pbTargetRow) return FALSE;
  if (fErrors) {
    pw->psCurrent = static_cast<SHORT*>(calloc(cx ? cx : 1, sizeof(SHORT)));
    pw->psNext = static_cast<SHORT*>(calloc(cx ? cx : 1, sizeof(SHORT)));
    if (!pw->psCurrent || !pw->psNext) return FALSE;
  }
  RGB2 white = {255, 255, 255, 0}, black = {0, 0, 0, 0};
  pw->pbmiTarget->argbColor[0] = black;
  pw->pbmiTarget->argbColor[1] = white;
  return TRUE;
}

// The grey level of pel x of the row just read.
ULONG pel_gray(const DitherWork& w, ULONG x) {
  const BYTE* pb = w.pbSrcRow;
  const RGB2* pColors = w.pbmiSrc->argbColor;
  switch (w.bmpSrc.cBitCount) {
    case 4: {
      BYTE b = pb[x / 2];
      const RGB2& c = pColors[(x % 2) ? (b & 0x0F) : (b >> 4)];
      return GrayLevel(c.bRed, c.bGreen, c.bBlue);
    }
    case 8: {
      const RGB2& c = pColors[pb[x]];
      return GrayLevel(c.bRed, c.bGreen, c.bBlue);
    }
    case 24:
      return GrayLevel(pb[x * 3 + 2], pb[x * 3 + 1], pb[x * 3]);
    default:
      return 0;
  }
}

inline void set_light(PBYTE pbRow, ULONG x) { pbRow[x / 8] |= BYTE(0x80 >> (x % 8)); }

// Error diffusion of one row; the next row's terms become this row's first.
void diffuse_row(DitherWork* pw) {
  ULONG cx = pw->bmpSrc.cx;
  SHORT* cur = pw->psCurrent;
  SHORT* next = pw->psNext;
  memcpy(cur, next, cx * sizeof(SHORT));
  memset(next, 0, cx * sizeof(SHORT));
  for (ULONG x = 0; x < cx; ++x) {
    LONG v = LONG(pel_gray(*pw, x)) + cur[x];
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    LONG e = v;
    if (v > 127) {
      set_light(pw->pbTargetRow, x);
      e = v - 255;
    }
    // Arithmetic shifts round a negative error down, as the filter wants.
    LONG e4 = e >> 2, e8 = e4 >> 1, e16 = e8 >> 1;
    next[x] = SHORT(next[x] + e4);
    if (x + 1 < cx) {
      cur[x + 1] = SHORT(cur[x + 1] + e4);
      next[x + 1] = SHORT(next[x + 1] + e8);
      if (x + 2 < cx) {
        cur[x + 2] = SHORT(cur[x + 2] + e8);
        next[x + 2] = SHORT(next[x + 2] + e16);
      }
    }
    if (x >= 1) next[x - 1] = SHORT(next[x - 1] + e8);
    if (x >= 2) next[x - 2] = SHORT(next[x - 2] + e16);
  }
}

void decide_row(DitherWork* pw, DitherKind kind, ULONG y) {
  ULONG cx = pw->bmpSrc.cx;
  if (kind == DITHER_KIND_DIFFUSION) {
    diffuse_row(pw);
    return;
  }
  for (ULONG x = 0; x < cx; ++x) {
    ULONG ulGray = pel_gray(*pw, x);
    BOOL fLight = kind == DITHER_KIND_THRESHOLD ? ulGray >= 128 : abOrdered[x % 8][y % 8] < ulGray / 4;
    if (fLight) set_light(pw->pbTargetRow, x);
  }
}

BOOL dither(HPS hpsTarget, HBITMAP hbmTarget, HPS hpsSrc, HBITMAP hbmSrc, DitherKind kind) {
  DitherWork w;
  if (!set_up(&w, hbmTarget, hbmSrc, kind == DITHER_KIND_DIFFUSION)) return FALSE;
  size_t cbTargetRow = size_t((w.bmpSrc.cx + 31) / 32) * 4;
  for (ULONG y = 0; y < w.bmpSrc.cy; ++y) {
    if (GpiQueryBitmapBits(hpsSrc, LONG(y), 1, w.pbSrcRow, w.pbmiSrc) != 1) return FALSE;
    if (w.bmpSrc.cBitCount == 1) {
      memcpy(w.pbTargetRow, w.pbSrcRow, cbTargetRow);
    } else {
      memset(w.pbTargetRow, 0, cbTargetRow);
      decide_row(&w, kind, y);
    }
    if (GpiSetBitmapBits(hpsTarget, LONG(y), 1, w.pbTargetRow, w.pbmiTarget) != 1) return FALSE;
  }
  return TRUE;
}

}  // namespace

ULONG GrayLevel(ULONG ulRed, ULONG ulGreen, ULONG ulBlue) { return (299 * ulRed + 587 * ulGreen + 114 * ulBlue) / 1000; }

BOOL DitherOrdered(HPS hpsTarget, HBITMAP hbmTarget, HPS hpsSrc, HBITMAP hbmSrc) {
  return dither(hpsTarget, hbmTarget, hpsSrc, hbmSrc, DITHER_KIND_ORDERED);
}

BOOL DitherErrorDiffusion(HPS hpsTarget, HBITMAP hbmTarget, HPS hpsSrc, HBITMAP hbmSrc) {
  return dither(hpsTarget, hbmTarget, hpsSrc, hbmSrc, DITHER_KIND_DIFFUSION);
}

BOOL DitherThreshold(HPS hpsTarget, HBITMAP hbmTarget, HPS hpsSrc, HBITMAP hbmSrc) {
  return dither(hpsTarget, hbmTarget, hpsSrc, hbmSrc, DITHER_KIND_THRESHOLD);
}
