// LZW strips alone: short code streams written by hand (9-bit codes, most
// significant bit first, Clear 256, End 257) into a bitmap.
#include <gtest/gtest.h>

#include "strip_target.h"

namespace {

std::vector<BYTE> codes9(std::initializer_list<int> list) {
  std::vector<BYTE> v;
  ULONG ulAcc = 0;
  int cBits = 0;
  for (int code : list) {
    ulAcc = ulAcc << 9 | (ULONG)code;
    cBits += 9;
    while (cBits >= 8) {
      v.push_back((BYTE)(ulAcc >> (cBits - 8)));
      cBits -= 8;
    }
  }
  if (cBits) v.push_back((BYTE)(ulAcc << (8 - cBits)));
  return v;
}

TEST(LZWStrip, Cases) {
  struct {
    const char* name;
    ULONG cx, cy;
    USHORT cBits, usPredictor;
    std::vector<BYTE> data;
    USHORT usStatus;
    LONG lRowPosAfter;      // starts at cy - 1
    std::vector<BYTE> row0;  // the top row's first bytes as stored
  } cases[] = {
      {"literals", 4, 1, 8, 1, codes9({256, 10, 1, 1, 1, 257}), TIFF_OK, -1, {10, 1, 1, 1}},
      {"predictor, 8 bits", 4, 1, 8, 2, codes9({256, 10, 1, 1, 1, 257}), TIFF_OK, -1, {10, 11, 12, 13}},
      {"predictor, 24 bits", 2, 1, 24, 2, codes9({256, 10, 20, 30, 1, 1, 1, 257}), TIFF_OK, -1,
       {30, 20, 10, 31, 21, 11}},
      {"a code for the string being made", 3, 1, 8, 1, codes9({256, 7, 258, 257}), TIFF_OK, -1, {7, 7, 7}},
      {"2 bits widened", 4, 1, 2, 1, codes9({256, 0x1B, 257}), TIFF_OK, -1, {0x01, 0x23}},
      {"no End: the rows so far stay", 4, 2, 8, 1, codes9({256, 1, 2, 3, 4, 5, 6}), TIFF_PREMATURE_EOF, 0,
       {1, 2, 3, 4}},
      {"rows past the image", 2, 1, 8, 1, codes9({256, 1, 2, 3, 4, 257}), TIFF_LZW_TOO_MUCH, -1, {1, 2}},
      {"a code past the table", 4, 1, 8, 1, codes9({256, 1, 300, 257}), TIFF_BAD_DATA, 0, {0, 0, 0, 0}},
      {"End right after Clear", 4, 1, 8, 1, codes9({256, 257}), TIFF_OK, 0, {0, 0, 0, 0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    StripTarget t(c.cx, c.cy, c.cBits, c.data);
    t.ts.usPredictor = c.usPredictor;
    LONG lRowPos = (LONG)c.cy - 1;
    EXPECT_EQ(DecodeLZWStrip(&t.ts, &lRowPos), c.usStatus);
    EXPECT_EQ(lRowPos, c.lRowPosAfter);
    std::vector<BYTE> row = t.Row(0);
    EXPECT_EQ(std::vector<BYTE>(row.begin(), row.begin() + c.row0.size()), c.row0);
  }
}

// A strip of one row whose data holds three: the strip ends after its row,
// and the rows below it, which belong to the strips after it, stay as they
// were.  (Many strips sharing one long stream would otherwise each write
// down to the bottom of the image.)
TEST(LZWStrip, DataPastTheStripsRowsEndsTheStrip) {
  StripTarget t(2, 3, 8, codes9({256, 1, 2, 3, 4, 5, 6, 257}));
  t.ts.cRows = 1;
  LONG lRowPos = 2;
  EXPECT_EQ(DecodeLZWStrip(&t.ts, &lRowPos), TIFF_OK);
  EXPECT_EQ(lRowPos, 1);
  EXPECT_EQ(t.Row(0), std::vector<BYTE>({1, 2, 0, 0}));
  EXPECT_TRUE(t.RowIsZero(1));
  EXPECT_TRUE(t.RowIsZero(2));
}

TEST(LZWStrip, StopsBeforeARowIsSet) {
  StripTarget t(2, 1, 8, codes9({256, 1, 2, 257}), true);
  LONG lRowPos = 0;
  EXPECT_EQ(DecodeLZWStrip(&t.ts, &lRowPos), TIFF_STOPPED);
  EXPECT_EQ(lRowPos, 0);
  EXPECT_TRUE(t.RowIsZero(0));
}

}  // namespace
