// What the TIFF strip decoders share: the band loop of the uncompressed,
// CCITT and PackBits decoders (through the band writer), and the fix-ups that turn a row as stored in
// the file into a row of the bitmap.  The codecs themselves are in their own
// files (see tiff.h).
#include <cstdlib>
#include <cstring>

#include "decoders/jpeg/jpeg_cmyk.h"
#include "decoders/tiff/tiff.h"

namespace {

struct strip_rows {
  PTIFFSTRIP pts;
  PFNTIFFROW pfnRow;
  PVOID pvState;
  PBYTE pbWide;  // the row as decoded, when the file's row is the longer
};

// A band of the strip's rows, first row of the strip on top; a row that
// fails drops the band.
USHORT fill_strip_band(void* pv, PBANDWRITER pbw, PULONG pcRows) {
  const strip_rows* psr = static_cast<const strip_rows*>(pv);
  for (ULONG i = 0; i < *pcRows; ++i) {
    PBYTE pbRow = QueryBandRow(pbw, i);
    USHORT usStatus = psr->pfnRow(psr->pts, psr->pbWide ? psr->pbWide : pbRow, psr->pvState);
    if (usStatus != TIFF_OK) return usStatus;
    if (psr->pbWide) memcpy(pbRow, psr->pbWide, psr->pts->cbStride);
  }
  return TIFF_OK;
}

}  // namespace

USHORT DecodeBandedStrip(PTIFFSTRIP pts, PLONG plRowPos, PFNTIFFROW pfnRow, PVOID pvState) {
  static const BANDSTEPS steps = {TIFF_STOPPED, TIFF_NO_SET_BITS, TIFF_NOMEM_STRIP, BANDS_TOP_FIRST, BANDS_POLL_EACH};
  if (pts->cRows == 0) return TIFF_OK;
  BANDWRITER bw;
  USHORT usStatus = OpenBands(&bw, &steps, pts->hab, pts->hwndObject, pts->hps, pts->pbmi, pts->cbStride, pts->cRows,
                              0, *plRowPos - 1);
  if (usStatus != TIFF_OK) return usStatus;
  strip_rows sr = {pts, pfnRow, pvState, nullptr};
  // A file row longer than the bitmap's (16-bit samples, alpha) is decoded
  // aside and its bitmap row copied into the band.
  if (pts->cbRow > pts->cbStride) {
    sr.pbWide = (PBYTE)calloc((size_t)pts->cbRow + 8, 1);
    if (!sr.pbWide) {
      CloseBands(&bw);
      return TIFF_NOMEM_STRIP;
    }
  }
  usStatus = WriteBands(&bw, fill_strip_band, &sr);
  // The bands set so far stand; the row position is just above the next.
  *plRowPos = bw.lNextScan + 1;
  CloseBands(&bw);
  free(sr.pbWide);
  return usStatus;
}

USHORT BandedRows(PTIFFSTRIP pts, PFNTIFFROW pfnRow, PVOID pvState, PVOID pv) {
  return DecodeBandedStrip(pts, static_cast<PLONG>(pv), pfnRow, pvState);
}

void FinishDecodedRow(PTIFFSTRIP pts, PBYTE pbRow) {
  if (pts->usPredictor == TIFF_PREDICTOR_HORIZONTAL) {
    if (pts->fPlaneRow)
      UndoSampleDifferencing(pbRow, pts->cx, 1, pts->cBitsPerSample, pts->fBigEndian);
    else if (pts->fSampleRows)
      UndoSampleDifferencing(pbRow, pts->cx, pts->cSamples, pts->cBitsPerSample, pts->fBigEndian);
    else
      UndoHorizontalDifferencing(pbRow, pts->cbRow, pts->cBitsPerPel);
  }
  FINISH_STRIP_ROW(pts, pbRow);
}

void UndoSampleDifferencing(PBYTE pbRow, ULONG cPels, USHORT cSamples, USHORT cBitsPerSample, BOOL fBigEndian) {
  ULONG cValues = cPels * cSamples;
  if (cBitsPerSample == 8) {
    for (ULONG i = cSamples; i < cValues; ++i) pbRow[i] = (BYTE)(pbRow[i] + pbRow[i - cSamples]);
    return;
  }
  if (cBitsPerSample != 16) return;
  const int iHigh = fBigEndian ? 0 : 1;
  for (ULONG i = cSamples; i < cValues; ++i) {
    PBYTE pb = pbRow + 2 * i;
    const BYTE* pbLeft = pb - 2 * cSamples;
    unsigned uSum = ((unsigned)pb[iHigh] << 8 | pb[1 - iHigh]) + ((unsigned)pbLeft[iHigh] << 8 | pbLeft[1 - iHigh]);
    pb[iHigh] = (BYTE)(uSum >> 8);
    pb[1 - iHigh] = (BYTE)uSum;
  }
}

namespace {

BYTE compose(unsigned uValue, unsigned uAlpha, unsigned uBackground, BOOL fAssociated) {
  if (fAssociated) {
    unsigned u = uValue + (uBackground * (255u - uAlpha) + 127u) / 255u;
    return (BYTE)(u > 255 ? 255 : u);
  }
  return (BYTE)((uValue * uAlpha + uBackground * (255u - uAlpha) + 127u) / 255u);
}

// One pixel of a sample row: its colour samples taken to 8 bits (16-bit
// samples by their high byte), alpha composed, into pbTo as grey or as blue,
// green, red (CMYK made RGB first).
void finish_sample_pel(const PTIFFSTRIP pts, const BYTE* pbFrom, PBYTE pbTo) {
  const unsigned cbSample = pts->cBitsPerSample / 8;
  const unsigned iHigh = cbSample == 2 && !pts->fBigEndian ? 1 : 0;
  BYTE ab[4] = {0, 0, 0, 0};
  for (unsigned i = 0; i < pts->cColorSamples && i < 4; ++i) ab[i] = pbFrom[i * cbSample + iHigh];
  if (pts->cColorSamples == 4) {  // CMYK
    BYTE abBGR[3];
    ConvertCMYKRow(ab, abBGR, 1, FALSE);
    ab[0] = abBGR[2];
    ab[2] = abBGR[0];
    ab[1] = abBGR[1];
  }
  BOOL fRGB = pts->cColorSamples >= 3;
  if (!fRGB) {
    if (pts->fInvertGrey) ab[0] = (BYTE)(255 - ab[0]);
    if (pts->usAlpha == TIFF_ALPHA_NONE) {  // grey stays grey
      pbTo[0] = ab[0];
      return;
    }
    ab[1] = ab[2] = ab[0];
  }
  if (pts->usAlpha != TIFF_ALPHA_NONE) {
    unsigned uAlpha = pbFrom[pts->cColorSamples * cbSample + iHigh];
    BOOL fAssociated = pts->usAlpha == TIFF_ALPHA_ASSOCIATED;
    for (unsigned i = 0; i < 3; ++i) ab[i] = compose(ab[i], uAlpha, pts->abBackground[i], fAssociated);
  }
  pbTo[0] = ab[2];
  pbTo[1] = ab[1];
  pbTo[2] = ab[0];
}

}  // namespace

void FinishStripRow(PTIFFSTRIP pts, PBYTE pbRow) {
  if (pts->fPlaneRow) return;  // finished once the pixels are whole
  if (!pts->fSampleRows) {
    FinishFileRow(pbRow, pts->cbRow, pts->cBitsPerPel, pts->cx);
    return;
  }
  const ULONG cbFrom = (ULONG)pts->cSamples * pts->cBitsPerSample / 8;
  const ULONG cbTo = pts->cColorSamples == 1 && pts->usAlpha == TIFF_ALPHA_NONE ? 1 : 3;
  // In place: forwards when a pixel shrinks, backwards when it grows, so
  // that no pixel is written over before it is read.
  if (cbTo <= cbFrom) {
    for (ULONG i = 0; i < pts->cx; ++i) {
      BYTE ab[3];
      finish_sample_pel(pts, pbRow + i * cbFrom, ab);
      memcpy(pbRow + i * cbTo, ab, cbTo);
    }
  } else {
    for (ULONG i = pts->cx; i-- > 0;) {
      BYTE ab[3];
      finish_sample_pel(pts, pbRow + i * cbFrom, ab);
      memcpy(pbRow + i * cbTo, ab, cbTo);
    }
  }
}

void SwapRedBlue(PBYTE pbRow, ULONG cbRow) {
  for (ULONG i = 0; i + 2 < cbRow; i += 3) {
    BYTE b = pbRow[i];
    pbRow[i] = pbRow[i + 2];
    pbRow[i + 2] = b;
  }
}

void WidenTwoBitRow(PBYTE pbRow, ULONG cbRow) {
  // Backwards, so that every source byte is read before its place is written.
  for (ULONG i = cbRow; i-- > 0;) {
    BYTE b = pbRow[i];
    pbRow[2 * i] = (BYTE)(((b >> 6) & 3) << 4 | ((b >> 4) & 3));
    pbRow[2 * i + 1] = (BYTE)(((b >> 2) & 3) << 4 | (b & 3));
  }
}

void UnpackPelsToBytes(PBYTE pbRow, ULONG cPels, USHORT cBitsPerPel) {
  // Backwards: pel i's bits lie in bytes before i (fewer than 8 bits a pel),
  // so every source bit is read before its byte is written.
  const unsigned uMask = (1u << cBitsPerPel) - 1;
  for (ULONG i = cPels; i-- > 0;) {
    unsigned long long ullBit = (unsigned long long)i * cBitsPerPel;
    ULONG iByte = (ULONG)(ullBit / 8);
    unsigned uShift = 16 - (unsigned)(ullBit % 8) - cBitsPerPel;
    // The next byte only when the pel reaches into it (it lies at or before
    // i then, not yet written).
    BOOL fSpans = ullBit % 8 + cBitsPerPel > 8;
    unsigned uPair = (unsigned)pbRow[iByte] << 8 | (fSpans ? pbRow[iByte + 1] : 0);
    pbRow[i] = (BYTE)((uPair >> uShift) & uMask);
  }
}

void FinishFileRow(PBYTE pbRow, ULONG cbRow, USHORT cBitsPerPel, ULONG cPels) {
  if (cBitsPerPel == 24)
    SwapRedBlue(pbRow, cbRow);
  else if (cBitsPerPel == 2)
    WidenTwoBitRow(pbRow, cbRow);
  else if (cBitsPerPel == 3 || (cBitsPerPel > 4 && cBitsPerPel < 8))
    UnpackPelsToBytes(pbRow, cPels, cBitsPerPel);
}

// Four-bit pixels sit two to a byte, the first in the high nibble.  Each
// pixel gets the pixel on its left added modulo 16, so that no sum spills
// into its neighbour; a pad nibble at the end of the row is treated like a
// pixel and lands in the bitmap's padding.
static void undo_differencing_4(PBYTE pbRow, ULONG cbRow) {
  BYTE bLeft = 0;
  for (ULONG i = 0; i < cbRow; ++i) {
    BYTE bHigh = (BYTE)(pbRow[i] >> 4);
    BYTE bLow = (BYTE)(pbRow[i] & 0x0F);
    if (i > 0) bHigh = (BYTE)((bHigh + bLeft) & 0x0F);
    bLow = (BYTE)((bLow + bHigh) & 0x0F);
    pbRow[i] = (BYTE)(bHigh << 4 | bLow);
    bLeft = bLow;
  }
}

void UndoHorizontalDifferencing(PBYTE pbRow, ULONG cbRow, USHORT cBitsPerPel) {
  switch (cBitsPerPel) {
    case 8:
      for (ULONG i = 1; i < cbRow; ++i) pbRow[i] = (BYTE)(pbRow[i] + pbRow[i - 1]);
      break;
    case 24:
      for (ULONG i = 3; i < cbRow; ++i) pbRow[i] = (BYTE)(pbRow[i] + pbRow[i - 3]);
      break;
    case 4:
      undo_differencing_4(pbRow, cbRow);
      break;
    default:  // 1 bit: nothing to undo; other depths are not differenced here
      break;
  }
}
