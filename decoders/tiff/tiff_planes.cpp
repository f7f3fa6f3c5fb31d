// Separate planes (PlanarConfiguration 2): each sample of a pixel has its own
// strips, the first sample's strips first, then the second's, and so on.
// The strips of one band of rows are decoded plane by plane into one buffer
// of whole pixels, which then goes through the band loop as a chunky strip
// would.  A plane whose strip has bad data, or is missing from the table,
// leaves its samples 0 in those rows and the other planes stand.
#include <cstdlib>
#include <cstring>

#include "decoders/tiff/tiff.h"

namespace {

struct PLANEBAND {
  PBYTE pbPixels;     // the band's rows as whole pixels, cbPixelRow bytes each
  ULONG cbPixelRow;
  PBYTE pbPlaneRow;   // one row of one plane
  USHORT iPlane;
  ULONG iRow;         // the next row to take (band loop)
};

// One plane's rows of the band, each sample put in its place in the pixels.
USHORT plane_rows(PTIFFSTRIP pts, PFNTIFFROW pfnRow, PVOID pvState, PVOID pv) {
  PLANEBAND* ppb = static_cast<PLANEBAND*>(pv);
  const ULONG cbSample = pts->cBitsPerSample / 8;
  const ULONG cbPixel = cbSample * pts->cSamples;
  for (ULONG i = 0; i < pts->cRows; ++i) {
    USHORT usStatus = pfnRow(pts, ppb->pbPlaneRow, pvState);
    if (usStatus != TIFF_OK) return usStatus;
    PBYTE pbTo = ppb->pbPixels + (size_t)i * ppb->cbPixelRow + ppb->iPlane * cbSample;
    for (ULONG x = 0; x < pts->cx; ++x) memcpy(pbTo + x * cbPixel, ppb->pbPlaneRow + x * cbSample, cbSample);
  }
  return TIFF_OK;
}

// The band loop's rows: the pixels made the bitmap's row.
USHORT pixel_row(PTIFFSTRIP pts, PBYTE pbRow, PVOID pv) {
  PLANEBAND* ppb = static_cast<PLANEBAND*>(pv);
  memcpy(pbRow, ppb->pbPixels + (size_t)ppb->iRow++ * ppb->cbPixelRow, ppb->cbPixelRow);
  FinishStripRow(pts, pbRow);
  return TIFF_OK;
}

}  // namespace

USHORT DecodePlanes(PTIFFSTRIP pts, PFNTIFFCODEC pfnCodec, const TIFFPLANEPIECE* ppp) {
  PLANEBAND pb{};
  pb.pbPixels = ppp->pbPixels;
  pb.cbPixelRow = ppp->cbPixelRow;
  pb.pbPlaneRow = ppp->pbPlaneRow;
  memset(pb.pbPixels, 0, (size_t)ppp->cRows * pb.cbPixelRow);
  const ULONG cbRow = pts->cbRow;
  pts->fPlaneRow = TRUE;
  pts->cbRow = (ULONG)(((unsigned long long)pts->cx * pts->cBitsPerSample + 7) / 8);
  USHORT usFault = TIFF_OK;
  for (USHORT p = 0; p < pts->cSamples; ++p) {
    unsigned long long ullPiece = (unsigned long long)p * ppp->cPerPlane + ppp->iPiece;
    USHORT us = TIFF_BAD_DATA;
    if (ullPiece < ppp->cOffsets && SeekStream(pts->pds, ppp->aulOffsets[ullPiece])) {
      pb.iPlane = p;
      pts->cRows = ppp->cRows;
      pts->ulBytePos = 0;
      us = pfnCodec(pts, plane_rows, &pb);
    }
    if (us == TIFF_BAD_DATA || us == TIFF_PREMATURE_EOF) {
      if (usFault == TIFF_OK) usFault = us;
    } else if (us != TIFF_OK) {
      usFault = us;
      break;
    }
  }
  pts->fPlaneRow = FALSE;
  pts->cbRow = cbRow;
  return usFault;
}

USHORT DecodePlanarStrips(PTIFFSTRIP pts, const TIFFPLANES* ppl, PFNTIFFCODEC pfnCodec) {
  const ULONG cbSample = pts->cBitsPerSample / 8;
  unsigned long long ullPixelRow = (unsigned long long)pts->cx * cbSample * pts->cSamples;
  unsigned long long ullBand = ullPixelRow * ppl->ulRowsPerStrip;
  if (ullBand + 8 > 0x7FFFFFFFull) return TIFF_NOMEM_STRIP;
  PLANEBAND pb{};
  pb.cbPixelRow = (ULONG)ullPixelRow;
  pb.pbPixels = (PBYTE)malloc((size_t)ullBand + 8);
  pb.pbPlaneRow = (PBYTE)calloc((size_t)pts->cx * cbSample + 8, 1);
  if (!pb.pbPixels || !pb.pbPlaneRow) {
    free(pb.pbPixels);
    free(pb.pbPlaneRow);
    return TIFF_NOMEM_STRIP;
  }
  const ULONG cPerPlane = (ULONG)(((unsigned long long)ppl->cyImage + ppl->ulRowsPerStrip - 1) / ppl->ulRowsPerStrip);
  USHORT usStatus = TIFF_OK, usFault = TIFF_OK;
  LONG lRowPos = (LONG)ppl->cyImage;
  pts->cbRow = pb.cbPixelRow;
  for (ULONG s = 0; s < cPerPlane && usStatus == TIFF_OK; ++s) {
    ULONG cRows = ppl->cyImage - s * ppl->ulRowsPerStrip;
    if (cRows > ppl->ulRowsPerStrip) cRows = ppl->ulRowsPerStrip;
    TIFFPLANEPIECE pp = {ppl->aulOffsets, ppl->cStrips, cPerPlane, s, pb.pbPixels, pb.cbPixelRow, pb.pbPlaneRow, cRows};
    USHORT us = DecodePlanes(pts, pfnCodec, &pp);
    if (us == TIFF_BAD_DATA || us == TIFF_PREMATURE_EOF) {
      if (usFault == TIFF_OK) usFault = us;
    } else if (us != TIFF_OK) {
      usStatus = us;
      break;
    }
    pts->cRows = cRows;
    pb.iRow = 0;
    usStatus = DecodeBandedStrip(pts, &lRowPos, pixel_row, &pb);
  }
  free(pb.pbPixels);
  free(pb.pbPlaneRow);
  return usStatus != TIFF_OK ? usStatus : usFault;
}
