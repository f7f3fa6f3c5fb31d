// Fonts of the graphics services, rendered with FreeType from faces that
// fontconfig finds.
//
// The platform lists three classic faces, "Helv" (a Helvetica-like sans:
// Nimbus Sans, Liberation Sans or DejaVu Sans), "Tms Rmn" (a Times-like serif)
// and "Courier" (a monospace).  Each has fixed-height "bitmap" sizes -- cells
// of 8, 10, 12, 14, 18 and 24 pels, measured as their hinted two-colour
// glyphs -- and an outline form sized by the character box.  Any other face name that
// fontconfig knows is listed as an outline font.
//
// A font's cell is its maximum baseline extent: the ascender and descender
// of the face scaled so that together they fill exactly that many pels.  For
// outline fonts the character box height sets the cell, so a line of text
// always fits the line height the program measured.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pmvx/gpi.h"

namespace gpi {

// One font the platform offers (GpiQueryFonts lists these).
struct FontDef {
  std::string face;      // as listed: "Helv"
  std::string family;    // "Helvetica"
  std::string pattern;   // what fontconfig is asked for
  LONG cyCell = 0;       // 0 for the outline form
  LONG lMatch = 0;
  USHORT fsSelection = 0;
};

struct Glyph {
  int left = 0, top = 0;  // offsets of the coverage from the pen, y upward
  int width = 0, rows = 0;
  int advance = 0;        // pels
  std::vector<BYTE> coverage;  // rows top first, 0 to 255
};

// A face at one cell height, ready to measure and draw.
class SizedFont {
 public:
  ~SizedFont();
  LONG cell() const { return cyCell_; }
  LONG ascender() const { return ascender_; }
  LONG descender() const { return cyCell_ - ascender_; }
  bool mono() const { return fMono_; }
  // The glyph of a code point; never null.
  const Glyph& glyph(uint32_t cp);
  LONG advance(uint32_t cp) { return glyph(cp).advance; }
  void fill_metrics(const FontDef& def, FONTMETRICS* pfm);

 private:
  friend std::shared_ptr<SizedFont> sized_font(const std::string&, USHORT, LONG, bool);
  void* face_ = nullptr;  // FT_Face
  LONG cyCell_ = 0;
  LONG ascender_ = 0;
  LONG emHeight_ = 0;
  bool fMono_ = true;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

// The face behind a pattern, bold and italic as fsSelection asks, scaled to
// a cell of cyCell pels; nullptr when no face can be loaded.
std::shared_ptr<SizedFont> sized_font(const std::string& pattern, USHORT fsSelection, LONG cyCell, bool fMono);

// The fonts listed for a face name (all of them for nullptr), in the order
// GpiQueryFonts gives them: bitmap sizes upward, then the outline form.
std::vector<FontDef> public_fonts(const char* pszFace);

// What the platform draws with when no logical font is selected.
FontDef default_font();

// A logical font of a presentation space.
struct LogicalFont {
  FATTRS attrs{};
  STR8 name{};
  FontDef def;
  bool fOutline = false;
};

// Resolves the attributes of GpiCreateLogFont; FALSE when nothing fits.
bool resolve_font(const FATTRS& attrs, FontDef* pdef, bool* pfOutline, bool* pfExact);

// Decodes one UTF-8 character at p (n bytes left); *plen gets its length.
// A malformed byte decodes as U+FFFD of length 1.
uint32_t utf8_next(const char* p, size_t n, size_t* plen);

}  // namespace gpi
