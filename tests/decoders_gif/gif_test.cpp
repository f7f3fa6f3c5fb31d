// LoadGIFFile against the fixtures of tests/data/gif (make_gif.sh): files of
// ImageMagick and netpbm compared with what those tools read back, and
// byte-built edge cases compared with the pixels that were encoded; then the
// statuses of bad files, the palettes and the bitmap's colour tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gpi/diagnostics.h"
#include "support/decode_harness.h"

namespace {

// Decodes GIF fixtures with LoadGIFFile through DecodeFile and checks the pixels, the record, the
// status, the palette and the bitmap's colour table. Most tests walk a table of cases that pairs a
// fixture with what it must give, and the pixel cases find their expected picture under the same
// name with .ppm. Each decode takes its own DecodeOptions; the display depth override is the one
// setting shared beyond a decode, so the palette test sets it and takes it off again.
std::string fixture(const std::string& name) { return std::string(PMVX_TEST_DATA) + "/gif/" + name; }

struct PixelCase {
  const char* name;    // fixture without .gif; its pixels are in name.ppm
  const char* szType;  // the type text
  USHORT cBitCount;    // the source's bits per pel
  ULONG ulColors;
  // A bitmap has 1, 4 or 8 bits here, so sources of 2 and 3 bits per pel go up to 4.
  USHORT cBitmapBits;  // the bitmap's bits per pel
  // As 0xRRGGBB, the colour that takes the place of the transparent entry. An odd one such as
  // 0x123456 cannot be mistaken for a colour of the image, as white might be.
  LONG lBackground = 0x00FFFFFF;
};

const PixelCase kPixelCases[] = {
    {"pm_c256", "GIF87a", 8, 256, 8},
    {"pm_c16_interlaced", "GIF87a  I", 4, 16, 4},
    {"pm_noise", "GIF87a", 8, 256, 8},
    {"im_c16", "GIF89a", 4, 16, 4},
    {"im_c2", "GIF89a", 1, 2, 1},
    {"im_c8", "GIF89a", 3, 8, 4},
    {"im_noise_interlaced", "GIF89a  I", 8, 256, 8},
    {"im_anim_transparent", "GIF89a  TC", 4, 16, 4},
    {"by_local16_transparent", "GIF89a  TC", 4, 16, 4, 0x123456},
    {"by_gce_long", "GIF89a  TC", 4, 16, 4, 0x123456},
    {"by_global8", "GIF89a", 3, 8, 4},
    {"by_interlaced3", "GIF89a  I", 2, 4, 4},
    {"by_interlaced11", "GIF89a  I", 4, 16, 4},
    {"by_two_colors", "GIF87a", 1, 2, 1},
    {"by_256", "GIF89a", 8, 256, 8},
    {"by_code_size9", "GIF89a", 8, 256, 8},
    {"by_macbinary", "GIF89a (+ MacB)", 2, 4, 4},
    {"by_macbinary2", "GIF89a (+ MacB)", 2, 4, 4},
    {"by_all_type_pieces", "GIF89a  I  TC (+ MacB)", 2, 4, 4, 0x123456},
    {"by_no_end_code", "GIF89a", 2, 4, 4},
    {"by_deferred_clear", "GIF89a", 4, 16, 4},
    {"by_block_past_end", "GIF89a", 2, 4, 4},
    {"by_transparent_outside", "GIF89a  TC", 2, 4, 4},
};

TEST(GifDecoder, PixelsAndRecord) {
  for (const PixelCase& c : kPixelCases) {
    DecodeOptions opt;
    opt.lBackgroundRGB = c.lBackground;
    DecodedImage d = DecodeFile(LoadGIFFile, fixture(std::string(c.name) + ".gif"), opt);
    // A failed decode ends the whole test, since the checks below need an image; the cases after
    // it do not run.
    ASSERT_EQ(d.usStatus, 0) << c.name;
    EXPECT_STREQ(d.iis.szType, c.szType) << c.name;
    EXPECT_EQ(d.iis.cBitCount, c.cBitCount) << c.name;
    EXPECT_EQ(d.iis.ulColors, c.ulColors) << c.name;
    EXPECT_EQ(d.iis.cPlanes, 1) << c.name;
    EXPECT_EQ(d.iis.cb, sizeof(IMAGEINFO)) << c.name;
    EXPECT_EQ(d.bmih.cBitCount, c.cBitmapBits) << c.name;
    EXPECT_EQ(d.iis.cx, d.bmih.cx) << c.name;
    EXPECT_EQ(d.iis.cy, d.bmih.cy) << c.name;
    EXPECT_FALSE(d.fHadPalette) << c.name << ": no palette manager, no palette";
    // An empty text means that the pictures agree; otherwise the text appears in the failure
    // message.
    EXPECT_EQ(CompareWithPPM(d, fixture(std::string(c.name) + ".ppm")), "") << c.name;
  }
}

TEST(GifDecoder, TypeTextHoldsAllPiecesInTwentyTwoCharacters) {
  DecodedImage d = DecodeFile(LoadGIFFile, fixture("by_all_type_pieces.gif"));
  ASSERT_EQ(d.usStatus, 0);
  EXPECT_EQ(std::string(d.iis.szType).size(), 22u);
}

// Files whose data stops early still load: the rows before the stop stand.
TEST(GifDecoder, DataThatStopsEarlyKeepsItsRows) {
  DecodedImage d = DecodeFile(LoadGIFFile, fixture("by_cut.gif"));
  ASSERT_EQ(d.usStatus, 0) << "cut inside the image data";
  // Whole-number division gives 7, which keeps the comparison to the rows before the cut.
  EXPECT_EQ(CompareWithPPM(d, fixture("by_cut.ppm"), 30 / 4), "") << "rows before the cut";

  // Clear, 1 2 3 1, then a code past the table.
  d = DecodeFile(LoadGIFFile, fixture("by_code_past_table.gif"));
  ASSERT_EQ(d.usStatus, 0) << "code past the table";
  // Pels 1, 2, 3 and 1 are red, green, blue and red again. Joined into one text, a mismatch shows
  // all four at once.
  EXPECT_EQ(d.Pel(0, 0) + d.Pel(1, 0) + d.Pel(2, 0) + d.Pel(3, 0), "FF000000FF000000FFFF0000");
}

struct StatusCase {
  const char* file;
  USHORT usStatus;
};

TEST(GifDecoder, BadFilesGiveTheirStatus) {
  // mkstemp writes the real name over the X's, so this must be an array of its own and not a
  // pointer to a literal.
  char szNotGif[] = "/tmp/pmvx_gif_XXXXXX";
  int fd = mkstemp(szNotGif);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "BM not a gif at all", 19), 19);
  close(fd);
  const StatusCase cases[] = {
      {"by_version90a.gif", 16},
      {"by_code_size1.gif", 20},
      {"by_only_extensions.gif", 13},
      {"by_no_color_table.gif", 5},
      {"by_width0.gif", 3},
      {"by_too_wide.gif", 8},
      {"by_cut_header.gif", 2},
      {"by_cut_color_table.gif", 2},
      {"no_such_file.gif", 4},
      {szNotGif, 15},
  };
  for (const StatusCase& c : cases) {
    // The temporary file comes with its full path, while the other names are looked up among the
    // fixtures.
    std::string path = c.file[0] == '/' ? c.file : fixture(c.file);
    // A zeroed record supplies the expected type text, which is empty.
    IMAGEINFO before{};
    DecodedImage d = DecodeFile(LoadGIFFile, path);
    EXPECT_EQ(d.usStatus, c.usStatus) << c.file;
    EXPECT_FALSE(d.fHadBitmap) << c.file;
    EXPECT_STREQ(d.iis.szType, before.szType) << c.file << ": the type text is set on success only";
  }
  // The loop uses EXPECT only, so a wrong status does not skip the removal of the file.
  unlink(szNotGif);
  // These counts are absolute, so an object left by an earlier test in the same process fails here
  // as well.
  EXPECT_EQ(gpi_live_objects(GPI_KIND_DC), 0u);
  EXPECT_EQ(gpi_live_objects(GPI_KIND_BITMAP), 0u);
}

TEST(GifDecoder, StopRequestGivesStopStatusAndLeavesHandles) {
  DecodeOptions opt;
  opt.fStopWaiting = true;
  DecodedImage d = DecodeFile(LoadGIFFile, fixture("pm_c256.gif"), opt);
  EXPECT_EQ(d.usStatus, GIF_STOP_STATUS);
  // The bitmap is therefore made before the poll that ends the decode, and the decoder must not
  // release it itself.
  EXPECT_TRUE(d.fHadBitmap) << "the bitmap stays in the record for the work thread";
}

// The bitmap's own colour table: the image's colours, the rest black, the
// transparent entry replaced.
TEST(GifDecoder, BitmapColourTables) {
  DecodeOptions opt;
  opt.lBackgroundRGB = 0x123456;
  DecodedImage d = DecodeFile(LoadGIFFile, fixture("by_local16_transparent.gif"), opt);
  ASSERT_EQ(d.colors.size(), 16u);
  EXPECT_EQ(d.colors[5].bRed, 0x12);
  EXPECT_EQ(d.colors[5].bGreen, 0x34);
  EXPECT_EQ(d.colors[5].bBlue, 0x56);
  // Entry 4 keeps its own 4 * 17 = 68, which shows that only the transparent entry 5 was replaced.
  EXPECT_EQ(d.colors[4].bRed, 4 * 17);

  d = DecodeFile(LoadGIFFile, fixture("by_global8.gif"));
  ASSERT_EQ(d.colors.size(), 16u);
  for (size_t i = 8; i < 16; ++i) {
    const RGB2& e = d.colors[i];
    // The OR is 0 only when all three parts are 0.
    EXPECT_EQ(e.bRed | e.bGreen | e.bBlue, 0) << "entry " << i;
  }
  // The last given colour must survive, so the black fill starts at entry 8 and not one too early.
  EXPECT_EQ(d.colors[7].bRed, 75);
}

struct PaletteCase {
  const char* file;
  ULONG cEntries;  // 0: no palette
  ULONG flOptions;
};

TEST(GifDecoder, PaletteWithPaletteManager) {
  const PaletteCase cases[] = {
      {"by_two_colors.gif", 0, 0},
      {"im_c16.gif", 16, LCOL_PURECOLOR},
      {"by_256.gif", 256, LCOL_PURECOLOR | LCOL_OVERRIDE_DEFAULT_COLORS},
  };
  gpi_override_display_bits(8);
  for (const PaletteCase& c : cases) {
    DecodeOptions opt;
    opt.fPaletteMgr = TRUE;
    opt.usDisplayBitCount = 8;
    DecodedImage d = DecodeFile(LoadGIFFile, fixture(c.file), opt);
    ASSERT_EQ(d.usStatus, 0) << c.file;
    EXPECT_EQ(d.fHadPalette, c.cEntries != 0) << c.file;
    EXPECT_EQ(d.palette.size(), c.cEntries) << c.file;
    // Without a palette there are no options to compare.
    if (c.cEntries) {
      EXPECT_EQ(d.flPaletteOptions, c.flOptions) << c.file;
    }
  }
  gpi_override_display_bits(0);
  // by_256 has entry i = (i, 255 - i, 7i mod 256).
  DecodeOptions opt;
  opt.fPaletteMgr = TRUE;
  DecodedImage d = DecodeFile(LoadGIFFile, fixture("by_256.gif"), opt);
  ASSERT_EQ(d.palette.size(), 256u);
  // Entry 10 is (10, 245, 70), which is 0A, F5 and 46 in hex, with red in the high byte.
  EXPECT_EQ(d.palette[10], 0x0AF546u);
}

}  // namespace
