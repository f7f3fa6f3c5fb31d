// BMP export: the five forms' headers and sizes, the pels as the program's
// own decoder and ImageMagick read them back, and exports that fail.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "output/bmpexport.h"
#include "output_fixture.h"
#include "support/decode_harness.h"

namespace {

class ExportTest : public OutputTest {
 protected:
  // A given hps replaces the bitmap's own, which lets a test pair the bitmap with a presentation
  // space that does not hold it. The record is freed once the status is back.
  USHORT Export(const TestBitmap& bm, ULONG ulFormat, const std::string& file, HPS hps = NULLHANDLE) {
    IMAGEINFO* piis = new IMAGEINFO{};
    piis->cb = sizeof(IMAGEINFO);
    piis->hps = hps ? hps : bm.hps;
    piis->hbm = bm.hbm;
    piis->ulExportFormat = ulFormat;
    snprintf(piis->szFileName, sizeof piis->szFileName, "%s", file.c_str());
    USHORT us = StoreBMPFile(dh.hwndObject, NULLHANDLE, piis);
    delete piis;
    return us;
  }
};

// Steps every 5 pels across and every 4 rows down give runs to compress, and the pels where x ^ y
// is a multiple of 9 break them up. At 4 bits, pel (5, 4) is 7 + 3 + 0 = 10.
ULONG pattern(ULONG x, ULONG y, USHORT cBitCount) {
  ULONG v = ((x / 5) * 7 + (y / 4) * 3 + ((x ^ y) % 9 == 0 ? 1 : 0));
  if (cBitCount == 24) return (v * 0x2A3B1) & 0xFFFFFF;
  return v & ((1u << cBitCount) - 1);
}

// The pels start behind the 14-byte file header, the info header and the colour table: 14 + 64 +
// 256 * 4 = 1102, or 14 + 12 + 256 * 3 = 794 with the 3-byte entries of the 1.1 form.
// Uncompressed, 800 * 600 = 480000 bytes follow. The 2.0 forms put only 14 + 64 = 78 in the size
// field.
struct SizeCase {
  ULONG ulFormat;
  ULONG cbFix;
  ULONG cbSize;   // 0: the whole file's length
  ULONG offBits;
  ULONG cbFile;   // 0: compressed, not known beforehand
};

// The 800 x 600 slide group of 256 colours in each form.
const SizeCase kSizes[] = {
    {EXPORT_OS2_20, 64, 78, 1102, 481102},    {EXPORT_OS2_11, 12, 0, 794, 480794},
    {EXPORT_WIN_30, 40, 0, 1078, 481078},    {EXPORT_OS2_20_RLE, 64, 78, 1102, 0},
    {EXPORT_WIN_30_RLE, 40, 0, 1078, 0},
};

TEST_F(ExportTest, FormsOfA256ColourSlideGroup) {
  auto bm = MakeBitmap(dh.hab, 800, 600, 8, [](ULONG x, ULONG y) { return pattern(x, y, 8); });
  // The reference comes from the bitmap itself, so a decoded file is held against what was
  // exported.
  std::vector<BYTE> want = BitmapRGB(bm->hps, bm->hbm);
  ASSERT_EQ(want.size(), 800u * 600 * 3);
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(testing::Message() << "form 0x" << std::hex << c.ulFormat);
    std::string file = Path("out.bmp");
    ASSERT_EQ(Export(*bm, c.ulFormat, file), 0);
    std::vector<BYTE> b = ReadFileBytes(file);
    ASSERT_GT(b.size(), c.offBits);
    EXPECT_EQ(U16At(b, 0), 0x4D42u);
    EXPECT_EQ(U32At(b, 2), c.cbSize ? c.cbSize : ULONG(b.size()));
    EXPECT_EQ(U32At(b, 10), c.offBits);
    EXPECT_EQ(U32At(b, 14), c.cbFix);
    // The 12-byte header has 16-bit width and height, which moves the planes and bit count to 22
    // and 24; the longer ones use 32 bits for each size.
    if (c.cbFix == 12) {
      EXPECT_EQ(U16At(b, 18), 800u);
      EXPECT_EQ(U16At(b, 20), 600u);
      EXPECT_EQ(U16At(b, 22), 1u);
      EXPECT_EQ(U16At(b, 24), 8u);
    } else {
      EXPECT_EQ(U32At(b, 18), 800u);
      EXPECT_EQ(U32At(b, 22), 600u);
      EXPECT_EQ(U32At(b, 46), 0u);  // cclrUsed
    }
    if (c.cbFile) {
      EXPECT_EQ(b.size(), c.cbFile);
      if (c.cbFix != 12) {
        EXPECT_EQ(U32At(b, 30), 0u);
      }
    } else {
      EXPECT_EQ(U32At(b, 30), ULONG(BCA_RLE8));
      EXPECT_EQ(U32At(b, 34), b.size() - c.offBits);
      // Compressed data has to close with the end-of-bitmap escape, 0 then 1.
      EXPECT_EQ(b[b.size() - 2], 0);
      EXPECT_EQ(b[b.size() - 1], 1);
      RleWalk w;
      ASSERT_TRUE(WalkRle(&b[c.offBits], b.size() - c.offBits, false, &w));
      EXPECT_EQ(w.cEndOfRow, 600u);
      // The walk must use up the data exactly, so nothing may follow the escape.
      EXPECT_EQ(w.cbUsed, b.size() - c.offBits);
    }
    std::vector<BYTE> got;
    ASSERT_EQ(DecodeBMP(file, &got), 0);
    EXPECT_EQ(got, want);
  }
}

// The shell returns a nonzero status when the command is not found, and the comparison is then
// left out rather than failed.
bool have_imagemagick() { return system("convert -version >/dev/null 2>&1") == 0; }

// ImageMagick reads the 64-byte OS/2 header's table with 3-byte entries and
// knows nothing of the exchanged two-colour table, so it only judges the
// Windows forms and the 1.1 form above one bit.
bool imagemagick_reads(ULONG ulFormat, USHORT cBitCount) {
  if (ulFormat == EXPORT_WIN_30 || ulFormat == EXPORT_WIN_30_RLE) return true;
  return ulFormat == EXPORT_OS2_11 && cBitCount > 1;
}

TEST_F(ExportTest, EveryFormAndBitCountDecodesToTheSamePels) {
  const bool fMagick = have_imagemagick();
  const ULONG aForms[] = {EXPORT_OS2_11, EXPORT_OS2_20, EXPORT_OS2_20_RLE, EXPORT_WIN_30, EXPORT_WIN_30_RLE};
  for (USHORT cBits : {USHORT(1), USHORT(4), USHORT(8), USHORT(24)}) {
    // A width of 61 pels leaves padding at each depth: 61 bytes grow to 64 at 8 bits, and 183 to
    // 184 at 24.
    auto bm = MakeBitmap(dh.hab, 61, 37, cBits, [=](ULONG x, ULONG y) { return pattern(x, y, cBits); });
    std::vector<BYTE> want = BitmapRGB(bm->hps, bm->hbm);
    ASSERT_EQ(want.size(), 61u * 37 * 3);
    for (ULONG ulFormat : aForms) {
      SCOPED_TRACE(testing::Message() << cBits << " bits, form 0x" << std::hex << ulFormat);
      std::string file = Path("pels.bmp");
      ASSERT_EQ(Export(*bm, ulFormat, file), 0);
      std::vector<BYTE> b = ReadFileBytes(file);
      // Bit 0x20 of the form asks for compression, which takes effect at 4 and 8 bits only. The
      // compression field is then 2 or 1, and 0 otherwise.
      bool fRle = (ulFormat & 0x20) && (cBits == 4 || cBits == 8);
      // The 12-byte header has no compression field; offset 30 lies behind its end.
      if (ulFormat != EXPORT_OS2_11) {
        EXPECT_EQ(U32At(b, 30), fRle ? (cBits == 8 ? 1u : 2u) : 0u);
      }
      std::vector<BYTE> got;
      ASSERT_EQ(DecodeBMP(file, &got), 0);
      EXPECT_EQ(got, want) << "program's decoder";
      if (!fMagick || !imagemagick_reads(ulFormat, cBits)) continue;
      std::string ppm = Path("pels.ppm");
      // Without this a failed conversion would be judged by the picture of the case before.
      unlink(ppm.c_str());
      int rc = system(("convert '" + file + "' -depth 8 'ppm:" + ppm + "' 2>/dev/null").c_str());
      // A Windows file's size field holds the file's length, so ImageMagick
      // reads it without complaint.
      if (ulFormat & 0x04) {
        EXPECT_EQ(rc, 0) << "ImageMagick's exit status";
      }
      ULONG cx = 0, cy = 0;
      std::vector<BYTE> rgb;
      // The 1.1 form's exit status is not checked, but a readable picture must still have come
      // out.
      ASSERT_TRUE(ReadPPM(ppm, &cx, &cy, &rgb));
      EXPECT_EQ(rgb, want) << "ImageMagick";
    }
  }
}

TEST_F(ExportTest, TwoColourTableOrderAndTrueColourCompression) {
  // Entries are blue, green, red, so 200, 40, 10 reads back as the little-endian number
  // 0x000A28C8.
  std::vector<RGB2> table = {{200, 40, 10, 0}, {20, 220, 240, 0}};  // blue-ish, yellow-ish
  auto mono = MakeBitmap(dh.hab, 19, 7, 1, [](ULONG x, ULONG y) { return ULONG((x + y) % 3 == 0); }, &table);
  ASSERT_EQ(Export(*mono, EXPORT_WIN_30, Path("win.bmp")), 0);
  std::vector<BYTE> b = ReadFileBytes(Path("win.bmp"));
  EXPECT_EQ(U32At(b, 54), 0x000A28C8u) << "file order";
  EXPECT_EQ(U32At(b, 58), 0x00F0DC14u);
  ASSERT_EQ(Export(*mono, EXPORT_OS2_20, Path("os2.bmp")), 0);
  b = ReadFileBytes(Path("os2.bmp"));
  // The table starts at 14 + 64 = 78 here, against 54 in the Windows form, and the two entries
  // have changed places.
  EXPECT_EQ(U32At(b, 78), 0x00F0DC14u) << "exchanged";
  EXPECT_EQ(U32At(b, 82), 0x000A28C8u);

  auto rgb = MakeBitmap(dh.hab, 9, 4, 24, [](ULONG x, ULONG y) { return pattern(x, y, 24); });
  ASSERT_EQ(Export(*rgb, EXPORT_WIN_30_RLE, Path("rgb.bmp")), 0);
  b = ReadFileBytes(Path("rgb.bmp"));
  EXPECT_EQ(U32At(b, 10), 54u) << "no colour table";
  EXPECT_EQ(U32At(b, 30), 0u);
  EXPECT_EQ(U32At(b, 34), 0u);
  // 9 pels take 27 bytes, padded to 28, for 4 rows.
  EXPECT_EQ(b.size(), 54u + 28 * 4);

  // A code of no known form writes the 64-byte header.
  ASSERT_EQ(Export(*rgb, 0x40, Path("other.bmp")), 0);
  b = ReadFileBytes(Path("other.bmp"));
  EXPECT_EQ(U32At(b, 14), 64u);
}

TEST_F(ExportTest, StoppedExportLeavesTheOldFile) {
  auto bm = MakeBitmap(dh.hab, 50, 50, 8, [](ULONG x, ULONG y) { return pattern(x, y, 8); });
  std::vector<BYTE> old = {'o', 'l', 'd'};
  WriteFileBytes(Path("keep.bmp"), old);
  // The stop has to be waiting before the export starts, as the call below runs to its end on this
  // thread.
  PostStop();
  EXPECT_EQ(Export(*bm, EXPORT_OS2_20_RLE, Path("keep.bmp")), EXPORT_STOP_STATUS);
  EXPECT_EQ(ReadFileBytes(Path("keep.bmp")), old);
  // No partly written or temporary file may stay behind either.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"keep.bmp"});
}

// A presentation space without the bitmap: the table query fails, and the
// headers go to pmvxexp.dbg in the current folder.
TEST_F(ExportTest, FailedQueriesAreReportedAndDumped) {
  auto bm = MakeBitmap(dh.hab, 16, 9, 8, [](ULONG x, ULONG) { return x; });
  HDC hdc = DevOpenDC(dh.hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizl = {16, 9};
  HPS hpsEmpty = GpiCreatePS(dh.hab, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  char szOld[4096];
  ASSERT_NE(getcwd(szOld, sizeof szOld), nullptr);
  // The dump has a relative name, so the current folder is moved to the test's own and moved back
  // only after the dump is read.
  ASSERT_EQ(chdir(sDir.c_str()), 0);
  USHORT us = Export(*bm, EXPORT_WIN_30, Path("t.bmp"), hpsEmpty);
  std::ifstream f("pmvxexp.dbg");
  std::stringstream ss;
  ss << f.rdbuf();
  ASSERT_EQ(chdir(szOld), 0);
  // The device context is detached before the space is destroyed and then closed. This comes ahead
  // of the checks on the result.
  GpiAssociate(hpsEmpty, NULLHANDLE);
  GpiDestroyPS(hpsEmpty);
  DevCloseDC(hdc);
  EXPECT_EQ(us, 7);
  std::string s = ss.str();
  EXPECT_EQ(s.rfind("\nQuery BFH2\n\npbfh2->usType         = 0x0000\n", 0), 0u) << s;
  // 0x4C6 is 1222: 54 bytes of headers, 1024 of colour table and 16 * 9 = 144 of pels.
  EXPECT_NE(s.find("\nWrite BFH2\n\npbfh2->usType         = 0x4D42\npbfh2->cbSize         = 0x000004C6\n"),
            std::string::npos);
  EXPECT_NE(s.find("(*pbfh2).bmp2.cbFix     = 0x00000028\n(*pbfh2).bmp2.cx        = 0x00000010 = 16\n"),
            std::string::npos);
  // The header used for the query keeps its 64 bytes (0x40), although the one to be written is cut
  // to 40 (0x28).
  EXPECT_NE(s.find("\npbmi2\n\npbmi2->cbFix     = 0x00000040\npbmi2->cx        = 0x00000010 = 16\n"
                   "pbmi2->cy        = 0x00000009 = 9\npbmi2->cPlanes   = 0x0001 = 1\n"),
            std::string::npos);
  // The failed export leaves no t.bmp, only the dump.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"pmvxexp.dbg"});

  TestBitmap none;
  // With no bitmap made at all the status is 9, apart from the 7 of a failed table query.
  EXPECT_EQ(Export(none, EXPORT_OS2_20, Path("none.bmp")), 9);
}

}  // namespace
