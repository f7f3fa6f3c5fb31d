// The three print dithering routines and the grey level they share.  The
// routines write a light pel as bit 1 with a table whose entry 1 is white,
// so a target read back by its colours shows the bits as white (1) and
// black (0).
#include <string>

#include "output/dither.h"
#include "output_fixture.h"

namespace {

class DitherTest : public OutputTest {};

using DitherFn = BOOL (*)(HPS, HBITMAP, HPS, HBITMAP);

// The bits a routine wrote, as '1' and '0', top row first, rows joined by '/'.
std::string TargetBits(const TestBitmap& t) {
  std::vector<BYTE> rgb = BitmapRGB(t.hps, t.hbm);
  std::string s;
  for (ULONG row = 0; row < t.cy; ++row) {
    if (row) s += '/';
    for (ULONG x = 0; x < t.cx; ++x) s += rgb[(row * t.cx + x) * 3] == 255 ? '1' : '0';
  }
  return s;
}

std::unique_ptr<TestBitmap> Target(HAB hab, ULONG cx, ULONG cy) {
  return MakeBitmap(hab, cx, cy, 1, [](ULONG, ULONG) { return 0UL; });
}

std::unique_ptr<TestBitmap> Gray(HAB hab, ULONG cx, ULONG cy, ULONG v) {
  return MakeBitmap(hab, cx, cy, 24, [v](ULONG, ULONG) { return (v << 16) | (v << 8) | v; });
}

}  // namespace

TEST(GrayLevelTest, PureColours) {
  struct Case {
    ULONG r, g, b, want;
  } cases[] = {{255, 255, 255, 255}, {255, 0, 0, 76}, {0, 255, 0, 149}, {0, 0, 255, 29}, {0, 0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(GrayLevel(c.r, c.g, c.b), c.want) << c.r << "," << c.g << "," << c.b;
}

TEST_F(DitherTest, ThresholdSplitsAt128) {
  // Columns of grey 127, 128, and pure red (76) and green (149).
  const ULONG aul[] = {0x7F7F7F, 0x808080, 0xFF0000, 0x00FF00};
  auto src = MakeBitmap(dh.hab, 4, 1, 24, [&](ULONG x, ULONG) { return aul[x]; });
  auto t = Target(dh.hab, 4, 1);
  ASSERT_TRUE(DitherThreshold(t->hps, t->hbm, src->hps, src->hbm));
  EXPECT_EQ(TargetBits(*t), "0101");
}

TEST_F(DitherTest, OrderedLevelsOneAndTop) {
  // Grey 4 is level 1: only the matrix zero, at columns and scan lines that
  // are multiples of 8.  Grey 255 is level 63: all but the matrix's 63.
  auto src = Gray(dh.hab, 10, 10, 4);
  auto t = Target(dh.hab, 10, 10);
  ASSERT_TRUE(DitherOrdered(t->hps, t->hbm, src->hps, src->hbm));
  std::string want;
  for (int row = 9; row >= 0; --row) {  // top row first
    if (row != 9) want += '/';
    for (int x = 0; x < 10; ++x) want += (x % 8 == 0 && row % 8 == 0) ? '1' : '0';
  }
  EXPECT_EQ(TargetBits(*t), want);

  auto white = Gray(dh.hab, 8, 8, 255);
  auto t2 = Target(dh.hab, 8, 8);
  ASSERT_TRUE(DitherOrdered(t2->hps, t2->hbm, white->hps, white->hbm));
  std::string s = TargetBits(*t2);
  // M[7][0] = 63: column 7 of scan line 0, the bottom row (last in the text).
  EXPECT_EQ(s.substr(7 * 9), "11111110");
  EXPECT_EQ(s.substr(0, 8), "11111111");
}

TEST_F(DitherTest, ErrorDiffusionOfMidGrey) {
  // v 128: light, error -127 (e4 -32, e8 -16, e16 -8); the second pel gets
  // 128 - 32 = 96 and is dark; its error 96 (24, 12, 6) lifts the third to
  // 128 - 16 + 24 = 136, light.
  auto src = Gray(dh.hab, 4, 2, 128);
  auto t = Target(dh.hab, 4, 2);
  ASSERT_TRUE(DitherErrorDiffusion(t->hps, t->hbm, src->hps, src->hbm));
  std::string s = TargetBits(*t);
  EXPECT_EQ(s.substr(5, 3), "101") << s;  // the bottom row, processed first
}

TEST_F(DitherTest, OneBitSourceIsCopied) {
  auto src = MakeBitmap(dh.hab, 11, 3, 1, [](ULONG x, ULONG y) { return ULONG((x + y) % 3 == 0); });
  std::vector<BYTE> rgbSrc = BitmapRGB(src->hps, src->hbm);
  for (DitherFn fn : {DitherOrdered, DitherErrorDiffusion, DitherThreshold}) {
    auto t = Target(dh.hab, 11, 3);
    ASSERT_TRUE(fn(t->hps, t->hbm, src->hps, src->hbm));
    // The source's bits go over as they stand.
    std::string want;
    for (ULONG row = 0; row < 3; ++row) {
      if (row) want += '/';
      for (ULONG x = 0; x < 11; ++x) want += rgbSrc[(row * 11 + x) * 3] ? '1' : '0';
    }
    EXPECT_EQ(TargetBits(*t), want);
  }
}

TEST_F(DitherTest, IndexedSourcesUseTheirColourTables) {
  // A 4-bit source: even columns in the high nibble.  Entries 0 black,
  // 1 white, 2 mid grey 128.
  std::vector<RGB2> table(16, RGB2{0, 0, 0, 0});
  table[1] = {255, 255, 255, 0};
  table[2] = {128, 128, 128, 0};
  const ULONG aul[] = {1, 0, 2, 1, 0};
  auto src4 = MakeBitmap(dh.hab, 5, 1, 4, [&](ULONG x, ULONG) { return aul[x]; }, &table);
  auto t = Target(dh.hab, 5, 1);
  ASSERT_TRUE(DitherThreshold(t->hps, t->hbm, src4->hps, src4->hbm));
  EXPECT_EQ(TargetBits(*t), "10110");

  std::vector<RGB2> table8(256, RGB2{0, 0, 0, 0});
  table8[7] = {0, 255, 0, 0};  // green, level 149
  table8[9] = {0, 0, 255, 0};  // red, level 76
  auto src8 = MakeBitmap(dh.hab, 2, 1, 8, [](ULONG x, ULONG) { return x ? 9UL : 7UL; }, &table8);
  auto t8 = Target(dh.hab, 2, 1);
  ASSERT_TRUE(DitherThreshold(t8->hps, t8->hbm, src8->hps, src8->hbm));
  EXPECT_EQ(TargetBits(*t8), "10");
}

TEST_F(DitherTest, TargetOfAnotherSizeOrDepthIsLeftAlone) {
  auto src = Gray(dh.hab, 4, 4, 255);
  auto small = Target(dh.hab, 3, 4);
  auto deep = MakeBitmap(dh.hab, 4, 4, 8, [](ULONG, ULONG) { return 0UL; });
  std::vector<BYTE> before = BitmapRGB(deep->hps, deep->hbm);
  std::string sSmall = TargetBits(*small);
  for (DitherFn fn : {DitherOrdered, DitherErrorDiffusion, DitherThreshold}) {
    EXPECT_FALSE(fn(small->hps, small->hbm, src->hps, src->hbm));
    EXPECT_EQ(TargetBits(*small), sSmall);
    EXPECT_FALSE(fn(deep->hps, deep->hbm, src->hps, src->hbm));
    EXPECT_EQ(BitmapRGB(deep->hps, deep->hbm), before);
  }
}
