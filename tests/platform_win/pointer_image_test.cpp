// Pointers made from OS/2 pointer files as pictures for a view: the lower
// half of the mask is the exclusive-or mask, the upper half the and mask; and
// 1 with exclusive-or 0 shows the screen, and 1 with exclusive-or 1 inverts
// it (shown black), and 0 shows the exclusive-or bit as white or black.
// Files are built byte by byte; a file cut short gives no picture.
#include <gtest/gtest.h>

#include <vector>

#include "pmvx/view.h"
#include "pmvx/win.h"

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

// The picture of a pointer loaded from the file as resource id.
struct Picture {
  bool ok = false;
  ULONG cx = 0, cy = 0;
  LONG xHot = -1, yHot = -1;
  std::vector<ULONG> pels;  // 0xAARRGGBB, top row first
  bool operator==(const Picture&) const = default;
};

Picture picture_of(const std::vector<BYTE>& file, ULONG cb, ULONG id) {
  POINTERRESOURCE res = {id, file.data(), cb};
  WinSetPointerResources(&res, 1);
  Picture p;
  HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
  if (!hptr) return p;
  if (PmvxViewQueryPointerImage(hptr, &p.cx, &p.cy, nullptr, 0, &p.xHot, &p.yHot)) {
    p.pels.resize(size_t(p.cx) * p.cy);
    p.ok = PmvxViewQueryPointerImage(hptr, &p.cx, &p.cy, p.pels.data(), ULONG(p.pels.size()), &p.xHot, &p.yHot);
  }
  WinDestroyPointer(hptr);
  return p;
}
Picture picture_of(const std::vector<BYTE>& file, ULONG id) { return picture_of(file, ULONG(file.size()), id); }

const ULONG kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kScreen = 0;

struct PointerCase {
  const char* name;
  ULONG x, y;  // from the top left
  ULONG want;
};

TEST(PointerImage, MasksGiveTransparentInvertedWhiteAndBlackPels) {
  std::vector<BYTE> file = mono_pointer();
  Picture img = picture_of(file, 7001);
  ASSERT_TRUE(img.ok);
  EXPECT_EQ(img.cx, 8u);
  EXPECT_EQ(img.cy, 2u);
  EXPECT_EQ(img.xHot, 3);
  EXPECT_EQ(img.yHot, 0);
  const PointerCase cases[] = {
      {"and+xor: inverted, shown black", 0, 1, kBlack},
      {"xor alone: white", 1, 1, kWhite},
      {"and alone: the screen", 2, 1, kScreen},
      {"neither: black", 5, 1, kBlack},
      {"top row, and everywhere", 4, 0, kScreen},
  };
  for (const PointerCase& c : cases) EXPECT_EQ(img.pels[c.y * img.cx + c.x], c.want) << c.name;

  // The first pointer of a bitmap array is the same picture.
  std::vector<BYTE> array(14, 0);
  array[0] = 'B';
  array[1] = 'A';
  std::vector<BYTE> shifted = file;
  put32(shifted, 10, 32 + 14);
  array.insert(array.end(), shifted.begin(), shifted.end());
  EXPECT_EQ(picture_of(array, 7002), img);
}

TEST(PointerImage, DamagedFilesAndSystemPointersGiveNoPicture) {
  std::vector<BYTE> file = mono_pointer();
  EXPECT_FALSE(picture_of(file, 30, 7003).ok) << "cut in the header";
  EXPECT_FALSE(picture_of(file, 42, 7004).ok) << "cut in the masks";
  std::vector<BYTE> wrong = file;
  wrong[0] = 'X';
  EXPECT_FALSE(picture_of(wrong, 7005).ok) << "not a pointer";
  std::vector<BYTE> huge = file;
  put16(huge, 18, 40000);
  EXPECT_FALSE(picture_of(huge, 7006).ok) << "claims 40000 wide";
  ULONG cx = 0, cy = 0;
  HPOINTER hptrArrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  EXPECT_FALSE(PmvxViewQueryPointerImage(hptrArrow, &cx, &cy, nullptr, 0, nullptr, nullptr)) << "a system pointer";
}

}  // namespace
