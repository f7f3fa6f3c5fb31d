// PackBits strips (Compression 32773, TIFF 6.0 section 9): each row is a
// sequence of runs, a header byte h followed by h + 1 literal bytes (h 0 to
// 127) or by one byte repeated 257 - h times (h 129 to 255); 128 is no
// operation.  A row's runs never continue into the next row.
#include <cstring>

#include "decoders/tiff/tiff.h"

USHORT DecodePackBitsRow(PDECSTREAM pds, PBYTE pbRow, ULONG cbRow) {
  ULONG cbDone = 0;
  while (cbDone < cbRow) {
    BYTE bHeader;
    // The end of the file inside a row is bad data.
    if (!ReadU8(pds, &bHeader)) return TIFF_BAD_DATA;
    if (bHeader < 128) {
      ULONG cb = (ULONG)bHeader + 1;
      if (cb > cbRow - cbDone) return TIFF_BAD_DATA;
      if (!ReadStream(pds, pbRow + cbDone, cb)) return TIFF_BAD_DATA;
      cbDone += cb;
    } else if (bHeader > 128) {
      ULONG cb = 257 - (ULONG)bHeader;
      BYTE bValue;
      if (cb > cbRow - cbDone) return TIFF_BAD_DATA;
      if (!ReadU8(pds, &bValue)) return TIFF_BAD_DATA;
      memset(pbRow + cbDone, bValue, cb);
      cbDone += cb;
    }
  }
  return TIFF_OK;
}

static USHORT read_packbits_row(PTIFFSTRIP pts, PBYTE pbRow, PVOID) {
  USHORT usStatus = DecodePackBitsRow(pts->pds, pbRow, pts->cbRow);
  if (usStatus == TIFF_OK) FINISH_STRIP_ROW(pts, pbRow);
  return usStatus;
}

USHORT PackBitsRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv) {
  return pfnRows(pts, read_packbits_row, nullptr, pv);
}

USHORT DecodePackBitsStrip(PTIFFSTRIP pts, PLONG plRowPos) {
  return PackBitsRows(pts, BandedRows, plRowPos);
}
