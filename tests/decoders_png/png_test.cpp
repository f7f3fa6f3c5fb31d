// LoadPNGFile against netpbm and ImageMagick (tests/data/make_png.sh makes
// the files and their expected pixels): every colour type and bit depth,
// interlaced files, alpha composed on the background, the bitmap's format and
// result fields, and the statuses of bad files and of a stop request, with no
// graphics object left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "decoders/png/png_file.h"
#include "platform/gpi/diagnostics.h"
#include "support/decode_harness.h"

namespace {

const std::string kDir = std::string(PMVX_TEST_DATA) + "/png/";
const LONG kBackground = 0x3366CC;  // as make_png.sh flattens alpha

std::vector<ULONG> live_objects() {
  std::vector<ULONG> v;
  for (ULONG k : {GPI_KIND_DC, GPI_KIND_PS, GPI_KIND_BITMAP, GPI_KIND_PALETTE}) v.push_back(gpi_live_objects(k));
  return v;
}

DecodedImage decode(const std::string& name, BOOL fPaletteMgr = FALSE, bool fStop = false) {
  DecodeOptions opt;
  opt.fPaletteMgr = fPaletteMgr;
  opt.lBackgroundRGB = kBackground;
  opt.fStopWaiting = fStop;
  return DecodeFile(LoadPNGFile, kDir + name, opt);
}

// Largest difference of a sample against the expected PPM; -1 when the sizes
// differ.  ImageMagick's blend rounds in 16 bits, so composed pels may be a
// level apart.
int largest_difference(const DecodedImage& img, const std::string& ppm) {
  ULONG cx = 0, cy = 0;
  std::vector<BYTE> want;
  if (!ReadPPM(ppm, &cx, &cy, &want) || img.bmih.cx != cx || img.bmih.cy != cy || img.rgb.size() != want.size())
    return -1;
  int iMax = 0;
  for (size_t i = 0; i < want.size(); ++i) iMax = std::max(iMax, std::abs((int)img.rgb[i] - (int)want[i]));
  return iMax;
}

TEST(PngDecoder, EveryColourTypeMatchesAnIndependentReader) {
  struct Case {
    const char* pszFile;  // without ".png"
    const char* pszType;
    USHORT cBitCount;     // the image's own bits per pel, alpha not counted
    USHORT cBitmapBits;
    int iTolerance;       // levels a sample may be off (composed alpha only)
  } const aCases[] = {
      {"rgb8", "PNG RGB 8", 24, 24, 0},
      {"rgb16", "PNG RGB 16", 24, 24, 0},
      {"gray8", "PNG Gray 8", 8, 24, 0},
      {"gray4", "PNG Gray 4", 4, 24, 0},
      {"gray1", "PNG Gray 1", 1, 24, 0},
      {"palette8", "PNG Palette 8", 8, 8, 0},
      {"palette4", "PNG Palette 4", 4, 8, 0},
      {"interlaced", "PNG RGB 8 Interlaced", 24, 24, 0},
      {"palette4_interlaced", "PNG Palette 4 Interlaced", 4, 8, 0},
      {"rgba8", "PNG RGBA 8", 24, 24, 1},
      {"rgba16", "PNG RGBA 16", 24, 24, 1},
      {"gray_alpha", "PNG Gray+Alpha 8", 8, 24, 1},
      {"palette_alpha", "PNG Palette 8", 8, 8, 1},
      {"rgb_trns", "PNG RGB 8", 24, 24, 0},
      {"rgba_interlaced", "PNG RGBA 8 Interlaced", 24, 24, 1},
  };
  for (const Case& c : aCases) {
    for (BOOL fPaletteMgr : {FALSE, TRUE}) {
      SCOPED_TRACE(std::string(c.pszFile) + (fPaletteMgr ? " with the palette manager" : ""));
      std::vector<ULONG> before = live_objects();
      DecodedImage img = decode(std::string(c.pszFile) + ".png", fPaletteMgr);
      ASSERT_EQ(img.usStatus, PNG_OK);
      EXPECT_EQ(live_objects(), before);
      EXPECT_LE(largest_difference(img, kDir + "expected/" + c.pszFile + ".ppm"), c.iTolerance);
      EXPECT_GE(largest_difference(img, kDir + "expected/" + c.pszFile + ".ppm"), 0);
      EXPECT_STREQ(img.iis.szType, c.pszType);
      EXPECT_EQ(img.iis.cx, 33u);
      EXPECT_EQ(img.iis.cy, 23u);
      EXPECT_EQ(img.iis.cBitCount, c.cBitCount);
      EXPECT_EQ(img.iis.ulColors, 1UL << c.cBitCount);
      EXPECT_EQ(img.iis.cPlanes, 1);
      EXPECT_EQ(img.bmih.cBitCount, c.cBitmapBits);
      // A palette of the image's colours with the palette manager (indexed
      // images only).
      EXPECT_EQ(img.fHadPalette, fPaletteMgr && c.cBitmapBits == 8);
    }
  }
}

TEST(PngDecoder, BadFilesGiveTheirStatusAndLeaveNothing) {
  struct Case {
    const char* pszFile;
    USHORT usStatus;
  } const aCases[] = {
      {"bad_cut.png", PNG_ERR_DATA},
      {"bad_crc.png", PNG_ERR_DATA},
      {"bad_huge.png", PNG_ERR_TOO_LARGE},
      {"bad_beyond_limit.png", PNG_ERR_TOO_LARGE},
      {"bad_text.png", PNG_ERR_NOT_PNG},
      {"bad_empty.png", PNG_ERR_NOT_PNG},
      {"missing.png", PNG_ERR_OPEN},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszFile);
    std::vector<ULONG> before = live_objects();
    EXPECT_EQ(decode(c.pszFile).usStatus, c.usStatus);
    EXPECT_EQ(live_objects(), before);
  }
}

TEST(PngDecoder, AStopRequestEndsTheDecode) {
  for (const char* psz : {"rgb8.png", "interlaced.png"}) {
    SCOPED_TRACE(psz);
    std::vector<ULONG> before = live_objects();
    EXPECT_EQ(decode(psz, FALSE, true).usStatus, PNG_STOP_STATUS);
    EXPECT_EQ(live_objects(), before);
  }
}

}  // namespace
