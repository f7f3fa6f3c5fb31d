// The making of a decoder's image from its size, bits and colours: the
// bitmap, its colour table, the palette rule, and the decoder's own status
// for a step that fails.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decoders/common/image.h"
#include "support/decode_harness.h"

namespace {

// Calls CreateImage from a small decoder and compares the bitmap, colour table, palette and status
// with a table of cases. For each case the test points g_pcase at it and calls DecodeFile;
// image_decoder then builds the shape from the case and copies the description it gets back into
// g_header and g_table before freeing it. The test reads those two together with the DecodedImage.
// The step statuses all differ, so the one returned tells which step failed.
const IMAGESTEPS kSteps = {5, 6, 4, 11, 7, 8, TRUE, nullptr};

struct Case {
  const char* pszName;
  ULONG cx, cy;
  USHORT cBitCount;
  ULONG cColors;       // given colours: entry i is (i, 2i, 3i)
  bool fFill;          // colours through the filler instead
  USHORT usFillStatus;
  BOOL fPaletteMgr;
  USHORT usStatus;     // expected
  size_t cPalette;     // palette entries expected
  bool fOverride;      // LCOL_OVERRIDE_DEFAULT_COLORS expected
};

const Case* g_pcase;
std::vector<RGB2> g_table;  // the description's colour table as made
BITMAPINFOHEADER2 g_header;

// RGB2 starts with blue, hence the reversed order. The products wrap at 256: entry 100 gets blue
// 300 - 256 = 44.
RGB2 color(ULONG i) { return RGB2{BYTE(3 * i), BYTE(2 * i), BYTE(i), 0}; }

USHORT fill(void* pv, PRGB2 argb, PULONG pcColors) {
  const Case* pc = static_cast<const Case*>(pv);
  for (ULONG i = 0; i < pc->cColors; ++i) argb[i] = color(i);
  *pcColors = pc->cColors;
  // The colours and their count are already written here, so the failing case shows that the
  // status alone decides.
  return pc->usFillStatus;
}

USHORT image_decoder(HWND hwndObject, PIMAGEINFO piis) {
  const Case& c = *g_pcase;
  std::vector<RGB2> argb;
  for (ULONG i = 0; i < c.cColors; ++i) argb.push_back(color(i));
  IMAGESHAPE shape{};
  shape.cx = c.cx;
  shape.cy = c.cy;
  shape.cBitCount = c.cBitCount;
  if (c.fFill) {
    shape.pfnFillColors = fill;
    // The cast only fits the untyped pointer; fill turns it back into a const Case and just reads
    // it.
    shape.pvFill = const_cast<Case*>(&c);
  } else {
    shape.prgbColors = argb.data();
    shape.cColors = c.cColors;
  }
  PBITMAPINFO2 pbmi = nullptr;
  USHORT us = CreateImage(WinQueryAnchorBlock(hwndObject), hwndObject, piis, &shape, &kSteps, &pbmi);
  // Emptied on each run, so a case that makes no description cannot pass with the one before it.
  g_table.clear();
  g_header = BITMAPINFOHEADER2{};
  if (pbmi) {
    std::memcpy(&g_header, pbmi, sizeof g_header);
    // Above 8 bits there is no full table to copy, and 1u << 24 entries would run far past the
    // description.
    if (c.cBitCount <= 8) g_table.assign(pbmi->argbColor, pbmi->argbColor + (1u << c.cBitCount));
  }
  free(pbmi);
  piis->cx = c.cx;
  piis->cy = c.cy;
  return us;
}

TEST(CreateImage, BitmapTablePaletteAndStatuses) {
  const Case aCases[] = {
      {"four colours, 4 bits", 3, 2, 4, 4, false, 0, TRUE, 0, 4, false},
      {"the same by the filler", 3, 2, 4, 4, true, 0, TRUE, 0, 4, false},
      {"256 colours override the defaults", 3, 2, 8, 256, false, 0, TRUE, 0, 256, true},
      {"two colours make no palette", 3, 2, 1, 2, false, 0, TRUE, 0, 0, false},
      {"no palette manager", 3, 2, 8, 16, false, 0, FALSE, 0, 0, false},
      {"24 bits with a colour table", 3, 2, 24, 3, false, 0, TRUE, 0, 3, false},
      {"filler fails", 3, 2, 8, 16, true, 42, TRUE, 42, 0, false},
      {"too tall for a presentation space", 3, 40000, 8, 16, false, 0, TRUE, 6, 0, false},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszName);
    g_pcase = &c;
    DecodeOptions opt;
    opt.fPaletteMgr = c.fPaletteMgr;
    opt.usDisplayBitCount = c.fPaletteMgr ? 8 : 24;
    DecodedImage img = DecodeFile(image_decoder, "unused", opt);
    EXPECT_EQ(img.usStatus, c.usStatus);
    EXPECT_EQ(img.palette.size(), c.cPalette);
    if (c.cPalette) {
      EXPECT_EQ((img.flPaletteOptions & LCOL_OVERRIDE_DEFAULT_COLORS) != 0, c.fOverride);
    }
    // A failed step must leave no bitmap in the record, even one made before it.
    EXPECT_EQ(img.fHadBitmap, c.usStatus == 0);
    if (c.usStatus != 0) continue;
    EXPECT_EQ(img.bmih.cx, c.cx);
    EXPECT_EQ(img.bmih.cBitCount, c.cBitCount);
    EXPECT_EQ(g_header.cbFix, BITMAPINFOHEADER2_SIZE);
    EXPECT_EQ(g_header.cy, c.cy);
    EXPECT_EQ(g_header.cBitCount, c.cBitCount);
    // The table has its full size however few colours were given: 4 colours at 4 bits still make
    // 16 entries, and 24 bits make none.
    ASSERT_EQ(g_table.size(), c.cBitCount <= 8 ? 1u << c.cBitCount : 0u);
    for (ULONG i = 0; i < g_table.size(); ++i) {
      RGB2 want = i < c.cColors ? color(i) : RGB2{};  // the rest black
      EXPECT_EQ(g_table[i].bRed, want.bRed) << "entry " << i;
      EXPECT_EQ(g_table[i].bBlue, want.bBlue) << "entry " << i;
    }
  }
}

}  // namespace
