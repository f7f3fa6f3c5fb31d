// LZW strips (Compression 5, TIFF 6.0 section 13) with the horizontal
// predictor (Predictor 2, section 14).  The codes come from the LZW core
// shared with the GIF decoder (decoders/lzw), set for TIFF: 8-bit literals,
// codes packed from the most significant bit, and the width growing one code
// early.  Rows are set one at a time; a row that the data leaves unfinished
// is not set.
#include <cstdlib>

#include "decoders/lzw/lzw.h"
#include "decoders/tiff/tiff.h"

static ULONG read_strip_bytes(void* pvSource, BYTE* pb, ULONG cbMax) {
  return ReadStreamAvail((PDECSTREAM)pvSource, pb, cbMax);
}

static USHORT status_of_result(USHORT usResult) {
  switch (usResult) {
    case LZW_END: return TIFF_OK;
    case LZW_END_OF_DATA: return TIFF_PREMATURE_EOF;
    default: return TIFF_BAD_DATA;  // a code the table cannot explain, a full table
  }
}

// The row is complete: stop poll, then undo the predictor, reorder 24-bit
// pixels, widen 2-bit ones and set the row at *plRowPos.
static USHORT put_row(PTIFFSTRIP pts, PBYTE pbRow, PLONG plRowPos) {
  if (StopRequested(pts->hab, pts->hwndObject)) return TIFF_STOPPED;
  if (*plRowPos < 0) return TIFF_LZW_TOO_MUCH;
  if (pts->usPredictor == TIFF_PREDICTOR_HORIZONTAL) UndoHorizontalDifferencing(pbRow, pts->cbRow, pts->cBitsPerPel);
  FinishFileRow(pbRow, pts->cbRow, pts->cBitsPerPel);
  if (GpiSetBitmapBits(pts->hps, *plRowPos, 1, pbRow, pts->pbmi) != 1) return TIFF_NO_SET_BITS;
  --*plRowPos;
  pts->ulBytePos = 0;
  return TIFF_OK;
}

USHORT DecodeLZWStrip(PTIFFSTRIP pts, PLONG plRowPos) {
  PBYTE pbRow = (PBYTE)calloc(1, pts->cbStride);
  if (!pbRow) return TIFF_NOMEM_STRIP;
  LZWDECODER ld;
  if (!LzwOpen(&ld)) {
    free(pbRow);
    return TIFF_NOMEM_LZW;
  }
  static const LZWPARAMS lpTIFF = {8, TRUE, TRUE, FALSE};
  LzwBegin(&ld, &lpTIFF, read_strip_bytes, pts->pds);

  USHORT usStatus = TIFF_OK;
  for (;;) {
    ULONG cbDone = 0;
    USHORT usResult = LzwDecode(&ld, pbRow + pts->ulBytePos, pts->cbRow - pts->ulBytePos, &cbDone);
    pts->ulBytePos += cbDone;
    if (usResult != LZW_MORE) {
      usStatus = status_of_result(usResult);
      break;
    }
    if ((usStatus = put_row(pts, pbRow, plRowPos)) != TIFF_OK) break;
  }
  LzwClose(&ld);
  free(pbRow);
  return usStatus;
}
