/*
 * Reads and writes single pels by shifting and masking, so that setting one leaves its neighbours
 * in the same byte alone.
 */
#include "support/packed_pels.h"

ULONG pel_of(const BYTE* row, ULONG x, USHORT bits) {
  switch (bits) {
    case 1:
      // Pel 10 is in byte 1, shifted down by 7 - 2 = 5.
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
    case 8:
      return row[x];
    // Every depth other than 1, 4 and 8 is handled as 24 bits.
    default:
      return (ULONG(row[3 * x + 2]) << 16) | (ULONG(row[3 * x + 1]) << 8) | row[3 * x];
  }
}

void set_pel_of(BYTE* row, ULONG x, USHORT bits, ULONG v) {
  switch (bits) {
    case 1:
      if (v & 1)
        row[x / 8] |= BYTE(0x80 >> (x % 8));
      else
        row[x / 8] &= BYTE(~(0x80 >> (x % 8)));
      break;
    case 4:
      v &= 0x0F;
      row[x / 2] = x % 2 ? BYTE((row[x / 2] & 0xF0) | v) : BYTE((row[x / 2] & 0x0F) | (v << 4));
      break;
    case 8:
      row[x] = BYTE(v);
      break;
    default:
      row[3 * x] = BYTE(v);
      row[3 * x + 1] = BYTE(v >> 8);
      row[3 * x + 2] = BYTE(v >> 16);
  }
}
