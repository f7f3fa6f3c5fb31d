// Lines, boxes, pels, fills and clipping, pel exact on every format.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "gpi_fixture.h"

namespace {

// 1-bit bitmaps are left out because the colour tests expect grays and full colours back; the fill
// test covers that depth by its raw bits.
const USHORT kFormats[] = {4, 8, 24};

// The expected picture, kept in the layout read_rgb returns, bottom row first, so the two compare
// index by index.
struct Canvas {
  ULONG cx, cy;
  std::vector<ULONG> pels;
  Canvas(ULONG cxNew, ULONG cyNew, ULONG rgb) : cx(cxNew), cy(cyNew), pels(cxNew * cyNew, rgb) {}
  // Pels outside the canvas are dropped, the way a bitmap drops them, so an expected shape may
  // hang over the edge.
  void set(LONG x, LONG y, ULONG rgb) {
    if (x >= 0 && y >= 0 && ULONG(x) < cx && ULONG(y) < cy) pels[y * cx + x] = rgb;
  }
};

// The size check comes first because read_rgb returns an empty vector when its query fails; the
// ASSERT then leaves before the loop indexes have.
void expect_same(const std::vector<ULONG>& have, const Canvas& want) {
  ASSERT_EQ(have.size(), want.pels.size());
  for (ULONG y = 0; y < want.cy; ++y)
    for (ULONG x = 0; x < want.cx; ++x)
      ASSERT_EQ(have[y * want.cx + x], want.pels[y * want.cx + x]) << "pel " << x << "," << y;
}

// GpiMove sets the current position and GpiLine draws from there, so both calls belong together. A
// failing ASSERT leaves only this helper, and the calling test goes on.
void line(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2) {
  POINTL a = {x1, y1}, b = {x2, y2};
  ASSERT_TRUE(GpiMove(hps, &a));
  ASSERT_EQ(GpiLine(hps, &b), GPI_OK);
}

void pel(HPS hps, LONG x, LONG y) {
  POINTL p = {x, y};
  ASSERT_EQ(GpiSetPel(hps, &p), GPI_OK);
}

// The raised and sunken frames of a slide: lines of a bevel of a given width
// between two inclusive corners, drawn as the slide code draws them.
void bevel(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2, LONG w, LONG tl, LONG br, LONG corner) {
  // The left lines start one pel higher with each i and the top ones end one pel earlier, which
  // cuts both ends on a diagonal. For corners 1,0 and 35,27 with w = 2, x = 1 runs from y = 1 to
  // 27 and x = 2 from y = 2 to 27.
  GpiSetColor(hps, tl);
  for (LONG i = 0; i < w; ++i) line(hps, x1 + i, y1 + i + 1, x1 + i, y2);
  for (LONG i = 0; i < w; ++i) line(hps, x1 + w, y2 - i, x2 - i - 1, y2 - i);
  GpiSetColor(hps, br);
  for (LONG i = 0; i < w; ++i) line(hps, x1 + i + 1, y1 + i, x2, y1 + i);
  for (LONG i = 0; i < w; ++i) line(hps, x2 - i, y1 + w, x2 - i, y2 - i - 1);
  // The corner colour must come last. The diagonal pels, such as 1,0 and 2,1, were left open by
  // the lines, but x2,y1 and x1,y2 already hold br and tl and have to be overwritten.
  GpiSetColor(hps, corner);
  for (LONG i = 0; i < w; ++i) {
    pel(hps, x1 + i, y1 + i);
    pel(hps, x2 - i, y2 - i);
  }
  // Outside the loop, so these two pels are set even when w is 0.
  pel(hps, x2, y1);
  pel(hps, x1, y2);
}

// The same bevel worked out pel by pel from its description.
void bevel_expected(Canvas& c, LONG x1, LONG y1, LONG x2, LONG y2, LONG w, ULONG tl, ULONG br, ULONG corner) {
  // Each loop has the same inclusive bounds as its line in bevel, since GpiLine sets both end
  // pels. The two agree only while the frame is at least 2 * w wide and high between its corners:
  // with reversed bounds a loop sets nothing, but a line would still be drawn.
  for (LONG i = 0; i < w; ++i)
    for (LONG y = y1 + i + 1; y <= y2; ++y) c.set(x1 + i, y, tl);
  for (LONG i = 0; i < w; ++i)
    for (LONG x = x1 + w; x <= x2 - i - 1; ++x) c.set(x, y2 - i, tl);
  for (LONG i = 0; i < w; ++i)
    for (LONG x = x1 + i + 1; x <= x2; ++x) c.set(x, y1 + i, br);
  for (LONG i = 0; i < w; ++i)
    for (LONG y = y1 + w; y <= y2 - i - 1; ++y) c.set(x2 - i, y, br);
  for (LONG i = 0; i < w; ++i) {
    c.set(x1 + i, y1 + i, corner);
    c.set(x2 - i, y2 - i, corner);
  }
  c.set(x2, y1, corner);
  c.set(x1, y2, corner);
}

// Draws a face with two bevels and compares the whole bitmap, so a stray pel fails as surely as a
// missing one. The box from 3,2 to 33,25 exactly fills the space inside the outer frame, whose
// two-pel sides take x 1, 2, 34, 35 and y 0, 1, 26, 27.
TEST(GpiDraw, SlideFrameHitsExactlyItsPels) {
  for (USHORT bits : kFormats) {
    SCOPED_TRACE(bits);
    MemBitmap bm(40, 30, bits);
    RECTL all = {0, 0, 40, 30};
    ASSERT_TRUE(WinFillRect(bm.hps, &all, CLR_BLACK));
    // Face, raised frame and a sunken well inside, as a slide has them.
    GpiSetColor(bm.hps, CLR_PALEGRAY);
    POINTL a = {3, 2}, b = {33, 25};
    ASSERT_TRUE(GpiMove(bm.hps, &a));
    ASSERT_EQ(GpiBox(bm.hps, DRO_OUTLINEFILL, &b, 0, 0), GPI_OK);
    bevel(bm.hps, 1, 0, 35, 27, 2, CLR_WHITE, CLR_DARKGRAY, CLR_PALEGRAY);
    bevel(bm.hps, 8, 6, 20, 18, 2, CLR_DARKGRAY, CLR_WHITE, CLR_PALEGRAY);

    Canvas want(40, 30, 0x000000);
    for (LONG y = 2; y <= 25; ++y)
      for (LONG x = 3; x <= 33; ++x) want.set(x, y, 0xCCCCCC);
    // Same order as the drawing: the well lies on the face and must replace its pels.
    bevel_expected(want, 1, 0, 35, 27, 2, 0xFFFFFF, 0x808080, 0xCCCCCC);
    bevel_expected(want, 8, 6, 20, 18, 2, 0x808080, 0xFFFFFF, 0xCCCCCC);
    expect_same(read_rgb(bm.hps, 40, 30), want);
  }
}

// With w = 0 no line loop runs, so red must not show anywhere; what remains is the pair of pels
// bevel sets after its loops.
TEST(GpiDraw, BevelOfWidthZeroSetsOnlyTwoCorners) {
  MemBitmap bm(8, 8, 24);
  ASSERT_TRUE(GpiErase(bm.hps));
  bevel(bm.hps, 1, 1, 6, 6, 0, CLR_RED, CLR_RED, CLR_BLUE);
  Canvas want(8, 8, 0xFFFFFF);
  want.set(6, 1, 0x0000FF);
  want.set(1, 6, 0x0000FF);
  expect_same(read_rgb(bm.hps, 8, 8), want);
}

// Says which pels a box control paints: those strictly inside, those on the border, or both.
struct BoxCase {
  LONG lControl;
  bool fInside, fEdge;
};

TEST(GpiDraw, BoxesIncludeBothCorners) {
  // DRO_FILL is expected to paint the border as well, so it gives the same pels as DRO_OUTLINEFILL
  // when both use one colour.
  const BoxCase cases[] = {{DRO_OUTLINE, false, true}, {DRO_FILL, true, true}, {DRO_OUTLINEFILL, true, true}};
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.lControl);
    MemBitmap bm(10, 10, 8);
    ASSERT_TRUE(GpiErase(bm.hps));
    GpiSetColor(bm.hps, CLR_DARKGREEN);
    POINTL a = {7, 6}, b = {2, 1};  // corners in either order
    ASSERT_TRUE(GpiMove(bm.hps, &a));
    ASSERT_EQ(GpiBox(bm.hps, c.lControl, &b, 0, 0), GPI_OK);
    Canvas want(10, 10, 0xFFFFFF);
    for (LONG y = 1; y <= 6; ++y)
      for (LONG x = 2; x <= 7; ++x) {
        bool edge = x == 2 || x == 7 || y == 1 || y == 6;
        if (edge ? c.fEdge : c.fInside) want.set(x, y, 0x008000);
      }
    expect_same(read_rgb(bm.hps, 10, 10), want);
  }
}

TEST(GpiDraw, LinesIncludeBothEndsAndStayInside) {
  MemBitmap bm(12, 6, 24);
  ASSERT_TRUE(GpiErase(bm.hps));
  GpiSetColor(bm.hps, CLR_RED);
  line(bm.hps, 0, 0, 10, 5);
  line(bm.hps, -1000000, 5, 1000000, 5);  // far outside on both sides
  Canvas want(12, 6, 0xFFFFFF);
  // The ideal height is x / 2, and halves go up: x = 1 gives 1, x = 2 gives 1, x = 3 gives 2, x =
  // 10 gives 5. A line routine that rounds halves down fails here.
  for (LONG x = 0; x <= 10; ++x) want.set(x, (x + 1) / 2, 0xFF0000);
  for (LONG x = 0; x < 12; ++x) want.set(x, 5, 0xFF0000);
  expect_same(read_rgb(bm.hps, 12, 6), want);
}

TEST(GpiDraw, FillRectExcludesRightAndTopAndTakesTrueAndFalse) {
  MemBitmap mask(8, 4, 1);
  RECTL all = {0, 0, 8, 4}, inner = {2, 1, 5, 3};
  ASSERT_TRUE(WinFillRect(mask.hps, &all, CLR_TRUE));
  ASSERT_TRUE(WinFillRect(mask.hps, &inner, CLR_FALSE));
  BitsInfo bi(8, 4, 1);
  BYTE rows[16] = {};
  ASSERT_EQ(GpiQueryBitmapBits(mask.hps, 0, 4, rows, bi.get()), 4);
  // The inner rectangle covers x 2 to 4 and y 1 to 2. The leftmost pel is the high bit, so
  // clearing those three bits of 0xFF leaves 11000111, or 0xC7, in rows 1 and 2. Each row takes
  // four bytes, hence rows[y * 4].
  const BYTE kWant[4] = {0xFF, 0xC7, 0xC7, 0xFF};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(rows[y * 4], kWant[y]) << y;
}

TEST(GpiDraw, ClipRegionLimitsDrawing) {
  MemBitmap bm(10, 4, 8);
  ASSERT_TRUE(GpiErase(bm.hps));
  // Region rectangles also exclude their right and top edges: the first lets through x 1 and 2 in
  // all four rows, the second only 6,1 and 7,1. Being apart, they make the region complex.
  RECTL rc[2] = {{1, 0, 3, 4}, {6, 1, 8, 2}};
  HRGN hrgn = GpiCreateRegion(bm.hps, 2, rc);
  ASSERT_NE(hrgn, HRGN_ERROR);
  EXPECT_EQ(GpiSetClipRegion(bm.hps, hrgn, nullptr), RGN_COMPLEX);
  RECTL all = {0, 0, 10, 4};
  ASSERT_TRUE(WinFillRect(bm.hps, &all, CLR_BLUE));
  HRGN hrgnOld = NULLHANDLE;
  // The region has to leave the presentation space before it is destroyed, as a region in use for
  // clipping cannot be destroyed. The call hands back the old handle, which proves it was the one
  // set.
  GpiSetClipRegion(bm.hps, NULLHANDLE, &hrgnOld);
  EXPECT_EQ(hrgnOld, hrgn);
  EXPECT_TRUE(GpiDestroyRegion(bm.hps, hrgn));
  Canvas want(10, 4, 0xFFFFFF);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 1; x < 3; ++x) want.set(x, y, 0x0000FF);
  want.set(6, 1, 0x0000FF);
  want.set(7, 1, 0x0000FF);
  expect_same(read_rgb(bm.hps, 10, 4), want);
}

TEST(GpiDraw, ColourIndicesHaveThePlatformsColours) {
  const std::map<LONG, ULONG> kColors = {
      {CLR_WHITE, 0xFFFFFF}, {CLR_BLACK, 0x000000},    {CLR_BACKGROUND, 0xFFFFFF}, {CLR_BLUE, 0x0000FF},
      {CLR_RED, 0xFF0000},   {CLR_PINK, 0xFF00FF},     {CLR_GREEN, 0x00FF00},      {CLR_CYAN, 0x00FFFF},
      {CLR_YELLOW, 0xFFFF00}, {CLR_NEUTRAL, 0x000000}, {CLR_DARKGRAY, 0x808080},   {CLR_DARKBLUE, 0x000080},
      {CLR_DARKRED, 0x800000}, {CLR_DARKPINK, 0x800080}, {CLR_DARKGREEN, 0x008000}, {CLR_DARKCYAN, 0x008080},
      {CLR_BROWN, 0x808000}, {CLR_PALEGRAY, 0xCCCCCC}, {CLR_TRUE, 0xFFFFFF},       {CLR_FALSE, 0x000000}};
  for (USHORT bits : kFormats) {
    SCOPED_TRACE(bits);
    MemBitmap bm(1, 1, bits);
    for (const auto& [lIndex, rgb] : kColors) {
      EXPECT_EQ(GpiQueryRGBColor(bm.hps, 0, lIndex), LONG(rgb)) << lIndex;
      // For these two only the colour query is checked, not a drawn pel.
      if (lIndex == CLR_TRUE || lIndex == CLR_FALSE) continue;
      ASSERT_TRUE(GpiSetColor(bm.hps, lIndex));
      pel(bm.hps, 0, 0);
      EXPECT_EQ(read_rgb(bm.hps, 1, 1)[0], rgb) << lIndex;
    }
    // CLR_PALEGRAY, 15, is the last index of the default table, so 16 is the first one past it.
    EXPECT_EQ(GpiQueryRGBColor(bm.hps, 0, 16), GPI_ALTERROR);
    EXPECT_FALSE(GpiSetColor(bm.hps, 300));
  }
}

}  // namespace
