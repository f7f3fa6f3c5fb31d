// LoadPCXFile over the fixtures of tests/data/pcx (made by make_pcx.sh):
// files written by netpbm and ImageMagick compared with their source PPMs,
// files built byte by byte compared with the PPM their recipe states, and
// damaged headers made here from good files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decoders/common/image.h"
#include "decoders/pcx/pcx.h"
#include "support/decode_harness.h"
#include "support/test_files.h"

namespace {

std::string fixture(const std::string& name) { return std::string(PMVX_TEST_DATA) + "/pcx/" + name; }

std::vector<BYTE> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The damaged copies go into a folder of this process: test runs side by
// side (two build folders, say) would otherwise read each other's copy while
// it is written.
std::string write_temp(const std::string& name, const std::vector<BYTE>& bytes) {
  static TempDir dir("pmvx-pcx-test");
  std::string path = dir / name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
  return path;
}

struct GoodCase {
  const char* pszFile;
  const char* pszExpected;  // PPM of the expected pixels
  const char* pszType;
  ULONG ulColors;
  USHORT cBitCount;  // the header's bits per plane
  USHORT cPlanes;
  USHORT cBitmapBits;
  ULONG cPaletteEntries;  // with the palette manager; 0: no palette
};

const GoodCase aGoodCases[] = {
    // netpbm, every plane option
    {"nb_1b1p.pcx", "src_bw.ppm", "PCX V5 1B 1Pl RLE", 2, 1, 1, 1, 0},
    {"nb_1b2p.pcx", "src_q4.ppm", "PCX V5 1B 2Pl RLE", 4, 1, 2, 4, 4},
    {"nb_1b3p.pcx", "src_q8.ppm", "PCX V5 1B 3Pl RLE", 8, 1, 3, 4, 8},
    {"nb_1b4p.pcx", "src_q16.ppm", "PCX V5 1B 4Pl RLE", 16, 1, 4, 4, 16},
    {"nb_1b4p_of4.pcx", "src_q4.ppm", "PCX V5 1B 4Pl RLE", 16, 1, 4, 4, 16},
    {"nb_2b1p.pcx", "src_q4.ppm", "PCX V5 2B 1Pl RLE", 4, 2, 1, 4, 4},
    {"nb_4b1p.pcx", "src_q16.ppm", "PCX V5 4B 1Pl RLE", 16, 4, 1, 4, 16},
    {"nb_8b1p.pcx", "src_q16.ppm", "PCX V5 8B 1Pl RLE", 256, 8, 1, 8, 256},
    {"nb_8b1p_200.pcx", "src_q200.ppm", "PCX V5 8B 1Pl RLE", 256, 8, 1, 8, 256},
    {"nb_8b3p.pcx", "src_tc.ppm", "PCX V5 8B 3Pl RLE", 1u << 24, 8, 3, 24, 0},
    // ImageMagick
    {"im_8b1p.pcx", "src_q200.ppm", "PCX V5 8B 1Pl RLE", 256, 8, 1, 8, 256},
    {"im_8b3p.pcx", "src_tc.ppm", "PCX V5 8B 3Pl RLE", 1u << 24, 8, 3, 24, 0},
    // built byte by byte
    {"ega_v3.pcx", "ega_v3.ppm", "PCX V3 1B 4Pl RLE", 16, 1, 4, 4, 16},
    {"ega_v5.pcx", "ega_v5.ppm", "PCX V5 1B 4Pl RLE", 16, 1, 4, 4, 16},
    {"v4_1b2p.pcx", "v4_1b2p.ppm", "PCX V4 1B 2Pl RLE", 4, 1, 2, 4, 4},
    {"v2_4b1p_raw.pcx", "v2_4b1p_raw.ppm", "PCX V2 4B 1Pl", 16, 4, 1, 4, 16},
    {"raw_8b1p.pcx", "raw_8b1p.ppm", "PCX V5 8B 1Pl", 256, 8, 1, 8, 256},
    {"mono_map.pcx", "mono_map.ppm", "PCX V5 1B 1Pl RLE", 2, 1, 1, 1, 0},
    {"count192.pcx", "count192.ppm", "PCX V5 8B 1Pl RLE", 256, 8, 1, 8, 256},
    {"run_cut.pcx", "run_cut.ppm", "PCX V5 8B 1Pl RLE", 256, 8, 1, 8, 256},
    {"odd_8b3p.pcx", "odd_8b3p.ppm", "PCX V5 8B 3Pl RLE", 1u << 24, 8, 3, 24, 0},
    {"truncated_8b3p.pcx", "truncated_8b3p.ppm", "PCX V5 8B 3Pl RLE", 1u << 24, 8, 3, 24, 0},
};

TEST(LoadPCXFile, DecodesEveryLayoutLikeItsOracle) {
  for (const GoodCase& c : aGoodCases) {
    ULONG cx = 0, cy = 0;
    std::vector<BYTE> want;
    ASSERT_TRUE(ReadPPM(fixture(c.pszExpected), &cx, &cy, &want)) << c.pszExpected;
    for (BOOL fPaletteMgr : {FALSE, TRUE}) {
      SCOPED_TRACE(std::string(c.pszFile) + (fPaletteMgr ? " with" : " without") + " the palette manager");
      DecodeOptions opt;
      opt.fPaletteMgr = fPaletteMgr;
      DecodedImage img = DecodeFile(LoadPCXFile, fixture(c.pszFile), opt);
      ASSERT_EQ(img.usStatus, PCX_OK);
      EXPECT_STREQ(img.iis.szType, c.pszType);
      EXPECT_EQ(img.iis.cb, sizeof(IMAGEINFO));
      EXPECT_EQ(img.iis.cx, cx);
      EXPECT_EQ(img.iis.cy, cy);
      EXPECT_EQ(img.iis.ulColors, c.ulColors);
      EXPECT_EQ(img.iis.cBitCount, c.cBitCount);
      EXPECT_EQ(img.iis.cPlanes, c.cPlanes);
      EXPECT_EQ(img.bmih.cBitCount, c.cBitmapBits);
      EXPECT_EQ(ComparePixels(img, cx, cy, want), "");
      ULONG cEntries = fPaletteMgr ? c.cPaletteEntries : 0;
      EXPECT_EQ(img.fHadPalette, cEntries != 0);
      ASSERT_EQ(img.palette.size(), cEntries);
      for (ULONG i = 0; i < cEntries && i < img.colors.size(); ++i) {
        const RGB2& rgb = img.colors[i];
        EXPECT_EQ(img.palette[i], ((ULONG)rgb.bRed << 16) | ((ULONG)rgb.bGreen << 8) | rgb.bBlue) << "entry " << i;
      }
    }
  }
}

TEST(LoadPCXFile, MonochromeTableIsBlackAndWhite) {
  DecodedImage img = DecodeFile(LoadPCXFile, fixture("mono_map.pcx"));
  ASSERT_EQ(img.usStatus, PCX_OK);
  ASSERT_EQ(img.colors.size(), 2u);
  EXPECT_EQ(img.colors[0].bRed | img.colors[0].bGreen | img.colors[0].bBlue, 0);
  EXPECT_EQ(img.colors[1].bRed & img.colors[1].bGreen & img.colors[1].bBlue, 255);
}

// 640 x 480 at 8 bits: a row stride of 640 bytes, six bands of 76 rows and a
// last one of 24.  Pel (x, y) has index (y + x / 80) mod 256, coloured
// (i, 255 - i, 7i mod 256).
TEST(LoadPCXFile, LargeImageArrivesInBands) {
  EXPECT_EQ(QueryBandRows(640, 480), 76u);
  EXPECT_EQ(QueryBandRows(640, 24), 24u);
  EXPECT_EQ(QueryBandRows(60000, 10), 1u);

  DecodedImage img = DecodeFile(LoadPCXFile, fixture("nb_bands_640x480.pcx"));
  ASSERT_EQ(img.usStatus, PCX_OK);
  ASSERT_EQ(img.iis.cx, 640u);
  ASSERT_EQ(img.iis.cy, 480u);
  std::vector<BYTE> want;
  for (ULONG y = 0; y < 480; ++y)
    for (ULONG x = 0; x < 640; ++x) {
      ULONG i = (y + x / 80) % 256;
      want.insert(want.end(), {(BYTE)i, (BYTE)(255 - i), (BYTE)((7 * i) % 256)});
    }
  EXPECT_EQ(ComparePixels(img, 640, 480, want), "");
}

TEST(LoadPCXFile, StopRequestEndsAtTheFirstBand) {
  DecodeOptions opt;
  opt.fStopWaiting = true;
  DecodedImage img = DecodeFile(LoadPCXFile, fixture("nb_bands_640x480.pcx"), opt);
  EXPECT_EQ(img.usStatus, PCX_STOPPED);
  EXPECT_EQ(img.usStatus, PCX_STOP_STATUS);
  EXPECT_TRUE(img.fHadBitmap);
  EXPECT_EQ(img.iis.hdc, NULLHANDLE);  // released by the harness, as by the work thread
}

struct Patch {
  long lOffset;  // from the start, or from the end when negative
  BYTE bValue;
};

struct BadCase {
  const char* pszName;
  const char* pszBase;  // good fixture the damage is done to
  std::vector<Patch> patches;
  long cbKeep;  // cut the file to this length; -1 keeps it whole
  USHORT usStatus;
  const char* pszType;
};

const BadCase aBadCases[] = {
    {"manufacturer_0", "nb_1b4p.pcx", {{0, 0}}, -1, PCX_ERR_NOT_PCX, ""},
    {"shorter_than_header", "nb_1b4p.pcx", {}, 100, PCX_ERR_NOT_PCX, ""},
    {"empty", "nb_1b4p.pcx", {}, 0, PCX_ERR_NOT_PCX, ""},
    {"version_0", "nb_1b4p.pcx", {{1, 0}}, -1, PCX_ERR_VERSION, "PCX"},
    {"version_1", "nb_1b4p.pcx", {{1, 1}}, -1, PCX_ERR_VERSION, "PCX"},
    {"version_6", "nb_1b4p.pcx", {{1, 6}}, -1, PCX_ERR_VERSION, "PCX"},
    {"v5_8bits_2planes", "nb_8b3p.pcx", {{65, 2}}, -1, PCX_ERR_VERSION, "PCX"},
    {"v5_8bits_4planes_imagemagick", "im_8b4p.pcx", {}, -1, PCX_ERR_VERSION, "PCX"},
    {"3_bits", "nb_4b1p.pcx", {{3, 3}}, -1, PCX_ERR_VERSION, "PCX"},
    {"2_bits_2_planes", "nb_4b1p.pcx", {{3, 2}, {65, 2}}, -1, PCX_ERR_VERSION, "PCX"},
    {"encoding_2", "nb_1b4p.pcx", {{2, 2}}, -1, PCX_ERR_COMPRESSION, "PCX V5 1B 4Pl"},
    {"bpl_short_24bit", "nb_8b3p.pcx", {{66, 36}}, -1, PCX_ERR_DATA, "PCX V5 8B 3Pl RLE"},
    {"bpl_short_planes", "nb_1b4p.pcx", {{66, 4}}, -1, PCX_ERR_DATA, "PCX V5 1B 4Pl RLE"},
    {"bpl_short_2bit", "nb_2b1p.pcx", {{66, 9}}, -1, PCX_ERR_DATA, "PCX V5 2B 1Pl RLE"},
    {"bpl_0", "nb_8b1p.pcx", {{66, 0}}, -1, PCX_ERR_DATA, "PCX V5 8B 1Pl RLE"},
    {"bpl_absurd", "nb_1b1p.pcx", {{66, 0xFF}, {67, 0xFF}}, -1, PCX_ERR_DATA, "PCX V5 1B 1Pl RLE"},
    {"xmin_past_xmax", "nb_1b4p.pcx", {{4, 40}}, -1, PCX_ERR_DATA, "PCX V5 1B 4Pl RLE"},
    {"ymin_past_ymax", "nb_1b4p.pcx", {{6, 40}}, -1, PCX_ERR_DATA, "PCX V5 1B 4Pl RLE"},
    {"map256_marker_missing", "nb_8b1p.pcx", {{-769, 0}}, -1, PCX_ERR_NO_PALETTE, "PCX V5 8B 1Pl RLE"},
    // 30,000 x 30,000 at 24 bits is more than a bitmap may hold.
    {"too_large_for_a_bitmap", "nb_8b3p.pcx", {{8, 0x2F}, {9, 0x75}, {10, 0x2F}, {11, 0x75}, {66, 0x30}, {67, 0x75}}, -1,
     PCX_ERR_BITMAP, "PCX V5 8B 3Pl RLE"},
    {"map256_file_too_short", "nb_8b1p.pcx", {}, 600, PCX_ERR_NO_PALETTE, "PCX V5 8B 1Pl RLE"},
};

TEST(LoadPCXFile, DamagedFilesGiveTheirStatus) {
  for (const BadCase& c : aBadCases) {
    SCOPED_TRACE(c.pszName);
    std::vector<BYTE> bytes = read_bytes(fixture(c.pszBase));
    for (const Patch& p : c.patches) {
      size_t i = p.lOffset < 0 ? bytes.size() - (size_t)-p.lOffset : (size_t)p.lOffset;
      ASSERT_LT(i, bytes.size());
      bytes[i] = p.bValue;
    }
    if (c.cbKeep >= 0) bytes.resize((size_t)c.cbKeep);
    for (BOOL fPaletteMgr : {FALSE, TRUE}) {
      DecodeOptions opt;
      opt.fPaletteMgr = fPaletteMgr;
      DecodedImage img = DecodeFile(LoadPCXFile, write_temp(std::string(c.pszName) + ".pcx", bytes), opt);
      EXPECT_EQ(img.usStatus, c.usStatus);
      EXPECT_STREQ(img.iis.szType, c.pszType);
      EXPECT_FALSE(img.fHadBitmap);  // every check comes before the bitmap
      EXPECT_FALSE(img.fHadPalette);
    }
  }
}

// The size comes from the window's corners, wherever the window lies.
TEST(LoadPCXFile, WindowAwayFromTheOrigin) {
  std::vector<BYTE> bytes = read_bytes(fixture("nb_1b4p.pcx"));
  ASSERT_GT(bytes.size(), 128u);
  bytes[4] = 10, bytes[8] = 46;   // x 10 to 46
  bytes[6] = 44, bytes[7] = 1;    // y 300 ...
  bytes[10] = 66, bytes[11] = 1;  // ... to 322
  ULONG cx = 0, cy = 0;
  std::vector<BYTE> want;
  ASSERT_TRUE(ReadPPM(fixture("src_q16.ppm"), &cx, &cy, &want));
  DecodedImage img = DecodeFile(LoadPCXFile, write_temp("window.pcx", bytes));
  ASSERT_EQ(img.usStatus, PCX_OK);
  EXPECT_EQ(img.iis.cx, cx);
  EXPECT_EQ(img.iis.cy, cy);
  EXPECT_EQ(ComparePixels(img, cx, cy, want), "");
}

// A 640 x 480 EGA file (raw, four planes of 80 bytes) whose data ends after
// 200 scan lines: those are entry 0, and every row after them reads as 255,
// entry 15, through the partly read band, the bands read wholly past the end
// and the short last band.  A bare header claiming the same image is entry 15
// throughout.
TEST(LoadPCXFile, RowsPastTheEndOfTheFileAreEntry15) {
  for (ULONG cLines : {200ul, 0ul}) {
    SCOPED_TRACE(std::to_string(cLines) + " scan lines in the file");
    std::vector<BYTE> bytes(128 + cLines * 320, 0);
    bytes[0] = 10, bytes[1] = 5, bytes[2] = 0, bytes[3] = 1;
    bytes[8] = 0x7F, bytes[9] = 0x02;   // xmax 639
    bytes[10] = 0xDF, bytes[11] = 0x01; // ymax 479
    bytes[16 + 45] = 0x11, bytes[16 + 46] = 0x22, bytes[16 + 47] = 0x33;  // entry 15
    bytes[65] = 4, bytes[66] = 80;
    DecodedImage img = DecodeFile(LoadPCXFile, write_temp("cut_ega.pcx", bytes));
    ASSERT_EQ(img.usStatus, PCX_OK);
    ASSERT_EQ(img.iis.cy, 480u);
    std::vector<BYTE> want;
    for (ULONG y = 0; y < 480; ++y)
      for (ULONG x = 0; x < 640; ++x)
        if (y < cLines)
          want.insert(want.end(), {0, 0, 0});
        else
          want.insert(want.end(), {0x11, 0x22, 0x33});
    EXPECT_EQ(ComparePixels(img, 640, 480, want), "");
  }
}

TEST(LoadPCXFile, MissingFileCannotBeOpened) {
  DecodedImage img = DecodeFile(LoadPCXFile, fixture("no_such_file.pcx"));
  EXPECT_EQ(img.usStatus, PCX_ERR_OPEN);
  EXPECT_EQ(img.iis.hdc, NULLHANDLE);
  EXPECT_FALSE(img.fHadBitmap);
}

}  // namespace
