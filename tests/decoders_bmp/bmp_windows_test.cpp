// Windows bitmaps past Windows 3.0 that ImageMagick does not write: headers
// of 52, 56 and 108 bytes, the colour masks after a 40-byte header, rows
// stored top first (also across bands), 16- and 32-bit pels of BI_RGB and of
// any contiguous masks, and the files of these forms that stay refused.  Each
// file is built here from its pels (ImageMagick's own output of these forms
// is in the table of bmp_test.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decoders/bmp/bmp.h"
#include "support/decode_harness.h"
#include "support/test_files.h"

namespace {

// A "BM" file with a Windows info header of cbFix bytes; its pels are given
// top row first, each the raw value of cBitCount bits.
struct WinBitmap {
  ULONG cbFix = 40;
  ULONG cx = 2;
  bool fTopDown = false;     // a negative height, the rows stored top first
  USHORT cBitCount = 16;
  ULONG ulCompression = 0;
  std::vector<ULONG> masks;  // in the header from 52 bytes on, else after it
  std::vector<std::vector<ULONG>> rows;
  size_t cbCut = 0;          // the file ends this many bytes early

  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> info(cbFix, 0), pels;
    auto put32 = [](std::vector<BYTE>& v, size_t at, ULONG ul) {
      for (int i = 0; i < 4; ++i) v[at + i] = BYTE(ul >> (8 * i));
    };
    LONG cy = LONG(rows.size());
    put32(info, 0, cbFix);
    put32(info, 4, cx);
    put32(info, 8, ULONG(fTopDown ? -cy : cy));
    info[12] = 1;
    info[14] = BYTE(cBitCount);
    put32(info, 16, ulCompression);
    std::vector<BYTE> after;
    for (size_t i = 0; i < masks.size(); ++i) {
      if (cbFix >= 52) {
        put32(info, 40 + 4 * i, masks[i]);
      } else {
        after.resize(after.size() + 4);
        put32(after, after.size() - 4, masks[i]);
      }
    }
    size_t cbStride = (cx * cBitCount + 31) / 32 * 4;
    for (size_t r = 0; r < rows.size(); ++r) {
      const std::vector<ULONG>& row = rows[fTopDown ? r : rows.size() - 1 - r];
      std::vector<BYTE> b(cbStride, 0);
      for (size_t x = 0; x < row.size(); ++x)
        for (int i = 0; i < cBitCount / 8; ++i) b[x * (cBitCount / 8) + i] = BYTE(row[x] >> (8 * i));
      pels.insert(pels.end(), b.begin(), b.end());
    }
    ULONG offBits = ULONG(14 + info.size() + after.size());
    std::vector<BYTE> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, ULONG(offBits + pels.size()));
    put32(file, 10, offBits);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), after.begin(), after.end());
    file.insert(file.end(), pels.begin(), pels.end());
    file.resize(file.size() - cbCut);
    return file;
  }
};

DecodedImage decode(const WinBitmap& bm) {
  // A folder of its own: the tests of this file run side by side.
  TempDir dir("pmvx-winbmp");
  std::string path = dir / "w.bmp";
  std::vector<BYTE> bytes = bm.Bytes();
  FILE* pf = fopen(path.c_str(), "wb");
  EXPECT_NE(pf, nullptr);
  if (pf) {
    fwrite(bytes.data(), 1, bytes.size(), pf);
    fclose(pf);
  }
  return DecodeFile(LoadBMPFile, path);
}

// The pels top row first as "RRGGBB", rows joined by "/".
std::string pels(const DecodedImage& img) {
  std::string s;
  for (ULONG y = 0; y < img.bmih.cy; ++y)
    for (ULONG x = 0; x < img.bmih.cx; ++x) s += (x ? " " : y ? "/" : "") + img.Pel(x, y);
  return s;
}

const std::vector<ULONG> k565 = {0xF800, 0x07E0, 0x001F};

TEST(BmpWindowsForms, PelsOrderAndHeaders) {
  struct Case {
    const char* pszName;
    WinBitmap bm;
    const char* pszType;
    ULONG ulColors;
    const char* pszPels;
  };
  const Case aCases[] = {
      {"16-bit BI_RGB: 5-5-5, the top bit unused, each colour widened by its own top bits",
       {40, 2, false, 16, 0, {}, {{0x7C00, 0x03E0}, {0x801F, 0x4210}}},
       "BM WIN 3.0", 32768, "FF0000 00FF00/0000FF 848484"},
      {"32-bit BI_RGB: x-8-8-8, the top byte dropped",
       {40, 2, false, 32, 0, {}, {{0xFF123456, 0x00ABCDEF}}},
       "BM WIN 3.0", 16777216, "123456 ABCDEF"},
      {"5-6-5 masks after a 40-byte header, rows top first",
       {40, 2, true, 16, 3, k565, {{0xF800, 0x07E0}, {0x001F, 0x0400}}},
       "BM WIN 3.0", 65536, "FF0000 00FF00/0000FF 008200"},
      {"a 52-byte header's masks in an order of their own",
       {52, 2, false, 32, 3, {0x0000FF00, 0x00FF0000, 0xFF000000}, {{0x11223344, 0xFF000000}}},
       "BM WIN 3.0 V2", 16777216, "332211 0000FF"},
      {"a 56-byte header's 4-4-4 masks and alpha, top first",
       {56, 2, true, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, {{0xF800, 0x0F0F}, {0x0123, 0xFFFF}}},
       "BM WIN 3.0 V3", 4096, "880000 FF00FF/112233 FFFFFF"},
      {"10-bit masks narrowed to 8",
       {108, 1, false, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, {{0x3FF00000 | (0x200 << 10) | 0x003}}},
       "BM WIN 3.0 V4", 1u << 30, "FF8000"},
      {"a colour without a mask stays 0",
       {40, 1, false, 16, 3, {0, 0x07E0, 0x001F}, {{0xFFFF}}},
       "BM WIN 3.0", 2048, "00FFFF"},
      {"a cut file: the rows it does not hold stay black",
       {40, 2, true, 16, 0, {}, {{0x7C00, 0x7C00}, {0x03E0, 0x03E0}}, 2},
       "BM WIN 3.0", 32768, "FF0000 FF0000/00FF00 000000"},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszName);
    DecodedImage img = decode(c.bm);
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_STREQ(img.iis.szType, c.pszType);
    EXPECT_EQ(img.iis.cx, c.bm.cx);
    EXPECT_EQ(img.iis.cy, c.bm.rows.size());
    EXPECT_EQ(img.iis.cBitCount, c.bm.cBitCount);  // the file's, for the label
    EXPECT_EQ(img.iis.ulColors, c.ulColors);
    EXPECT_EQ(img.bmih.cBitCount, 24);
    EXPECT_EQ(pels(img), c.pszPels);
  }
}

// A 24-bit image stored top first in several bands: every row lands in its
// place (3000 bytes a row: 16 rows a band).
TEST(BmpWindowsForms, TopFirstRowsAcrossBands) {
  WinBitmap bm;
  bm.cx = 1000;
  bm.fTopDown = true;
  bm.cBitCount = 24;
  for (ULONG y = 0; y < 120; ++y) bm.rows.push_back(std::vector<ULONG>(bm.cx, (y << 16) | ((y * 7) & 0xFF)));
  DecodedImage img = decode(bm);
  ASSERT_EQ(img.usStatus, 0);
  ASSERT_EQ(img.iis.cy, 120u);
  int cBad = 0;
  for (ULONG y = 0; y < 120; ++y) {
    char sz[8];
    snprintf(sz, sizeof sz, "%02X00%02X", (unsigned)y, (unsigned)((y * 7) & 0xFF));
    for (ULONG x : {0u, 999u})
      if (img.Pel(x, y) != sz && cBad++ < 5) ADD_FAILURE() << "row " << y << ": " << img.Pel(x, y);
  }
}

TEST(BmpWindowsForms, FormsStillRefused) {
  WinBitmap rle;  // rows top first must be uncompressed
  rle.cBitCount = 8;
  rle.ulCompression = BCA_RLE8;
  rle.fTopDown = true;
  rle.rows = {{0, 0}};
  WinBitmap gap;  // a mask with a gap
  gap.ulCompression = 3;
  gap.masks = {0xF0F0, 0x0F00, 0x000F};
  gap.rows = {{0, 0}};
  WinBitmap wide = gap;  // a mask beyond the pel's 16 bits
  wide.masks = {0x1F0000, 0x07E0, 0x001F};
  WinBitmap eight = gap;  // masks for 8-bit pels
  eight.cBitCount = 8;
  eight.masks = k565;
  WinBitmap odd = gap;  // a header length no Windows writes
  odd.cbFix = 100;
  odd.masks = k565;
  WinBitmap cutHeader = odd;  // the file ends in the part of a 124-byte header passed over
  cutHeader.cbFix = 124;
  cutHeader.cbCut = 4 + 24;  // the pels and the header's last 24 bytes
  WinBitmap cutMasks = gap;  // the masks after a 40-byte header are cut
  cutMasks.masks = k565;
  cutMasks.cbCut = 4 + 8;
  struct {
    const char* pszName;
    const WinBitmap& bm;
    USHORT usStatus;
  } cases[] = {
      {"compressed rows top first", rle, BMP_UNSUPPORTED},     {"a mask with a gap", gap, BMP_UNSUPPORTED},
      {"a mask past the pel", wide, BMP_UNSUPPORTED},          {"masks for 8-bit pels", eight, BMP_UNSUPPORTED},
      {"a header of 100 bytes", odd, BMP_UNRECOGNIZED},        {"a cut 124-byte header", cutHeader, BMP_NOT_BITMAP},
      {"cut masks", cutMasks, BMP_NOT_BITMAP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    EXPECT_EQ(decode(c.bm).usStatus, c.usStatus);
  }
}

}  // namespace
