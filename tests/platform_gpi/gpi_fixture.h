// Small helpers for the graphics tests: a memory bitmap in its own device
// context and presentation space, bits buffers in any format, and pel
// access for checking results.
#pragma once

#include <string>
#include <vector>

#include "platform/gpi/diagnostics.h"
#include "pmvx/gpi.h"
#include "pmvx/win.h"
#include "support/packed_pels.h"

// A memory device context, a micro presentation space and a bitmap set into
// it; everything is released on destruction.
struct MemBitmap {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  ULONG cx = 0, cy = 0;
  USHORT bits = 0;

  MemBitmap(ULONG cxNew, ULONG cyNew, USHORT bitsNew);
  ~MemBitmap();
  MemBitmap(const MemBitmap&) = delete;
  MemBitmap& operator=(const MemBitmap&) = delete;
  bool ok() const { return hbm != NULLHANDLE; }
};

// A BITMAPINFO2 with room for 256 entries.
struct BitsInfo {
  std::vector<BYTE> bytes;
  BitsInfo(ULONG cx, ULONG cy, USHORT bits, ULONG ulCompression = BCA_UNCOMP);
  PBITMAPINFO2 get() { return reinterpret_cast<PBITMAPINFO2>(bytes.data()); }
  void set_color(ULONG i, ULONG rgb);
  ULONG color(ULONG i);
};

// Reads a whole bitmap as 0x00RRGGBB values, row 0 the bottom one.
std::vector<ULONG> read_rgb(HPS hps, ULONG cx, ULONG cy);

// The colour of the pel at x, y (origin bottom left) as "RRGGBB".
std::string hex_at(HPS hps, LONG x, LONG y);
