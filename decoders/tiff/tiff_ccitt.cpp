// CCITT Group 3 one-dimensional strips (TIFF Compression 2).  Each row is a
// series of runs, white first, colours alternating; a run is zero or more
// make-up codes (64 pels and up) and one terminating code (0 to 63).  The
// code tables are in tiff_ccitt_codes.cpp.
#include "decoders/tiff/tiff_ccitt.h"

void InitCCITTBits(PCCITTBITS pcb, PDECSTREAM pds) {
  pcb->pds = pds;
  pcb->ulBits = 0;
  pcb->cBits = 0;
}

// The bits held past cBits are zeros: consuming shifts zeros in.
USHORT PeekCCITTBitsAvail(PCCITTBITS pcb, USHORT cBits, PULONG pulValue) {
  while (pcb->cBits < cBits) {
    BYTE b;
    if (!ReadU8(pcb->pds, &b)) break;
    pcb->ulBits |= (ULONG)b << (24 - pcb->cBits);
    pcb->cBits += 8;
  }
  *pulValue = pcb->ulBits >> (32 - cBits);
  return pcb->cBits < cBits ? pcb->cBits : cBits;
}

BOOL PeekCCITTBits(PCCITTBITS pcb, USHORT cBits, PULONG pulValue) {
  return PeekCCITTBitsAvail(pcb, cBits, pulValue) == cBits;
}

void ConsumeCCITTBits(PCCITTBITS pcb, USHORT cBits) {
  pcb->ulBits = cBits >= 32 ? 0 : pcb->ulBits << cBits;
  pcb->cBits -= cBits;
}

// Bytes are taken whole, so the bits held past a byte boundary are the
// rest of the current byte.
static void skip_to_byte(PCCITTBITS pcb) { ConsumeCCITTBits(pcb, pcb->cBits % 8); }

// Tries the codes of one length after another, shortest first; within a
// length the codes ascend, so the scan stops at the first code above the bits.
static const CCITTCODE* read_code(PCCITTBITS pcb, const CCITTTABLE* pct) {
  ULONG i = 0;
  for (USHORT cBits = pct->cMinBits; cBits <= pct->cMaxBits; ++cBits) {
    ULONG ulValue;
    if (!PeekCCITTBits(pcb, cBits, &ulValue)) return nullptr;
    while (i < pct->cCodes && pct->pacc[i].cBits < cBits) ++i;
    for (ULONG j = i; j < pct->cCodes && pct->pacc[j].cBits == cBits; ++j) {
      if (pct->pacc[j].usCode == ulValue) {
        ConsumeCCITTBits(pcb, cBits);
        return &pct->pacc[j];
      }
      if (ulValue < pct->pacc[j].usCode) break;
    }
  }
  return nullptr;
}

// The bytes up to the run's end take the colour whole: a following run
// corrects what lies beyond the end.
void SetCCITTRun(PBYTE pbRow, ULONG x, ULONG cRun, BOOL fBlack) {
  if (cRun == 0) return;
  ULONG iByte = x / 8;
  ULONG iEnd = (x + cRun + 7) / 8;
  BYTE bFill = fBlack ? 0xFF : 0x00;
  if (x % 8) {
    BYTE bKeep = (BYTE)(0xFF << (8 - x % 8));
    pbRow[iByte] = (BYTE)((pbRow[iByte] & bKeep) | (bFill & ~bKeep));
    ++iByte;
  }
  for (; iByte < iEnd; ++iByte) pbRow[iByte] = bFill;
}

BOOL ReadCCITTRun(PCCITTBITS pcb, BOOL fBlack, ULONG cMax, PULONG pcRun) {
  const CCITTTABLE* pct = fBlack ? &ccittBlackCodes : &ccittWhiteCodes;
  ULONG cRun = 0;
  for (;;) {
    const CCITTCODE* pcc = read_code(pcb, pct);
    if (!pcc) return FALSE;
    cRun += pcc->usRun;
    if (cRun > cMax) return FALSE;
    if (pcc->usRun < 64) break;
  }
  *pcRun = cRun;
  return TRUE;
}

USHORT DecodeCCITTRow(PCCITTBITS pcb, PBYTE pbRow, ULONG cx) {
  ULONG x = 0;
  BOOL fBlack = FALSE;
  while (x < cx) {
    ULONG cRun;
    if (!ReadCCITTRun(pcb, fBlack, cx - x, &cRun)) return TIFF_BAD_DATA;
    SetCCITTRun(pbRow, x, cRun, fBlack);
    x += cRun;
    fBlack = !fBlack;
  }
  skip_to_byte(pcb);
  return TIFF_OK;
}

static USHORT read_ccitt_row(PTIFFSTRIP pts, PBYTE pbRow, PVOID pvState) {
  return DecodeCCITTRow((PCCITTBITS)pvState, pbRow, pts->cx);
}

USHORT CCITTRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pv) {
  CCITTBITS cb;
  InitCCITTBits(&cb, pts->pds);
  return pfnRows(pts, read_ccitt_row, &cb, pv);
}

USHORT DecodeCCITTStrip(PTIFFSTRIP pts, PLONG plRowPos) { return CCITTRows(pts, BandedRows, plRowPos); }
