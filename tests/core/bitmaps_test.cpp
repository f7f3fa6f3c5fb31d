// CreateBitmap and CreateDupSystemPalette: what they make on each display,
// and that they leave nothing behind; DestroyBitmap and CreateDupPalette.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/bitmaps.h"
#include "decoders/decoder.h"
#include "platform/gpi/diagnostics.h"

namespace {

// Checks what the bitmap helpers return on displays of 24, 8 and 4 bits per pixel, and that they
// leave no platform objects behind. The parameterised tests run under a display depth override set
// before the test body and lifted after it, so GetParam() is also the depth the helpers find.
// Live::now() takes a snapshot of four object counts, and a test compares the one from before a
// call with the one from after it. A test that keeps an object has to release it before such a
// comparison can hold.
struct Live {
  ULONG dc, ps, bm, pal;
  static Live now() {
    return {gpi_live_objects(GPI_KIND_DC), gpi_live_objects(GPI_KIND_PS), gpi_live_objects(GPI_KIND_BITMAP),
            gpi_live_objects(GPI_KIND_PALETTE)};
  }
  // The kinds are compared one by one, not as a sum, so a leaked bitmap cannot be hidden by a
  // palette that went away.
  bool operator==(const Live& o) const { return dc == o.dc && ps == o.ps && bm == o.bm && pal == o.pal; }
};

class Display : public ::testing::TestWithParam<USHORT> {
 protected:
  void SetUp() override { gpi_override_display_bits(GetParam()); }
  void TearDown() override { gpi_override_display_bits(0); }
};

TEST_P(Display, CreateBitmapTakesTheDisplaysBitCountWhenAskedForZero) {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  USHORT cBitCount = 0;
  ASSERT_TRUE(CreateBitmap(0, &hdc, &hps, &hbm, 100, 100, &cBitCount, NULLHANDLE));
  EXPECT_EQ(cBitCount, GetParam());
  ASSERT_NE(hbm, NULLHANDLE);
  BITMAPINFOHEADER2 h{};
  // The query reads cbFix to learn how much of the header it may fill, so it has to be set before
  // the call.
  h.cbFix = 64;
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(hbm, &h));
  EXPECT_EQ(h.cx, 100u);
  EXPECT_EQ(h.cBitCount, GetParam());
  // GpiSetBitmap returns the bitmap that was selected before, so getting hbm back shows it was
  // already in hps.
  EXPECT_EQ(GpiSetBitmap(hps, hbm), hbm);  // it is set in its presentation space

  // With all three handles there, nothing is made or changed.
  Live before = Live::now();
  HDC hdc0 = hdc;
  HPS hps0 = hps;
  HBITMAP hbm0 = hbm;
  // 1 is none of the tested depths, so a write of the display's bit count would show.
  USHORT cOther = 1;
  EXPECT_TRUE(CreateBitmap(0, &hdc, &hps, &hbm, 5, 5, &cOther, NULLHANDLE));
  EXPECT_EQ(hdc, hdc0);
  EXPECT_EQ(hps, hps0);
  EXPECT_EQ(hbm, hbm0);
  EXPECT_EQ(cOther, 1);
  EXPECT_TRUE(Live::now() == before);
  DestroyBitmap(&hdc, &hps, &hbm);
}

TEST_P(Display, DupSystemPaletteHoldsTheDisplaysColoursOrNothing) {
  Live before = Live::now();
  // A non-null start value proves that the helper itself stores NULLHANDLE on a 24-bit display.
  HPAL hpal = 0x1234;
  ASSERT_TRUE(CreateDupSystemPalette(0, NULLHANDLE, &hpal));
  if (GetParam() > 8) {
    EXPECT_EQ(hpal, NULLHANDLE);
    EXPECT_TRUE(Live::now() == before);
    return;
  }
  ASSERT_NE(hpal, NULLHANDLE);
  Live after = Live::now();
  EXPECT_EQ(after.pal, before.pal + 1);
  EXPECT_EQ(after.dc, before.dc);
  EXPECT_EQ(after.ps, before.ps);
  EXPECT_EQ(after.bm, before.bm);
  // With a count of 0 and no array the call only reports how many entries there are: 256 at 8
  // bits, 16 at 4, so index 15 below exists in both cases.
  LONG n = GpiQueryPaletteInfo(hpal, NULLHANDLE, 0, 0, 0, nullptr);
  ASSERT_EQ(n, 1L << GetParam());
  std::vector<ULONG> aul(static_cast<size_t>(n));
  ASSERT_EQ(GpiQueryPaletteInfo(hpal, NULLHANDLE, 0, 0, ULONG(n), aul.data()), n);
  // The logical colours come first, so colour indices draw the same with it.
  EXPECT_EQ(aul[0], 0xFFFFFFu);
  EXPECT_EQ(aul[7], 0x000000u);
  EXPECT_EQ(aul[8], 0x808080u);
  EXPECT_EQ(aul[15], 0xCCCCCCu);
  EXPECT_TRUE(GpiDeletePalette(hpal));
}

INSTANTIATE_TEST_SUITE_P(Bits, Display, ::testing::Values(USHORT(24), USHORT(8), USHORT(4)));

}  // namespace

namespace {

TEST(CreateBitmap, AnAbsurdSizeGivesNoBitmapAndLeavesTheRest) {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  USHORT cBitCount = 24;
  Live before = Live::now();
  // At 24 bits this size would need 30,000,000,000 bytes. The helper still returns TRUE with hdc
  // and hps made, so a caller has to look at hbm as well as the result.
  EXPECT_TRUE(CreateBitmap(0, &hdc, &hps, &hbm, 100000, 100000, &cBitCount, NULLHANDLE));
  EXPECT_EQ(hbm, NULLHANDLE);
  EXPECT_NE(hps, NULLHANDLE);
  DestroyBitmap(&hdc, &hps, &hbm);
  EXPECT_TRUE(Live::now() == before);
}

TEST(Bitmaps, DestroyBitmapReleasesWhatIsSetAndClearsIt) {
  Live before = Live::now();
  HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizel = {8, 8};
  HPS hps = GpiCreatePS(0, hdc, &sizel, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  HBITMAP hbm = NULLHANDLE;
  EXPECT_TRUE(DestroyBitmap(&hdc, &hps, &hbm));
  EXPECT_EQ(hdc, NULLHANDLE);
  EXPECT_EQ(hps, NULLHANDLE);
  EXPECT_TRUE(Live::now() == before);
  EXPECT_TRUE(DestroyBitmap(&hdc, &hps, &hbm));  // nothing left: nothing to do
}

TEST(Bitmaps, DupPaletteCopiesTheEntries) {
  ULONG aul[3] = {0x010203, 0x040506, 0x070809};
  HPAL hpal = GpiCreatePalette(0, LCOL_PURECOLOR, LCOLF_CONSECRGB, 3, aul);
  HPAL hpalNew = NULLHANDLE;
  ASSERT_TRUE(CreateDupPalette(0, &hpalNew, NULLHANDLE, hpal));
  ASSERT_NE(hpalNew, NULLHANDLE);
  ASSERT_NE(hpalNew, hpal);
  ULONG got[3] = {};
  EXPECT_EQ(GpiQueryPaletteInfo(hpalNew, NULLHANDLE, 0, 0, 3, got), 3);
  EXPECT_EQ(std::memcmp(got, aul, sizeof aul), 0);
  GpiDeletePalette(hpal);
  GpiDeletePalette(hpalNew);
}

}  // namespace
