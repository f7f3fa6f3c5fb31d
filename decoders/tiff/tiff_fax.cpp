// CCITT Group 3 (ITU-T T.4, TIFF Compression 3) and Group 4 (ITU-T T.6,
// Compression 4) strips of two-colour images.
//
// Group 3 rows each begin with an end-of-line code, 000000000001, which the
// writer may precede by fill zeros (T4Options bit 2) so that it ends on a
// byte boundary.  With T4Options bit 0 set, a tag bit follows each EOL: 1
// for a row coded one-dimensionally (modified Huffman runs, as Compression 2
// has them), 0 for a row coded two-dimensionally against the row above.
// Group 4 rows are all two-dimensional, with no EOLs and no fill.  Rows of
// both are not byte-aligned; each strip starts from an all-white row above.
//
// A row is held as its changing elements: the pel positions where the colour
// changes, ascending, the first change being to black.  The two-dimensional
// modes (pass, horizontal, vertical) build the coding row's changes from the
// reference row's; one-dimensional rows build theirs from the runs.  Both
// then paint the row from the changes.
#include <cstdlib>

#include "decoders/tiff/tiff_ccitt.h"

namespace {

enum { MODE_PASS, MODE_HORIZONTAL, MODE_VERTICAL, MODE_BAD };

struct FAXROWS {
  CCITTBITS cb;
  ULONG cx;
  BOOL fGroup4;
  BOOL fTwoD;       // Group 3 rows may be coded two-dimensionally
  PULONG aulRef;    // changes of the row above, then three sentinels of cx
  ULONG cRef;
  PULONG aulCode;   // changes of the row being decoded
  ULONG cCode;
};

// A change at x after those already found.  A run of no pels cancels the
// change before it (the colour did not change there after all).
void add_change(FAXROWS* pfr, ULONG x) {
  if (x >= pfr->cx) return;
  if (pfr->cCode > 0 && pfr->aulCode[pfr->cCode - 1] == x)
    --pfr->cCode;
  else
    pfr->aulCode[pfr->cCode++] = x;
}

// The mode codes of T.4 section 4.2.1.3 (Table 4/T.4): pass 0001,
// horizontal 001, vertical V0 1, VR1 011, VL1 010, VR2 000011, VL2 000010,
// VR3 0000011, VL3 0000010.  Anything else (the extension codes, an EOL) is
// no row data here.
USHORT read_mode(PCCITTBITS pcb, PLONG plOffset) {
  ULONG ul;
  USHORT cAvail = PeekCCITTBitsAvail(pcb, 7, &ul);
  struct MODECODE {
    USHORT cBits;
    ULONG ulCode;
    USHORT usMode;
    LONG lOffset;
  };
  static const MODECODE amc[] = {
      {1, 0b1, MODE_VERTICAL, 0},         {3, 0b011, MODE_VERTICAL, 1},
      {3, 0b010, MODE_VERTICAL, -1},      {3, 0b001, MODE_HORIZONTAL, 0},
      {4, 0b0001, MODE_PASS, 0},          {6, 0b000011, MODE_VERTICAL, 2},
      {6, 0b000010, MODE_VERTICAL, -2},   {7, 0b0000011, MODE_VERTICAL, 3},
      {7, 0b0000010, MODE_VERTICAL, -3},
  };
  for (const MODECODE& mc : amc) {
    if (mc.cBits > cAvail) break;
    if (ul >> (7 - mc.cBits) == mc.ulCode) {
      ConsumeCCITTBits(pcb, mc.cBits);
      *plOffset = mc.lOffset;
      return mc.usMode;
    }
  }
  return MODE_BAD;
}

// One two-dimensional row (T.4 section 4.2.1.3.3).  a0 starts on an imaginary
// white pel left of the row, -1; b1 is the first change of the row above
// right of a0 to the colour opposite a0's, b2 the change after it.
USHORT decode_2d_row(FAXROWS* pfr) {
  const LONG cx = (LONG)pfr->cx;
  const PULONG aulRef = pfr->aulRef;
  LONG a0 = -1;
  BOOL fBlack = FALSE;
  ULONG iRef = 0;  // the first change of the row above right of a0
  pfr->cCode = 0;
  while (a0 < cx) {
    while ((LONG)aulRef[iRef] <= a0) ++iRef;
    // Changes to black have even indexes: from a white a0, b1 is one of them.
    ULONG iB1 = iRef + ((iRef & 1) != (ULONG)fBlack ? 1 : 0);
    LONG b1 = (LONG)aulRef[iB1];
    LONG b2 = (LONG)aulRef[iB1 + 1];
    LONG lOffset;
    switch (read_mode(&pfr->cb, &lOffset)) {
      case MODE_PASS:
        a0 = b2;
        break;
      case MODE_HORIZONTAL: {
        ULONG ulStart = a0 < 0 ? 0 : (ULONG)a0;
        ULONG cRun1, cRun2;
        if (!ReadCCITTRun(&pfr->cb, fBlack, (ULONG)cx - ulStart, &cRun1)) return TIFF_BAD_DATA;
        if (!ReadCCITTRun(&pfr->cb, !fBlack, (ULONG)cx - ulStart - cRun1, &cRun2)) return TIFF_BAD_DATA;
        add_change(pfr, ulStart + cRun1);
        add_change(pfr, ulStart + cRun1 + cRun2);
        a0 = (LONG)(ulStart + cRun1 + cRun2);
        // Two runs of no pels at the row's start leave a0 where it was.
        if (a0 == 0 && cRun1 + cRun2 == 0) a0 = -1;
        break;
      }
      case MODE_VERTICAL: {
        LONG a1 = b1 + lOffset;
        if (a1 <= a0 || a1 > cx) return TIFF_BAD_DATA;
        add_change(pfr, (ULONG)a1);
        a0 = a1;
        fBlack = !fBlack;
        break;
      }
      default:
        return TIFF_BAD_DATA;
    }
  }
  return TIFF_OK;
}

USHORT decode_1d_row(FAXROWS* pfr) {
  ULONG x = 0;
  BOOL fBlack = FALSE;
  pfr->cCode = 0;
  while (x < pfr->cx) {
    ULONG cRun;
    if (!ReadCCITTRun(&pfr->cb, fBlack, pfr->cx - x, &cRun)) return TIFF_BAD_DATA;
    x += cRun;
    add_change(pfr, x);
    fBlack = !fBlack;
  }
  return TIFF_OK;
}

// Skips fill zeros and one EOL if the row has one; TRUE when it had.
BOOL skip_eol(PCCITTBITS pcb) {
  for (;;) {
    ULONG ul;
    if (PeekCCITTBitsAvail(pcb, 12, &ul) < 12) return FALSE;
    if (ul == 1) {
      ConsumeCCITTBits(pcb, 12);
      return TRUE;
    }
    if (ul != 0) return FALSE;
    ConsumeCCITTBits(pcb, 1);  // a fill zero: no code has eleven zeros in a row
  }
}

USHORT decode_row(FAXROWS* pfr) {
  BOOL fTwoD = pfr->fGroup4;
  if (!pfr->fGroup4) {
    BOOL fEOL = skip_eol(&pfr->cb);
    if (pfr->fTwoD) {
      // Each row of a two-dimensional file carries its tag bit after the EOL.
      ULONG ulTag;
      if (!fEOL || !PeekCCITTBits(&pfr->cb, 1, &ulTag)) return TIFF_BAD_DATA;
      ConsumeCCITTBits(&pfr->cb, 1);
      fTwoD = ulTag == 0;
    }
  }
  USHORT usStatus = fTwoD ? decode_2d_row(pfr) : decode_1d_row(pfr);
  if (usStatus != TIFF_OK) return usStatus;
  // The coding row becomes the row above the next.
  PULONG aul = pfr->aulRef;
  pfr->aulRef = pfr->aulCode;
  pfr->aulCode = aul;
  pfr->cRef = pfr->cCode;
  for (int i = 0; i < 3; ++i) pfr->aulRef[pfr->cRef + i] = pfr->cx;
  return TIFF_OK;
}

void paint_row(const FAXROWS* pfr, PBYTE pbRow) {
  ULONG x = 0;
  BOOL fBlack = FALSE;
  for (ULONG i = 0; i < pfr->cRef; ++i) {
    SetCCITTRun(pbRow, x, pfr->aulRef[i] - x, fBlack);
    x = pfr->aulRef[i];
    fBlack = !fBlack;
  }
  SetCCITTRun(pbRow, x, pfr->cx - x, fBlack);
}

USHORT read_fax_row(PTIFFSTRIP, PBYTE pbRow, PVOID pv) {
  FAXROWS* pfr = static_cast<FAXROWS*>(pv);
  USHORT usStatus = decode_row(pfr);
  if (usStatus == TIFF_OK) paint_row(pfr, pbRow);
  return usStatus;
}

}  // namespace

USHORT DecodeFaxRows(PTIFFSTRIP pts, PFNTIFFROWS pfnRows, PVOID pvRows) {
  FAXROWS fr{};
  InitCCITTBits(&fr.cb, pts->pds);
  fr.cx = pts->cx;
  fr.fGroup4 = pts->usCompression == TIFF_COMPRESSION_CCITT_T6;
  fr.fTwoD = !fr.fGroup4 && (pts->ulT4Options & TIFF_T4_2D) != 0;
  // Changes ascend strictly below cx, so a row has at most cx of them.
  size_t cEntries = (size_t)fr.cx + 4;
  fr.aulRef = (PULONG)calloc(cEntries, sizeof(ULONG));
  fr.aulCode = (PULONG)calloc(cEntries, sizeof(ULONG));
  USHORT usStatus = TIFF_NOMEM_STRIP;
  if (fr.aulRef && fr.aulCode) {
    for (int i = 0; i < 3; ++i) fr.aulRef[i] = fr.cx;
    usStatus = pfnRows(pts, read_fax_row, &fr, pvRows);
  }
  free(fr.aulRef);
  free(fr.aulCode);
  return usStatus;
}

USHORT DecodeFaxStrip(PTIFFSTRIP pts, PLONG plRowPos) { return DecodeFaxRows(pts, BandedRows, plRowPos); }
