// The CCITT Group 3 one-dimensional decoder alone: its code tables and rows
// built bit by bit from the codes of ITU-T T.4.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "decoders/tiff/tiff_ccitt.h"
#include "strip_target.h"

namespace {

// "0100 1101 1" -> bytes, first bit highest, padded with 0 bits.
std::vector<BYTE> bits(const std::string& s) {
  std::vector<BYTE> v;
  int n = 0;
  for (char c : s) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) v.push_back(0);
    if (c == '1') v.back() |= (BYTE)(0x80 >> (n % 8));
    ++n;
  }
  return v;
}

// Rows one after another, each padded to a byte.
std::vector<BYTE> rows(std::initializer_list<std::string> list) {
  std::vector<BYTE> v;
  for (const std::string& s : list) {
    std::vector<BYTE> r = bits(s);
    v.insert(v.end(), r.begin(), r.end());
  }
  return v;
}

TEST(CCITTCodes, TablesAreCompleteOrderedAndPrefixFree) {
  for (const CCITTTABLE* pct : {&ccittWhiteCodes, &ccittBlackCodes}) {
    bool fWhite = pct == &ccittWhiteCodes;
    SCOPED_TRACE(fWhite ? "white" : "black");
    EXPECT_EQ(pct->cCodes, 64u + 27u + 13u);
    EXPECT_EQ(pct->cMaxBits, fWhite ? 12 : 13);
    std::set<USHORT> runs;
    for (ULONG i = 0; i < pct->cCodes; ++i) {
      const CCITTCODE& c = pct->pacc[i];
      runs.insert(c.usRun);
      EXPECT_LT(c.usCode, 1u << c.cBits) << c.usRun;
      if (i > 0) {
        const CCITTCODE& p = pct->pacc[i - 1];
        EXPECT_TRUE(p.cBits < c.cBits || (p.cBits == c.cBits && p.usCode < c.usCode)) << c.usRun;
      }
      for (ULONG j = 0; j < pct->cCodes; ++j) {
        const CCITTCODE& d = pct->pacc[j];
        if (j == i || d.cBits < c.cBits) continue;
        EXPECT_NE(d.usCode >> (d.cBits - c.cBits), c.usCode) << c.usRun << " is a prefix of " << d.usRun;
      }
    }
    for (USHORT r = 0; r < 64; ++r) EXPECT_TRUE(runs.count(r)) << r;
    for (USHORT r = 64; r <= 2560; r += 64) EXPECT_TRUE(runs.count(r)) << r;
  }
}

TEST(CCITTRow, Cases) {
  struct {
    const char* name;
    std::string in;
    ULONG cx;
    USHORT usStatus;
    std::vector<BYTE> row;
  } cases[] = {
      {"white 3 black 2 white 3", "1000 11 1000", 8, TIFF_OK, {0x18}},
      {"starts black: white 0, black 4", "00110101 011", 4, TIFF_OK, {0xF0}},
      {"partial bytes: white 5, black 6, white 5", "1100 0010 1100", 16, TIFF_OK, {0x07, 0xE0}},
      {"make-up then terminating: white 64 + 2, black 2", "11011 0111 11", 68, TIFF_OK,
       {0, 0, 0, 0, 0, 0, 0, 0, 0x30}},
      {"run past the width", "1100", 4, TIFF_BAD_DATA, {}},
      {"make-up past the width", "11011", 63, TIFF_BAD_DATA, {}},
      {"end-of-line is no code", "0000 0000 0001", 8, TIFF_BAD_DATA, {}},
      {"end of file inside the row", "1000", 8, TIFF_BAD_DATA, {}},
      {"no data", "", 9, TIFF_BAD_DATA, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream ms(bits(c.in));
    CCITTBITS cb;
    InitCCITTBits(&cb, ms.get());
    std::vector<BYTE> row((c.cx + 7) / 8 + 4, 0);
    EXPECT_EQ(DecodeCCITTRow(&cb, row.data(), c.cx), c.usStatus);
    if (c.usStatus == TIFF_OK) {
      // Bits past the width are padding, left as the last run set them.
      std::vector<BYTE> have(row.begin(), row.begin() + c.row.size());
      if (c.cx % 8) have.back() &= (BYTE)(0xFF << (8 - c.cx % 8));
      EXPECT_EQ(have, c.row);
    }
  }
}

TEST(CCITTRow, RowsStartOnAByte) {
  // An all-white row of 1728 (make-up 1728, terminating 0), an all-black row
  // (white 0, black make-up 1728, black 0), then white 1, black 2.
  MemoryStream ms(rows({"010011011 00110101", "00110101 0000001100101 0000110111", "000111 11"}));
  CCITTBITS cb;
  InitCCITTBits(&cb, ms.get());
  std::vector<BYTE> row(216);
  ASSERT_EQ(DecodeCCITTRow(&cb, row.data(), 1728), TIFF_OK);
  EXPECT_EQ(row, std::vector<BYTE>(216, 0x00));
  ASSERT_EQ(DecodeCCITTRow(&cb, row.data(), 1728), TIFF_OK);
  EXPECT_EQ(row, std::vector<BYTE>(216, 0xFF));
  ASSERT_EQ(DecodeCCITTRow(&cb, row.data(), 3), TIFF_OK);
  EXPECT_EQ(row[0] & 0xE0, 0x60);
  // Past the end of the file nothing decodes, not even as runs of ones.
  EXPECT_EQ(DecodeCCITTRow(&cb, row.data(), 9), TIFF_BAD_DATA);
}

TEST(CCITTStrip, BadRowDropsItsBand) {
  // Two rows of 8: the second starts with a white run of 9.
  StripTarget t(8, 2, 1, rows({"1000 11 1000", "10100"}));
  LONG lRowPos = 2;
  EXPECT_EQ(DecodeCCITTStrip(&t.ts, &lRowPos), TIFF_BAD_DATA);
  EXPECT_EQ(lRowPos, 2);
  EXPECT_TRUE(t.RowIsZero(0));
}

TEST(CCITTStrip, RowsGoToTheBitmap) {
  StripTarget t(8, 2, 1, rows({"1000 11 1000", "00110101 011 1011"}));
  LONG lRowPos = 2;
  ASSERT_EQ(DecodeCCITTStrip(&t.ts, &lRowPos), TIFF_OK);
  EXPECT_EQ(lRowPos, 0);
  EXPECT_EQ(t.Row(0)[0], 0x18);
  EXPECT_EQ(t.Row(1)[0], 0xF0);
}

}  // namespace
