// OS/2 pointer files as cursor images: the lower half of the mask is the
// exclusive-or mask, the upper half the and mask; and 1 with exclusive-or 0
// shows the screen, and 1 with exclusive-or 1 inverts it (shown black), and 0
// shows the exclusive-or bit as white or black.  Files are built byte by
// byte; a file cut short gives no image.
#include <gtest/gtest.h>

#include <vector>

#include "platform/view/qt/view_qt.h"

namespace {

void put16(std::vector<BYTE>& v, size_t at, unsigned x) {
  v[at] = BYTE(x);
  v[at + 1] = BYTE(x >> 8);
}
void put32(std::vector<BYTE>& v, size_t at, unsigned x) {
  put16(v, at, x & 0xffff);
  put16(v, at + 2, x >> 16);
}

// An 8 x 2 mono pointer ("PT"), hot spot (3, 1) from the bottom left.
std::vector<BYTE> mono_pointer() {
  std::vector<BYTE> v(32 + 4 * 4, 0);
  v[0] = 'P';
  v[1] = 'T';
  put32(v, 2, unsigned(v.size()));
  put16(v, 6, 3);
  put16(v, 8, 1);
  put32(v, 10, 32);  // bits after the 12-byte header and two 3-byte colours
  put32(v, 14, 12);
  put16(v, 18, 8);
  put16(v, 20, 4);  // both masks
  put16(v, 22, 1);
  put16(v, 24, 1);
  v[29] = v[30] = v[31] = 0xff;  // colour 1 white
  v[32] = 0xC0;                  // exclusive-or, bottom row: x0, x1
  v[40] = 0xA0;                  // and, bottom row: x0, x2
  v[44] = 0xFF;                  // and, top row: all
  return v;
}

struct PointerCase {
  const char* name;
  int x, y;  // Qt's top-left coordinates
  QRgb want;
};

TEST(Pointer, MasksGiveTransparentInvertedWhiteAndBlackPels) {
  std::vector<BYTE> file = mono_pointer();
  int hx = -1, hy = -1;
  QImage img = pmvx::qt::pointer_image(file.data(), ULONG(file.size()), &hx, &hy);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(8, 2));
  EXPECT_EQ(hx, 3);
  EXPECT_EQ(hy, 0);
  const PointerCase cases[] = {
      {"and+xor: inverted, shown black", 0, 1, qRgb(0, 0, 0)},
      {"xor alone: white", 1, 1, qRgb(255, 255, 255)},
      {"and alone: the screen", 2, 1, qRgba(0, 0, 0, 0)},
      {"neither: black", 5, 1, qRgb(0, 0, 0)},
      {"top row, and everywhere", 4, 0, qRgba(0, 0, 0, 0)},
  };
  for (const PointerCase& c : cases) EXPECT_EQ(img.pixel(c.x, c.y), c.want) << c.name;

  // The first pointer of a bitmap array is the same picture.
  std::vector<BYTE> array(14, 0);
  array[0] = 'B';
  array[1] = 'A';
  std::vector<BYTE> shifted = file;
  put32(shifted, 10, 32 + 14);
  array.insert(array.end(), shifted.begin(), shifted.end());
  QImage again = pmvx::qt::pointer_image(array.data(), ULONG(array.size()), &hx, &hy);
  EXPECT_EQ(again, img);
}

TEST(Pointer, DamagedFilesGiveNoImage) {
  std::vector<BYTE> file = mono_pointer();
  int hx = 0, hy = 0;
  EXPECT_TRUE(pmvx::qt::pointer_image(file.data(), 30, &hx, &hy).isNull()) << "cut in the header";
  EXPECT_TRUE(pmvx::qt::pointer_image(file.data(), 42, &hx, &hy).isNull()) << "cut in the masks";
  std::vector<BYTE> wrong = file;
  wrong[0] = 'X';
  EXPECT_TRUE(pmvx::qt::pointer_image(wrong.data(), ULONG(wrong.size()), &hx, &hy).isNull()) << "not a pointer";
  std::vector<BYTE> huge = file;
  put16(huge, 18, 40000);
  EXPECT_TRUE(pmvx::qt::pointer_image(huge.data(), ULONG(huge.size()), &hx, &hy).isNull()) << "claims 40000 wide";
}

}  // namespace
