// Reading and writing single pels of the rows the graphics services keep
// (packed pels leftmost in the high bits; 24 bits blue, green, red), and the
// bitmap information records that callers pass, read field by field.
#pragma once

#include <cstring>

#include "gpi/objects.h"

namespace gpi {

inline BYTE get_index(const BYTE* row, ULONG x, USHORT cBitCount) {
  switch (cBitCount) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
      return row[x];
  }
}

inline void put_index(BYTE* row, ULONG x, USHORT cBitCount, BYTE v) {
  switch (cBitCount) {
    case 1: {
      BYTE mask = BYTE(0x80 >> (x & 7));
      row[x >> 3] = (v & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
      break;
    }
    case 4:
      if (x & 1)
        row[x >> 1] = BYTE((row[x >> 1] & 0xF0) | (v & 0x0F));
      else
        row[x >> 1] = BYTE((row[x >> 1] & 0x0F) | (v << 4));
      break;
    default:
      row[x] = v;
      break;
  }
}

inline ULONG get_rgb24(const BYTE* row, ULONG x) {
  const BYTE* p = row + size_t(x) * 3;
  return rgb_of(p[2], p[1], p[0]);
}

inline void put_rgb24(BYTE* row, ULONG x, ULONG rgb) {
  BYTE* p = row + size_t(x) * 3;
  p[0] = blue_of(rgb);
  p[1] = green_of(rgb);
  p[2] = red_of(rgb);
}

// The colour of a pel of a row of the given format.
inline ULONG pel_rgb(const BYTE* row, ULONG x, USHORT cBitCount, const ColorTable& table) {
  if (cBitCount == 24) return get_rgb24(row, x);
  BYTE i = get_index(row, x, cBitCount);
  return i < table.size() ? table[i] : 0;
}

// The pel value that shows a colour in a bitmap: an index of its colour
// table, or the colour itself for 24 bits.
inline ULONG pel_value(const Bitmap& bm, ULONG rgb) {
  if (bm.cBitCount == 24) return rgb & 0xFFFFFF;
  return bm.matcher().nearest(rgb);
}

inline void put_pel(Bitmap& bm, BYTE* row, ULONG x, ULONG value) {
  if (bm.cBitCount == 24)
    put_rgb24(row, x, value);
  else
    put_index(row, x, bm.cBitCount, BYTE(value));
}

inline ULONG row_bytes(ULONG cx, USHORT cBitCount) { return ULONG((size_t(cx) * cBitCount + 31) / 32 * 4); }

// A caller's bitmap information record as the services read it: a 12-byte
// BITMAPINFOHEADER with 3-byte colour entries, or 16 to 64 bytes of a
// BITMAPINFOHEADER2 (fields beyond cbFix read as 0) with 4-byte entries that
// start right after cbFix bytes.
struct CallerInfo {
  BYTE* pb = nullptr;
  ULONG cbFix = 0;
  ULONG cx = 0;
  ULONG cy = 0;
  USHORT cBitCount = 0;
  ULONG ulCompression = 0;
  ULONG cbImage = 0;
  ULONG cclrUsed = 0;
  ULONG cEntries = 0;  // colour entries that follow the header
  bool fRgb3 = false;

  ULONG cbRow() const { return row_bytes(cx, cBitCount); }
  ColorTable table() const;
  void set_table(const ColorTable& t) const;
  void set_cb_image(ULONG cb) const;
};

// Reads the record; FALSE with the thread's error set when it is not one.
bool read_caller_info(const void* pv, CallerInfo* pci, const char* pszCaller);

}  // namespace gpi
