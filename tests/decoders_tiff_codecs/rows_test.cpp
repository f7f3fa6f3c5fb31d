// The row fix-ups shared by the strip decoders, and the band loop of the
// uncompressed, CCITT and PackBits decoders, seen through uncompressed strips.
#include <gtest/gtest.h>

#include "strip_target.h"

namespace {

TEST(RowFixups, HorizontalDifferencing) {
  struct {
    const char* name;
    USHORT cBits;
    std::vector<BYTE> in, out;
  } cases[] = {
      {"8 bits", 8, {10, 1, 1, 1}, {10, 11, 12, 13}},
      {"8 bits wrap", 8, {250, 10}, {250, 4}},
      {"24 bits", 24, {1, 2, 3, 1, 1, 1, 255, 0, 0}, {1, 2, 3, 2, 3, 4, 1, 3, 4}},
      // Four bits: every pixel gets its left neighbour modulo 16.
      {"4 bits", 4, {0x11, 0x11}, {0x12, 0x34}},
      {"4 bits wrap", 4, {0xF1, 0xF0}, {0xF0, 0xFF}},
      {"1 bit", 1, {0xAA}, {0xAA}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> row = c.in;
    UndoHorizontalDifferencing(row.data(), (ULONG)row.size(), c.cBits);
    EXPECT_EQ(row, c.out);
  }
}

TEST(RowFixups, WideningAndColourOrder) {
  std::vector<BYTE> two = {0x1B, 0xE4, 0, 0};
  WidenTwoBitRow(two.data(), 2);
  EXPECT_EQ(two, (std::vector<BYTE>{0x01, 0x23, 0x32, 0x10}));
  std::vector<BYTE> rgb = {255, 0, 0, 1, 2, 3};
  SwapRedBlue(rgb.data(), 6);
  EXPECT_EQ(rgb, (std::vector<BYTE>{0, 0, 255, 3, 2, 1}));
}

// 100 rows of 1,000 bytes: bands of 49, 49 and 2 rows.  Where the data ends
// shows which band was the last one set.
TEST(BandedStrip, BandsOf49And49And2) {
  const ULONG cx = 1000, cy = 100;
  auto data = [&](ULONG cRows) {
    std::vector<BYTE> v;
    for (ULONG y = 0; y < cRows; ++y) v.insert(v.end(), cx, (BYTE)(y + 1));
    return v;
  };
  EXPECT_EQ(QueryBandRows(cx, cy), 49u);
  struct {
    const char* name;
    ULONG cRowsOfData;
    USHORT usStatus;
    ULONG cRowsSet;
  } cases[] = {
      {"all rows", 100, TIFF_OK, 100},
      {"ends in the second band", 60, TIFF_BAD_DATA, 49},
      {"ends in the last band", 99, TIFF_BAD_DATA, 98},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    StripTarget t(cx, cy, 8, data(c.cRowsOfData));
    LONG lRowPos = (LONG)cy;
    EXPECT_EQ(DecodeUncompressedStrip(&t.ts, &lRowPos), c.usStatus);
    EXPECT_EQ(lRowPos, (LONG)(cy - c.cRowsSet));
    for (ULONG y = 0; y < cy; ++y) {
      std::vector<BYTE> row = t.Row(y);
      ASSERT_EQ(row[0], y < c.cRowsSet ? (BYTE)(y + 1) : 0) << "row " << y;
      ASSERT_EQ(row[cx - 1], row[0]) << "row " << y;
    }
  }
}

TEST(BandedStrip, RowPositionCarriesOn) {
  // Two strips of 2 rows into a 4-row bitmap.
  StripTarget t(1, 4, 8, {1, 2, 3, 4});
  t.ts.cRows = 2;
  LONG lRowPos = 4;
  ASSERT_EQ(DecodeUncompressedStrip(&t.ts, &lRowPos), TIFF_OK);
  ASSERT_EQ(DecodeUncompressedStrip(&t.ts, &lRowPos), TIFF_OK);
  EXPECT_EQ(lRowPos, 0);
  for (ULONG y = 0; y < 4; ++y) EXPECT_EQ(t.Row(y)[0], y + 1);
}

TEST(BandedStrip, UncompressedRgbIsStoredBlueGreenRed) {
  StripTarget t(1, 1, 24, {255, 0, 0});
  LONG lRowPos = 1;
  ASSERT_EQ(DecodeUncompressedStrip(&t.ts, &lRowPos), TIFF_OK);
  std::vector<BYTE> row = t.Row(0);
  EXPECT_EQ(std::vector<BYTE>(row.begin(), row.begin() + 3), (std::vector<BYTE>{0, 0, 255}));
}

TEST(BandedStrip, StopsBeforeABand) {
  StripTarget t(4, 2, 8, std::vector<BYTE>(8, 5), true);
  LONG lRowPos = 2;
  EXPECT_EQ(DecodeUncompressedStrip(&t.ts, &lRowPos), TIFF_STOPPED);
  EXPECT_EQ(lRowPos, 2);
  EXPECT_TRUE(t.RowIsZero(0));
}

}  // namespace
