// Uncompressed TIFF strips (Compression 1): every row is r bytes in the file,
// turned into the bitmap's form (blue, green, red order; 2-bit pixels
// widened) and set band by band.
#include "decoders/tiff/tiff.h"

static USHORT read_uncompressed_row(PTIFFSTRIP pts, PBYTE pbRow, PVOID) {
  // A strip cut short by the end of the file is bad data: its band is dropped.
  if (!ReadStream(pts->pds, pbRow, pts->cbRow)) return TIFF_BAD_DATA;
  FINISH_STRIP_ROW(pts, pbRow);
  return TIFF_OK;
}

USHORT UncompressedRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv) {
  return pfnRows(pts, read_uncompressed_row, nullptr, pv);
}

USHORT DecodeUncompressedStrip(PTIFFSTRIP pts, PLONG plRowPos) {
  return UncompressedRows(pts, BandedRows, plRowPos);
}
