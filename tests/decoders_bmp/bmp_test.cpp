// The BMP family decoder over the fixtures of tests/data/bmp (made by
// tests/data/make_bmp.sh): one table of cases for pixels, type texts, sizes,
// colour counts and statuses, then the palette cases, the handles left on
// failure, the shared pieces alone, and the chunked loaders with a stop
// request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/bitmaps.h"
#include "decoders/bmp/bmp.h"
#include "support/decode_host.h"
#include "support/decode_harness.h"
#include "support/test_files.h"

namespace {

std::string fixture(const std::string& name) { return std::string(PMVX_TEST_DATA) + "/bmp/" + name; }

// The colour legend of the byte-built fixtures (see make_bmp.sh).
const std::map<char, std::string> kLegend = {
    {'k', "000000"}, {'w', "FFFFFF"}, {'r', "FF0000"}, {'g', "00FF00"}, {'b', "0000FF"}, {'y', "FFFF00"},
    {'c', "00FFFF"}, {'m', "FF00FF"}, {'e', "808080"}, {'d', "404040"}, {'R', "800000"}, {'G', "008000"},
    {'B', "000080"}, {'Y', "808000"}, {'C', "008080"}, {'M', "800080"},
};

// The decoded pels as legend letters, rows top first joined by "/"; a pel
// of no legend colour shows as "?".
std::string as_letters(const DecodedImage& img) {
  std::string s;
  for (ULONG y = 0; y < img.bmih.cy; ++y) {
    if (y) s += '/';
    for (ULONG x = 0; x < img.bmih.cx; ++x) {
      char c = '?';
      for (const auto& [letter, hex] : kLegend)
        if (img.Pel(x, y) == hex) c = letter;
      s += c;
    }
  }
  return s;
}

// The oracle's pels; with fSwapTwo the two colours of a 2-colour image
// change places (the decoder exchanges the entries of 1-bit OS/2 tables).
bool oracle_pixels(const std::string& ppm, bool fSwapTwo, ULONG* pcx, ULONG* pcy, std::vector<BYTE>* prgb) {
  if (!ReadPPM(ppm, pcx, pcy, prgb)) return false;
  if (!fSwapTwo || prgb->size() < 3) return true;
  std::vector<BYTE> c0(prgb->begin(), prgb->begin() + 3), c1;
  for (size_t i = 0; i < prgb->size() && c1.empty(); i += 3)
    if (!std::equal(c0.begin(), c0.end(), prgb->begin() + i)) c1.assign(prgb->begin() + i, prgb->begin() + i + 3);
  for (size_t i = 0; i < prgb->size(); i += 3) {
    bool fFirst = std::equal(c0.begin(), c0.end(), prgb->begin() + i);
    std::copy_n((fFirst ? c1 : c0).begin(), 3, prgb->begin() + i);
  }
  return true;
}

#define ORACLE "=oracle"       // pixels of NAME.ppm
#define ORACLE_SWAP "=swapped" // pixels of NAME.ppm with its two colours exchanged

struct BmpCase {
  const char* pszFile;
  USHORT usStatus;
  const char* pszType;    // nullptr: not checked
  ULONG cx, cy, ulColors; // checked on success
  const char* pszPixels;  // legend letters, ORACLE or ORACLE_SWAP; nullptr on failure
};

const BmpCase kCases[] = {
    // Common forms written by ImageMagick and netpbm.
    {"im_win24.bmp", 0, "BM WIN 3.0", 13, 7, 16777216, ORACLE},
    {"im_win8.bmp", 0, "BM WIN 3.0", 13, 7, 256, ORACLE},
    {"im_win4.bmp", 0, "BM WIN 3.0", 13, 7, 16, ORACLE},
    {"im_win8rle.bmp", 0, "BM WIN 3.0 RLE8", 13, 7, 256, ORACLE},
    {"im_win1.bmp", 0, "BM WIN 3.0", 21, 5, 2, ORACLE},
    {"im_os2.bmp", 0, "BM PM 1.1", 13, 7, 16, ORACLE},
    {"nb_win1.bmp", 0, "BM WIN 3.0", 21, 5, 2, ORACLE},
    {"nb_win4.bmp", 0, "BM WIN 3.0", 13, 7, 16, ORACLE},
    {"nb_win8.bmp", 0, "BM WIN 3.0", 13, 7, 256, ORACLE},
    {"nb_win24.bmp", 0, "BM WIN 3.0", 13, 7, 16777216, ORACLE},
    {"nb_os2_1.bmp", 0, "BM PM 1.1", 21, 5, 2, ORACLE_SWAP},
    {"nb_os2_4.bmp", 0, "BM PM 1.1", 13, 7, 16, ORACLE},
    {"nb_os2_8.bmp", 0, "BM PM 1.1", 13, 7, 256, ORACLE},
    {"nb_os2_24.bmp", 0, "BM PM 1.1", 13, 7, 16777216, ORACLE},
    // ImageMagick's default output, the later Windows headers (108 and 124
    // bytes): a table after the long header, 1 bit in file order, RLE8, 16
    // bits of 5-6-5 and 5-5-5, 32 bits whose alpha is dropped.
    {"im_v5_24.bmp", 0, "BM WIN 3.0 V5", 13, 7, 16777216, ORACLE},
    {"im_v5_8.bmp", 0, "BM WIN 3.0 V5", 13, 7, 256, ORACLE},
    {"im_v4_1.bmp", 0, "BM WIN 3.0 V4", 21, 5, 2, ORACLE},
    {"im_v5_rle8.bmp", 0, "BM WIN 3.0 V5 RLE8", 13, 7, 256, ORACLE},
    {"im_v5_565.bmp", 0, "BM WIN 3.0 V5", 13, 7, 65536, ORACLE},
    {"im_v5_555.bmp", 0, "BM WIN 3.0 V5", 13, 7, 32768, ORACLE},
    {"im_v5_32a.bmp", 0, "BM WIN 3.0 V5", 13, 7, 16777216, ORACLE},
    // OS/2 2.0 headers: full (256 entries for cclrUsed 0), 16 bytes long, 24 bits.
    {"os2v2_8.bmp", 0, "BM PM 2.0", 5, 3, 256, "krgbk/rgbkr/gbkrg"},
    {"os2v2_16hdr.bmp", 0, "BM PM 2.0", 5, 3, 16, "krgbk/rgbkr/gbkrg"},
    {"os2v2_24.bmp", 0, "BM PM 2.0", 5, 3, 16777216, "krgbk/rgbkr/gbkrg"},
    // One 1-bit image with the table (k, w): exchanged by the OS/2 forms only.
    {"os2v1_1.bmp", 0, "BM PM 1.1", 4, 2, 2, "wkkw/kwwk"},
    {"os2v2_1.bmp", 0, "BM PM 2.0", 4, 2, 2, "wkkw/kwwk"},
    {"win_1.bmp", 0, "BM WIN 3.0", 4, 2, 2, "kwwk/wkkw"},
    // Bitmap arrays: the first element only.
    {"array1.bga", 0, "BA (BM PM 1.1)", 4, 2, 16, "rgbw/wbgr"},
    {"array2.bga", 0, "BA (BM PM 2.0) 1/M", 4, 2, 256, "rgbw/wbgr"},
    // Icons and pointers: halves and masks composed, transparent -> lightest,
    // inverted -> darkest.
    {"icon_ic.ico", 0, "IC PM 1.1", 4, 4, 2, "kkww/kkww/wwkk/kkkw"},
    {"pointer_pt.ptr", 0, "PT PM 1.1", 2, 2, 2, "kw/wk"},
    {"ci12.ico", 0, "CI PM 1.2", 4, 2, 16, "kwbc/mykw"},
    {"ci20.ico", 0, "CI PM 2.0", 4, 2, 256, "bkwb/wbbr"},
    {"cp20.ptr", 0, "CP PM 2.0", 4, 2, 2, "kkwk/kwkk"},
    {"win.ico", 0, "WCI WIN 3.0", 4, 2, 16, "rgkw/kcmw"},
    {"win2.ico", 0, "WCI WIN 3.0 1/M", 4, 2, 16, "rgkw/kcmw"},
    // True-colour Windows icons: 32 bits whose alpha is 0 throughout use the
    // mask (masked -> white, masked white -> black); icotool's 24 bits.
    {"win32_mask.ico", 0, "WCI WIN 3.0 32", 4, 2, 16777216, "rkwb/kwcy"},
    {"it_ico24.ico", 0, "WCI WIN 3.0 24", 13, 7, 16777216, ORACLE},
    // Run-length codes: delta in mid-row, absolute runs and their pads, a cut
    // stream, an RLE4 delta with odd dx.
    {"rle8_delta.rle", 0, "BM WIN 3.0 RLE8", 6, 3, 256, "wwwkkk/kkkkkg/rrkkkk"},
    {"rle8_abs.rle", 0, "BM WIN 3.0 RLE8", 7, 2, 256, "grwwkkk/wrgkkkk"},
    {"rle8_short.rle", 0, "BM WIN 3.0 RLE8", 4, 3, 256, "kkkk/rrkk/wwww"},
    {"rle4.rl4", 0, "BM WIN 3.0 RLE4", 8, 2, 16, "dRdRkGkk/wrgbycme"},
    // Files that hold fewer rows than they say.
    {"plain_short.bmp", 0, "BM WIN 3.0", 5, 3, 256, "kkkkk/rgbkk/gbkrg"},
    {"offbits_past.bmp", 0, "BM WIN 3.0", 5, 3, 256, "kkkkk/kkkkk/kkkkk"},
    // A colour count above 256: the entries the pels can index.
    {"used300.bmp", 0, "BM WIN 3.0", 5, 3, 256, "krgbk/rgbkr/gbkrg"},
    // Failures.
    {"no_such_file.bmp", 2, nullptr, 0, 0, 0, nullptr},
    {"badsig.bmp", 3, nullptr, 0, 0, 0, nullptr},
    {"tiny.bmp", 3, nullptr, 0, 0, 0, nullptr},
    {"cursor.ico", 3, nullptr, 0, 0, 0, nullptr},
    {"win_badoff.ico", 3, "WCI", 0, 0, 0, nullptr},
    {"it_ico_png_cut.ico", 3, "WCI PNG", 0, 0, 0, nullptr},
    {"cbfix11.bmp", 6, nullptr, 0, 0, 0, nullptr},
    {"cbfix65.bmp", 6, nullptr, 0, 0, 0, nullptr},
    {"recording.bmp", 5, "BM PM 2.0", 0, 0, 0, nullptr},
    {"win_rle.ico", 5, "WCI WIN 3.0", 0, 0, 0, nullptr},
    {"ci20_rle.ico", 5, "CI PM 2.0", 0, 0, 0, nullptr},
    {"bitfields.bmp", 5, "BM WIN 3.0", 0, 0, 0, nullptr},
    {"rle8_baddelta.rle", 5, "BM WIN 3.0 RLE8", 0, 0, 0, nullptr},
    // Top-down rows (the file's first row on top); 16 and 32 bits of BI_RGB.
    {"topdown.bmp", 0, "BM WIN 3.0", 5, 3, 256, "gbkrg/rgbkr/krgbk"},
    {"win16.bmp", 0, "BM WIN 3.0", 5, 3, 32768, "kkkkk/kkkkk/kkkkk"},
    {"win32.bmp", 0, "BM WIN 3.0", 5, 3, 16777216, "kkkkk/kkkkk/kkkkk"},
};

void check_pixels(const BmpCase& c, const DecodedImage& img) {
  std::string want = c.pszPixels;
  if (want != ORACLE && want != ORACLE_SWAP) {
    EXPECT_EQ(as_letters(img), want);
    return;
  }
  std::string ppm = fixture(c.pszFile);
  ppm = ppm.substr(0, ppm.rfind('.')) + ".ppm";
  ULONG cx = 0, cy = 0;
  std::vector<BYTE> rgb;
  ASSERT_TRUE(oracle_pixels(ppm, want == ORACLE_SWAP, &cx, &cy, &rgb)) << ppm;
  EXPECT_EQ(ComparePixels(img, cx, cy, rgb), "");
}

TEST(BmpDecoder, TableOfCases) {
  for (const BmpCase& c : kCases) {
    SCOPED_TRACE(c.pszFile);
    DecodedImage img = DecodeFile(LoadBMPFile, fixture(c.pszFile));
    EXPECT_EQ(img.usStatus, c.usStatus);
    if (c.pszType) {
      EXPECT_STREQ(img.iis.szType, c.pszType);
    }
    if (c.usStatus != 0 || img.usStatus != 0) continue;
    EXPECT_EQ(img.iis.cx, c.cx);
    EXPECT_EQ(img.iis.cy, c.cy);
    EXPECT_EQ(img.iis.ulColors, c.ulColors);
    EXPECT_EQ(img.iis.cb, sizeof(IMAGEINFO));
    EXPECT_FALSE(img.fHadPalette);  // no palette manager asked for
    check_pixels(c, img);
  }
}

// Windows icons with alpha, as ImageMagick and icotool write them: 32 bits a
// pel, and PNG images (at 256 x 256 the directory says 0), composed on white.
// Against ImageMagick's flattening within one level of rounding; the 256 x 256
// image against the PNG decoder's reading of the same bytes on its own.
TEST(BmpDecoder, WindowsIconsWithAlpha) {
  struct {
    const char* pszFile;
    const char* pszType;
    ULONG cx, cy;
    USHORT cBitCount;  // the image's own, alpha not counted
  } const cases[] = {{"im_ico32a", "WCI WIN 3.0 32", 13, 7, 32},
                     {"it_ico_png", "WCI PNG", 13, 7, 8},  // icotool's PNG has a palette
                     {"im_ico_png256", "WCI PNG 1/M", 256, 256, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszFile);
    DecodeOptions opt;
    opt.lBackgroundRGB = 0x3366CC;  // not used: icons compose on white
    DecodedImage img = DecodeFile(LoadBMPFile, fixture(std::string(c.pszFile) + ".ico"), opt);
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_STREQ(img.iis.szType, c.pszType);
    EXPECT_EQ(img.iis.cx, c.cx);
    EXPECT_EQ(img.iis.cy, c.cy);
    EXPECT_EQ(img.iis.cBitCount, c.cBitCount);
    EXPECT_EQ(img.iis.ulColors, c.cBitCount == 8 ? 256u : 16777216u);
    ULONG cx = 0, cy = 0;
    std::vector<BYTE> want;
    if (c.cx == 256) {
      std::string ico = ReadFileString(fixture(std::string(c.pszFile) + ".ico"));
      ASSERT_GT(ico.size(), 22u);
      EXPECT_EQ(ico[6], 0);  // the directory's width: 0 for 256
      TempDir dir("pmvx-icopng");
      std::string png = dir / "first.png";
      FILE* pf = fopen(png.c_str(), "wb");
      ASSERT_NE(pf, nullptr);
      fwrite(ico.data() + U32At(ico, 18), 1, U32At(ico, 14), pf);
      fclose(pf);
      DecodeOptions white;
      DecodedImage ref = DecodeFile(LoadPNGFile, png, white);
      ASSERT_EQ(ref.usStatus, 0);
      EXPECT_EQ(ComparePixels(img, 256, 256, ref.rgb), "");
      continue;
    }
    ASSERT_TRUE(ReadPPM(fixture(std::string(c.pszFile) + ".ppm"), &cx, &cy, &want));
    ASSERT_EQ(img.rgb.size(), want.size());
    int iMax = 0;
    for (size_t i = 0; i < want.size(); ++i) iMax = std::max(iMax, std::abs(int(img.rgb[i]) - int(want[i])));
    EXPECT_LE(iMax, 1);
  }
}

// An icon wider than a band: picture and both masks are read band by band
// at the right offsets (bands of 12 rows and 1 row here).
TEST(BmpDecoder, ColourIconInBands) {
  DecodedImage img = DecodeFile(LoadBMPFile, fixture("ci20_wide.ico"));
  ASSERT_EQ(img.usStatus, 0);
  ASSERT_EQ(img.iis.cx, 4096u);
  ASSERT_EQ(img.iis.cy, 13u);
  std::string col0, col1, colLast;
  for (ULONG y = 0; y < 13; ++y) {
    col0 += img.Pel(0, y) == kLegend.at('k') ? 'k' : img.Pel(0, y) == kLegend.at('w') ? 'w' : '?';
    col1 += img.Pel(1, y) == kLegend.at('r') ? 'r' : '?';
    colLast += img.Pel(4095, y) == kLegend.at('r') ? 'r' : '?';
  }
  EXPECT_EQ(col0, "kwkwkwkwkwkwk");
  EXPECT_EQ(col1, std::string(13, 'r'));
  EXPECT_EQ(colLast, std::string(13, 'r'));
}

TEST(BmpDecoder, PaletteFromTablesOfMoreThanTwoEntries) {
  struct {
    const char* pszFile;
    size_t cEntries;  // 0: no palette
  } cases[] = {{"im_win8rle.bmp", 256}, {"nb_os2_8.bmp", 256}, {"im_win4.bmp", 16}, {"array2.bga", 4},
               {"os2v2_24.bmp", 0},     {"win_1.bmp", 0}};
  DecodeOptions opt;
  opt.fPaletteMgr = TRUE;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszFile);
    DecodedImage img = DecodeFile(LoadBMPFile, fixture(c.pszFile), opt);
    ASSERT_EQ(img.usStatus, 0);
    EXPECT_EQ(img.fHadPalette, c.cEntries != 0);
    EXPECT_EQ(img.palette.size(), c.cEntries);
  }
  DecodedImage img = DecodeFile(LoadBMPFile, fixture("array2.bga"), opt);
  ASSERT_EQ(img.palette.size(), 4u);
  EXPECT_EQ(img.palette[0], 0x00FF0000u);  // r g b w
  EXPECT_EQ(img.palette[3], 0x00FFFFFFu);
}

// Header failures come before any handle exists; a compression found only
// after the header (and a bad delta in the rows) leaves the handles in the
// record for the work thread to release.
TEST(BmpDecoder, HandlesLeftOnFailure) {
  struct {
    const char* pszFile;
    USHORT usStatus;
    bool fHandles;
  } cases[] = {{"badsig.bmp", 3, false},      {"cursor.ico", 3, false},  {"cbfix11.bmp", 6, false},
               {"cbfix65.bmp", 6, false},     {"recording.bmp", 5, false}, {"win_rle.ico", 5, false},
               {"bitfields.bmp", 5, true},    {"rle8_baddelta.rle", 5, true}};
  DECODEHOST dh;
  ASSERT_TRUE(OpenDecodeHost(&dh));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszFile);
    IMAGEINFO* piis = new IMAGEINFO;
    ASSERT_TRUE(InitImageRequest(piis, fixture(c.pszFile).c_str(), FALSE, 24));
    EXPECT_EQ(RunDecoder(&dh, LoadBMPFile, piis), c.usStatus);
    EXPECT_EQ(piis->hdc != NULLHANDLE, c.fHandles);
    EXPECT_EQ(piis->hps != NULLHANDLE, c.fHandles);
    EXPECT_EQ(piis->hbm != NULLHANDLE, c.fHandles);
    EXPECT_EQ(piis->cx, 0u);  // the image facts are set on success only
    ReleaseImage(piis);
    delete piis;
  }
  CloseDecodeHost(&dh);
}

TEST(BmpDecoder, StopWaitingBeforeTheFirstChunk) {
  DecodeOptions opt;
  opt.fStopWaiting = true;
  for (const char* psz : {"chunks100.rle", "im_win24.bmp", "win.ico", "ci12.ico", "icon_ic.ico", "im_ico32a.ico",
                          "it_ico_png.ico"}) {
    SCOPED_TRACE(psz);
    EXPECT_EQ(DecodeFile(LoadBMPFile, fixture(psz), opt).usStatus, BMP_STOP_STATUS);
  }
}

TEST(BmpDecoder, ChunkOfRows) {
  EXPECT_EQ(QueryBitmapStride(100, 8), 100u);
  EXPECT_EQ(QueryBitmapStride(13, 24), 40u);
  EXPECT_EQ(QueryBitmapStride(21, 1), 4u);
  EXPECT_EQ(QueryBitmapStride(5, 4), 4u);
  EXPECT_EQ(QueryBandRows(100, 1000), 491u);  // 491 * 100 <= 49152 < 492 * 100
  EXPECT_EQ(QueryBandRows(100, 200), 200u);   // never more than the image
  EXPECT_EQ(QueryBandRows(60000, 5), 1u);     // at least one row
  EXPECT_EQ(QueryBandRows(49152, 5), 1u);
}

TEST(BmpDecoder, NormalizeBitmapHeader) {
  BITMAPFILEHEADER2 bfh{};
  bfh.usType = BFT_COLORICON;
  bfh.cbSize = 999;
  bfh.offBits = 1234;
  bfh.bmp2 = {40, 7, 9, 1, 4, BCA_RLE4, 55, 1, 2, 16, 16, 1, 2, 3, 4, 5, 6, 7, 8};
  NormalizeBitmapHeader(&bfh);
  EXPECT_EQ(bfh.usType, BFT_BMAP);
  EXPECT_EQ(bfh.cbSize, 78u);
  EXPECT_EQ(bfh.offBits, 78u + 64u);
  EXPECT_EQ(bfh.bmp2.cbFix, 64u);
  EXPECT_EQ(bfh.bmp2.cx, 7u);
  EXPECT_EQ(bfh.bmp2.cy, 9u);
  EXPECT_EQ(bfh.bmp2.cPlanes, 1);
  EXPECT_EQ(bfh.bmp2.cBitCount, 4);
  BITMAPINFOHEADER2 zero{};
  zero.cbFix = 64;
  zero.cx = 7;
  zero.cy = 9;
  zero.cPlanes = 1;
  zero.cBitCount = 4;
  EXPECT_EQ(memcmp(&bfh.bmp2, &zero, sizeof zero), 0);
  bfh.bmp2.cBitCount = 24;
  NormalizeBitmapHeader(&bfh);
  EXPECT_EQ(bfh.offBits, 78u);
}

TEST(BmpDecoder, ReadColorTableRGB2) {
  char szPath[] = "/tmp/pmvx_bmp_table_XXXXXX";
  int fd = mkstemp(szPath);
  ASSERT_GE(fd, 0);
  const BYTE ab[] = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9};
  ASSERT_EQ(write(fd, ab, sizeof ab), (ssize_t)sizeof ab);
  close(fd);
  struct {
    USHORT cBitCount;
    ULONG cclrUsed;
    BOOL fExchange;
    ULONG cbWant;
    BYTE bBlue0;  // blue of entry 0 afterwards
  } cases[] = {
      {1, 0, TRUE, 8, 4},   {1, 0, FALSE, 8, 1},  {8, 2, TRUE, 8, 4}, {8, 3, TRUE, 12, 1},
      {4, 257, TRUE, 64, 1}, {24, 0, TRUE, 0, 0},  {8, 0, FALSE, 1024, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cBitCount << " bits, " << c.cclrUsed << " used");
    DECSTREAM ds;
    ASSERT_TRUE(OpenStream(&ds, szPath));
    BITMAPFILEHEADER2 bfh{};
    bfh.bmp2.cBitCount = c.cBitCount;
    bfh.bmp2.cclrUsed = c.cclrUsed;
    RGB2 argb[BMP_MAX_COLORS] = {};
    EXPECT_EQ(ReadColorTableRGB2(&ds, argb, &bfh, c.fExchange), c.cbWant);
    EXPECT_EQ(argb[0].bBlue, c.bBlue0);
    EXPECT_EQ(argb[0].fcOptions, 0);
    CloseStream(&ds);
  }
  unlink(szPath);
}

// The loaders alone, on a bitmap of their caller's: chunks100.rle has 1000
// rows of width 100 (chunks of 491 rows), row r holding entry r mod 3.  A
// stop request waiting before the first chunk leaves every row as it was.
TEST(BmpDecoder, ChunkedLoaderAndStop) {
  DECODEHOST dh;
  ASSERT_TRUE(OpenDecodeHost(&dh));
  for (bool fStop : {false, true}) {
    SCOPED_TRACE(fStop ? "stop waiting" : "no stop");
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;
    HBITMAP hbm = NULLHANDLE;
    hdc = DevOpenDC(dh.hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL sizl = {100, 1000};
    hps = GpiCreatePS(dh.hab, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER2 bmih{};
    bmih.cbFix = 64;
    bmih.cx = 100;
    bmih.cy = 1000;
    bmih.cPlanes = 1;
    bmih.cBitCount = 8;
    hbm = GpiCreateBitmap(hps, &bmih, 0, nullptr, nullptr);
    ASSERT_NE(hbm, NULLHANDLE);
    ASSERT_NE(GpiSetBitmap(hps, hbm), HBM_ERROR);
    std::vector<BYTE> info(sizeof(BITMAPINFO2) + 255 * sizeof(RGB2));
    auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
    pbmi->cbFix = 64;
    pbmi->cx = 100;
    pbmi->cy = 1000;
    pbmi->cPlanes = 1;
    pbmi->cBitCount = 8;
    pbmi->argbColor[0] = {0, 0, 255, 0};
    pbmi->argbColor[1] = {0, 255, 0, 0};
    pbmi->argbColor[2] = {255, 0, 0, 0};
    pbmi->argbColor[7] = {9, 9, 9, 0};
    std::vector<BYTE> rows(100 * 1000, 7);
    ASSERT_EQ(GpiSetBitmapBits(hps, 0, 1000, rows.data(), pbmi), 1000);

    DECSTREAM ds;
    ASSERT_TRUE(OpenStream(&ds, fixture("chunks100.rle").c_str()));
    ASSERT_TRUE(SeekStream(&ds, 14 + 40 + 12));
    if (fStop) WinPostMsg(dh.hwndObject, WM_USER + 12, 0, 0);
    EXPECT_EQ(ReadBitmapRowsRLE8(dh.hab, dh.hwndObject, &ds, hps, pbmi), fStop ? BMP_STOP_STATUS : 0);
    CloseStream(&ds);

    std::fill(rows.begin(), rows.end(), 0xEE);
    ASSERT_EQ(GpiQueryBitmapBits(hps, 0, 1000, rows.data(), pbmi), 1000);
    int cBad = 0;
    for (ULONG r = 0; r < 1000; ++r)
      for (ULONG x = 0; x < 100; ++x)
        if (rows[r * 100 + x] != (fStop ? 7 : r % 3) && cBad++ < 5)
          ADD_FAILURE() << "row " << r << " pel " << x << ": have " << int(rows[r * 100 + x]);
    EXPECT_EQ(cBad, 0);
    DestroyBitmap(&hdc, &hps, &hbm);
    QMSG qmsg;
    while (WinPeekMsg(dh.hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
    }
  }
  CloseDecodeHost(&dh);
}

}  // namespace
