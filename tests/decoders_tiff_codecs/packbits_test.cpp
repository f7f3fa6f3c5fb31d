// The PackBits row decoder alone, and PackBits strips into a bitmap.
#include <gtest/gtest.h>

#include "strip_target.h"

namespace {

// A header byte n up to 127 announces n + 1 literal bytes, one from 129 up repeats the next byte
// 257 - n times, and 128 is skipped. So 0xFE repeats 3 times, while 0xFD asks for 4 and fails in a
// row of 3: a packet may not cross the end of its row.
TEST(PackBitsRow, Cases) {
  struct {
    const char* name;
    std::vector<BYTE> in;
    ULONG cbRow;
    USHORT usStatus;
    std::vector<BYTE> row;  // when TIFF_OK
  } cases[] = {
      {"repeat 254 of 0x55", {0xFE, 0x55}, 3, TIFF_OK, {0x55, 0x55, 0x55}},
      {"literal", {0x02, 1, 2, 3}, 3, TIFF_OK, {1, 2, 3}},
      {"no-op 128", {0x80, 0x00, 7}, 1, TIFF_OK, {7}},
      {"mixed", {0x00, 9, 0xFF, 4, 0x01, 5, 6}, 5, TIFF_OK, {9, 4, 4, 5, 6}},
      {"longest repeat", {0x81, 0xAA}, 128, TIFF_OK, std::vector<BYTE>(128, 0xAA)},
      {"longest literal", [] {
         // 0x7F is the largest literal header: 127 + 1 = 128 bytes, which just fill the row.
         std::vector<BYTE> v{0x7F};
         for (int i = 0; i < 128; ++i) v.push_back((BYTE)i);
         return v;
       }(), 128, TIFF_OK, [] {
         std::vector<BYTE> v;
         for (int i = 0; i < 128; ++i) v.push_back((BYTE)i);
         return v;
       }()},
      {"repeat past the row", {0xFD, 1}, 3, TIFF_BAD_DATA, {}},
      {"literal past the row", {0x03, 1, 2, 3, 4}, 3, TIFF_BAD_DATA, {}},
      {"end of file at a header", {0x00, 1}, 2, TIFF_BAD_DATA, {}},
      {"end of file in a literal", {0x02, 1}, 3, TIFF_BAD_DATA, {}},
      {"end of file at the repeated byte", {0xFE}, 3, TIFF_BAD_DATA, {}},
      {"no data", {}, 1, TIFF_BAD_DATA, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream ms(c.in);
    std::vector<BYTE> row(c.cbRow, 0);
    EXPECT_EQ(DecodePackBitsRow(ms.get(), row.data(), c.cbRow), c.usStatus);
    // After a failure only the status counts; what the row holds then is not checked.
    if (c.usStatus == TIFF_OK) {
      EXPECT_EQ(row, c.row);
    }
  }
}

// The three calls share one stream, so each has to stop right behind its own packet. 0xFF repeats
// 257 - 255 = 2 times, which fills a row of 2.
TEST(PackBitsRow, RowsFollowEachOther) {
  MemoryStream ms({0xFF, 1, 0x01, 2, 3, 0xFF, 4});
  std::vector<BYTE> row(2);
  ASSERT_EQ(DecodePackBitsRow(ms.get(), row.data(), 2), TIFF_OK);
  EXPECT_EQ(row, (std::vector<BYTE>{1, 1}));
  ASSERT_EQ(DecodePackBitsRow(ms.get(), row.data(), 2), TIFF_OK);
  EXPECT_EQ(row, (std::vector<BYTE>{2, 3}));
  ASSERT_EQ(DecodePackBitsRow(ms.get(), row.data(), 2), TIFF_OK);
  EXPECT_EQ(row, (std::vector<BYTE>{4, 4}));
}

TEST(PackBitsStrip, RowsInTheBitmapsForm) {
  // 24 bits: red in the file is blue, green, red in the bitmap.
  StripTarget rgb(2, 1, 24, {0x02, 255, 0, 0, 0xFE, 7});
  // The position starts at the image height and falls by one for each row set.
  LONG lRowPos = 1;
  ASSERT_EQ(DecodePackBitsStrip(&rgb.ts, &lRowPos), TIFF_OK);
  EXPECT_EQ(lRowPos, 0);
  std::vector<BYTE> row = rgb.Row(0);
  EXPECT_EQ(std::vector<BYTE>(row.begin(), row.begin() + 6), (std::vector<BYTE>{0, 0, 255, 7, 7, 7}));
  // 2 bits are widened to the 4-bit bitmap: 0 1 2 3 -> 0x01 0x23.
  StripTarget grey(4, 2, 2, {0x00, 0x1B, 0x00, 0xE4});
  // Each row is a packet of one byte; 0xE4 holds the pixels 3 2 1 0, hence 0x32 0x10 in the second
  // row.
  lRowPos = 2;
  ASSERT_EQ(DecodePackBitsStrip(&grey.ts, &lRowPos), TIFF_OK);
  EXPECT_EQ(grey.Row(0)[0], 0x01);
  EXPECT_EQ(grey.Row(0)[1], 0x23);
  EXPECT_EQ(grey.Row(1)[0], 0x32);
  EXPECT_EQ(grey.Row(1)[1], 0x10);
}

}  // namespace
