// Fuzz target for the TIFF Group 3 and 4 row decoder (one- and
// two-dimensional rows).  The first two bytes give the row width (1 to 4,096
// pels), the third the coding: bit 0 Group 4, else Group 3 with its bit 1 as
// T4Options bit 0; the rest is decoded row after row, at most 64 rows, until
// a row is bad.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "decoders/tiff/tiff.h"

namespace {

struct Rows {
  std::vector<BYTE> row;
  ULONG cbRow;
};

USHORT take_rows(PTIFFSTRIP pts, PFNTIFFROW pfnRow, PVOID pvState, PVOID pv) {
  Rows* pr = static_cast<Rows*>(pv);
  for (ULONG i = 0; i < pts->cRows; ++i) {
    USHORT usStatus = pfnRow(pts, pr->row.data(), pvState);
    for (ULONG j = pr->cbRow; j < pr->row.size(); ++j)
      if (pr->row[j] != 0xA5) __builtin_trap();
    if (usStatus != TIFF_OK) return usStatus;
  }
  return TIFF_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  ULONG cx = 1 + ((data[0] | data[1] << 8) & 0xFFF);
  BYTE bCoding = data[2];
  std::vector<BYTE> bytes(data + 3, data + size);
  DECSTREAM ds;
  OpenMemoryStream(&ds, bytes.data(), (ULONG)bytes.size());
  TIFFSTRIP ts{};
  ts.pds = &ds;
  ts.cx = cx;
  ts.cbRow = (cx + 7) / 8;
  ts.cBitsPerPel = 1;
  ts.cRows = 64;
  ts.usCompression = bCoding & 1 ? TIFF_COMPRESSION_CCITT_T6 : TIFF_COMPRESSION_CCITT_T4;
  ts.ulT4Options = bCoding & 2 ? TIFF_T4_2D : 0;
  Rows rows;
  rows.cbRow = ts.cbRow;
  rows.row.assign(ts.cbRow + 16, 0xA5);
  DecodeFaxRows(&ts, take_rows, &rows);
  CloseStream(&ds);
  return 0;
}
