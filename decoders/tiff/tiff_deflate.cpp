// Deflate strips (Compression 8, and 32946 as early writers numbered it):
// each strip is one zlib stream of its rows, with the horizontal predictor
// (Predictor 2) as LZW strips have it.  The stream is read in pieces as the
// rows need it; a stream that ends, or goes wrong, before the strip's last
// row is bad data.
#include <zlib.h>

#include <cstring>

#include "decoders/tiff/tiff.h"

namespace {

struct INFLATEROWS {
  z_stream zs;
  BOOL fEnded;  // the stream's end was read
  BYTE abIn[4096];
};

USHORT read_deflate_row(PTIFFSTRIP pts, PBYTE pbRow, PVOID pv) {
  INFLATEROWS* pir = static_cast<INFLATEROWS*>(pv);
  z_stream* pzs = &pir->zs;
  pzs->next_out = pbRow;
  pzs->avail_out = pts->cbRow;
  while (pzs->avail_out > 0) {
    if (pir->fEnded) return TIFF_BAD_DATA;
    if (pzs->avail_in == 0) {
      ULONG cb = ReadStreamAvail(pts->pds, pir->abIn, sizeof pir->abIn);
      if (cb == 0) return TIFF_BAD_DATA;
      pzs->next_in = pir->abIn;
      pzs->avail_in = cb;
    }
    int iResult = inflate(pzs, Z_NO_FLUSH);
    if (iResult == Z_STREAM_END)
      pir->fEnded = TRUE;
    else if (iResult == Z_MEM_ERROR)
      return TIFF_NOMEM_STRIP;
    else if (iResult != Z_OK)
      return TIFF_BAD_DATA;  // a stream error, or a dictionary asked for
  }
  FinishDecodedRow(pts, pbRow);
  return TIFF_OK;
}

}  // namespace

USHORT DeflateRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv) {
  INFLATEROWS ir;
  memset(&ir, 0, sizeof ir);
  if (inflateInit(&ir.zs) != Z_OK) return TIFF_NOMEM_STRIP;
  USHORT usStatus = pfnRows(pts, read_deflate_row, &ir, pv);
  inflateEnd(&ir.zs);
  return usStatus;
}

USHORT DecodeDeflateStrip(PTIFFSTRIP pts, PLONG plRowPos) { return DeflateRows(pts, BandedRows, plRowPos); }
