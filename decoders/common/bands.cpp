// The band writer; see bands.h.
//
// Rows that come top first go into the band buffer from its last row
// upwards, so that the buffer holds a band bottom row first, as
// GpiSetBitmapBits takes it, and a band that gets fewer rows than it asked
// for holds them at the buffer's end, contiguous: it is set from there,
// without moving a byte.  Rows that come bottom first go in from the
// buffer's first row.
#include "decoders/common/bands.h"

#include <cstdlib>

ULONG QueryBandRows(ULONG cbStride, ULONG cRows) {
  ULONG cBand = cbStride ? DECODER_MAX_BAND_BYTES / cbStride : cRows;
  if (cBand > cRows) cBand = cRows;
  return cBand ? cBand : 1;
}

USHORT OpenBands(PBANDWRITER pbw, const BANDSTEPS* psteps, HAB hab, HWND hwndObject, HPS hps, PBITMAPINFO2 pbmi,
                 ULONG cbStride, ULONG cRows, ULONG cBandRows, LONG lFirstScan) {
  *pbw = BANDWRITER{};
  pbw->psteps = psteps;
  pbw->hab = hab;
  pbw->hwndObject = hwndObject;
  pbw->hps = hps;
  pbw->pbmi = pbmi;
  pbw->cbStride = cbStride;
  pbw->cRowsLeft = cRows;
  pbw->lNextScan = lFirstScan;
  if (cRows == 0) return 0;
  pbw->cBandRows = cBandRows ? cBandRows : QueryBandRows(cbStride, cRows);
  pbw->pbBand = static_cast<PBYTE>(calloc(pbw->cBandRows, cbStride ? cbStride : 1));
  if (!pbw->pbBand) {
    pbw->cBandRows = 0;
    pbw->cRowsLeft = 0;
    return psteps->usNoMemory;
  }
  return 0;
}

void CloseBands(PBANDWRITER pbw) {
  free(pbw->pbBand);
  pbw->pbBand = nullptr;
  pbw->cBandRows = 0;
}

PBYTE QueryBandRow(const BANDWRITER* pbw, ULONG i) {
  ULONG iSlot = pbw->psteps->fBottomFirst ? i : pbw->cBandRows - 1 - i;
  return pbw->pbBand + (size_t)iSlot * pbw->cbStride;
}

USHORT PollBands(const BANDWRITER* pbw) {
  return StopRequested(pbw->hab, pbw->hwndObject) ? pbw->psteps->usStopped : 0;
}

namespace {

// Sets the band's first cRows rows (in the order they came) and moves on.
USHORT set_band(PBANDWRITER pbw, ULONG cRows) {
  LONG lStart;
  PBYTE pb;
  if (pbw->psteps->fBottomFirst) {
    lStart = pbw->lNextScan;
    pb = pbw->pbBand;
    pbw->lNextScan += (LONG)cRows;
  } else {
    lStart = pbw->lNextScan - (LONG)cRows + 1;
    pb = QueryBandRow(pbw, cRows - 1);
    pbw->lNextScan -= (LONG)cRows;
  }
  if (GpiSetBitmapBits(pbw->hps, lStart, (LONG)cRows, pb, pbw->pbmi) != (LONG)cRows) return pbw->psteps->usNotSet;
  pbw->cRowsLeft -= cRows;
  pbw->cRowsDone += cRows;
  return 0;
}

}  // namespace

USHORT WriteBands(PBANDWRITER pbw, PFNFILLBAND pfnFill, void* pv) {
  while (pbw->cRowsLeft > 0) {
    USHORT usStatus = pbw->psteps->usPoll == BANDS_POLL_EACH ? PollBands(pbw) : 0;
    if (usStatus) return usStatus;
    ULONG cRows = pbw->cRowsLeft < pbw->cBandRows ? pbw->cRowsLeft : pbw->cBandRows;
    if (pfnFill) {
      ULONG cAsked = cRows;
      usStatus = pfnFill(pv, pbw, &cRows);
      if (usStatus) return usStatus;
      if (cRows > cAsked) cRows = cAsked;
      if (cRows == 0) return 0;
    }
    usStatus = set_band(pbw, cRows);
    if (usStatus) return usStatus;
  }
  return 0;
}

USHORT PutBandRow(const BANDWRITER* pbw, LONG lScan, const BYTE* pbRow) {
  return GpiSetBitmapBits(pbw->hps, lScan, 1, const_cast<PBYTE>(pbRow), pbw->pbmi) == 1 ? 0 : pbw->psteps->usNotSet;
}
