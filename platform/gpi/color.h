// Colours of the graphics services: the default colour tables of bitmaps of
// 1, 4 and 8 bits, the platform's logical colour indices, and the mapping of
// an RGB colour onto the nearest entry of a colour table.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "pmvx/gpi.h"

namespace gpi {

// Colours as 0x00RRGGBB.
using ColorTable = std::vector<ULONG>;

inline ULONG rgb_of(BYTE r, BYTE g, BYTE b) { return (ULONG(r) << 16) | (ULONG(g) << 8) | b; }
inline BYTE red_of(ULONG rgb) { return BYTE(rgb >> 16); }
inline BYTE green_of(ULONG rgb) { return BYTE(rgb >> 8); }
inline BYTE blue_of(ULONG rgb) { return BYTE(rgb); }

// The table a new bitmap of cBitCount bits starts with (and the display's
// colour table when it emulates a palette display): black and white for 1
// bit; the sixteen logical colours in index order for 4 bits; those sixteen,
// then a 6x6x6 colour cube and a grey ramp, without repeats, for 8 bits.
const ColorTable& default_table(USHORT cBitCount);

// The RGB value of a logical colour index (CLR_WHITE ... CLR_PALEGRAY, and
// above 15 the entries of the selected palette).  FALSE for an index that
// names no colour.  CLR_TRUE and CLR_FALSE give white and black.
bool logical_rgb(LONG lIndex, const std::vector<ULONG>* ppal, ULONG* prgb);

// Finds the nearest entry of a colour table (squared distance in RGB; the
// lowest index wins a tie).  Colours that are in the table map exactly.
// Small tables are searched directly; larger ones through a lookup of 32,768
// cells (5 bits per channel) filled as cells are first used.
class ColorMatcher {
 public:
  explicit ColorMatcher(const ColorTable& table);
  BYTE nearest(ULONG rgb) const;

 private:
  BYTE search(ULONG rgb) const;

  ColorTable table_;
  std::unordered_map<ULONG, BYTE> exact_;
  mutable std::vector<uint16_t> cells_;  // 0xFFFF: not yet computed
  std::vector<bool> exactCell_;          // cell holds a colour of the table
  mutable ULONG lastRgb_ = 0xFFFFFFFF;
  mutable BYTE lastIndex_ = 0;
};

}  // namespace gpi
