// Fonts and text: the "Helv" sizes and how the label font is chosen from
// them, logical fonts, and WinDrawText's placement, word breaking and
// colours.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gpi_fixture.h"

namespace {

std::vector<FONTMETRICS> helv_fonts(HPS hps) {
  LONG lReq = 0;
  LONG c = GpiQueryFonts(hps, QF_PUBLIC, "Helv", &lReq, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> fm(size_t(std::max<LONG>(c, 0)));
  lReq = c;
  EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, "Helv", &lReq, sizeof(FONTMETRICS), fm.data()), 0);
  EXPECT_EQ(lReq, c);
  return fm;
}

// The label font choice: the widest bitmap font whose baseline extent grows
// and stays within the limit, taken in the system's order.
bool find_label_font(HPS hps, LONG lLimit, FATTRS* pfat) {
  LONG lAve = 0, lExt = 0;
  bool fFound = false;
  for (const FONTMETRICS& m : helv_fonts(hps)) {
    if ((m.fsDefn & FM_DEFN_OUTLINE) || m.lAveCharWidth <= lAve || m.lMaxBaselineExt <= lExt ||
        m.lMaxBaselineExt > lLimit)
      continue;
    lAve = m.lAveCharWidth;
    lExt = m.lMaxBaselineExt;
    *pfat = FATTRS{};
    pfat->usRecordLength = sizeof(FATTRS);
    pfat->fsSelection = m.fsSelection;
    pfat->lMatch = m.lMatch;
    std::strcpy(pfat->szFacename, m.szFacename);
    pfat->idRegistry = m.idRegistry;
    pfat->usCodePage = m.usCodePage;
    pfat->lMaxBaselineExt = m.lMaxBaselineExt;
    pfat->lAveCharWidth = m.lAveCharWidth;
    fFound = true;
  }
  return fFound;
}

TEST(GpiFonts, HelvOffersGrowingBitmapSizesAndAnOutline) {
  MemBitmap bm(1, 1, 24);
  auto fm = helv_fonts(bm.hps);
  ASSERT_EQ(fm.size(), 7u);
  const LONG kCells[] = {8, 10, 12, 14, 18, 24};
  std::set<LONG> matches;
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_STREQ(fm[i].szFacename, "Helv");
    EXPECT_EQ(fm[i].lMaxBaselineExt, kCells[i]);
    EXPECT_EQ(fm[i].fsDefn & FM_DEFN_OUTLINE, 0);
    EXPECT_EQ(fm[i].lMaxAscender + fm[i].lMaxDescender, kCells[i]);
    if (i) {
      EXPECT_GT(fm[i].lAveCharWidth, fm[i - 1].lAveCharWidth);
    }
    matches.insert(fm[i].lMatch);
  }
  EXPECT_NE(fm[6].fsDefn & FM_DEFN_OUTLINE, 0);
  EXPECT_EQ(matches.size(), 6u);
  LONG lReq = 0;
  EXPECT_EQ(GpiQueryFonts(bm.hps, QF_PUBLIC, "No Such Face Anywhere", &lReq, sizeof(FONTMETRICS), nullptr), 0);
}

TEST(GpiFonts, LabelFontIsTheEighteenPelHelvAndKeepsItsAttributes) {
  MemBitmap bm(10, 10, 24);
  FATTRS fat;
  ASSERT_TRUE(find_label_font(bm.hps, 18, &fat));
  EXPECT_EQ(fat.lMaxBaselineExt, 18);
  ASSERT_EQ(GpiCreateLogFont(bm.hps, nullptr, 1, &fat), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(bm.hps, 1));
  FONTMETRICS m{};
  ASSERT_TRUE(GpiQueryFontMetrics(bm.hps, sizeof m, &m));
  EXPECT_EQ(m.lMaxBaselineExt, 18);
  FATTRS back{};
  ASSERT_TRUE(GpiQueryLogicalFont(bm.hps, 1, nullptr, &back, sizeof back));
  EXPECT_EQ(std::memcmp(&back, &fat, sizeof fat), 0);
  // Remade under the same id, as after the slide options dialog.
  ASSERT_TRUE(find_label_font(bm.hps, 12, &fat));
  ASSERT_EQ(GpiCreateLogFont(bm.hps, nullptr, 1, &fat), FONT_MATCH);
  ASSERT_TRUE(GpiQueryFontMetrics(bm.hps, sizeof m, &m));
  EXPECT_EQ(m.lMaxBaselineExt, 12);
}

TEST(GpiFonts, OutlineFallbackTakesItsCharacterBoxAsLineHeight) {
  MemBitmap bm(10, 10, 24);
  FATTRS fat{};
  fat.usRecordLength = sizeof fat;
  std::strcpy(fat.szFacename, "Helv");
  fat.lMaxBaselineExt = 18;
  fat.lAveCharWidth = 18;
  fat.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
  ASSERT_NE(GpiCreateLogFont(bm.hps, nullptr, 1, &fat), GPI_ERROR);
  ASSERT_TRUE(GpiSetCharSet(bm.hps, 1));
  LONG size = (fat.lMaxBaselineExt * 8 + 2) / 10;
  SIZEF box = {MAKEFIXED(size, 0), MAKEFIXED(size, 0)};
  ASSERT_TRUE(GpiSetCharBox(bm.hps, &box));
  FONTMETRICS m{};
  ASSERT_TRUE(GpiQueryFontMetrics(bm.hps, sizeof m, &m));
  EXPECT_EQ(size, 14);
  EXPECT_EQ(m.lMaxBaselineExt, 14);
  EXPECT_NE(m.fsDefn & FM_DEFN_OUTLINE, 0);
}

// Pels of a bitmap that are not the background colour, as (x, y).
std::vector<std::pair<ULONG, ULONG>> inked(HPS hps, ULONG cx, ULONG cy, ULONG rgbBack) {
  std::vector<std::pair<ULONG, ULONG>> out;
  auto rgb = read_rgb(hps, cx, cy);
  for (ULONG y = 0; y < cy; ++y)
    for (ULONG x = 0; x < cx; ++x)
      if (rgb[y * cx + x] != rgbBack) out.push_back({x, y});
  return out;
}

void select_helv(HPS hps, LONG lCell) {
  FATTRS fat;
  ASSERT_TRUE(find_label_font(hps, lCell, &fat));
  ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fat), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(hps, 1));
}

TEST(GpiText, LineFitsItsCellAtTheTopOfTheRectangle) {
  for (USHORT bits : {USHORT(1), USHORT(4), USHORT(8), USHORT(24)}) {
    SCOPED_TRACE(bits);
    MemBitmap bm(200, 60, bits);
    ASSERT_TRUE(GpiErase(bm.hps));
    select_helv(bm.hps, 18);
    GpiSetColor(bm.hps, CLR_BLACK);
    RECTL rc = {5, 0, 195, 50};  // the line's cell is rows 32 to 49
    const char* psz = "Mgjpq\xC3\x9C|_";  // ascenders, descenders, an umlaut
    LONG l = WinDrawText(bm.hps, -1, psz, &rc, 0, 0, DT_TEXTATTRS | DT_WORDBREAK);
    EXPECT_EQ(l, LONG(std::strlen(psz)));
    auto ink = inked(bm.hps, 200, 60, 0xFFFFFF);
    ASSERT_FALSE(ink.empty());
    auto rgb = read_rgb(bm.hps, 200, 60);
    for (auto [x, y] : ink) {
      EXPECT_GE(y, 32u);
      EXPECT_LT(y, 50u);
      EXPECT_GE(x, 5u);
      if (bits < 24) {
        EXPECT_EQ(rgb[y * 200 + x], 0u) << "a blended pel at " << x << "," << y;
      }
    }
  }
}

TEST(GpiText, WordBreakDrawsOnlyWholeWordsThatFit) {
  MemBitmap bm(400, 30, 8);
  select_helv(bm.hps, 14);
  const char* psz = "alpha beta gamma";
  RECTL wide = {0, 0, 400, 30};
  ASSERT_EQ(WinDrawText(bm.hps, -1, psz, &wide, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT), LONG(std::strlen(psz)));
  LONG cxAll = wide.xRight - wide.xLeft;
  RECTL ab = {0, 0, 400, 30};
  WinDrawText(bm.hps, 10, psz, &ab, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT);  // "alpha beta"
  LONG cxTwo = ab.xRight - ab.xLeft;
  ASSERT_LT(cxTwo, cxAll);

  ASSERT_TRUE(GpiErase(bm.hps));
  RECTL rc = {0, 0, cxTwo + 2, 30};  // room for two words, not three
  EXPECT_EQ(WinDrawText(bm.hps, -1, psz, &rc, CLR_BLACK, CLR_WHITE, DT_WORDBREAK), 11);  // "alpha beta "
  for (auto [x, y] : inked(bm.hps, 400, 30, 0xFFFFFF)) EXPECT_LT(LONG(x), cxTwo + 2);

  // A single word wider than the room is cut at a whole character.
  RECTL narrow = {0, 0, 30, 30};
  LONG l = WinDrawText(bm.hps, -1, "WWWWWW", &narrow, CLR_BLACK, CLR_WHITE, DT_WORDBREAK);
  EXPECT_GT(l, 0);
  EXPECT_LT(l, 6);
  // A cut never splits a UTF-8 character.
  l = WinDrawText(bm.hps, -1, "\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C", &narrow, CLR_BLACK, CLR_WHITE, DT_WORDBREAK);
  EXPECT_EQ(l % 2, 0);
  // Malformed bytes are drawn as replacement characters, never read past.
  RECTL all = {0, 0, 400, 30};
  EXPECT_EQ(WinDrawText(bm.hps, 3, "\xC3\xFF\xE2", &all, CLR_BLACK, CLR_WHITE, 0), 3);
}

// Grey levels where the target and the display have 24 bits, two colours
// on palette targets, for the bitmap sizes (the label font) as for outlines.
TEST(GpiText, TextBlendsOnlyOnTwentyFourBits) {
  for (bool fOutline : {false, true})
    for (USHORT bits : {USHORT(8), USHORT(24)}) {
      SCOPED_TRACE(std::string(fOutline ? "outline " : "bitmap ") + std::to_string(bits));
      MemBitmap bm(120, 40, bits);
      ASSERT_TRUE(GpiErase(bm.hps));
      if (fOutline) {
        FATTRS fat{};
        fat.usRecordLength = sizeof fat;
        std::strcpy(fat.szFacename, "Helv");
        fat.fsFontUse = FATTR_FONTUSE_OUTLINE;
        ASSERT_NE(GpiCreateLogFont(bm.hps, nullptr, 2, &fat), GPI_ERROR);
        ASSERT_TRUE(GpiSetCharSet(bm.hps, 2));
        SIZEF box = {MAKEFIXED(20, 0), MAKEFIXED(20, 0)};
        ASSERT_TRUE(GpiSetCharBox(bm.hps, &box));
      } else {
        select_helv(bm.hps, 18);
      }
      RECTL rc = {0, 0, 120, 40};
      WinDrawText(bm.hps, -1, "Swirl", &rc, CLR_BLACK, CLR_WHITE, 0);
      std::set<ULONG> colors;
      for (ULONG c : read_rgb(bm.hps, 120, 40)) colors.insert(c);
      if (bits == 24)
        EXPECT_GT(colors.size(), 2u);
      else
        EXPECT_EQ(colors, (std::set<ULONG>{0x000000, 0xFFFFFF}));
    }
}

}  // namespace
