// The slide label font: choosing it among the public fonts of a face,
// creating it in a presentation space, and the label area's height.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/options.h"

// Keeps one running best: a font replaces it only when both its average width and its height are
// greater and the height is within lMaxHeight. The result can depend on the order of the query:
// with a limit of 20, width 8 and height 16 followed by width 7 and height 18 keeps the first.
// When nothing qualifies, FALSE is returned and *pfattrs is left as it was.
BOOL FindLabelFont(HWND hwnd, PCSZ pszFacename, LONG lMaxHeight, USHORT fsSelection, PFATTRS pfattrs) {
  HPS hps = WinGetPS(hwnd);
  if (!hps) return FALSE;
  LONG cFonts = 0;
  // With a count of zero no metrics are copied, and the return value is the number of fonts left
  // over, which is the size the array needs.
  cFonts = GpiQueryFonts(hps, QF_PUBLIC, pszFacename, &cFonts, sizeof(FONTMETRICS), nullptr);
  BOOL fFound = FALSE;
  if (cFonts > 0) {
    std::vector<FONTMETRICS> afm((size_t)cFonts);
    LONG cReq = cFonts;
    GpiQueryFonts(hps, QF_PUBLIC, pszFacename, &cReq, sizeof(FONTMETRICS), afm.data());
    LONG lBestWidth = 0, lBestExt = 0;
    for (LONG i = 0; i < cReq && i < cFonts; ++i) {
      const FONTMETRICS& fm = afm[(size_t)i];
      if (fm.fsDefn & FM_DEFN_OUTLINE) continue;
      if (fm.lAveCharWidth <= lBestWidth) continue;
      if (fm.lMaxBaselineExt <= lBestExt || fm.lMaxBaselineExt > lMaxHeight) continue;
      lBestWidth = fm.lAveCharWidth;
      lBestExt = fm.lMaxBaselineExt;
      memset(pfattrs, 0, sizeof *pfattrs);
      pfattrs->usRecordLength = FATTRS_RECORD_SIZE;
      pfattrs->fsSelection = (USHORT)(fsSelection | fm.fsSelection);
      pfattrs->lMatch = fm.lMatch;
      memcpy(pfattrs->szFacename, fm.szFacename, FACESIZE);
      pfattrs->szFacename[FACESIZE - 1] = '\0';
      pfattrs->idRegistry = fm.idRegistry;
      pfattrs->usCodePage = fm.usCodePage;
      pfattrs->lMaxBaselineExt = fm.lMaxBaselineExt;
      pfattrs->lAveCharWidth = fm.lAveCharWidth;
      pfattrs->fsType = 0;
      pfattrs->fsFontUse = 0;
      fFound = TRUE;
    }
  }
  WinReleasePS(hps);
  return fFound;
}

BOOL CreateLabelFont(HPS hps, LONG lcid, PLONG plLineHeight, PFATTRS pfattrs) {
  if (GpiCreateLogFont(hps, nullptr, lcid, pfattrs) == GPI_ERROR_FONT) return FALSE;
  GpiSetCharSet(hps, lcid);
  LONG lHeight = pfattrs->lMaxBaselineExt;
  if (pfattrs->fsFontUse & FATTR_FONTUSE_OUTLINE) {
    // Eight tenths of the height in whole numbers: 16 gives (128 + 2) / 10 = 13 and 20 gives 162 /
    // 10 = 16. The result serves as both the character box and the line height.
    LONG lSize = (pfattrs->lMaxBaselineExt * 8 + 2) / 10;
    SIZEF sizfx = {MAKEFIXED(lSize, 0), MAKEFIXED(lSize, 0)};
    GpiSetCharBox(hps, &sizfx);
    lHeight = lSize;
  }
  *plLineHeight = lHeight;
  return TRUE;
}

void ComputeLabelHeight(PUSHORT pcyLabel, LONG lLineHeight, USHORT usLabelBits) {
  // One line for each bit set in the low byte: bits 0x0103 with a line height of 16 make 2 lines
  // and a height of 32.
  int cLines = __builtin_popcount(usLabelBits & 0xFFu);
  *pcyLabel = (USHORT)(cLines * lLineHeight);
}

namespace {

// Writes the low byte first whatever the machine's own order, and moves the caller's pointer on,
// so successive calls fill a record without gaps.
void put16(BYTE*& pb, USHORT us) {
  pb[0] = (BYTE)us;
  pb[1] = (BYTE)(us >> 8);
  pb += 2;
}
void put32(BYTE*& pb, ULONG ul) {
  for (int i = 0; i < 4; ++i) pb[i] = (BYTE)(ul >> (8 * i));
  pb += 4;
}
USHORT get16(const BYTE*& pb) {
  USHORT us = (USHORT)(pb[0] | pb[1] << 8);
  pb += 2;
  return us;
}
ULONG get32(const BYTE*& pb) {
  ULONG ul = (ULONG)pb[0] | (ULONG)pb[1] << 8 | (ULONG)pb[2] << 16 | (ULONG)pb[3] << 24;
  pb += 4;
  return ul;
}

}  // namespace

// The order of the calls is the record's layout, 24 bytes of numbers plus FACESIZE, without
// structure padding; UnpackFattrs must read in the same order.
void PackFattrs(const FATTRS* pf, BYTE ab[FATTRS_RECORD_SIZE]) {
  BYTE* pb = ab;
  put16(pb, pf->usRecordLength);
  put16(pb, pf->fsSelection);
  put32(pb, (ULONG)pf->lMatch);
  memcpy(pb, pf->szFacename, FACESIZE);
  pb += FACESIZE;
  put16(pb, pf->idRegistry);
  put16(pb, pf->usCodePage);
  put32(pb, (ULONG)pf->lMaxBaselineExt);
  put32(pb, (ULONG)pf->lAveCharWidth);
  put16(pb, pf->fsType);
  put16(pb, pf->fsFontUse);
}

void UnpackFattrs(const BYTE ab[FATTRS_RECORD_SIZE], FATTRS* pf) {
  const BYTE* pb = ab;
  pf->usRecordLength = get16(pb);
  pf->fsSelection = get16(pb);
  pf->lMatch = (LONG)get32(pb);
  memcpy(pf->szFacename, pb, FACESIZE);
  // A stored name that fills the whole field loses its last character here, so that the string
  // ends.
  pf->szFacename[FACESIZE - 1] = '\0';
  pb += FACESIZE;
  pf->idRegistry = get16(pb);
  pf->usCodePage = get16(pb);
  pf->lMaxBaselineExt = (LONG)get32(pb);
  pf->lAveCharWidth = (LONG)get32(pb);
  pf->fsType = get16(pb);
  pf->fsFontUse = get16(pb);
}

// Nine 32-bit values, 36 bytes in all, with cy before cx and y before x; UnpackSwp depends on the
// same order.
void PackSwp(const SWP* pswp, BYTE ab[SWP_RECORD_SIZE]) {
  BYTE* pb = ab;
  put32(pb, pswp->fl);
  put32(pb, (ULONG)pswp->cy);
  put32(pb, (ULONG)pswp->cx);
  put32(pb, (ULONG)pswp->y);
  put32(pb, (ULONG)pswp->x);
  put32(pb, pswp->hwndInsertBehind);
  put32(pb, pswp->hwnd);
  put32(pb, pswp->ulReserved1);
  put32(pb, pswp->ulReserved2);
}

void UnpackSwp(const BYTE ab[SWP_RECORD_SIZE], SWP* pswp) {
  const BYTE* pb = ab;
  pswp->fl = get32(pb);
  pswp->cy = (LONG)get32(pb);
  pswp->cx = (LONG)get32(pb);
  pswp->y = (LONG)get32(pb);
  pswp->x = (LONG)get32(pb);
  pswp->hwndInsertBehind = get32(pb);
  pswp->hwnd = get32(pb);
  pswp->ulReserved1 = get32(pb);
  pswp->ulReserved2 = get32(pb);
}
