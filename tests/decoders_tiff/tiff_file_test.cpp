// LoadTIFFFile as the work thread calls it: the tool-made fixtures against
// their expected pixels, then hand-built files for tags, colour tables,
// structure faults and every status.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/decode_harness.h"
#include "tiff_builder.h"

namespace {

const std::string kData = std::string(PMVX_TEST_DATA) + "/tiff/";

// Expected pixels: a P6 PPM, or for the CCITT cases a P4 PBM (1 is black).
bool read_expected(const std::string& name, ULONG* pcx, ULONG* pcy, std::vector<BYTE>* prgb) {
  if (ReadPPM(kData + "expected/" + name + ".ppm", pcx, pcy, prgb)) return true;
  std::ifstream in(kData + "expected/" + name + ".pbm", std::ios::binary);
  std::string magic;
  ULONG cx, cy;
  if (!(in >> magic >> cx >> cy) || magic != "P4") return false;
  in.get();
  std::vector<BYTE> bits((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ULONG cbRow = (cx + 7) / 8;
  if (bits.size() < (size_t)cbRow * cy) return false;
  prgb->assign((size_t)cx * cy * 3, 0);
  for (ULONG y = 0; y < cy; ++y)
    for (ULONG x = 0; x < cx; ++x) {
      BYTE b = (bits[y * cbRow + x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
      for (int c = 0; c < 3; ++c) (*prgb)[((size_t)y * cx + x) * 3 + c] = b;
    }
  *pcx = cx;
  *pcy = cy;
  return true;
}

struct FixtureCase {
  const char* name;
  const char* type;  // the type text
  USHORT cBits;      // bits per pixel of the source
};

const FixtureCase kFixtures[] = {
    {"rgb_none_ii", "TIFF II T2", 24},
    {"rgb_none_mm", "TIFF MM T2", 24},
    {"rgb_none_ms", "TIFF II T2 MS", 24},
    {"rgb_packbits", "TIFF II T2 PackBits", 24},
    {"rgb_lzw", "TIFF II T2 LZW", 24},
    {"rgb_lzw_hd", "TIFF II T2 LZW+HD", 24},
    {"rgb_lzw_hd_ms_mm", "TIFF MM T2 LZW+HD MS", 24},
    {"plasma_lzw_hd", "TIFF II T2 LZW+HD", 24},
    {"plasma_lzw_mm", "TIFF MM T2 LZW", 24},
    {"grey8_none", "TIFF II T1", 8},
    {"grey8_lzw_hd", "TIFF II T1 LZW+HD", 8},
    {"grey8_packbits_ms", "TIFF II T1 PackBits MS", 8},
    {"grey8_wiz", "TIFF II T0", 8},
    {"grey4_none", "TIFF II T1", 4},
    {"grey4_packbits_mm", "TIFF MM T1 PackBits", 4},
    {"grey2_none", "TIFF II T1", 2},
    {"grey2_packbits", "TIFF II T1 PackBits", 2},
    {"grey2_lzw_ms", "TIFF II T1 LZW MS", 2},
    {"pal4_none_mm", "TIFF MM T3", 4},
    {"pal4_lzw", "TIFF II T3 LZW", 4},
    {"pal8_lzw", "TIFF II T3 LZW", 8},
    {"pal8_packbits_ms", "TIFF II T3 PackBits MS", 8},
    {"pal8_quant_netpbm", "TIFF II T3", 8},
    {"pal4_quant_im", "TIFF II T3", 4},
    {"bilevel_none", "TIFF II T1", 1},
    {"bilevel_packbits", "TIFF II T1 PackBits", 1},
    {"bilevel_lzw_mm", "TIFF MM T1 LZW", 1},
    {"two_images", "TIFF II T2 (1/M)", 24},
    {"ccitt_wiz", "TIFF II T0 CCITT G3", 1},
    {"ccitt_biz", "TIFF II T1 CCITT G3", 1},  // CCITT white stays white under BlackIsZero
    {"ccitt_ms", "TIFF II T0 CCITT G3 MS", 1},
    {"ccitt_runs", "TIFF II T0 CCITT G3", 1},
    {"ccitt_white1728", "TIFF II T0 CCITT G3", 1},
    // Forms from the wild: FillOrder 2, grey of 3, 5, 6 and 7 bits, old-style
    // LZW (codes from the least significant bit).
    {"bilevel_none_fill2", "TIFF II T1", 1},
    {"grey4_packbits_fill2", "TIFF II T1 PackBits", 4},
    {"rgb_lzw_fill2", "TIFF II T2 LZW", 24},
    {"grey3_none", "TIFF II T1", 3},
    {"grey5_none", "TIFF II T1", 5},
    {"grey6_none", "TIFF II T1", 6},
    {"grey7_none", "TIFF II T1", 7},
    {"grey5_lzw_ms", "TIFF II T1 LZW MS", 5},
    {"rgb_lzw_old", "TIFF II T2 LZW", 24},
    // Fax codings as tiffcp and ImageMagick write them: Group 3 with EOLs,
    // one- and two-dimensional, with and without fill before the EOLs,
    // Group 4; FillOrder 2; a row of 3000 pels (runs past 2560 need several
    // make-up codes).
    {"fax_g3_1d", "TIFF II T0 CCITT G3", 1},
    {"fax_g3_1d_fill_ms", "TIFF II T0 CCITT G3 MS", 1},
    {"fax_g3_2d", "TIFF II T0 CCITT G3 2D", 1},
    {"fax_g3_2d_fill_ms", "TIFF II T0 CCITT G3 2D MS", 1},
    {"fax_g3_2d_wide", "TIFF II T0 CCITT G3 2D", 1},
    {"fax_g4", "TIFF II T0 CCITT G4", 1},
    {"fax_g4_fill2_ms", "TIFF II T0 CCITT G4 MS", 1},
    {"fax_g4_im", "TIFF II T0 CCITT G4", 1},
    {"fax_g4_wide", "TIFF II T0 CCITT G4", 1},
    {"fax_fax2tiff", "TIFF II T0 CCITT G3", 1},  // FillOrder 2, as fax2tiff writes
    // Deflate as tiffcp and ImageMagick write it, with and without the
    // predictor, and under the old number 32946.
    {"deflate_rgb", "TIFF II T2 Deflate", 24},
    {"deflate_rgb_hd_ms", "TIFF II T2 Deflate+HD MS", 24},
    {"deflate_rgb_hd_mm", "TIFF MM T2 Deflate+HD", 24},
    {"deflate_rgb_im", "TIFF II T2 Deflate+HD", 24},
    {"deflate_rgb_old", "TIFF II T2 Deflate", 24},
    {"deflate_grey8_hd_ms", "TIFF II T1 Deflate+HD MS", 8},
    {"deflate_pal4", "TIFF II T3 Deflate", 4},
    {"deflate_bilevel_fill2", "TIFF II T0 Deflate", 1},
    // Tiled, from tiffcp and ImageMagick: tiles cut at the right and bottom
    // edges, one tile larger than the image, every compression, 2- and 5-bit
    // pels that widen or unpack inside each tile.
    {"tiled_rgb_none", "TIFF II T2 Tiled", 24},
    {"tiled_rgb_lzw_hd", "TIFF II T2 LZW+HD Tiled", 24},
    {"tiled_rgb_deflate_mm", "TIFF MM T2 Deflate Tiled", 24},
    {"tiled_rgb_im", "TIFF II T2 Deflate+HD Tiled", 24},
    {"tiled_grey8_packbits", "TIFF II T1 PackBits Tiled", 8},
    {"tiled_grey5_none", "TIFF II T1 Tiled", 5},
    {"tiled_grey2_none", "TIFF II T1 Tiled", 2},
    {"tiled_pal4_lzw", "TIFF II T3 LZW Tiled", 4},
    {"tiled_fax_g4", "TIFF II T0 CCITT G4 Tiled", 1},
    {"tiled_fax_g3_2d", "TIFF II T0 CCITT G3 2D Tiled", 1},
    {"tiled_fax_g3_fill2", "TIFF II T0 CCITT G3 Tiled", 1},
};

TEST(TiffFixtures, DecodeToTheExpectedPixels) {
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(c.name);
    ULONG cx = 0, cy = 0;
    std::vector<BYTE> want;
    ASSERT_TRUE(read_expected(c.name, &cx, &cy, &want));
    DecodedImage img = DecodeFile(LoadTIFFFile, kData + c.name + ".tif");
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_STREQ(img.iis.szType, c.type);
    EXPECT_EQ(img.iis.cx, cx);
    EXPECT_EQ(img.iis.cy, cy);
    EXPECT_EQ(img.iis.cBitCount, c.cBits);
    EXPECT_EQ(img.iis.cPlanes, 1);
    EXPECT_EQ(img.iis.ulColors, 1UL << c.cBits);
    EXPECT_EQ(img.iis.cb, sizeof(IMAGEINFO));
    EXPECT_FALSE(img.fHadPalette);
    EXPECT_EQ(ComparePixels(img, cx, cy, want), "");
  }
}

// 16-bit samples, alpha, separate planes and CMYK: the bitmap is 8-bit grey or
// 24-bit, the label
// keeps the file's bits a pixel; alpha is composed on the background (white
// here, as DecodeOptions has it).
TEST(TiffFixtures, SixteenBitSamplesAlphaAndPlanes) {
  const struct {
    const char* name;
    const char* type;
    USHORT cBits;        // the file's bits a pixel
    USHORT cBitmapBits;  // the bitmap's
  } cases[] = {
      {"rgb16_ii", "TIFF II T2", 48, 24},
      {"rgb16_mm_lzw_hd", "TIFF MM T2 LZW+HD MS", 48, 24},
      {"rgb16_deflate_hd", "TIFF II T2 Deflate+HD", 48, 24},
      {"rgb16_tiled_mm", "TIFF MM T2 Tiled", 48, 24},
      {"grey16_ii", "TIFF II T1", 16, 8},
      {"grey16_mm_lzw_hd", "TIFF MM T1 LZW+HD", 16, 8},
      {"rgba8_ii", "TIFF II T2", 32, 24},
      {"rgba8_assoc_lzw", "TIFF II T2 LZW+HD", 32, 24},
      {"rgba8_mm_deflate_hd", "TIFF MM T2 Deflate+HD MS", 32, 24},
      {"greya8_ii", "TIFF II T1", 16, 24},
      {"greya8_tiled_packbits", "TIFF II T1 PackBits Tiled", 16, 24},
      {"planar_rgb16_im", "TIFF II T2 Planar", 48, 24},
      {"planar_rgb16_mm_lzw_hd", "TIFF MM T2 LZW+HD Planar", 48, 24},
      {"planar_rgb8_im", "TIFF II T2 Deflate+HD Planar", 24, 24},
      {"planar_rgba8_packbits", "TIFF II T2 PackBits Planar", 32, 24},
      {"planar_rgb16_tiled_lzw_hd", "TIFF II T2 LZW+HD Tiled Planar", 48, 24},
      {"planar_rgba8_tiled_mm", "TIFF MM T2 Tiled Planar", 32, 24},
      {"jpeg_rgb_im", "TIFF II T2 JPEG", 24, 24},
      {"jpeg_ycbcr_ms", "TIFF II T6 JPEG MS", 24, 24},
      {"jpeg_rgb", "TIFF II T2 JPEG MS", 24, 24},
      {"jpeg_grey", "TIFF II T1 JPEG MS", 8, 8},
      {"jpeg_ycbcr_tiled", "TIFF II T6 JPEG Tiled", 24, 24},
      {"cmyk8_ii", "TIFF II T5", 32, 24},
      {"cmyk8_mm_lzw_hd", "TIFF MM T5 LZW+HD MS", 32, 24},
      {"planar_cmyk8_deflate_hd", "TIFF II T5 Deflate+HD Planar", 32, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage img = DecodeFile(LoadTIFFFile, kData + c.name + ".tif");
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_STREQ(img.iis.szType, c.type);
    EXPECT_EQ(img.iis.cBitCount, c.cBits);
    EXPECT_EQ(img.iis.ulColors, c.cBits > 31 ? 0xFFFFFFFFu : 1UL << c.cBits);
    EXPECT_EQ(img.bmih.cBitCount, c.cBitmapBits);
    EXPECT_EQ(CompareWithPPM(img, kData + "expected/" + c.name + ".ppm"), "");
  }
}

// With the palette manager a palette is made for more than two colours, of
// the source's own colour count.
TEST(TiffFixtures, PaletteOfTheSourceColours) {
  struct {
    const char* name;
    size_t cEntries;  // 0: no palette
  } cases[] = {{"pal8_lzw", 256}, {"grey4_none", 16}, {"grey2_none", 4}, {"bilevel_none", 0}, {"rgb_lzw", 0}};
  DecodeOptions opt;
  opt.fPaletteMgr = TRUE;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage img = DecodeFile(LoadTIFFFile, kData + c.name + ".tif", opt);
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_EQ(img.fHadPalette, c.cEntries != 0);
    EXPECT_EQ(img.palette.size(), c.cEntries);
  }
  DecodedImage img = DecodeFile(LoadTIFFFile, kData + "grey4_none.tif", opt);
  ASSERT_EQ(img.palette.size(), 16u);
  EXPECT_EQ(img.palette[1], 0x111111u);
  EXPECT_EQ(img.palette[15], 0xFFFFFFu);
}

// --- hand-built files --------------------------------------------------------------

// A w x h image of one strip with the usual tags; callers add or replace tags.
TiffBuilder image(ULONG w, ULONG h, USHORT bits, USHORT samples, USHORT photometric, USHORT compression,
                  const std::vector<uint8_t>& strip, bool big = false) {
  TiffBuilder b(big);
  b.Short(256, (uint16_t)w).Short(257, (uint16_t)h).Short(262, photometric).Short(259, compression);
  if (samples == 3)
    b.Shorts(258, {bits, bits, bits});
  else
    b.Short(258, bits);
  b.Short(277, samples).Strip(strip);
  return b;
}

// Writes the file, decodes it and removes it again.
DecodedImage decode_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = TiffBuilder::WriteBytes(name, bytes);
  DecodedImage img = DecodeFile(LoadTIFFFile, path);
  std::remove(path.c_str());
  return img;
}
DecodedImage decode_built(const TiffBuilder& b, const std::string& name) { return decode_bytes(name, b.Build()); }

std::string table_entry(const DecodedImage& img, size_t i) {
  if (i >= img.colors.size()) return "none";
  char sz[8];
  std::snprintf(sz, sizeof sz, "%02X%02X%02X", img.colors[i].bRed, img.colors[i].bGreen, img.colors[i].bBlue);
  return sz;
}

TEST(TiffTags, BigEndianWidthsAsShortAndLong) {
  // 3 x 1 RGB: red, green, blue.
  std::vector<uint8_t> px = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  for (bool fLong : {false, true}) {
    SCOPED_TRACE(fLong ? "LONG" : "SHORT");
    TiffBuilder b = image(3, 1, 8, 3, 2, 1, px, true);
    if (fLong) b.Long(256, 3).Long(257, 1);
    DecodedImage img = decode_built(b, fLong ? "mm_long" : "mm_short");
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_STREQ(img.iis.szType, "TIFF MM T2");
    EXPECT_EQ(img.Pel(0, 0), "FF0000");
    EXPECT_EQ(img.Pel(1, 0), "00FF00");
    EXPECT_EQ(img.Pel(2, 0), "0000FF");
  }
}

TEST(TiffTags, NoRowsPerStripIsOneStrip) {
  std::vector<uint8_t> px = {0, 64, 128, 255};
  DecodedImage img = decode_built(image(1, 4, 8, 1, 1, 1, px), "no_rps");
  ASSERT_EQ(img.usStatus, 0);
  EXPECT_STREQ(img.iis.szType, "TIFF II T1");
  EXPECT_EQ(img.Pel(0, 0), "000000");
  EXPECT_EQ(img.Pel(0, 3), "FFFFFF");
}

TEST(TiffTags, GreyTablesByPhotometricAndCompression) {
  // Eight pixels 0 1 0 1 0 1 0 1 uncompressed (0x55); two as CCITT runs.
  // Checked as pels: a 1-bit bitmap keeps its own two colours and maps the
  // pixels onto them.
  std::vector<uint8_t> raw = {0x55};
  struct {
    const char* name;
    USHORT photometric, compression, bits;
    std::vector<uint8_t> strip;
    std::vector<std::string> pels;  // the first pels, pixel values 0, 1, 2, ...
  } cases[] = {
      {"biz1", 1, 1, 1, raw, {"000000", "FFFFFF"}},
      {"wiz1", 0, 1, 1, raw, {"FFFFFF", "000000"}},
      // One white pel and one black one: white 1 = 000111, black 1 = 010.
      {"biz1_ccitt", 1, 2, 1, {0x1D, 0x00}, {"FFFFFF", "000000"}},
      {"wiz1_ccitt", 0, 2, 1, {0x1D, 0x00}, {"FFFFFF", "000000"}},
      // The same two pels in Group 4: horizontal 001, white 1, black 1.
      {"biz1_g4", 1, 4, 1, {0x23, 0xA0}, {"FFFFFF", "000000"}},
      {"biz4", 1, 1, 4, {0x01, 0x23, 0x45, 0x67}, {"000000", "111111", "222222", "333333"}},
      {"wiz2", 0, 1, 2, {0x1B}, {"FFFFFF", "AAAAAA", "555555", "000000"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ULONG w = c.compression != 1 ? 2 : (c.bits == 1 ? 8 : 8 / c.bits * (ULONG)c.strip.size());
    DecodedImage img =
        decode_built(image(w, 1, c.bits, 1, c.photometric, c.compression, c.strip), std::string("grey_") + c.name);
    ASSERT_EQ(img.usStatus, 0);
    for (ULONG x = 0; x < c.pels.size(); ++x) EXPECT_EQ(img.Pel(x, 0), c.pels[x]) << x;
  }
  DecodedImage img = decode_built(image(8, 1, 4, 1, 1, 1, {0, 0, 0, 0}), "ramp4");
  ASSERT_EQ(img.colors.size(), 16u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(img.colors[i].bRed, 17 * i) << i;
}

TEST(TiffTags, GrayResponseCurve) {
  struct {
    const char* name;
    USHORT photometric;
    std::vector<uint16_t> curve;
    std::vector<BYTE> grey;
  } cases[] = {
      {"curve", 1, {100, 110, 150, 200}, {0, 25, 127, 255}},
      {"curve_wiz", 0, {100, 110, 150, 200}, {255, 230, 128, 0}},
      {"curve_flat", 1, {7, 7, 7, 7}, {0, 85, 170, 255}},  // all equal: the plain ramp
      {"curve_short", 1, {1, 2}, {0, 85, 170, 255}},       // too short for 2 bits: not used
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBuilder b = image(4, 1, 2, 1, c.photometric, 1, {0x1B});
    b.Shorts(291, c.curve);
    if (c.curve.size() == 2) b.KeepEntryOrder().Remove(258).Short(258, 2);  // curve read with 1 bit
    DecodedImage img = decode_built(b, c.name);
    ASSERT_EQ(img.usStatus, 0);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(img.colors[i].bRed, c.grey[i]) << i;
    EXPECT_EQ(img.Pel(0, 0), table_entry(img, 0));
    EXPECT_EQ(img.Pel(3, 0), table_entry(img, 3));
  }
}

// ColorMap values are intensities of 16 bits: a map that reaches neither black
// nor white keeps its colours (a quantised photograph's palette); a map of
// values below 256 is an old writer's 8-bit map.
TEST(TiffTags, ColorMapScaling) {
  std::vector<uint16_t> wide = {0, 65535, 0, 32768, 0, 0, 65535, 0, 0, 0, 0, 65535};  // 4 entries x 3
  std::vector<uint16_t> narrow = {1000, 2000, 3000, 4000, 1000, 1000, 1000, 1000, 4000, 4000, 4000, 4000};
  std::vector<uint16_t> eight = {0, 255, 0, 128, 0, 0, 255, 0, 0, 0, 0, 255};
  std::vector<uint16_t> flat(12, 32768);
  struct {
    const char* name;
    std::vector<uint16_t> map;
    std::vector<std::string> entries;
  } cases[] = {
      {"map_wide", wide, {"000000", "FF0000", "00FF00", "8000FF"}},
      {"map_narrow", narrow, {"03030F", "07030F", "0B030F", "0F030F"}},  // dark, as written
      {"map_8bit", eight, {"000000", "FF0000", "00FF00", "8000FF"}},
      {"map_flat", flat, {"808080", "808080", "808080", "808080"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBuilder b = image(4, 1, 2, 1, 3, 1, {0x1B});
    b.Shorts(320, c.map);
    DecodedImage img = decode_built(b, c.name);
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_STREQ(img.iis.szType, "TIFF II T3");
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(table_entry(img, i), c.entries[i]) << i;
    for (ULONG x = 0; x < 4; ++x) EXPECT_EQ(img.Pel(x, 0), c.entries[x]) << x;
  }
}

// A 3-bit palette image: its pels unpacked, each to its map entry.
TEST(TiffTags, ThreeBitPaletteUnpacks) {
  // Pels 1, 7, 2, 5: 001 111 010 101 and padding.
  std::vector<uint8_t> px = {0x3D, 0x50};
  std::vector<uint16_t> map;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 8; ++i) map.push_back(i & (1 << c) ? 65535 : 0);
  DecodedImage img = decode_built(image(4, 1, 3, 1, 3, 1, px).Shorts(320, map), "pal3");
  ASSERT_EQ(img.usStatus, 0);
  EXPECT_EQ(img.bmih.cBitCount, 8);
  EXPECT_EQ(img.iis.ulColors, 8u);
  EXPECT_EQ(img.Pel(0, 0) + img.Pel(1, 0) + img.Pel(2, 0) + img.Pel(3, 0), "FF0000FFFFFF00FF00FF00FF");
}

TEST(TiffTags, ColorMapBeforeBitsPerSampleFillsWhatItHas) {
  // Read with the default of 1 bit: two entries; the 8-bit image has 256.
  TiffBuilder b(false);
  b.KeepEntryOrder()
      .Short(256, 2)
      .Short(257, 1)
      .Short(262, 3)
      .Shorts(320, {0, 65535, 0, 65535, 0, 65535})
      .Short(258, 8)
      .Strip({1, 200});
  DecodedImage img = decode_built(b, "map_early");
  ASSERT_EQ(img.usStatus, 0);
  EXPECT_EQ(img.Pel(0, 0), "FFFFFF");
  EXPECT_EQ(img.Pel(1, 0), "000000");
}

TEST(TiffStructure, MultiStripRowsLandWhereTheyBelong) {
  // 1 x 6 grey, two rows a strip; the middle strip's offset is past the end.
  TiffBuilder b = image(1, 6, 8, 1, 1, 1, {10, 20});
  b.Strip({30, 40}).Strip({50, 60}).Short(278, 2);
  std::vector<uint8_t> f = b.Build();
  DecodedImage good = decode_bytes("ms_good", f);
  ASSERT_EQ(good.usStatus, 0);
  EXPECT_STREQ(good.iis.szType, "TIFF II T1 MS");
  for (ULONG y = 0; y < 6; ++y) EXPECT_EQ(good.rgb[3 * y], 10 * (y + 1)) << y;

  b.Remove(279).Longs(273, {8, 0x7FFFFFF0, 12}).Longs(279, {2, 2, 2});
  DecodedImage bad = decode_built(b, "ms_bad_offset");
  ASSERT_EQ(bad.usStatus, 0);
  EXPECT_EQ(bad.Pel(0, 0), "0A0A0A");
  EXPECT_EQ(bad.Pel(0, 2), "000000");  // the bad strip's rows stay empty
  EXPECT_EQ(bad.Pel(0, 3), "000000");
  EXPECT_EQ(bad.Pel(0, 4), "323232");  // the next strip is where it belongs
}

TEST(TiffStructure, StripTablesOfTheWrongLength) {
  // Fewer strips than RowsPerStrip asks for: the last strip has the rest.
  TiffBuilder shortTable = image(1, 4, 8, 1, 1, 1, {1, 2});
  shortTable.Strip({3, 4}).Short(278, 1);
  DecodedImage img = decode_built(shortTable, "table_short");
  ASSERT_EQ(img.usStatus, 0);
  EXPECT_EQ(img.Pel(0, 0), "010101");
  EXPECT_EQ(img.Pel(0, 1), "030303");
  EXPECT_EQ(img.Pel(0, 2), "040404");
  // More strips than the image has rows for: the extra strips are not read.
  TiffBuilder longTable = image(1, 2, 8, 1, 1, 1, {1});
  longTable.Strip({2}).Strip({3}).Strip({4}).Short(278, 1);
  img = decode_built(longTable, "table_long");
  ASSERT_EQ(img.usStatus, 0);
  EXPECT_EQ(img.Pel(0, 1), "020202");
}

TEST(TiffStructure, FurtherImages) {
  std::vector<uint8_t> px = {9};
  struct {
    const char* name;
    int next;  // -1: points at the first directory
    const char* type;
  } cases[] = {{"next0", 0, "TIFF II T1"},
               {"next_real", 8, "TIFF II T1 (1/M)"},
               {"next_loop", -1, "TIFF II T1"},
               {"next_past_end", 100000, "TIFF II T1"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBuilder b = image(1, 1, 8, 1, 1, 1, px);
    if (c.next < 0)
      b.NextIFDIsFirst();
    else
      b.NextIFD((uint32_t)c.next);
    DecodedImage img = decode_built(b, c.name);
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_STREQ(img.iis.szType, c.type);
  }
}

// Every failure status that a file can cause, and whether the bitmap existed.
TEST(TiffStatuses, BadFiles) {
  std::vector<uint8_t> px = {1, 2, 3, 4};
  auto grey = [&px]() { return image(2, 2, 8, 1, 1, 1, px); };
  std::vector<uint8_t> notTiff = {'I', 'I', 43, 0, 8, 0, 0, 0};
  std::vector<uint8_t> badOrder = {'I', 'M', 42, 0, 8, 0, 0, 0};
  std::vector<uint8_t> ifdPastEnd = {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0};
  std::vector<uint8_t> absurdCount = {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 1, 1, 3, 0};
  struct {
    const char* name;
    std::vector<uint8_t> file;
    USHORT usStatus;
    bool fBitmap;
  } cases[] = {
      {"not_tiff", notTiff, 3, false},
      {"bad_order", badOrder, 3, false},
      {"header_only", {'M', 'M', 0, 42}, 3, false},
      {"ifd_past_end", ifdPastEnd, 3, false},
      {"absurd_count", absurdCount, 3, false},
      {"no_strips", grey().ClearStrips().Build(), 3, false},
      {"zero_width", grey().Short(256, 0).Build(), 3, false},
      {"strip_table_past_end", grey().Raw(273, 4, 1000000, 16).Build(), 3, false},
      {"bits_offset_past_end", grey().Raw(258, 3, 3, 0x10000000).Build(), 3, false},
      {"map_past_end", grey().Short(262, 3).Raw(320, 3, 768, 0x10000000).Build(), 3, false},
      // Separate planes are read for RGB and CMYK.
      {"planar3", grey().Short(284, 3).Build(), 12, false},
      {"planar2_grey_and_alpha", image(2, 2, 8, 2, 1, 1, px).Short(284, 2).Short(338, 2).Build(), 12, false},
      {"orientation3", grey().Short(274, 3).Build(), 12, false},
      {"zero_samples", grey().Short(277, 0).Build(), 12, false},
      {"zero_bits", grey().Short(258, 0).Build(), 12, false},
      // 16-bit grey and RGB are read; 16-bit palettes and 12-bit samples not.
      {"palette_of_sixteen_bits", grey().Short(258, 16).Short(262, 3).Build(), 12, false},
      {"twelve_bits", grey().Short(258, 12).Build(), 12, false},
      {"only_extra_samples", grey().Short(338, 2).Build(), 12, false},
      {"grey_with_two_colour_samples", image(2, 2, 8, 3, 1, 1, px).Short(338, 2).Build(), 12, false},
      {"photometric5", grey().Short(262, 5).Build(), 12, false},
      {"cmyk_of_other_inks", image(2, 2, 8, 4, 5, 1, px).Short(332, 2).Build(), 12, false},
      {"palette_without_map", grey().Short(262, 3).Build(), 14, false},
      // Tiles are read by their own tags, whatever strip tags there are.
      {"tiled_with_strips", grey().Long(322, 16).Long(323, 16).Build(), 3, false},
      {"tiled_without_length", grey().Long(322, 16).Long(324, 8).Build(), 3, false},
      {"tiles_far_wider_than_the_image", grey().Long(322, 8192).Long(323, 16).Long(324, 8).Build(), 12, false},
      // A codec call for every pel: 32768 x 32768 in tiles of one pel.
      {"one_pel_tiles_in_a_huge_image",
       grey().Short(258, 1).Long(256, 32768).Long(257, 32768).Long(322, 1).Long(323, 32768).Long(324, 8).Build(), 12,
       false},
      // One tile as tall as a 32768 x 32768 image: a band as large as the bitmap.
      {"one_tile_as_tall_as_a_huge_image",
       grey().Long(256, 32768).Long(257, 32768).Long(322, 32768).Long(323, 32768).Long(324, 8).Build(), 12, false},
      {"signed_samples", grey().Short(339, 2).Build(), 12, false},
      {"grey_one_sample_of_24_bits", image(2, 2, 24, 1, 1, 1, px).Build(), 12, false},
      {"rgb_two_bits_a_sample", image(2, 2, 2, 3, 2, 1, px).Build(), 12, false},
      // Old-style JPEG (6) is not read; JPEG of TIFF Technical Note 2 (7) is.
      {"compression6", grey().Short(259, 6).Build(), 13, true},
      {"jpeg_of_16_bits", image(2, 2, 16, 1, 1, 7, px).Build(), 12, false},
      {"ycbcr_without_jpeg", image(2, 2, 8, 3, 6, 1, px).Build(), 12, false},
      {"too_wide_for_a_picture", grey().Long(256, 40000).Build(), 7, false},
      {"too_big_for_a_bitmap", image(30000, 30000, 8, 3, 2, 1, px).Build(), 8, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage img = decode_bytes(std::string("bad_") + c.name, c.file);
    EXPECT_EQ(img.usStatus, c.usStatus);
    EXPECT_EQ(img.fHadBitmap, c.fBitmap);
  }
  DecodedImage missing = DecodeFile(LoadTIFFFile, "/nonexistent/pmvx/none.tif");
  EXPECT_EQ(missing.usStatus, 2);
}

// 9-bit LZW codes, most significant bit first (Clear 256, End 257).
std::vector<uint8_t> codes9(std::initializer_list<int> list) {
  std::vector<uint8_t> v;
  uint32_t ulAcc = 0;
  int cBits = 0;
  for (int code : list) {
    ulAcc = ulAcc << 9 | (uint32_t)code;
    for (cBits += 9; cBits >= 8; cBits -= 8) v.push_back((uint8_t)(ulAcc >> (cBits - 8)));
  }
  if (cBits) v.push_back((uint8_t)(ulAcc << (8 - cBits)));
  return v;
}

TEST(TiffStatuses, LzwDataOfTheWrongLength) {
  // The file ends before End: the rows decoded so far make the image.
  TiffBuilder cut = image(2, 2, 8, 1, 1, 5, codes9({256, 7, 8, 9}));
  DecodedImage img = decode_built(cut.SetDirectoryFirst(), "lzw_cut");
  ASSERT_EQ(img.usStatus, 0);
  EXPECT_STREQ(img.iis.szType, "TIFF II T1 LZW");
  EXPECT_EQ(img.Pel(0, 0), "070707");
  EXPECT_EQ(img.Pel(1, 0), "080808");
  EXPECT_EQ(img.Pel(0, 1), "000000");
  // More rows than the image has.
  TiffBuilder longer = image(2, 1, 8, 1, 1, 5, codes9({256, 1, 2, 3, 4, 257}));
  img = decode_built(longer, "lzw_long");
  EXPECT_EQ(img.usStatus, 16);
  EXPECT_TRUE(img.fHadBitmap);
}

TEST(TiffStatuses, BadStripDataStillLoads) {
  // PackBits: a repeat run of 3 in a row of 2 bytes.
  TiffBuilder b = image(2, 2, 8, 1, 1, 32773, {0xFE, 7});
  DecodedImage img = decode_built(b, "packbits_bad");
  EXPECT_EQ(img.usStatus, 0);
  EXPECT_STREQ(img.iis.szType, "TIFF II T1 PackBits");
  // Uncompressed data cut short by the end of the file.
  img = decode_built(image(2, 2, 8, 1, 1, 1, {1, 2, 3}).SetDirectoryFirst(), "raw_short");
  EXPECT_EQ(img.usStatus, 0);
}

// An image's rows of two colours: . white, X black.
std::vector<std::string> fax_rows(const DecodedImage& img) {
  std::vector<std::string> rows;
  for (ULONG y = 0; y < img.iis.cy; ++y) {
    std::string row;
    for (ULONG x = 0; x < img.iis.cx; ++x) row += img.Pel(x, y) == "000000" ? 'X' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(TiffFax, TwoDimensionalModes) {
  // Row 1: horizontal, white 2 (0111), black 3 (10), V0 at the row's end.
  // Row 2: VL1 (b1 2 less one), VR2 (b1 5 plus two), V0.
  // Row 3: pass (a0 to b2, 7), V0: white throughout.
  // 001 0111 10 1 | 010 000011 1 | 0001 1
  std::vector<uint8_t> g4 = {0x2F, 0x50, 0x71, 0x80};
  DecodedImage img = decode_built(image(8, 3, 1, 1, 0, 4, g4), "g4_modes");
  ASSERT_EQ(img.usStatus, 0);
  EXPECT_STREQ(img.iis.szType, "TIFF II T0 CCITT G4");
  EXPECT_EQ(fax_rows(img), (std::vector<std::string>{"..XXX...", ".XXXXXX.", "........"}));

  // Group 3 two-dimensional: EOL and tag bit 1 before a one-dimensional row
  // (white 2, black 3, white 3: 0111 10 1000), EOL and tag bit 0 before a
  // two-dimensional one (VL1, VR2, V0), fill zeros before the second EOL.
  // 000000000001 1 0111 10 1000 | 0000 000000000001 0 010 000011 1
  std::vector<uint8_t> g3 = {0x00, 0x1B, 0xD0, 0x00, 0x02, 0x41, 0xC0};
  img = decode_built(image(8, 2, 1, 1, 0, 3, g3).Long(292, 5), "g3_2d_modes");
  ASSERT_EQ(img.usStatus, 0);
  EXPECT_STREQ(img.iis.szType, "TIFF II T0 CCITT G3 2D");
  EXPECT_EQ(fax_rows(img), (std::vector<std::string>{"..XXX...", ".XXXXXX."}));
}

// Data the codings cannot explain ends the strip there and the image
// counts as loaded; two-colour codings of more bits are refused.
TEST(TiffFax, BadData) {
  struct {
    const char* name;
    USHORT compression;
    ULONG t4options;
    USHORT bits;
    std::vector<uint8_t> strip;
    USHORT usStatus;
  } cases[] = {
      // V0 for the first row; then VR1 from the row's end, past it.
      {"vertical_past_the_end", 4, 0, 1, {0xB0}, 0},
      // An extension code (0000001 111, uncompressed mode).
      {"extension_code", 4, 0, 1, {0x03, 0xC0}, 0},
      // Horizontal with runs of 5 and 4 in a row of 8.
      {"runs_past_the_end", 4, 0, 1, {0x38, 0xC0}, 0},
      // Group 3 two-dimensional without the EOL before the tag bit.
      {"g3_2d_without_eol", 3, 1, 1, {0x9C}, 0},
      // Group 3 one-dimensional data cut short by the end of the file.
      {"g3_cut_short", 3, 0, 1, {0x00, 0x1B}, 0},
      {"g4_of_8_bits", 4, 0, 8, {0x80, 0x80}, 12},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBuilder b = image(8, 2, c.bits, 1, 0, c.compression, c.strip);
    if (c.t4options) b.Long(292, c.t4options);
    DecodedImage img = decode_built(b.SetDirectoryFirst(), std::string("fax_") + c.name);
    EXPECT_EQ(img.usStatus, c.usStatus);
    EXPECT_EQ(img.fHadBitmap, c.usStatus == 0);
  }
}

TEST(TiffDeflate, PredictorAndStreamFaults) {
  // Pels 7 and 9 differenced as 7, 2.
  std::vector<uint8_t> diff = {0x78, 0x9C, 0x63, 0x67, 0x02, 0x00, 0x00, 0x12, 0x00, 0x0A};
  DecodedImage img = decode_built(image(2, 1, 8, 1, 1, 8, diff).Short(317, 2), "deflate_hd");
  ASSERT_EQ(img.usStatus, 0);
  EXPECT_STREQ(img.iis.szType, "TIFF II T1 Deflate+HD");
  EXPECT_EQ(img.Pel(0, 0), "070707");
  EXPECT_EQ(img.Pel(1, 0), "090909");
  // Faults of the stream are bad data, and the image still loads.
  std::vector<uint8_t> two = {0x78, 0x9C, 0x63, 0xE7, 0x04, 0x00, 0x00, 0x19, 0x00, 0x11};
  struct {
    const char* name;
    std::vector<uint8_t> strip;
  } cases[] = {
      {"ends_before_the_rows", two},                    // 2 bytes for two rows of 2
      {"cut_short", {two.begin(), two.begin() + 4}},    // the file ends inside it
      {"not_zlib", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"bad_header", {0x12, 0x34, 0x56, 0x78}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    img = decode_built(image(2, 2, 8, 1, 1, 8, c.strip).SetDirectoryFirst(), std::string("deflate_") + c.name);
    EXPECT_EQ(img.usStatus, 0);
    EXPECT_TRUE(img.fHadBitmap);
  }
}

// Tiles of 5 x 2 pels on a 10 x 3 image: not on byte boundaries (writers
// should keep to multiples of 16, not all do), the bottom ones cut.  A tile
// the table lacks or whose data lies past the file's end stays empty and
// the others stand.
TEST(TiffTiles, PlacedPelByPelAndFaultsStayInTheirTile) {
  // X.X.X / .XXX.   XX... / ....X   XXXXX / (cut)   .X.X. / (cut)
  std::vector<uint8_t> tiles = {0xA8, 0x70, 0xC0, 0x08, 0xF8, 0xFF, 0x50, 0xFF};
  struct {
    const char* name;
    std::vector<uint32_t> offsets;
    std::vector<std::string> rows;
  } cases[] = {
      {"all", {8, 10, 12, 14}, {"X.X.XXX...", ".XXX.....X", "XXXXX.X.X."}},
      {"table_short", {8, 10, 12}, {"X.X.XXX...", ".XXX.....X", "XXXXX....."}},
      {"tile_past_end", {8, 100000, 12, 14}, {"X.X.X.....", ".XXX......", "XXXXX.X.X."}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBuilder b = image(10, 3, 1, 1, 0, 1, tiles);
    b.Long(322, 5).Long(323, 2).Longs(324, c.offsets);
    DecodedImage img = decode_built(b, std::string("tiles_") + c.name);
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_STREQ(img.iis.szType, "TIFF II T0 Tiled");
    EXPECT_EQ(fax_rows(img), c.rows);
  }
}

TEST(TiffStatuses, StopRequest) {
  DecodeOptions opt;
  opt.fStopWaiting = true;
  for (const char* name : {"rgb_none_ii", "rgb_lzw", "ccitt_wiz", "grey8_packbits_ms", "tiled_rgb_none", "fax_g4"}) {
    SCOPED_TRACE(name);
    DecodedImage img = DecodeFile(LoadTIFFFile, kData + name + ".tif", opt);
    EXPECT_EQ(img.usStatus, 20);
    EXPECT_TRUE(img.fHadBitmap);
  }
}

}  // namespace
