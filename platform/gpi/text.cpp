// Logical fonts of presentation spaces and text output: GpiQueryFonts,
// GpiCreateLogFont and its companions, GpiCharStringAt, GpiQueryTextBox and
// WinDrawText.  Texts are UTF-8.  On targets of 1 to 8 bits, and on palette
// displays, glyphs are drawn without grey levels; on 24-bit targets of a
// 24-bit display they are blended with what lies beneath, the fixed
// "bitmap" sizes as well as outline fonts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gpi/fonts.h"
#include "gpi/raster.h"

using namespace gpi;

namespace {

// Finds the font a presentation space draws with, splits UTF-8 text into units, and measures or
// draws those units pel by pel. The font calls edit ps->fonts, which maps local ids to logical
// fonts, and ps->lcidCurrent, which picks one of them. The text calls fill a Current through
// current_font, which needs a loaded face to succeed, then pass the result of units_of to width_of
// and draw_units. WinDrawText adds word breaking, alignment, erasing and ruled lines on top of
// that path.
struct Current {
  std::shared_ptr<SizedFont> font;
  FontDef def;
};

// The font ps draws with now, sized for its character box when outline.
bool current_font(const PresentationSpace& ps, const Bitmap* pbm, Current* pc) {
  // An id without an entry, as LCID_DEFAULT normally is, falls back to default_font.
  auto it = ps.fonts.find(ps.lcidCurrent);
  FontDef def = it != ps.fonts.end() ? it->second->def : default_font();
  // A cell height of 0 marks an outline font, whose height is chosen below.
  bool fOutline = def.cyCell == 0;
  LONG cy = def.cyCell;
  if (fOutline) {
    // The box height is 16.16 fixed point, rounded to the nearest pel: 12.5 is 0xC8000, and adding
    // 0x8000 before the shift gives 13.
    if (ps.fCharBoxSet)
      cy = (ps.sizfxCharBox.cy + 0x8000) >> 16;
    else
      cy = it != ps.fonts.end() && it->second->attrs.lMaxBaselineExt > 0 ? it->second->attrs.lMaxBaselineExt : 16;
    if (cy <= 0) cy = 16;
  }
  // Glyphs get grey levels only where every pel can show one: a 24-bit
  // target on a 24-bit display.  The sizes stay those of the font either way.
  bool fMono = !pbm || pbm->cBitCount < 24 || display_bit_count() < 24;
  pc->font = sized_font(def.pattern, def.fsSelection, cy, fMono);
  pc->def = def;
  if (!pc->font) fail(PMERR_FONT_NOT_FOUND, "no face could be loaded for the font");
  return pc->font != nullptr;
}

// One character of a text to draw: its code point, where it came from in the
// caller's bytes, and whether a mnemonic marks it.
struct Unit {
  uint32_t cp;
  // offset lets WinDrawText turn a unit index back into a byte count; the two differ after
  // multi-byte characters and dropped '~' marks.
  size_t offset, len;
  bool fUnderline;
};

// *pcbEnd gets where the text ends: its length, or a line break or NUL.
std::vector<Unit> units_of(const char* p, size_t n, bool fMnemonic, size_t* pcbEnd = nullptr) {
  std::vector<Unit> out;
  bool fMark = false;
  size_t i = 0;
  for (; i < n;) {
    size_t len;
    // The loop advances by len, so utf8_next must report at least one byte even for malformed
    // input.
    uint32_t cp = utf8_next(p + i, n - i, &len);
    // The first '~' is dropped and marks the character after it: "~File" gives four units with the
    // F underlined, and "~~" gives one plain '~'.
    if (fMnemonic && cp == '~' && !fMark) {
      fMark = true;
      i += len;
      continue;
    }
    // The break itself is not consumed: "ab\ncd" gives two units and an end of 2.
    if (cp == '\n' || cp == '\r' || cp == 0) break;
    out.push_back({cp, i, len, fMark && cp != '~'});
    fMark = false;
    i += len;
  }
  if (pcbEnd) *pcbEnd = i;
  return out;
}

// Sums the advances of the units in [from, to); an empty range gives 0.
LONG width_of(SizedFont& f, const std::vector<Unit>& u, size_t from, size_t to) {
  LONG w = 0;
  for (size_t i = from; i < to; ++i) w += f.advance(u[i].cp);
  return w;
}

bool is_blank(uint32_t cp) { return cp == ' ' || cp == '\t'; }

// How many units fit in cxMax drawing only whole words; a first word that is
// wider than the room is cut at the last character that fits.  *pcUsed gets
// the units consumed, the blanks after the last word included.
size_t word_break(SizedFont& f, const std::vector<Unit>& u, LONG cxMax, size_t* pcUsed) {
  size_t fit = 0, i = 0;
  LONG x = 0;
  while (i < u.size()) {
    // Each pass takes the blanks before a word together with the word, so a word that does not fit
    // leaves its blanks out of the drawn part. With 10 pels per character and room for 55, "ab cd
    // ef" fits 20, then 50, but not 80: fit is 5 and *pcUsed becomes 6.
    size_t start = i;
    LONG w = 0;
    while (i < u.size() && is_blank(u[i].cp)) w += f.advance(u[i++].cp);
    while (i < u.size() && !is_blank(u[i].cp)) w += f.advance(u[i++].cp);
    if (x + w > cxMax) {
      i = start;
      break;
    }
    x += w;
    fit = i;
  }
  // Leading blanks count as characters here. If not even the first character fits, both results
  // are 0.
  if (fit == 0) {
    // Not one whole word fits: as many characters as fit.
    LONG w = 0;
    while (fit < u.size() && w + f.advance(u[fit].cp) <= cxMax) w += f.advance(u[fit++].cp);
    *pcUsed = fit;
    return fit;
  }
  // Skipping the blanks lets the next line begin with a word.
  size_t used = fit;
  while (used < u.size() && is_blank(u[used].cp)) ++used;
  *pcUsed = used;
  return fit;
}

// Draws glyph coverage at the pen; clip limits it (right and top excluded).
void draw_units(const PresentationSpace& ps, Bitmap& bm, SizedFont& f, const std::vector<Unit>& u, size_t from,
                size_t to, LONG x, LONG yBase, ULONG rgb, const RECTL* clip) {
  ULONG value = pel_value(bm, rgb);
  // Blending mixes the three colour bytes in place, so it needs both a font with grey levels and a
  // 24-bit target.
  bool fBlend = !f.mono() && bm.cBitCount == 24;
  // Every pel passes through here before bm.row is called, which keeps the row and column inside
  // the bitmap.
  auto visible = [&](LONG px, LONG py) {
    if (clip && (px < clip->xLeft || px >= clip->xRight || py < clip->yBottom || py >= clip->yTop)) return false;
    return pel_visible(ps, bm, px, py);
  };
  for (size_t i = from; i < to; ++i) {
    const Glyph& g = f.glyph(u[i].cp);
    for (int r = 0; r < g.rows; ++r) {
      // y grows upward while glyph rows run downward: with yBase 20 and top 8, row 0 lands on y 27
      // and row 7 on y 20.
      LONG py = yBase + g.top - 1 - r;
      for (int c = 0; c < g.width; ++c) {
        BYTE a = g.coverage[size_t(r) * g.width + c];
        LONG px = x + g.left + c;
        // Without blending, a pel is set from a coverage of 128 up, about half.
        if (a == 0 || (!fBlend && a < 128) || !visible(px, py)) continue;
        BYTE* row = bm.row(ULONG(py));
        if (fBlend && a < 255) {
          BYTE* q = row + size_t(px) * 3;
          // Adding 127 rounds to the nearest value: colour 200 at coverage 100 over 50 gives
          // (20000 + 7750 + 127) / 255 = 109, where plain division would give 108.
          q[0] = BYTE((blue_of(rgb) * a + q[0] * (255 - a) + 127) / 255);
          q[1] = BYTE((green_of(rgb) * a + q[1] * (255 - a) + 127) / 255);
          q[2] = BYTE((red_of(rgb) * a + q[2] * (255 - a) + 127) / 255);
        } else {
          put_pel(bm, row, ULONG(px), value);
        }
      }
    }
    // The mark lies on the row just under the baseline and spans the whole advance, not just the
    // glyph's ink.
    if (u[i].fUnderline) {
      LONG py = yBase - 1;
      for (LONG px = x; px < x + g.advance; ++px)
        if (visible(px, py)) put_pel(bm, bm.row(ULONG(py)), ULONG(px), value);
    }
    // The pen moves on even when the glyph was clipped away, so later characters keep their
    // places.
    x += g.advance;
  }
}

// Draws a line one pel high over [x1, x2). As in draw_units, visibility is tested before the row
// is fetched, so y may lie outside the bitmap.
void rule(const PresentationSpace& ps, Bitmap& bm, LONG x1, LONG x2, LONG y, ULONG rgb, const RECTL* clip) {
  ULONG value = pel_value(bm, rgb);
  for (LONG x = x1; x < x2; ++x)
    if ((!clip || (x >= clip->xLeft && x < clip->xRight && y >= clip->yBottom && y < clip->yTop)) &&
        pel_visible(ps, bm, x, y))
      put_pel(bm, bm.row(ULONG(y)), ULONG(x), value);
}

}  // namespace

LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                   PFONTMETRICS afmMetrics) {
  auto ps = ps_or_fail(hps, "GpiQueryFonts");
  if (!ps || !plReqFonts) return GPI_ALTERROR;
  std::vector<FontDef> defs;
  if (flOptions & QF_PUBLIC) defs = public_fonts(pszFacename);
  LONG cFonts = LONG(defs.size());
  // Without a buffer or a positive count the call only reports how many fonts match and leaves
  // *plReqFonts alone.
  if (*plReqFonts <= 0 || !afmMetrics) return cFonts;
  LONG cGive = std::min(*plReqFonts, cFonts);
  // lMetricsLength is both the distance between entries and the limit on each copy. A shorter
  // caller structure gets the leading fields; a longer one keeps its extra bytes untouched.
  size_t cb = std::min<size_t>(size_t(std::max<LONG>(lMetricsLength, 0)), sizeof(FONTMETRICS));
  for (LONG i = 0; i < cGive; ++i) {
    const FontDef& d = defs[size_t(i)];
    auto f = sized_font(d.pattern, d.fsSelection, d.cyCell ? d.cyCell : 16, true);
    FONTMETRICS fm{};
    // A font whose face cannot be loaded still takes its place in the array, as a zeroed entry.
    if (f) f->fill_metrics(d, &fm);
    std::memcpy(reinterpret_cast<BYTE*>(afmMetrics) + size_t(i) * size_t(lMetricsLength), &fm, cb);
  }
  *plReqFonts = cGive;
  // The result is the number of fonts left out: 10 matches with room for 4 return 6 and set
  // *plReqFonts to 4.
  return cFonts - cGive;
}

LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs) {
  auto ps = ps_or_fail(hps, "GpiCreateLogFont");
  if (!ps) return GPI_ERROR;
  if (!pfatAttrs || lLcid < 1 || lLcid > 254) {
    fail(PMERR_INVALID_PARAMETER, "GpiCreateLogFont: needs attributes and a local id of 1 to 254");
    return GPI_ERROR;
  }
  auto lf = std::make_shared<LogicalFont>();
  lf->attrs = *pfatAttrs;
  if (pName) std::memcpy(lf->name, *pName, sizeof(STR8));
  bool fExact = false;
  // The face is loaded here only to prove that it can be, with 16 standing in for an outline
  // font's height. A failure returns before ps->fonts is touched, so a font already under this id
  // survives.
  if (!resolve_font(lf->attrs, &lf->def, &lf->fOutline, &fExact) ||
      !sized_font(lf->def.pattern, lf->def.fsSelection, lf->def.cyCell ? lf->def.cyCell : 16, true)) {
    fail(PMERR_FONT_NOT_FOUND, "GpiCreateLogFont: no face could be loaded");
    return GPI_ERROR;
  }
  // A local id that is in use takes the new font, so that a program can
  // remake its label font under the same id.
  ps->fonts[lLcid] = lf;
  return fExact ? FONT_MATCH : FONT_DEFAULT;
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
  auto ps = ps_or_fail(hps, "GpiDeleteSetId");
  if (!ps) return FALSE;
  if (!ps->fonts.erase(lLcid)) {
    fail(PMERR_INVALID_PARAMETER, "GpiDeleteSetId: the local id is not in use");
    return FALSE;
  }
  // Without this reset the current id would name a font that is gone, which GpiSetCharSet refuses
  // to set up.
  if (ps->lcidCurrent == lLcid) ps->lcidCurrent = LCID_DEFAULT;
  return TRUE;
}

BOOL GpiSetCharSet(HPS hps, LONG llcid) {
  auto ps = ps_or_fail(hps, "GpiSetCharSet");
  if (!ps) return FALSE;
  if (llcid != LCID_DEFAULT && !ps->fonts.count(llcid)) {
    fail(PMERR_INVALID_PARAMETER, "GpiSetCharSet: the local id is not in use");
    return FALSE;
  }
  ps->lcidCurrent = llcid;
  return TRUE;
}

LONG GpiQueryCharSet(HPS hps) {
  auto ps = ps_or_fail(hps, "GpiQueryCharSet");
  return ps ? ps->lcidCurrent : GPI_ALTERROR;
}

BOOL GpiSetCharBox(HPS hps, PSIZEF psizfxBox) {
  auto ps = ps_or_fail(hps, "GpiSetCharBox");
  if (!ps || !psizfxBox) return FALSE;
  // From now on the box sets the height of outline fonts in place of lMaxBaselineExt. Fonts with a
  // fixed cell height ignore it.
  ps->sizfxCharBox = *psizfxBox;
  ps->fCharBoxSet = true;
  return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  auto ps = ps_or_fail(hps, "GpiQueryFontMetrics");
  if (!ps || !pfmMetrics || lMetricsLength <= 0) return FALSE;
  Current cur;
  // A space without a target still gets an answer, since current_font accepts a null bitmap.
  if (!current_font(*ps, target_of(*ps), &cur)) return FALSE;
  FONTMETRICS fm;
  cur.font->fill_metrics(cur.def, &fm);
  std::memcpy(pfmMetrics, &fm, std::min<size_t>(size_t(lMetricsLength), sizeof fm));
  return TRUE;
}

BOOL GpiQueryLogicalFont(HPS hps, LONG lcid, PSTR8 name, PFATTRS attrs, LONG length) {
  auto ps = ps_or_fail(hps, "GpiQueryLogicalFont");
  if (!ps) return FALSE;
  auto it = ps->fonts.find(lcid);
  if (it == ps->fonts.end()) {
    fail(PMERR_INVALID_PARAMETER, "GpiQueryLogicalFont: the local id is not in use");
    return FALSE;
  }
  if (name) std::memcpy(*name, it->second->name, sizeof(STR8));
  // A length below the size of FATTRS gets only the leading bytes.
  if (attrs && length > 0) std::memcpy(attrs, &it->second->attrs, std::min<size_t>(size_t(length), sizeof(FATTRS)));
  return TRUE;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCSZ pchString) {
  auto ps = ps_or_fail(hps, "GpiCharStringAt");
  if (!ps || !pptlPoint || (lCount > 0 && !pchString)) return GPI_ERROR;
  Bitmap* bm = target_of(*ps);
  Current cur;
  ULONG rgb;
  if (!bm || !current_font(*ps, bm, &cur) || !color_rgb(*ps, ps->lColor, false, &rgb)) return GPI_ERROR;
  // A negative count is taken as 0, and a line break or NUL ends the text early; neither is an
  // error.
  auto u = units_of(pchString, size_t(std::max<LONG>(lCount, 0)), false);
  draw_units(*ps, *bm, *cur.font, u, 0, u.size(), pptlPoint->x, pptlPoint->y, rgb, nullptr);
  // The current position moves to where the next string would continue, measured over the units
  // just drawn.
  ps->ptlCurrent = {pptlPoint->x + width_of(*cur.font, u, 0, u.size()), pptlPoint->y};
  touch_target(*ps);
  return GPI_OK;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints) {
  auto ps = ps_or_fail(hps, "GpiQueryTextBox");
  if (!ps || !aptlPoints || lCount2 <= 0 || (lCount1 > 0 && !pchString)) return FALSE;
  Current cur;
  if (!current_font(*ps, target_of(*ps), &cur)) return FALSE;
  auto u = units_of(pchString, size_t(std::max<LONG>(lCount1, 0)), false);
  LONG w = width_of(*cur.font, u, 0, u.size());
  LONG a = cur.font->ascender(), d = cur.font->descender();
  // The points are relative to the start of the text. For a width of 50, ascender 12 and descender
  // 3 they are (0,12), (0,-3), (50,12), (50,-3) and the pen's end (50,0).
  const POINTL box[5] = {{0, a}, {0, -d}, {w, a}, {w, -d}, {w, 0}};  // TXTBOX_ order
  for (LONG i = 0; i < std::min<LONG>(lCount2, 5); ++i) aptlPoints[i] = box[i];
  return TRUE;
}

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd) {
  auto ps = ps_or_fail(hps, "WinDrawText");
  // Null text is accepted with a length of 0, which allows a call that only erases.
  if (!ps || !prcl || (!lpchText && cchText != 0)) return 0;
  size_t n = cchText < 0 ? std::strlen(lpchText) : size_t(cchText);
  Bitmap* bm = target_of(*ps);
  Current cur;
  // bm may still be null here, because DT_QUERYEXTENT needs no target; the test for it comes after
  // that branch.
  if (!current_font(*ps, bm, &cur)) return 0;
  SizedFont& f = *cur.font;
  LONG lFore = (flCmd & DT_TEXTATTRS) ? ps->lColor : clrFore;
  LONG lBack = (flCmd & DT_TEXTATTRS) ? ps->lBackColor : clrBack;
  ULONG rgbFore = 0, rgbBack = 0xFFFFFF;
  // Both colours must resolve, even when nothing is erased and the background goes unused.
  if (!color_rgb(*ps, lFore, false, &rgbFore) || !color_rgb(*ps, lBack, true, &rgbBack)) {
    fail(PMERR_INVALID_PARAMETER, "WinDrawText: not a colour index");
    return 0;
  }
  size_t cbEnd = 0;
  auto u = units_of(lpchText ? lpchText : "", n, flCmd & DT_MNEMONIC, &cbEnd);
  size_t cShow = u.size(), cUsed = u.size();
  if (flCmd & DT_WORDBREAK) cShow = word_break(f, u, prcl->xRight - prcl->xLeft, &cUsed);
  LONG w = width_of(f, u, 0, cShow);
  LONG x = prcl->xLeft;
  // In a rectangle 100 wide, text of width 40 starts 30 from the left. DT_RIGHT is tested later
  // and wins over DT_CENTER, as DT_VCENTER wins over DT_BOTTOM.
  if (flCmd & DT_CENTER) x = prcl->xLeft + (prcl->xRight - prcl->xLeft - w) / 2;
  if (flCmd & DT_RIGHT) x = prcl->xRight - w;
  LONG yBase = prcl->yTop - f.ascender();
  if (flCmd & DT_BOTTOM) yBase = prcl->yBottom + f.descender();
  // Centres the whole cell, then steps up by the descender to the baseline: a height of 30, a cell
  // of 20 and a descender of 4 give 5 + 4 = 9 above yBottom.
  if (flCmd & DT_VCENTER) yBase = prcl->yBottom + (prcl->yTop - prcl->yBottom - f.cell()) / 2 + f.descender();
  // The return value tells the caller where to go on: when "one two" breaks after the first word,
  // the blank counts as used and the result is 4.
  size_t cBytes = cUsed < u.size() ? u[cUsed].offset : cbEnd;
  if (flCmd & DT_QUERYEXTENT) {
    *prcl = {x, yBase - f.descender(), x + w, yBase + f.ascender()};
    return LONG(cBytes);
  }
  if (!bm) {
    fail(PMERR_INVALID_HBITMAP, "WinDrawText: no bitmap to draw into");
    return 0;
  }
  if (flCmd & DT_ERASERECT) {
    ULONG v = pel_value(*bm, rgbBack);
    // Erasing covers the whole rectangle, not just the text, and must come first because blended
    // glyphs mix with the pels beneath them.
    fill_rect(*ps, *bm, prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop, v);
  }
  draw_units(*ps, *bm, f, u, 0, cShow, x, yBase, rgbFore, prcl);
  if (flCmd & DT_UNDERSCORE) rule(*ps, *bm, x, x + w, yBase - 1, rgbFore, prcl);
  if (flCmd & DT_STRIKEOUT) rule(*ps, *bm, x, x + w, yBase + f.ascender() / 3, rgbFore, prcl);
  touch_target(*ps);
  return LONG(cBytes);
}
