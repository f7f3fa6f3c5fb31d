// LoadJPEGFile against djpeg: every fixture in every display mode must give
// exactly the pixels that libjpeg-turbo's djpeg gives with the same library
// settings (tests/data/make_jpeg.sh makes both), plus the bitmap's format,
// colour table, palette, result fields and type text, and the statuses of bad
// input and of a stop request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "decoders/jpeg/jpeg.h"
#include "platform/gpi/diagnostics.h"
#include "support/decode_harness.h"

namespace {

const std::string kDir = std::string(PMVX_TEST_DATA) + "/jpeg/";

struct Mode {
  const char* pszName;  // as in the expected files' names
  USHORT usDisplayBitCount;
  BOOL fHighQuality;
};

const Mode kModes[] = {
    {"tc", 24, TRUE}, {"8hq", 8, TRUE}, {"8lq", 8, FALSE}, {"4hq", 4, TRUE}, {"4lq", 4, FALSE},
};

// The fixed map of 4-bit displays as 0xRRGGBB.
const ULONG kFixed16[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

DecodedImage decode(const std::string& name, USHORT usBits, BOOL fHigh, BOOL fPaletteMgr = FALSE,
                    bool fStop = false) {
  DecodeOptions opt;
  opt.usDisplayBitCount = usBits;
  opt.fHighQuality = fHigh;
  opt.fPaletteMgr = fPaletteMgr;
  opt.fStopWaiting = fStop;
  return DecodeFile(LoadJPEGFile, kDir + name, opt);
}

// Live graphics objects of every kind, to see that a decode leaves none.
std::vector<ULONG> live_objects() {
  std::vector<ULONG> v;
  for (ULONG k : {GPI_KIND_DC, GPI_KIND_PS, GPI_KIND_BITMAP, GPI_KIND_PALETTE}) v.push_back(gpi_live_objects(k));
  return v;
}

ULONG rgb_of(const RGB2& c) { return ((ULONG)c.bRed << 16) | ((ULONG)c.bGreen << 8) | c.bBlue; }

struct ColourCase {
  const char* pszFile;  // without ".jpg"
  const char* pszType;
};

const ColourCase kColourCases[] = {
    {"ycc444", "JFIF YCbCr Huff"},
    {"ycc420", "JFIF YCbCr Huff"},
    {"ycc422_magick", "JFIF YCbCr Huff"},
    {"restart", "JFIF YCbCr Huff"},
    {"progressive", "JFIF YCbCr Huff"},
    {"arith", "JFIF YCbCr Arith"},
    {"rgb_adobe", " (Adobe) RGB Huff"},
    {"no_jfif", " YCbCr Huff"},
    {"adobe_arith", "JFIF (Adobe) YCbCr Arith"},
    {"cut_in_data", "JFIF YCbCr Huff"},  // the library fills the missing rows and goes on
};

TEST(JpegDecoder, ColourFilesMatchDjpegInEveryMode) {
  for (const auto& c : kColourCases) {
    for (const auto& m : kModes) {
      SCOPED_TRACE(std::string(c.pszFile) + " " + m.pszName);
      DecodedImage img = decode(std::string(c.pszFile) + ".jpg", m.usDisplayBitCount, m.fHighQuality);
      ASSERT_EQ(img.usStatus, JPEG_OK);
      EXPECT_EQ(CompareWithPPM(img, kDir + "expected/" + c.pszFile + "." + m.pszName + ".ppm"), "");
      EXPECT_STREQ(img.iis.szType, c.pszType);
      EXPECT_EQ(img.iis.cx, 33u);
      EXPECT_EQ(img.iis.cy, 23u);
      EXPECT_EQ(img.iis.cBitCount, 24);
      EXPECT_EQ(img.iis.cPlanes, 1);
      EXPECT_EQ(img.iis.ulColors, 16777216u);
      EXPECT_EQ(img.iis.cb, sizeof(IMAGEINFO));
      EXPECT_EQ(img.bmih.cBitCount, m.usDisplayBitCount == 24 ? 24 : 8);
    }
    // The quality option matters only where colours are quantised, and every
    // depth but 4 and 8 bits is true colour.
    for (USHORT usBits : {24, 16, 32, 1}) {
      SCOPED_TRACE(std::string(c.pszFile) + " lower quality at " + std::to_string(usBits) + " bits");
      DecodedImage img = decode(std::string(c.pszFile) + ".jpg", usBits, FALSE);
      ASSERT_EQ(img.usStatus, JPEG_OK);
      EXPECT_EQ(img.bmih.cBitCount, 24);
      EXPECT_EQ(CompareWithPPM(img, kDir + "expected/" + c.pszFile + ".tc.ppm"), "");
    }
  }
}

// The fastest slides: a minimum size lets the library reduce on load by the
// largest of 1/2, 1/4 and 1/8 that keeps both sides at least the minimum (or
// the image's own side where that is smaller); the record keeps the image's
// own size for the label.
TEST(JpegDecoder, AMinimumSizeDecodesReduced) {
  struct Case {
    ULONG cxMin, cyMin;
    const char* pszExpected;  // "" for the full size
  } const aCases[] = {{4, 3, "s8"}, {5, 3, "s8"}, {6, 3, "s4"}, {9, 6, "s4"}, {17, 12, "s2"},
                      {18, 12, ""}, {145, 145, ""}, {145, 1, ""}, {0, 0, ""}};
  for (const Case& c : aCases) {
    SCOPED_TRACE(testing::Message() << c.cxMin << "x" << c.cyMin);
    DecodeOptions opt;
    opt.cxMinimum = c.cxMin;
    opt.cyMinimum = c.cyMin;
    DecodedImage img = DecodeFile(LoadJPEGFile, kDir + "ycc420.jpg", opt);
    ASSERT_EQ(img.usStatus, JPEG_OK);
    EXPECT_EQ(img.iis.cx, 33u);
    EXPECT_EQ(img.iis.cy, 23u);
    std::string sExpected = *c.pszExpected ? std::string(c.pszExpected) : std::string("tc");
    if (!*c.pszExpected && c.cxMin) {
      // Not reduced, but still decoded the fast way.
      EXPECT_EQ(img.bmih.cx, 33u);
      continue;
    }
    EXPECT_EQ(CompareWithPPM(img, kDir + "expected/ycc420." + sExpected + ".ppm"), "");
  }
}

TEST(JpegDecoder, GreyFileIsAlwaysEightBitGrey) {
  for (const auto& m : kModes) {
    for (BOOL fPaletteMgr : {FALSE, TRUE}) {
      SCOPED_TRACE(std::string(m.pszName) + (fPaletteMgr ? " palette" : ""));
      DecodedImage img = decode("gray.jpg", m.usDisplayBitCount, m.fHighQuality, fPaletteMgr);
      ASSERT_EQ(img.usStatus, JPEG_OK);
      EXPECT_EQ(CompareWithPPM(img, kDir + "expected/gray.tc.ppm"), "");
      EXPECT_STREQ(img.iis.szType, "JFIF Gray Huff");
      EXPECT_EQ(img.iis.cBitCount, 8);
      EXPECT_EQ(img.iis.ulColors, 256u);
      EXPECT_EQ(img.bmih.cBitCount, 8);
      ASSERT_EQ(img.colors.size(), 256u);
      for (ULONG i = 0; i < 256; ++i) EXPECT_EQ(rgb_of(img.colors[i]), i * 0x010101u) << i;
      EXPECT_EQ(img.fHadPalette, (bool)fPaletteMgr);
      if (fPaletteMgr) {
        ASSERT_EQ(img.palette.size(), 256u);
        for (ULONG i = 0; i < 256; ++i) EXPECT_EQ(img.palette[i], i * 0x010101u) << i;
      }
    }
  }
}

// Colour table and palette of a colour file by display depth.
TEST(JpegDecoder, ColourTableAndPaletteFollowTheDisplay) {
  const std::set<ULONG> fixed(std::begin(kFixed16), std::end(kFixed16));
  for (const auto& m : kModes) {
    for (BOOL fPaletteMgr : {FALSE, TRUE}) {
      SCOPED_TRACE(std::string(m.pszName) + (fPaletteMgr ? " palette" : ""));
      DecodedImage img = decode("ycc420.jpg", m.usDisplayBitCount, m.fHighQuality, fPaletteMgr);
      ASSERT_EQ(img.usStatus, JPEG_OK);
      EXPECT_EQ(img.fHadPalette, fPaletteMgr && m.usDisplayBitCount != 24);
      if (m.usDisplayBitCount == 24) {
        EXPECT_TRUE(img.colors.empty());
        continue;
      }
      std::set<ULONG> pels, table;
      for (size_t i = 0; i + 2 < img.rgb.size(); i += 3)
        pels.insert(((ULONG)img.rgb[i] << 16) | ((ULONG)img.rgb[i + 1] << 8) | img.rgb[i + 2]);
      ASSERT_EQ(img.colors.size(), 256u);
      for (const RGB2& c : img.colors) table.insert(rgb_of(c));
      for (ULONG rgb : pels) EXPECT_TRUE(table.count(rgb)) << std::hex << rgb;
      size_t cFilled;
      if (m.usDisplayBitCount == 4) {
        cFilled = 16;
        for (size_t i = 0; i < 16; ++i) EXPECT_EQ(rgb_of(img.colors[i]), kFixed16[i]) << i;
        for (ULONG rgb : pels) EXPECT_TRUE(fixed.count(rgb)) << std::hex << rgb;
      } else {
        // The library's own map, as many colours as it chose.
        EXPECT_GT(pels.size(), 16u);
        if (!fPaletteMgr) continue;
        cFilled = img.palette.size();
        EXPECT_GT(cFilled, 16u);
        EXPECT_LE(cFilled, 256u);
      }
      for (size_t i = cFilled; i < 256; ++i) EXPECT_EQ(rgb_of(img.colors[i]), 0u) << i;
      if (fPaletteMgr) {
        ASSERT_EQ(img.palette.size(), cFilled);
        for (size_t i = 0; i < cFilled; ++i) EXPECT_EQ(img.palette[i], rgb_of(img.colors[i])) << i;
      }
    }
  }
}

// CMYK (here YCCK with an Adobe marker, as ImageMagick writes it) becomes a
// 24-bit bitmap on every display, within a few levels of ImageMagick's own
// reading; the image counts as 24-bit.
TEST(JpegDecoder, CmykFileBecomesTrueColour) {
  ULONG cx = 0, cy = 0;
  std::vector<BYTE> want;
  ASSERT_TRUE(ReadPPM(kDir + "expected/ycck_adobe.magick.ppm", &cx, &cy, &want));
  for (const auto& m : kModes) {
    for (BOOL fPaletteMgr : {FALSE, TRUE}) {
      SCOPED_TRACE(std::string(m.pszName) + (fPaletteMgr ? " palette" : ""));
      const std::vector<ULONG> before = live_objects();
      DecodedImage img = decode("ycck_adobe.jpg", m.usDisplayBitCount, m.fHighQuality, fPaletteMgr);
      ASSERT_EQ(img.usStatus, JPEG_OK);
      EXPECT_EQ(live_objects(), before);
      EXPECT_STREQ(img.iis.szType, " (Adobe) YCCK Huff");
      EXPECT_EQ(img.iis.cBitCount, 24);
      EXPECT_EQ(img.iis.ulColors, 16777216u);
      EXPECT_EQ(img.bmih.cBitCount, 24);
      ASSERT_EQ(img.bmih.cx, cx);
      ASSERT_EQ(img.bmih.cy, cy);
      ASSERT_EQ(img.rgb.size(), want.size());
      int iMax = 0;
      for (size_t i = 0; i < want.size(); ++i) iMax = std::max(iMax, std::abs((int)img.rgb[i] - (int)want[i]));
      EXPECT_LE(iMax, 3);
    }
  }
}

// Inks of one flat 8 x 8 block as a printer sees them (0 no ink, 255 full)
// and the pel the decoder makes of them: each of red, green and blue is the
// complement of its ink times the complement of black.
struct InkCase {
  BYTE abInk[4];  // cyan, magenta, yellow, black
  const char* pszPel;
};

const InkCase kInkCases[] = {
    {{0, 0, 0, 0}, "FFFFFF"},        {{255, 0, 0, 0}, "00FFFF"},    {{0, 0, 0, 255}, "000000"},
    {{0, 128, 255, 0}, "FF7F00"},    {{100, 50, 25, 64}, "749AAC"}, {{0, 0, 255, 128}, "7F7F00"},
};

// Writes the ink cases as one CMYK JPEG file, block by block from the left,
// with the library: without an Adobe marker the samples are the inks as they
// stand; with one (transform 0, as the library writes it for CMYK) they are
// stored inverted, as Adobe's applications write them.
bool write_cmyk_jpeg(const std::string& path, bool fAdobe) {
  FILE* pf = fopen(path.c_str(), "wb");
  if (!pf) return false;
  const JDIMENSION cx = 8 * (JDIMENSION)std::size(kInkCases), cy = 8;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, pf);
  cinfo.image_width = cx;
  cinfo.image_height = cy;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_CMYK);
  jpeg_set_quality(&cinfo, 100, TRUE);
  cinfo.write_Adobe_marker = fAdobe ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(cx * 4);
  for (JDIMENSION x = 0; x < cx; ++x)
    for (int i = 0; i < 4; ++i) {
      BYTE bInk = kInkCases[x / 8].abInk[i];
      row[x * 4 + i] = fAdobe ? (JSAMPLE)(255 - bInk) : (JSAMPLE)bInk;
    }
  JSAMPROW pRow = row.data();
  while (cinfo.next_scanline < cy) jpeg_write_scanlines(&cinfo, &pRow, 1);
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return fclose(pf) == 0;
}

// A plain CMYK file holds the inks as they stand, one with an Adobe marker
// holds them inverted; both give the same true-colour pels.
TEST(JpegDecoder, CmykInksAreInvertedOnlyUnderAnAdobeMarker) {
  struct {
    bool fAdobe;
    const char* pszType;
  } const aFiles[] = {{false, " CMYK Huff"}, {true, " (Adobe) CMYK Huff"}};
  for (const auto& f : aFiles) {
    SCOPED_TRACE(f.pszType);
    char szPath[] = "/tmp/pmvx_jpeg_cmyk_XXXXXX";
    int fd = mkstemp(szPath);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(write_cmyk_jpeg(szPath, f.fAdobe));
    DecodedImage img = DecodeFile(LoadJPEGFile, szPath);
    unlink(szPath);
    ASSERT_EQ(img.usStatus, JPEG_OK);
    EXPECT_STREQ(img.iis.szType, f.pszType);
    EXPECT_EQ(img.iis.cBitCount, 24);
    ASSERT_EQ(img.bmih.cx, 8 * std::size(kInkCases));
    ASSERT_EQ(img.bmih.cy, 8u);
    for (size_t i = 0; i < std::size(kInkCases); ++i) {
      const InkCase& c = kInkCases[i];
      for (ULONG y : {0u, 7u})
        EXPECT_EQ(img.Pel((ULONG)(8 * i + 3), y), c.pszPel)
            << "inks " << (int)c.abInk[0] << " " << (int)c.abInk[1] << " " << (int)c.abInk[2] << " "
            << (int)c.abInk[3] << " at row " << y;
    }
  }
}

struct FailureCase {
  const char* pszFile;
  USHORT usDisplayBitCount;
  BOOL fHighQuality;
  USHORT usStatus;
  bool fHadBitmap;  // the decoder got as far as the bitmap
};

const FailureCase kFailures[] = {
    {"missing.jpg", 24, TRUE, JPEG_ERR_OPEN, false},
    {"bad_text.jpg", 24, TRUE, JPEG_ERR_DATA, false},
    {"bad_empty.jpg", 24, TRUE, JPEG_ERR_DATA, false},
    {"bad_cut_in_header.jpg", 24, TRUE, JPEG_ERR_DATA, false},
    {"bad_tables_only.jpg", 8, TRUE, JPEG_ERR_DATA, false},
    {"bad_too_big.jpg", 24, TRUE, JPEG_ERR_DATA, false},  // beyond the library's 65500
    {"bad_zero_width.jpg", 24, TRUE, JPEG_ERR_DATA, false},
    // Claimed sizes: the library needs no whole-image buffer for a baseline
    // file in one pass, so the platform's limits stop it: 65500 pels is beyond
    // a presentation space's side, 30000 x 30000 at 24 bits beyond a bitmap's
    // memory.
    {"huge_65500.jpg", 24, TRUE, JPEG_ERR_PS, false},
    {"huge_65500.jpg", 8, FALSE, JPEG_ERR_PS, false},
    {"huge_65500.jpg", 4, TRUE, JPEG_ERR_PS, false},
    {"huge_30000.jpg", 24, FALSE, JPEG_ERR_BITMAP, false},
    // Two-pass quantisation and progressive files hold the whole image in the
    // library, which refuses that much memory.
    {"huge_65500.jpg", 8, TRUE, JPEG_ERR_DATA, false},
    {"huge_30000.jpg", 8, TRUE, JPEG_ERR_DATA, false},
    {"huge_progressive.jpg", 24, TRUE, JPEG_ERR_DATA, false},
};

TEST(JpegDecoder, BadInputGivesItsStatus) {
  const std::vector<ULONG> before = live_objects();
  for (const auto& f : kFailures) {
    SCOPED_TRACE(std::string(f.pszFile) + " at " + std::to_string(f.usDisplayBitCount) + " bits");
    DecodedImage img = decode(f.pszFile, f.usDisplayBitCount, f.fHighQuality, TRUE);
    EXPECT_EQ(img.usStatus, f.usStatus);
    EXPECT_EQ(img.fHadBitmap, f.fHadBitmap);
    EXPECT_EQ(live_objects(), before);
  }
}

// A file claiming 400 rows of 33 pels whose data ends inside its first 16
// (iMCU row 0 of this 2 x 2 subsampled file, 18 blocks a row): from iMCU row
// 8 on (the 3 rows that 64 bits of blocks can reach, and 5 more), the rows,
// which the library would make from no data, are copied from the last row it
// made.  Where no dithering varies them from row to row, that is exactly the
// library's fill, as djpeg gives it.
TEST(JpegDecoder, RowsAfterAnEarlyEndOfTheFileRepeatTheLibrarysFill) {
  const ULONG cx = 33, cy = 400, ulFirstCopied = 128;
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.pszName);
    DecodedImage img = decode("cut_tall.jpg", m.usDisplayBitCount, m.fHighQuality);
    ASSERT_EQ(img.usStatus, JPEG_OK);
    ASSERT_EQ(img.iis.cx, cx);
    ASSERT_EQ(img.iis.cy, cy);
    ASSERT_EQ(img.rgb.size(), (size_t)cx * cy * 3);
    const std::string expected = kDir + "expected/cut_tall." + m.pszName + ".ppm";
    if (!m.fHighQuality) {
      EXPECT_EQ(CompareWithPPM(img, expected), "");
      continue;
    }
    ULONG cxWant = 0, cyWant = 0;
    std::vector<BYTE> want;
    ASSERT_TRUE(ReadPPM(expected, &cxWant, &cyWant, &want));
    const size_t cbRow = (size_t)cx * 3;
    EXPECT_TRUE(std::equal(img.rgb.begin(), img.rgb.begin() + ulFirstCopied * cbRow, want.begin()));
    for (ULONG y = ulFirstCopied; y < cy; ++y)
      ASSERT_TRUE(std::equal(img.rgb.begin() + y * cbRow, img.rgb.begin() + (y + 1) * cbRow,
                             img.rgb.begin() + (ulFirstCopied - 1) * cbRow))
          << "row " << y;
  }
}

// A stop request already waiting is seen before the first batch of rows, also
// after the library's first pass over the image for two-pass quantisation.
TEST(JpegDecoder, StopRequestEndsBeforeTheFirstRows) {
  const std::vector<ULONG> before = live_objects();
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.pszName);
    DecodedImage img = decode("progressive.jpg", m.usDisplayBitCount, m.fHighQuality, TRUE, true);
    EXPECT_EQ(img.usStatus, JPEG_STOP);
    EXPECT_TRUE(img.fHadBitmap);
    EXPECT_EQ(live_objects(), before);
  }
}

// The work thread takes the display's depth and palette manager from the
// device; on an emulated 4-bit display every pel is one of the fixed colours.
TEST(JpegDecoder, FourBitDisplayShowsOnlyTheFixedColours) {
  gpi_override_display_bits(4);
  HAB hab = WinInitialize(0);
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  LONG lBits = 0, lGraphics = 0;
  DevQueryCaps(hdc, CAPS_COLOR_BITCOUNT, 1, &lBits);
  DevQueryCaps(hdc, CAPS_ADDITIONAL_GRAPHICS, 1, &lGraphics);
  DevCloseDC(hdc);
  WinTerminate(hab);
  gpi_override_display_bits(0);
  ASSERT_EQ(lBits, 4);
  const std::set<ULONG> fixed(std::begin(kFixed16), std::end(kFixed16));
  for (const auto& c : kColourCases) {
    for (BOOL fHigh : {TRUE, FALSE}) {
      SCOPED_TRACE(std::string(c.pszFile) + (fHigh ? " higher" : " lower"));
      DecodedImage img = decode(std::string(c.pszFile) + ".jpg", (USHORT)lBits, fHigh,
                                (lGraphics & CAPS_PALETTE_MANAGER) ? TRUE : FALSE);
      ASSERT_EQ(img.usStatus, JPEG_OK);
      ASSERT_FALSE(img.rgb.empty());
      for (size_t i = 0; i + 2 < img.rgb.size(); i += 3) {
        ULONG rgb = ((ULONG)img.rgb[i] << 16) | ((ULONG)img.rgb[i + 1] << 8) | img.rgb[i + 2];
        ASSERT_TRUE(fixed.count(rgb)) << std::hex << rgb;
      }
      EXPECT_EQ(img.palette.size(), 16u);
    }
  }
}

}  // namespace
