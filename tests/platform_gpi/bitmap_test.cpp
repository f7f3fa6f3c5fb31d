// Bitmaps, their bits in every format, palettes and the display's
// capabilities.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpi_fixture.h"

namespace {

const USHORT kFormats[] = {1, 4, 8, 24};

// A pattern of pel values that uses the whole range of the format.
ULONG pattern(ULONG x, ULONG y, USHORT bits) {
  // The product term makes rows differ by more than a shift, so mixed-up rows or columns show.
  // Example: x = 1, y = 2 gives 7 + 26 + 2 = 35, which is 3 in 4 bits and 1 in 1 bit.
  ULONG v = x * 7 + y * 13 + x * y;
  // The multiplication spreads small values over all three colour bytes, so exchanged bytes are
  // noticed.
  if (bits == 24) return (v * 2654435761u) & 0xFFFFFF;
  return v % (1u << bits);
}

std::vector<BYTE> make_rows(ULONG cx, ULONG cy, USHORT bits) {
  std::vector<BYTE> rows(row_len(cx, bits) * cy);
  for (ULONG y = 0; y < cy; ++y)
    for (ULONG x = 0; x < cx; ++x) set_pel_of(rows.data() + y * row_len(cx, bits), x, bits, pattern(x, y, bits));
  return rows;
}

// Whether black and white would show a colour better by white.
bool nearer_to_white(ULONG rgb) {
  // Sums the squared distances to white and to black over the three components. White wins when
  // the components add up to 383 or more: 0x808080 gives 384 and goes to white, pure red gives 255
  // and goes to black. A tie would need 382.5 and cannot occur.
  long dWhite = 0, dBlack = 0;
  for (int shift : {0, 8, 16}) {
    long c = (rgb >> shift) & 0xFF;
    dWhite += (255 - c) * (255 - c);
    dBlack += c * c;
  }
  return dWhite < dBlack;
}

ULONG last_error() { return WinGetLastError(0); }

TEST(GpiBitmap, SetAndQueryRoundTripPerFormat) {
  for (USHORT bits : kFormats) {
    SCOPED_TRACE(bits);
    const ULONG cx = 37, cy = 9;  // odd width: packed rows end inside a byte
    MemBitmap bm(cx, cy, bits);
    ASSERT_TRUE(bm.ok());
    BitsInfo bi(cx, cy, bits);
    // Formats up to 8 bits have a colour table, filled here with colours of its own; 24-bit pels
    // hold their colour themselves, so the loop does not run for them.
    for (ULONG i = 0; bits <= 8 && i < (1u << bits); ++i) bi.set_color(i, 0x010203 * i + 0x400000);
    auto rows = make_rows(cx, cy, bits);
    // In two calls, as decoders set bands.
    ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, 4, rows.data(), bi.get()), 4);
    ASSERT_EQ(GpiSetBitmapBits(bm.hps, 4, 5, rows.data() + 4 * row_len(cx, bits), bi.get()), 5);

    BitsInfo back(cx, cy, bits);
    // Filled with a known byte so that rows the query did not write stand out.
    std::vector<BYTE> got(rows.size(), 0xEE);
    ASSERT_EQ(GpiQueryBitmapBits(bm.hps, 0, LONG(cy), got.data(), back.get()), LONG(cy));
    // Compared pel by pel, not as bytes, so the unused bits and padding at the end of each row do
    // not matter.
    for (ULONG y = 0; y < cy; ++y)
      for (ULONG x = 0; x < cx; ++x)
        ASSERT_EQ(pel_of(got.data() + y * row_len(cx, bits), x, bits), pattern(x, y, bits)) << x << "," << y;
    for (ULONG i = 0; bits <= 8 && i < (1u << bits); ++i) EXPECT_EQ(back.color(i), bi.color(i)) << i;
  }
}

TEST(GpiBitmap, RowsBeyondTheBitmapAreCutAndCounted) {
  MemBitmap bm(8, 4, 8);
  BitsInfo bi(8, 4, 8);
  std::vector<BYTE> rows(8 * 6);
  // Rows 2 to 7 are offered but the bitmap ends at row 3, so two are set. A start at the height
  // itself gives 0, not an error; only a negative start is refused.
  EXPECT_EQ(GpiSetBitmapBits(bm.hps, 2, 6, rows.data(), bi.get()), 2);
  EXPECT_EQ(GpiSetBitmapBits(bm.hps, 4, 1, rows.data(), bi.get()), 0);
  EXPECT_EQ(GpiQueryBitmapBits(bm.hps, 3, 6, rows.data(), bi.get()), 1);
  EXPECT_EQ(GpiSetBitmapBits(bm.hps, -1, 1, rows.data(), bi.get()), GPI_ALTERROR);
}

// Every format set as 24 bits of the 16 logical colours, then read back as
// 24 bits: the default tables hold those colours, so nothing changes.
TEST(GpiBitmap, ConvertsThroughColoursBetweenFormats) {
  const ULONG kColors[] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
                           0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC};
  for (USHORT bits : kFormats) {
    SCOPED_TRACE(bits);
    MemBitmap bm(16, 2, bits);
    BitsInfo bi(16, 2, 24);
    std::vector<BYTE> rows(row_len(16, 24) * 2);
    for (ULONG x = 0; x < 16; ++x) {
      // Row 0 holds exact table colours, row 1 a red that is slightly off, to show whether a
      // format keeps a colour or takes the nearest one.
      set_pel_of(rows.data(), x, 24, kColors[x]);
      set_pel_of(rows.data() + row_len(16, 24), x, 24, 0xFE0101);  // near red
    }
    ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, 2, rows.data(), bi.get()), 2);
    auto rgb = read_rgb(bm.hps, 16, 2);
    ASSERT_EQ(rgb.size(), 32u);
    for (ULONG x = 0; x < 16; ++x) {
      ULONG want = kColors[x];
      if (bits == 1) want = nearer_to_white(want) ? 0xFFFFFF : 0x000000;
      EXPECT_EQ(rgb[x], want) << x;
    }
    // The first pel of row 1: 24 bits keep it exactly, 1 bit makes it black (254 + 1 + 1 is far
    // below 383), and 4 and 8 bits give pure red.
    EXPECT_EQ(rgb[16], bits == 24 ? 0xFE0101u : bits == 1 ? 0u : 0xFF0000u);
  }
}

// The browser's negative: query a row, exchange two entries, set it back.
TEST(GpiBitmap, PermutedTableMovesPelsToTheOtherColour) {
  for (USHORT bits : {USHORT(1), USHORT(4), USHORT(8)}) {
    SCOPED_TRACE(bits);
    MemBitmap bm(10, 1, bits);
    BitsInfo bi(10, 1, bits);
    ULONG n = 1u << bits;
    // The low byte is the index itself, so no two entries share a colour and matching by colour
    // has one answer.
    for (ULONG i = 0; i < n; ++i) bi.set_color(i, 0x100000 * (i % 16) + i);
    std::vector<BYTE> row(row_len(10, bits));
    for (ULONG x = 0; x < 10; ++x) set_pel_of(row.data(), x, bits, x % 2);
    ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, 1, row.data(), bi.get()), 1);

    BitsInfo q(10, 1, bits);
    ASSERT_EQ(GpiQueryBitmapBits(bm.hps, 0, 1, row.data(), q.get()), 1);
    ULONG c0 = q.color(0), c1 = q.color(1);
    q.set_color(0, c1);
    q.set_color(1, c0);
    // The indices in the row are unchanged, but index 0 now names c1. Since the bitmap keeps its
    // own table, a pel that held 0 must be stored as 1.
    ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, 1, row.data(), q.get()), 1);
    auto rgb = read_rgb(bm.hps, 10, 1);
    for (ULONG x = 0; x < 10; ++x) EXPECT_EQ(rgb[x], x % 2 ? c0 : c1) << x;
    // The bitmap kept its own table.
    BitsInfo after(10, 1, bits);
    ASSERT_EQ(GpiQueryBitmapBits(bm.hps, 0, 1, row.data(), after.get()), 1);
    EXPECT_EQ(after.color(0), c0);
    EXPECT_EQ(after.color(1), c1);
  }
}

// A fresh bitmap takes a two-colour image as it comes, even when its table is
// the default one exchanged: the bits stay, the table goes with them.
TEST(GpiBitmap, FirstBitsIntoANewBitmapKeepTheirIndices) {
  MemBitmap bm(8, 1, 1);
  BitsInfo bi(8, 1, 1);
  bi.set_color(0, 0xFFFFFF);
  bi.set_color(1, 0x000000);
  // Four pels of index 1, then four of index 0. Matching by colour against the default table would
  // turn this into 0x0F.
  BYTE row[4] = {0xF0};
  ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, 1, row, bi.get()), 1);
  BitsInfo q(8, 1, 1);
  BYTE back[4] = {};
  ASSERT_EQ(GpiQueryBitmapBits(bm.hps, 0, 1, back, q.get()), 1);
  EXPECT_EQ(back[0], 0xF0);
  EXPECT_EQ(q.color(0), 0xFFFFFFu);
  EXPECT_EQ(q.color(1), 0x000000u);
}

TEST(GpiBitmap, OtherTableIsTakenWithTheIndicesAsGiven) {
  MemBitmap bm(4, 1, 8);
  BitsInfo bi(4, 1, 8);
  bi.set_color(0, 0x123456);
  bi.set_color(3, 0xABCDEF);
  // Index 7 has no colour set in the table given, yet it must be stored as it is and read back as
  // black.
  BYTE row[4] = {3, 0, 3, 7};
  ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, 1, row, bi.get()), 1);
  BitsInfo q(4, 1, 8);
  BYTE back[4] = {};
  ASSERT_EQ(GpiQueryBitmapBits(bm.hps, 0, 1, back, q.get()), 1);
  EXPECT_EQ(std::memcmp(back, row, 4), 0);
  EXPECT_EQ(q.color(0), 0x123456u);
  EXPECT_EQ(q.color(3), 0xABCDEFu);
  EXPECT_EQ(q.color(7), 0u);
}

TEST(GpiBitmap, QueryInAnotherBitCountGivesThatCountsDefaultTable) {
  MemBitmap bm(2, 1, 24);
  BitsInfo bi(2, 1, 24);
  // Pels are stored blue, green, red; the two take six bytes and the row is padded to eight.
  BYTE row[8] = {0, 0, 0xFF, 0xCC, 0xCC, 0xCC};  // red, pale grey
  ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, 1, row, bi.get()), 1);
  BitsInfo q(2, 1, 4);
  BYTE back[4] = {};
  ASSERT_EQ(GpiQueryBitmapBits(bm.hps, 0, 1, back, q.get()), 1);
  // The first pel is in the high four bits. It is looked up in the returned table, so the test
  // checks colours and table together.
  EXPECT_EQ(q.color(back[0] >> 4), 0xFF0000u);
  EXPECT_EQ(q.color(back[0] & 15), 0xCCCCCCu);
  EXPECT_EQ(q.color(0), 0xFFFFFFu);  // the logical colours in index order
  EXPECT_EQ(q.color(15), 0xCCCCCCu);
}

TEST(GpiBitmap, HeaderReportsTheBitmap) {
  MemBitmap bm(300, 200, 4);
  BITMAPINFOHEADER2 h{};
  // The caller states the size of its header here, and the query must leave it as it was.
  h.cbFix = 64;
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(bm.hbm, &h));
  EXPECT_EQ(h.cx, 300u);
  EXPECT_EQ(h.cy, 200u);
  EXPECT_EQ(h.cPlanes, 1);
  EXPECT_EQ(h.cBitCount, 4);
  EXPECT_EQ(h.cbFix, 64u);
  EXPECT_FALSE(GpiQueryBitmapInfoHeader(0x12345, &h));
}

struct BadSize {
  ULONG cx, cy;
  USHORT bits;
};

TEST(GpiBitmap, AbsurdOrBadHeadersFailCleanly) {
  // Only its presentation space is needed, for the create calls below.
  MemBitmap ps(1, 1, 24);
  // Zero sizes, sides that are too long, products that exceed 32-bit arithmetic, and the bit
  // counts 2 and 32, which are not among the formats.
  const BadSize cases[] = {{0, 10, 8},     {10, 0, 8},     {40000, 10, 8}, {10, 40000, 24},
                           {32768, 32768, 24}, {0xFFFFFFFF, 0xFFFFFFFF, 24}, {10, 10, 2}, {10, 10, 32}};
  for (const BadSize& c : cases) {
    SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy) + "x" + std::to_string(c.bits));
    BITMAPINFOHEADER2 h{};
    h.cbFix = 64;
    h.cx = c.cx;
    h.cy = c.cy;
    h.cPlanes = 1;
    h.cBitCount = c.bits;
    // Counted around the call to show that a refused bitmap leaves no object behind.
    ULONG before = gpi_live_objects(GPI_KIND_BITMAP);
    EXPECT_EQ(GpiCreateBitmap(ps.hps, &h, 0, nullptr, nullptr), NULLHANDLE);
    EXPECT_EQ(ERRORIDSEV(last_error()), SEVERITY_ERROR);
    EXPECT_EQ(gpi_live_objects(GPI_KIND_BITMAP), before);
  }
  SIZEL huge = {40000, 100};
  HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  EXPECT_EQ(GpiCreatePS(0, hdc, &huge, PU_PELS | GPIT_MICRO | GPIA_ASSOC), NULLHANDLE);
  // The presentation space was not created, so the device context is still the test's to close.
  DevCloseDC(hdc);
}

TEST(GpiBitmap, SelectionRules) {
  MemBitmap a(4, 4, 8), b(4, 4, 8);
  // A bitmap set in one presentation space cannot go into another, nor be deleted.
  EXPECT_EQ(GpiSetBitmap(b.hps, a.hbm), HBM_ERROR);
  EXPECT_FALSE(GpiDeleteBitmap(a.hbm));
  // The return value is the bitmap selected before: a.hbm here, none on the next line.
  EXPECT_EQ(GpiSetBitmap(a.hps, NULLHANDLE), a.hbm);
  EXPECT_EQ(GpiSetBitmap(a.hps, a.hbm), NULLHANDLE);
  EXPECT_EQ(GpiSetBitmap(a.hps, 0x999), HBM_ERROR);
  // Bits need a bitmap.
  HBITMAP hbm = GpiSetBitmap(a.hps, NULLHANDLE);
  BitsInfo bi(4, 4, 8);
  BYTE row[4];
  EXPECT_EQ(GpiQueryBitmapBits(a.hps, 0, 1, row, bi.get()), GPI_ALTERROR);
  // Puts the bitmap back so that the fixture object finds its usual state when it is destroyed.
  GpiSetBitmap(a.hps, hbm);
}

TEST(GpiBitmap, ObjectsAreReleasedInTheDocumentedOrder) {
  // Compares counts from before and after, not with zero, so objects held elsewhere do not disturb
  // the test.
  ULONG dcs = gpi_live_objects(GPI_KIND_DC), pss = gpi_live_objects(GPI_KIND_PS),
        bms = gpi_live_objects(GPI_KIND_BITMAP);
  { MemBitmap bm(5, 5, 24); }
  EXPECT_EQ(gpi_live_objects(GPI_KIND_DC), dcs);
  EXPECT_EQ(gpi_live_objects(GPI_KIND_PS), pss);
  EXPECT_EQ(gpi_live_objects(GPI_KIND_BITMAP), bms);
}

TEST(GpiPalette, CreateQuerySelectDelete) {
  // The top byte of the third entry is not part of the colour, and the query below must return it
  // as 0.
  ULONG aul[3] = {0x112233, 0x445566, 0xFF778899};
  HPAL hpal = GpiCreatePalette(0, LCOL_PURECOLOR, LCOLF_CONSECRGB, 3, aul);
  ASSERT_NE(hpal, NULLHANDLE);
  MemBitmap bm(2, 2, 8);
  // With no room given, the call returns the number of entries; with an array, it returns how many
  // it copied.
  EXPECT_EQ(GpiQueryPaletteInfo(hpal, bm.hps, 0, 0, 0, nullptr), 3);
  ULONG got[3] = {};
  EXPECT_EQ(GpiQueryPaletteInfo(hpal, bm.hps, 0, 0, 3, got), 3);
  EXPECT_EQ(got[0], 0x112233u);
  EXPECT_EQ(got[2], 0x778899u);
  EXPECT_EQ(GpiSelectPalette(bm.hps, hpal), NULLHANDLE);
  // Selecting none returns the palette and frees it from the presentation space before it is
  // deleted.
  EXPECT_EQ(GpiSelectPalette(bm.hps, NULLHANDLE), hpal);
  EXPECT_TRUE(GpiDeletePalette(hpal));
  EXPECT_FALSE(GpiDeletePalette(hpal));
  EXPECT_EQ(GpiSelectPalette(bm.hps, hpal), PAL_ERROR);
  EXPECT_EQ(GpiCreatePalette(0, LCOL_PURECOLOR, LCOLF_CONSECRGB, 0, aul), NULLHANDLE);
}

struct DisplayCase {
  USHORT bits;
  LONG colors;
  bool paletteManager;
};

TEST(GpiDevice, DisplayCapabilitiesFollowTheEmulatedDisplay) {
  const DisplayCase cases[] = {{24, 16777216, false}, {8, 256, true}, {4, 16, true}};
  HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  ASSERT_NE(hdc, NULLHANDLE);
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.bits);
    // The override holds for the whole process until it is set to 0 again after the loop, so later
    // tests must not run with it.
    gpi_override_display_bits(c.bits);
    LONG al[3] = {};
    // Reads three neighbouring capabilities in one call, starting at CAPS_COLORS; the third is the
    // bit count of a pel.
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_COLORS, 3, al));
    EXPECT_EQ(al[0], c.colors);
    EXPECT_EQ(al[2], c.bits);
    LONG lAdd = 0, lCx = 0;
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_ADDITIONAL_GRAPHICS, 1, &lAdd));
    EXPECT_EQ((lAdd & CAPS_PALETTE_MANAGER) != 0, c.paletteManager);
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_WIDTH, 1, &lCx));
    EXPECT_GT(lCx, 0);
  }
  gpi_override_display_bits(0);
  DevCloseDC(hdc);
  LONG l;
  // The handle was closed above, so the query must fail.
  EXPECT_FALSE(DevQueryCaps(hdc, CAPS_COLORS, 1, &l));
}

}  // namespace

namespace {

TEST(GpiBitmap, LoadsRegisteredBitmapResourcesAtTheirSizeOrStretched) {
  // The fields are in the order blue, green, red, so index 0 is red, 1 is green and 2 is blue.
  static const RGB2 kColors[256] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
  static const BYTE kBits[8] = {0, 1, 0, 0, 2, 0, 0, 0};  // bottom row: red, green; top: blue, red
  static const BITMAPRESOURCE kRes[] = {{6, 2, 2, 8, kColors, kBits}};
  GpiSetBitmapResources(kRes, 1);
  MemBitmap ps(1, 1, 24);
  // Size 0 asks for the resource's own 2 by 2 pels; 4 stretches each pel to a 2 by 2 square.
  for (LONG size : {0L, 4L}) {
    SCOPED_TRACE(size);
    HBITMAP hbm = GpiLoadBitmap(ps.hps, 0, 6, size, size);
    ASSERT_NE(hbm, NULLHANDLE);
    HBITMAP hbmOld = GpiSetBitmap(ps.hps, hbm);
    ULONG n = size ? ULONG(size) : 2;
    auto rgb = read_rgb(ps.hps, n, n);
    ULONG k = n / 2;
    // Row 0 is the bottom row. For n = 4 the corners are the indices 0, 3, 12 and 15.
    EXPECT_EQ(rgb[0], 0xFF0000u);
    EXPECT_EQ(rgb[n - 1], 0x00FF00u);
    EXPECT_EQ(rgb[(n - 1) * n], 0x0000FFu);
    EXPECT_EQ(rgb[(n - 1) * n + n - 1], 0xFF0000u);
    // The inner corner of the lower left quarter, index 5 for n = 4. It must still be red, so the
    // stretch repeats pels evenly.
    EXPECT_EQ(rgb[(k - 1) * n + k - 1], 0xFF0000u);
    // A selected bitmap cannot be deleted, so the old one goes back first.
    GpiSetBitmap(ps.hps, hbmOld);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
  }
  EXPECT_EQ(GpiLoadBitmap(ps.hps, 0, 7, 0, 0), NULLHANDLE);
  // The registered table is shared by the whole process; it is taken away so that later tests do
  // not find id 6.
  GpiSetBitmapResources(nullptr, 0);
}

}  // namespace
