// LZW strips (Compression 5, TIFF 6.0 section 13) with the horizontal
// predictor (Predictor 2, section 14).  The codes come from the LZW core
// shared with the GIF decoder (decoders/lzw), set for TIFF: 8-bit literals,
// codes packed from the most significant bit, and the width growing one code
// early (or, for the old style of early writers, packed from the least
// significant bit and growing at 2^w).  Rows are set one at a time; a row that the data leaves unfinished
// is not set.  A strip's rows are its own: data that goes on past them ends
// the strip there (past the bottom of the image it is too much data), so
// that no strip writes over the rows of the strips after it, and the work of
// a strip is bounded by its rows however many strips share one stream.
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

// put_row's answer for a row below the strip's last: the strip is done.
constexpr USHORT STRIP_FULL = 0xFFFF;

// The row is complete: stop poll, then undo the predictor, reorder 24-bit
// pixels, widen 2-bit ones and set the row at *plRowPos, unless it lies
// below the image or at lRowEnd, the first scan line below the strip.
static USHORT put_row(const BANDWRITER* pbw, PTIFFSTRIP pts, PBYTE pbRow, PLONG plRowPos, LONG lRowEnd) {
  USHORT usStatus = PollBands(pbw);
  if (usStatus != TIFF_OK) return usStatus;
  if (*plRowPos < 0) return TIFF_LZW_TOO_MUCH;
  if (*plRowPos == lRowEnd) return STRIP_FULL;
  FinishDecodedRow(pts, pbRow);
  if ((usStatus = PutBandRow(pbw, *plRowPos, pbRow)) != TIFF_OK) return usStatus;
  --*plRowPos;
  pts->ulBytePos = 0;
  return TIFF_OK;
}

// Starts the decoder on the strip's codes in the packing they have.
// Early writers packed the codes from the least significant bit and widened
// them at 2^w, as GIF does; their strips begin with a 9-bit Clear code in
// that order, bytes 0x00 and then one with its lowest bit set.
static void begin_strip(PLZWDECODER pld, PTIFFSTRIP pts) {
  static const LZWPARAMS lpTIFF = {8, TRUE, TRUE, FALSE};
  static const LZWPARAMS lpOldStyle = {8, FALSE, FALSE, FALSE};
  BYTE abFirst[2];
  ULONG ulStart = TellStream(pts->pds);
  BOOL fOldStyle = ReadStreamAvail(pts->pds, abFirst, 2) == 2 && abFirst[0] == 0 && (abFirst[1] & 1);
  SeekStream(pts->pds, ulStart);
  LzwBegin(pld, fOldStyle ? &lpOldStyle : &lpTIFF, read_strip_bytes, pts->pds);
}

// Rows for whoever asks: each call one whole row, or the reason there is
// none (End before the row's end is bad data there).
static USHORT read_lzw_row(PTIFFSTRIP pts, PBYTE pbRow, PVOID pv) {
  ULONG cbDone = 0;
  USHORT usResult = LzwDecode(static_cast<PLZWDECODER>(pv), pbRow, pts->cbRow, &cbDone);
  if (usResult != LZW_MORE && cbDone < pts->cbRow) return usResult == LZW_END ? TIFF_BAD_DATA : status_of_result(usResult);
  FinishDecodedRow(pts, pbRow);
  return TIFF_OK;
}

USHORT LZWRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv) {
  LZWDECODER ld;
  if (!LzwOpen(&ld)) {
    LzwClose(&ld);
    return TIFF_NOMEM_LZW;
  }
  begin_strip(&ld, pts);
  USHORT usStatus = pfnRows(pts, read_lzw_row, &ld, pv);
  LzwClose(&ld);
  return usStatus;
}

USHORT DecodeLZWStrip(PTIFFSTRIP pts, PLONG plRowPos) {
  // The band writer's one row holds the row being decoded.
  static const BANDSTEPS steps = {TIFF_STOPPED, TIFF_NO_SET_BITS, TIFF_NOMEM_STRIP, BANDS_TOP_FIRST, BANDS_POLL_NONE};
  BANDWRITER bw;
  if (OpenBands(&bw, &steps, pts->hab, pts->hwndObject, pts->hps, pts->pbmi, pts->cbStride, 1, 1, *plRowPos) != 0)
    return TIFF_NOMEM_STRIP;
  PBYTE pbRow = QueryBandRow(&bw, 0);
  LZWDECODER ld;
  if (!LzwOpen(&ld)) {
    CloseBands(&bw);
    return TIFF_NOMEM_LZW;
  }
  begin_strip(&ld, pts);

  const LONG lRowEnd = *plRowPos - (LONG)pts->cRows;
  USHORT usStatus = TIFF_OK;
  for (;;) {
    ULONG cbDone = 0;
    USHORT usResult = LzwDecode(&ld, pbRow + pts->ulBytePos, pts->cbRow - pts->ulBytePos, &cbDone);
    pts->ulBytePos += cbDone;
    if (usResult != LZW_MORE) {
      usStatus = status_of_result(usResult);
      break;
    }
    if ((usStatus = put_row(&bw, pts, pbRow, plRowPos, lRowEnd)) != TIFF_OK) {
      if (usStatus == STRIP_FULL) usStatus = TIFF_OK;
      break;
    }
  }
  LzwClose(&ld);
  CloseBands(&bw);
  return usStatus;
}
