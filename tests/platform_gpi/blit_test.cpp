// Bit-block transfers between every pair of formats, stretching and
// compressing, the image colours of 1-bit sources, and targets that refuse a
// source's format.
#include <gtest/gtest.h>

#include <vector>

#include "gpi_fixture.h"

namespace {

const USHORT kFormats[] = {1, 4, 8, 24};

// Sets every pel of bm from f(x, y) given as 0xRRGGBB through 24-bit bits.
template <class F>
void paint(MemBitmap& bm, F f) {
  BitsInfo bi(bm.cx, bm.cy, 24);
  std::vector<BYTE> rows(row_len(bm.cx, 24) * bm.cy);
  for (ULONG y = 0; y < bm.cy; ++y)
    for (ULONG x = 0; x < bm.cx; ++x) set_pel_of(rows.data() + y * row_len(bm.cx, 24), x, 24, f(x, y));
  ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, LONG(bm.cy), rows.data(), bi.get()), LONG(bm.cy));
}

LONG blit(MemBitmap& dst, MemBitmap& src, RECTL t, RECTL s) {
  POINTL aptl[4] = {{t.xLeft, t.yBottom}, {t.xRight, t.yTop}, {s.xLeft, s.yBottom}, {s.xRight, s.yTop}};
  return GpiBitBlt(dst.hps, src.hps, 4, aptl, ROP_SRCCOPY, BBO_IGNORE);
}

TEST(GpiBitBlt, CopiesBetweenEveryPairOfFormats) {
  for (USHORT from : kFormats)
    for (USHORT to : kFormats) {
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      MemBitmap src(9, 5, from), dst(9, 5, to);
      // The logical colours that every format holds (1 bit: black, white).
      const ULONG kColors[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x008000, 0x000080, 0xCCCCCC, 0x808080};
      ULONG cColors = (from == 1 || to == 1) ? 2 : 7;
      paint(src, [&](ULONG x, ULONG y) { return kColors[(x + y) % cColors]; });
      if (from == 1) {
        IMAGEBUNDLE ib{CLR_WHITE, CLR_BLACK, 0, 0};
        ASSERT_TRUE(GpiSetAttrs(dst.hps, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib));
      }
      ASSERT_EQ(blit(dst, src, {0, 0, 9, 5}, {0, 0, 9, 5}), GPI_OK);
      auto rgb = read_rgb(dst.hps, 9, 5);
      for (ULONG y = 0; y < 5; ++y)
        for (ULONG x = 0; x < 9; ++x) ASSERT_EQ(rgb[y * 9 + x], kColors[(x + y) % cColors]) << x << "," << y;
    }
}

struct ScaleCase {
  ULONG cxSrc, cySrc, cxDst, cyDst;
};

// Target pel i takes source pel i * source size / target size: compressing
// keeps every n-th row and column, stretching repeats them.
TEST(GpiBitBlt, StretchAndCompressSampleRowsAndColumns) {
  const ScaleCase cases[] = {{40, 30, 10, 10}, {10, 10, 40, 25}, {7, 3, 3, 7}, {100, 1, 3, 1}};
  for (const ScaleCase& c : cases)
    for (USHORT bits : {USHORT(8), USHORT(24)}) {
      SCOPED_TRACE(std::to_string(c.cxSrc) + "x" + std::to_string(c.cySrc) + " -> " + std::to_string(c.cxDst) +
                   "x" + std::to_string(c.cyDst) + " in " + std::to_string(bits));
      MemBitmap src(c.cxSrc, c.cySrc, 24), dst(c.cxDst, c.cyDst, bits);
      // Colours in the 8-bit default table's cube: 51 steps.
      auto color = [](ULONG x, ULONG y) { return ((x % 6) * 51u << 16) | ((y % 6) * 51u << 8); };
      paint(src, color);
      ASSERT_EQ(blit(dst, src, {0, 0, LONG(c.cxDst), LONG(c.cyDst)}, {0, 0, LONG(c.cxSrc), LONG(c.cySrc)}), GPI_OK);
      auto rgb = read_rgb(dst.hps, c.cxDst, c.cyDst);
      for (ULONG y = 0; y < c.cyDst; ++y)
        for (ULONG x = 0; x < c.cxDst; ++x)
          ASSERT_EQ(rgb[y * c.cxDst + x], color(x * c.cxSrc / c.cxDst, y * c.cySrc / c.cyDst)) << x << "," << y;
    }
}

TEST(GpiBitBlt, TargetRectangleExcludesItsUpperRightAndRespectsOffsets) {
  MemBitmap src(4, 4, 24), dst(10, 10, 24);
  paint(src, [](ULONG, ULONG) { return 0xFF0000u; });
  ASSERT_TRUE(GpiErase(dst.hps));
  ASSERT_EQ(blit(dst, src, {3, 2, 7, 6}, {0, 0, 4, 4}), GPI_OK);
  auto rgb = read_rgb(dst.hps, 10, 10);
  for (ULONG y = 0; y < 10; ++y)
    for (ULONG x = 0; x < 10; ++x) {
      bool in = x >= 3 && x < 7 && y >= 2 && y < 6;
      ASSERT_EQ(rgb[y * 10 + x], in ? 0xFF0000u : 0xFFFFFFu) << x << "," << y;
    }
  // Partly outside the target: only the inside changes, nothing breaks.
  EXPECT_EQ(blit(dst, src, {-100000, -5, 2, 2}, {0, 0, 4, 4}), GPI_OK);
  EXPECT_EQ(blit(dst, src, {8, 8, 0x7FFFFFF0, 0x7FFFFFF0}, {0, 0, 4, 4}), GPI_OK);
}

TEST(GpiBitBlt, OneBitSourcesTakeTheTargetsImageColours) {
  for (USHORT to : kFormats) {
    SCOPED_TRACE(to);
    MemBitmap src(8, 1, 1), dst(8, 1, to);
    BitsInfo bi(8, 1, 1);
    bi.set_color(0, 0x00FF00);  // the source's own table is ignored
    bi.set_color(1, 0x0000FF);
    BYTE row[4] = {0xA5};
    ASSERT_EQ(GpiSetBitmapBits(src.hps, 0, 1, row, bi.get()), 1);
    IMAGEBUNDLE ib{CLR_WHITE, CLR_BLACK, 0, 0};
    ASSERT_TRUE(GpiSetAttrs(dst.hps, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib));
    ASSERT_EQ(blit(dst, src, {0, 0, 8, 1}, {0, 0, 8, 1}), GPI_OK);
    auto rgb = read_rgb(dst.hps, 8, 1);
    for (ULONG x = 0; x < 8; ++x) EXPECT_EQ(rgb[x], (0xA5 >> (7 - x)) & 1 ? 0xFFFFFFu : 0u) << x;
    // Exchanged image colours give the negative.
    ib = {CLR_BLACK, CLR_WHITE, 0, 0};
    ASSERT_TRUE(GpiSetAttrs(dst.hps, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib));
    ASSERT_EQ(blit(dst, src, {0, 0, 8, 1}, {0, 0, 8, 1}), GPI_OK);
    rgb = read_rgb(dst.hps, 8, 1);
    for (ULONG x = 0; x < 8; ++x) EXPECT_EQ(rgb[x], (0xA5 >> (7 - x)) & 1 ? 0u : 0xFFFFFFu) << x;
  }
}

TEST(GpiBitBlt, IntoAPaletteTargetEachColourTakesTheNearestEntry) {
  MemBitmap src(3, 1, 24), dst(3, 1, 4);
  const ULONG kIn[] = {0xF0F0F0, 0x7F0000, 0x0000F0};
  const ULONG kOut[] = {0xFFFFFF, 0x800000, 0x0000FF};
  paint(src, [&](ULONG x, ULONG) { return kIn[x]; });
  ASSERT_EQ(blit(dst, src, {0, 0, 3, 1}, {0, 0, 3, 1}), GPI_OK);
  auto rgb = read_rgb(dst.hps, 3, 1);
  for (ULONG x = 0; x < 3; ++x) EXPECT_EQ(rgb[x], kOut[x]) << x;
}

TEST(GpiBitBlt, OverlappingCopyWithinOneBitmap) {
  MemBitmap bm(6, 1, 8);
  paint(bm, [](ULONG x, ULONG) { return x < 3 ? 0xFF0000u : 0x0000FFu; });
  ASSERT_EQ(blit(bm, bm, {1, 0, 6, 1}, {0, 0, 5, 1}), GPI_OK);
  auto rgb = read_rgb(bm.hps, 6, 1);
  const ULONG kWant[] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
  for (ULONG x = 0; x < 6; ++x) EXPECT_EQ(rgb[x], kWant[x]) << x;
}

TEST(GpiBitBlt, FailsWhereTheTargetCannotTakeTheSource) {
  MemBitmap src(4, 4, 8), dst(4, 4, 8);
  ASSERT_TRUE(gpi_restrict_blit_sources(dst.hdc, 1u << 1));
  EXPECT_EQ(blit(dst, src, {0, 0, 4, 4}, {0, 0, 4, 4}), GPI_ERROR);
  EXPECT_EQ(ERRORIDSEV(WinGetLastError(0)), SEVERITY_ERROR);
  MemBitmap mono(4, 4, 1);
  EXPECT_EQ(blit(dst, mono, {0, 0, 4, 4}, {0, 0, 4, 4}), GPI_OK);
  // Without a bitmap there is nothing to copy.
  HBITMAP hbm = GpiSetBitmap(src.hps, NULLHANDLE);
  EXPECT_EQ(blit(mono, src, {0, 0, 4, 4}, {0, 0, 4, 4}), GPI_ERROR);
  GpiSetBitmap(src.hps, hbm);
}

}  // namespace

namespace {

// The browser's way with a two-colour image: a copy by blit with white and
// black image colours, then a negative by exchanging the copy's two table
// entries row by row.  The copy's bits must follow, so that the next blit
// (which looks at bits, not colours) shows the negative.
TEST(GpiBitBlt, NegativeOfABlittedTwoColourCopyChangesItsBits) {
  MemBitmap image(8, 2, 1), copy(8, 2, 1), shown(8, 2, 24);
  BitsInfo bi(8, 2, 1);
  bi.set_color(0, 0xFFFFFF);  // a file's table in the other order
  bi.set_color(1, 0x000000);
  BYTE rows[8] = {0xC3, 0, 0, 0, 0x0F, 0, 0, 0};
  ASSERT_EQ(GpiSetBitmapBits(image.hps, 0, 2, rows, bi.get()), 2);
  IMAGEBUNDLE ib{CLR_WHITE, CLR_BLACK, 0, 0};
  ASSERT_TRUE(GpiSetAttrs(copy.hps, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib));
  ASSERT_TRUE(GpiSetAttrs(shown.hps, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib));
  ASSERT_EQ(blit(copy, image, {0, 0, 8, 2}, {0, 0, 8, 2}), GPI_OK);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    for (LONG y = 0; y < 2; ++y) {
      BitsInfo q(8, 1, 1);
      BYTE row[4] = {};
      ASSERT_EQ(GpiQueryBitmapBits(copy.hps, y, 1, row, q.get()), 1);
      ULONG c0 = q.color(0);
      q.set_color(0, q.color(1));
      q.set_color(1, c0);
      ASSERT_EQ(GpiSetBitmapBits(copy.hps, y, 1, row, q.get()), 1);
    }
    ASSERT_EQ(blit(shown, copy, {0, 0, 8, 2}, {0, 0, 8, 2}), GPI_OK);
    auto rgb = read_rgb(shown.hps, 8, 2);
    for (ULONG y = 0; y < 2; ++y)
      for (ULONG x = 0; x < 8; ++x) {
        bool fOne = (rows[y * 4] >> (7 - x)) & 1;
        bool fWhite = pass == 0 ? !fOne : fOne;  // 1 bits are white before the negative
        ASSERT_EQ(rgb[y * 8 + x], fWhite ? 0xFFFFFFu : 0u) << x << "," << y;
      }
  }
}

}  // namespace
