// Default colour tables, logical colour indices and nearest-colour matching.
#include "gpi/color.h"

#include <array>
#include <set>

namespace gpi {

namespace {

// Logical colours 0 to 15 in index order.
constexpr std::array<ULONG, 16> kLogical = {
    0xFFFFFF,  // CLR_BACKGROUND
    0x0000FF,  // CLR_BLUE
    0xFF0000,  // CLR_RED
    0xFF00FF,  // CLR_PINK
    0x00FF00,  // CLR_GREEN
    0x00FFFF,  // CLR_CYAN
    0xFFFF00,  // CLR_YELLOW
    0x000000,  // CLR_NEUTRAL
    0x808080,  // CLR_DARKGRAY
    0x000080,  // CLR_DARKBLUE
    0x800000,  // CLR_DARKRED
    0x800080,  // CLR_DARKPINK
    0x008000,  // CLR_DARKGREEN
    0x008080,  // CLR_DARKCYAN
    0x808000,  // CLR_BROWN
    0xCCCCCC,  // CLR_PALEGRAY
};

ColorTable make_table(USHORT cBitCount) {
  if (cBitCount == 1) return {0x000000, 0xFFFFFF};
  ColorTable t(kLogical.begin(), kLogical.end());
  if (cBitCount == 4) return t;
  // Eight bits: the logical colours keep entries 0 to 15, so that a palette
  // made from this table draws the logical indices in their own colours.
  std::set<ULONG> seen(t.begin(), t.end());
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        ULONG c = rgb_of(BYTE(r * 51), BYTE(g * 51), BYTE(b * 51));
        if (seen.insert(c).second) t.push_back(c);
      }
  // The 16 logical colours and the 216 of the cube share 9 (the eight corners and 0xCCCCCC), so
  // 223 entries exist here and 33 greys fill the rest. The ramp runs 8, 15, 22 and so on, skips
  // 204 as a repeat and ends at 239, before v could overflow a BYTE.
  for (int v = 8; t.size() < 256; v += 7) {
    ULONG c = rgb_of(BYTE(v), BYTE(v), BYTE(v));
    if (seen.insert(c).second) t.push_back(c);
  }
  return t;
}

// Keeps the top five bits of each channel, giving a cell number below 32768. 0xFF8000 has channels
// 31, 16 and 0, which make 0x7C00 | 0x0200 = 0x7E00.
inline uint32_t cell_of(ULONG rgb) {
  return ((rgb >> 9) & 0x7C00) | ((rgb >> 6) & 0x03E0) | ((rgb >> 3) & 0x001F);
}

}  // namespace

const ColorTable& default_table(USHORT cBitCount) {
  static const ColorTable t1 = make_table(1);
  static const ColorTable t4 = make_table(4);
  static const ColorTable t8 = make_table(8);
  static const ColorTable none;
  switch (cBitCount) {
    case 1:
      return t1;
    case 4:
      return t4;
    case 8:
      return t8;
    default:
      return none;
  }
}

bool logical_rgb(LONG lIndex, const std::vector<ULONG>* ppal, ULONG* prgb) {
  switch (lIndex) {
    case CLR_TRUE:
    case CLR_WHITE:
      *prgb = 0xFFFFFF;
      return true;
    case CLR_FALSE:
    case CLR_BLACK:
      *prgb = 0x000000;
      return true;
    default:
      break;
  }
  // Tested before the palette, so a palette never changes the meaning of 0 to 15. On a FALSE
  // return *prgb is left unwritten.
  if (lIndex >= 0 && lIndex < 16) {
    *prgb = kLogical[size_t(lIndex)];
    return true;
  }
  if (lIndex >= 16 && ppal && size_t(lIndex) < ppal->size()) {
    *prgb = (*ppal)[size_t(lIndex)] & 0xFFFFFF;
    return true;
  }
  return false;
}

ColorMatcher::ColorMatcher(const ColorTable& table) : table_(table) {
  // An empty table, such as default_table gives for other depths, becomes a single black entry, so
  // that index 0 exists.
  if (table_.empty()) table_.push_back(0);
  if (table_.size() > 256) table_.resize(256);
  // Runs from the last entry down so that the lowest index of a repeated colour is written last
  // and stays.
  for (size_t i = table_.size(); i-- > 0;) exact_[table_[i] & 0xFFFFFF] = BYTE(i);
  // With 16 entries or fewer cells_ stays empty, which is how nearest() knows to search directly.
  if (table_.size() > 16) {
    cells_.assign(32768, 0xFFFF);
    exactCell_.assign(32768, false);
    for (ULONG c : table_) exactCell_[cell_of(c)] = true;
  }
}

BYTE ColorMatcher::search(ULONG rgb) const {
  int r = red_of(rgb), g = green_of(rgb), b = blue_of(rgb);
  long best = -1;
  BYTE ibest = 0;
  for (size_t i = 0; i < table_.size(); ++i) {
    int dr = r - red_of(table_[i]), dg = g - green_of(table_[i]), db = b - blue_of(table_[i]);
    long d = long(dr) * dr + long(dg) * dg + long(db) * db;
    // The strict comparison keeps the lowest index on a tie; -1 marks that no entry has been
    // measured yet.
    if (best < 0 || d < best) {
      best = d;
      ibest = BYTE(i);
      if (d == 0) break;
    }
  }
  return ibest;
}

BYTE ColorMatcher::nearest(ULONG rgb) const {
  rgb &= 0xFFFFFF;
  // The initial lastRgb_ of 0xFFFFFFFF cannot match, because rgb has just been masked to 24 bits.
  if (rgb == lastRgb_) return lastIndex_;
  BYTE i;
  if (cells_.empty()) {
    i = search(rgb);
  } else {
    uint32_t cell = cell_of(rgb);
    auto it = exactCell_[cell] ? exact_.find(rgb) : exact_.end();
    if (it != exact_.end()) {
      i = it->second;
    } else {
      if (cells_[cell] == 0xFFFF) {
        // The cell is filled from its centre, not from rgb, so its answer does not depend on which
        // colour came first. Cell 0x7E00 is searched as (252, 132, 4).
        ULONG centre = rgb_of(BYTE(((cell >> 10) << 3) | 4), BYTE((((cell >> 5) & 31) << 3) | 4),
                              BYTE(((cell & 31) << 3) | 4));
        cells_[cell] = search(centre);
      }
      i = BYTE(cells_[cell]);
    }
  }
  lastRgb_ = rgb;
  lastIndex_ = i;
  return i;
}

}  // namespace gpi
