// The font list, fontconfig lookups and FreeType glyphs.  FreeType objects are
// not shared between threads, so every use goes through one lock.
#include "gpi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <deque>
#include <tuple>

namespace gpi {

namespace {

// Recursive because a holder can enter it again: clearing the cache in sized_font may destroy a
// SizedFont, whose destructor takes the lock too.
std::recursive_mutex g_fontLock;

struct Classic {
  const char* face;
  const char* family;
  const char* pattern;  // fontconfig families, best first
};

const Classic kClassic[] = {
    {"Helv", "Helvetica", "Nimbus Sans,Liberation Sans,DejaVu Sans,sans-serif"},
    {"Tms Rmn", "Times Roman", "Nimbus Roman,Liberation Serif,DejaVu Serif,serif"},
    {"Courier", "Courier", "Nimbus Mono PS,Liberation Mono,DejaVu Sans Mono,monospace"},
};

const LONG kBitmapCells[] = {8, 10, 12, 14, 18, 24};

// Initialised once, on the first call. A failed start is remembered as nullptr, which sized_font
// tests before it opens a face.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

bool same_name(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) &&
         std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// fontconfig's own configuration is released at exit, or leak checkers
// report its buffers.  Reading the configuration takes far more stack than a
// program thread may have (the work thread's 80 KB), so it is read on a
// thread of the system's own stack size.
void init_fontconfig() {
  static bool fDone = [] {
    // The join makes the caller wait until the configuration is loaded, so fontconfig can be used
    // as soon as this function returns.
    std::thread([] { FcInit(); }).join();
    std::atexit([] { FcFini(); });
    return true;
  }();
  (void)fDone;
}

// The file and face index fontconfig picks for a list of families.
bool find_file(const std::string& pattern, USHORT fsSelection, std::string* ppath, int* pindex) {
  init_fontconfig();
  // Allocated and never deleted, so that exit-time destructors cannot take it away from a thread
  // still looking up fonts.
  static auto& cache = *new std::map<std::pair<std::string, USHORT>, std::pair<std::string, int>>;
  // Only bold and italic affect the match, so the other selection bits are dropped and such
  // requests share an entry.
  auto key = std::make_pair(pattern, USHORT(fsSelection & (FATTR_SEL_BOLD | FATTR_SEL_ITALIC)));
  if (auto it = cache.find(key); it != cache.end()) {
    *ppath = it->second.first;
    *pindex = it->second.second;
    // Failed lookups are cached as well, with an empty path, and are reported as failures again
    // here.
    return !ppath->empty();
  }
  std::string path;
  int index = 0;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (pat) {
    if (fsSelection & FATTR_SEL_BOLD) FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (fsSelection & FATTR_SEL_ITALIC) FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ITALIC);
    // FcFontMatch expects both substitutions first. Weight and slant go in before them, so the
    // defaults do not fill those in.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      // The string belongs to the match pattern and must be copied before that pattern is
      // destroyed below.
      path = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
  }
  cache[key] = {path, index};
  *ppath = path;
  *pindex = index;
  return !path.empty();
}

// Whether fontconfig has a family of exactly this name.
bool family_exists(const std::string& name) {
  init_fontconfig();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  // FcFontList returns only fonts that satisfy the pattern, whereas FcFontMatch would offer the
  // nearest substitute for an unknown name.
  FcFontSet* fs = FcFontList(nullptr, pat, os);
  bool found = fs && fs->nfont > 0;
  if (fs) FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return found;
}

// A deque, because push_back leaves pointers to existing elements valid and outline_for hands such
// pointers out. Entries are only appended, so an lMatch keeps its meaning for the life of the
// process.
std::deque<FontDef>& font_list() {
  static std::deque<FontDef>& list = *new std::deque<FontDef>([] {
    std::deque<FontDef> l;
    for (const Classic& c : kClassic) {
      for (LONG cy : kBitmapCells) l.push_back({c.face, c.family, c.pattern, cy, 0, 0});
      l.push_back({c.face, c.family, c.pattern, 0, 0, 0});
    }
    // Match numbers are positions plus one, leaving 0 to mean no match number. Each classic face
    // takes seven: Helv 1 to 7, Tms Rmn 8 to 14, Courier 15 to 21.
    for (size_t i = 0; i < l.size(); ++i) l[i].lMatch = LONG(i + 1);
    return l;
  }());
  return list;
}

// Other faces become outline fonts the first time someone asks for them.
const FontDef* outline_for(const std::string& face) {
  auto& list = font_list();
  for (const FontDef& d : list)
    if (d.cyCell == 0 && same_name(d.face, face.c_str())) return &d;
  // The face name becomes its own fontconfig pattern below, where a comma separates families and a
  // colon starts a property, so names holding either are refused.
  if (face.empty() || face.find_first_of(",:") != std::string::npos || !family_exists(face)) return nullptr;
  // The size is read before the entry is added: the first extra face, after 21 classic entries,
  // gets lMatch 22.
  list.push_back({face, face, face, 0, LONG(list.size() + 1), 0});
  return &list.back();
}

}  // namespace

uint32_t utf8_next(const char* p, size_t n, size_t* plen) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
  // Reads the first byte without looking at n, so callers must have at least one byte left.
  unsigned char c = b(0);
  *plen = 1;
  if (c < 0x80) return c;
  size_t len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  // Stray continuation bytes and the overlong leads C0 and C1 arrive here with length 0. As *plen
  // is still 1, the caller resumes at the very next byte.
  if (len == 0 || len > n) return 0xFFFD;
  // The shifted mask keeps the payload bits of the lead byte. For C3 A9, len is 2 and the mask 1F,
  // giving 3; the loop then makes (3 << 6) | 29 hex = U+00E9.
  uint32_t cp = c & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // Refuses overlong forms, surrogates and values above U+10FFFF. E0 80 80, for instance, decodes
  // to 0, which is below 0x800.
  if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0xFFFD;
  *plen = len;
  return cp;
}

SizedFont::~SizedFont() {
  // The last reference may be dropped on any thread, and FT_Done_Face changes the shared library
  // object.
  std::lock_guard<std::recursive_mutex> lock(g_fontLock);
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

std::shared_ptr<SizedFont> sized_font(const std::string& pattern, USHORT fsSelection, LONG cyCell, bool fMono) {
  std::lock_guard<std::recursive_mutex> lock(g_fontLock);
  // Clamped before the key is built, so a cell of 0 or less shares the entry for 1 pel.
  cyCell = std::clamp<LONG>(cyCell, 1, 1000);
  using Key = std::tuple<std::string, USHORT, LONG, bool>;
  static auto& cache = *new std::map<Key, std::shared_ptr<SizedFont>>;
  Key key{pattern, USHORT(fsSelection & (FATTR_SEL_BOLD | FATTR_SEL_ITALIC)), cyCell, fMono};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string path;
  int index = 0;
  if (!library() || !find_file(pattern, fsSelection, &path, &index)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library(), path.c_str(), index, &face) != 0) return nullptr;
  auto f = std::shared_ptr<SizedFont>(new SizedFont);
  f->face_ = face;
  f->cyCell_ = cyCell;
  f->fMono_ = fMono;
  // FreeType gives the descender as a negative number for depth below the baseline, hence the sign
  // change.
  double asc = face->ascender, desc = -double(face->descender);
  // A face without usable vertical metrics gets an 80 to 20 split of its em, which also keeps the
  // divisor below from being zero.
  if (asc + desc <= 0) {
    asc = face->units_per_EM * 0.8;
    desc = face->units_per_EM * 0.2;
  }
  // Scales the em so that ascender plus descender fill the cell. With 1000 units per em, ascender
  // 900, descender -300 and a cell of 12, the em is 12 * 1000 / 1200 = 10 pels and the ascender 9,
  // leaving 3 for the descender.
  double em = cyCell * double(face->units_per_EM) / (asc + desc);
  // At 72 dpi a point is one pel, so the em in pels can be passed directly, in 26.6 fixed point.
  FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72);
  f->ascender_ = LONG(std::lround(cyCell * asc / (asc + desc)));
  f->emHeight_ = LONG(std::lround(em));
  // Dropping the whole cache is harmless to fonts in use, since their holders keep shared
  // pointers; a later request simply loads a new face.
  if (cache.size() > 64) cache.clear();
  cache[key] = f;
  return f;
}

const Glyph& SizedFont::glyph(uint32_t cp) {
  std::lock_guard<std::recursive_mutex> lock(g_fontLock);
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  // The entry is made before loading, so a glyph that fails stays cached as an empty one with
  // advance 0. References into an unordered_map survive later insertions, which lets fill_metrics
  // hold several at once.
  Glyph& g = glyphs_[cp];
  auto face = static_cast<FT_Face>(face_);
  FT_UInt index = FT_Get_Char_Index(face, cp);
  FT_Int32 load = fMono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT;
  if (FT_Load_Glyph(face, index, load) != 0) return g;
  if (FT_Render_Glyph(face->glyph, fMono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = face->glyph->bitmap;
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  g.width = int(bm.width);
  g.rows = int(bm.rows);
  // Rounds 26.6 fixed point to whole pels: 480 (7.5 pels) plus 32, shifted by 6, gives 8.
  g.advance = int((face->glyph->advance.x + 32) >> 6);
  g.coverage.assign(size_t(g.width) * g.rows, 0);
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      // Mono bitmaps pack eight pels to a byte, leftmost in the high bit: x = 10 reads bit 5 of
      // byte 1. Set bits widen to 255, so both modes yield the same coverage range.
      BYTE v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : src[x];
      g.coverage[size_t(y) * g.width + x] = v;
    }
  }
  return g;
}

void SizedFont::fill_metrics(const FontDef& def, FONTMETRICS* pfm) {
  FONTMETRICS fm{};
  std::snprintf(fm.szFamilyname, FACESIZE, "%s", def.family.c_str());
  std::snprintf(fm.szFacename, FACESIZE, "%s", def.face.c_str());
  fm.usCodePage = 850;
  LONG lSum = 0, lMax = 0;
  for (uint32_t c = 'a'; c <= 'z'; ++c) lSum += advance(c);
  lSum += advance(' ');
  for (uint32_t c = 32; c < 127; ++c) lMax = std::max(lMax, advance(c));
  const Glyph& x = glyph('x');
  const Glyph& d = glyph('d');
  const Glyph& p = glyph('p');
  fm.lEmHeight = emHeight_;
  fm.lXHeight = x.top;
  fm.lMaxAscender = ascender_;
  fm.lMaxDescender = descender();
  fm.lLowerCaseAscent = d.top;
  fm.lLowerCaseDescent = std::max(0, p.rows - p.top);
  fm.lInternalLeading = std::max<LONG>(0, cyCell_ - emHeight_);
  fm.lExternalLeading = 0;
  // The mean of 26 letters and the space; adding 13 rounds to nearest, so a sum of 176 gives 7.
  fm.lAveCharWidth = (lSum + 13) / 27;
  fm.lMaxCharInc = lMax;
  fm.lEmInc = emHeight_;
  fm.lMaxBaselineExt = cyCell_;
  fm.sXDeviceRes = 96;
  fm.sYDeviceRes = 96;
  fm.sFirstChar = 32;
  fm.sLastChar = 255;
  fm.sDefaultChar = '?' - 32;
  fm.sBreakChar = 0;
  // Tenths of a point at 96 pels per inch: an em of 16 pels gives 120, or 12 points.
  fm.sNominalPointSize = SHORT(emHeight_ * 720 / 96);
  fm.sMinimumPointSize = def.cyCell ? fm.sNominalPointSize : 10;
  fm.sMaximumPointSize = def.cyCell ? fm.sNominalPointSize : 7200;
  fm.usWeightClass = (def.fsSelection & FATTR_SEL_BOLD) ? 7 : 5;
  fm.usWidthClass = 5;
  fm.fsSelection = def.fsSelection;
  fm.fsDefn = def.cyCell ? 0 : FM_DEFN_OUTLINE;
  fm.lUnderscoreSize = std::max<LONG>(1, cyCell_ / 16);
  fm.lUnderscorePosition = std::max<LONG>(1, descender() / 2);
  fm.lStrikeoutSize = fm.lUnderscoreSize;
  fm.lStrikeoutPosition = fm.lXHeight / 2;
  fm.lMatch = def.lMatch;
  *pfm = fm;
}

std::vector<FontDef> public_fonts(const char* pszFace) {
  std::lock_guard<std::recursive_mutex> lock(g_fontLock);
  std::vector<FontDef> out;
  if (!pszFace || !*pszFace) {
    // Without a name only the classic faces are listed; faces added by outline_for stay out, so
    // the answer does not depend on earlier requests.
    for (const FontDef& d : font_list())
      if (std::any_of(std::begin(kClassic), std::end(kClassic), [&](const Classic& c) { return d.face == c.face; }))
        out.push_back(d);
    return out;
  }
  for (const FontDef& d : font_list())
    if (same_name(d.face, pszFace)) out.push_back(d);
  if (out.empty())
    if (const FontDef* d = outline_for(pszFace)) out.push_back(*d);
  return out;
}

FontDef default_font() {
  FontDef d = font_list()[0];
  // Borrows the first Helv entry but uses 16 pels, a height not in kBitmapCells, so its match
  // number is cleared.
  d.cyCell = 16;
  d.lMatch = 0;
  return d;
}

bool resolve_font(const FATTRS& attrs, FontDef* pdef, bool* pfOutline, bool* pfExact) {
  std::lock_guard<std::recursive_mutex> lock(g_fontLock);
  // The name may fill the whole array with no terminator, so its length is bounded.
  std::string face(attrs.szFacename, strnlen(attrs.szFacename, FACESIZE));
  bool fOutline = attrs.fsFontUse & FATTR_FONTUSE_OUTLINE;
  const FontDef* pd = nullptr;
  for (const FontDef& d : font_list()) {
    if (!same_name(d.face, face.c_str())) continue;
    // A match number of the same face wins at once, even over an earlier entry kept for its size.
    // Otherwise the first entry of the right form, and for bitmap fonts the right height, is used.
    if (attrs.lMatch > 0 && d.lMatch == attrs.lMatch) {
      pd = &d;
      break;
    }
    if (!pd && fOutline == (d.cyCell == 0) && (fOutline || d.cyCell == attrs.lMaxBaselineExt)) pd = &d;
  }
  *pfExact = pd != nullptr;
  FontDef def;
  if (pd) {
    def = *pd;
  } else if (const FontDef* po = outline_for(face)) {
    def = *po;  // a known face at a size it does not list: drawn from its outline
  } else {
    // An unknown face falls back to Helv: index 6 is its outline form, after the six bitmap sizes,
    // and index 0 its 8-pel size.
    def = font_list()[fOutline ? 6 : 0];
    *pfExact = false;
  }
  // The request decides the form, whatever entry was found: a bitmap request gets a nonzero cell
  // here, and an outline request has its cell cleared next.
  if (!fOutline && def.cyCell == 0) def.cyCell = attrs.lMaxBaselineExt > 0 ? attrs.lMaxBaselineExt : 16;
  if (fOutline) def.cyCell = 0;
  def.fsSelection = attrs.fsSelection & (FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
  *pdef = def;
  *pfOutline = def.cyCell == 0;
  return true;
}

}  // namespace gpi
