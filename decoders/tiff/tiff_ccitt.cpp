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

// The next cBits bits (at most 24) without consuming them; FALSE when the
// file ends first.
static BOOL peek_bits(PCCITTBITS pcb, USHORT cBits, PULONG pulValue) {
  while (pcb->cBits < cBits) {
    BYTE b;
    if (!ReadU8(pcb->pds, &b)) return FALSE;
    pcb->ulBits |= (ULONG)b << (24 - pcb->cBits);
    pcb->cBits += 8;
  }
  *pulValue = pcb->ulBits >> (32 - cBits);
  return TRUE;
}

static void consume_bits(PCCITTBITS pcb, USHORT cBits) {
  pcb->ulBits = cBits >= 32 ? 0 : pcb->ulBits << cBits;
  pcb->cBits -= cBits;
}

// Bytes are taken whole, so the bits held past a byte boundary are the
// rest of the current byte.
static void skip_to_byte(PCCITTBITS pcb) { consume_bits(pcb, pcb->cBits % 8); }

// Tries the codes of one length after another, shortest first; within a
// length the codes ascend, so the scan stops at the first code above the bits.
static const CCITTCODE* read_code(PCCITTBITS pcb, const CCITTTABLE* pct) {
  ULONG i = 0;
  for (USHORT cBits = pct->cMinBits; cBits <= pct->cMaxBits; ++cBits) {
    ULONG ulValue;
    if (!peek_bits(pcb, cBits, &ulValue)) return nullptr;
    while (i < pct->cCodes && pct->pacc[i].cBits < cBits) ++i;
    for (ULONG j = i; j < pct->cCodes && pct->pacc[j].cBits == cBits; ++j) {
      if (pct->pacc[j].usCode == ulValue) {
        consume_bits(pcb, cBits);
        return &pct->pacc[j];
      }
      if (ulValue < pct->pacc[j].usCode) break;
    }
  }
  return nullptr;
}

// Sets pels x to x + cRun - 1: the bits before x in its byte are kept, the
// rest of that byte and every byte up to the run's end take the colour (a
// following run corrects what lies beyond the end).
static void set_run(PBYTE pbRow, ULONG x, ULONG cRun, BOOL fBlack) {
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

USHORT DecodeCCITTRow(PCCITTBITS pcb, PBYTE pbRow, ULONG cx) {
  ULONG x = 0;
  BOOL fBlack = FALSE;
  while (x < cx) {
    const CCITTTABLE* pct = fBlack ? &ccittBlackCodes : &ccittWhiteCodes;
    ULONG cRun = 0;
    for (;;) {
      const CCITTCODE* pcc = read_code(pcb, pct);
      if (!pcc) return TIFF_BAD_DATA;
      cRun += pcc->usRun;
      if (cRun > cx - x) return TIFF_BAD_DATA;
      if (pcc->usRun < 64) break;
    }
    set_run(pbRow, x, cRun, fBlack);
    x += cRun;
    fBlack = !fBlack;
  }
  skip_to_byte(pcb);
  return TIFF_OK;
}

static USHORT read_ccitt_row(PTIFFSTRIP pts, PBYTE pbRow, PVOID pvState) {
  return DecodeCCITTRow((PCCITTBITS)pvState, pbRow, pts->pbmi->cx);
}

USHORT DecodeCCITTStrip(PTIFFSTRIP pts, PLONG plRowPos) {
  CCITTBITS cb;
  InitCCITTBits(&cb, pts->pds);
  return DecodeBandedStrip(pts, plRowPos, read_ccitt_row, &cb);
}
