// Icon and pointer compositions of the BMP decoder.  An icon carries an
// exclusive-or and an and mask besides its picture; a slide has no screen
// beneath it to show through, so transparent pels take the lightest colour of
// the icon's table and inverting pels the darkest (white and black for icons
// of 24 and 32 bits a pel, whose alpha, where they have one, is composed on
// white instead).  Each composition polls
// for a stop once, before it starts.  The picture and its masks are read and
// set band by band (at most DECODER_MAX_BAND_BYTES of rows of the wider of
// picture and mask), so that a header that claims a huge icon costs no more
// memory than any other bitmap; the pels come out as if all rows were set at
// once.
#include <cstdlib>
#include <cstring>

#include "decoders/bmp/bmp_icons.h"

void find_dark_light(const RGB2* argb, ULONG cclr, ULONG* piDark, ULONG* piLight) {
  ULONG iDark = 0, iLight = 1;
  for (ULONG i = 0; i < cclr; ++i) {
    const RGB2& c = argb[i];
    const RGB2& d = argb[iDark];
    const RGB2& l = argb[iLight];
    if (c.bRed <= d.bRed && c.bGreen <= d.bGreen && c.bBlue <= d.bBlue)
      iDark = i;
    else if (c.bRed >= l.bRed && c.bGreen >= l.bGreen && c.bBlue >= l.bBlue)
      iLight = i;
  }
  *piDark = iDark;
  *piLight = iLight;
}

namespace {

// Reads cb bytes at the file offset; what the file does not hold reads as 0.
// Returns the bytes the file held.
ULONG read_at(PDECSTREAM pds, unsigned long long off, BYTE* pb, size_t cb) {
  ULONG cbRead = 0;
  if (off <= pds->cbFile && SeekStream(pds, (ULONG)off)) cbRead = ReadStreamAvail(pds, pb, (ULONG)cb);
  memset(pb + cbRead, 0, cb - cbRead);
  return cbRead;
}

BOOL mask_bit(const BYTE* pbRow, ULONG x) { return (pbRow[x / 8] >> (7 - x % 8)) & 1; }

BYTE get_pel(const BYTE* pbRow, ULONG x, USHORT cBitCount) {
  switch (cBitCount) {
    case 1:
      return (pbRow[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return (x & 1) ? (pbRow[x / 2] & 0x0F) : (pbRow[x / 2] >> 4);
    default:
      return pbRow[x];
  }
}

void set_pel(BYTE* pbRow, ULONG x, USHORT cBitCount, ULONG ulPel) {
  switch (cBitCount) {
    case 1: {
      BYTE bBit = (BYTE)(0x80 >> (x % 8));
      pbRow[x / 8] = (BYTE)(ulPel & 1 ? pbRow[x / 8] | bBit : pbRow[x / 8] & ~bBit);
      break;
    }
    case 4:
      pbRow[x / 2] = (BYTE)((x & 1) ? (pbRow[x / 2] & 0xF0) | (ulPel & 0x0F) : (pbRow[x / 2] & 0x0F) | (ulPel << 4));
      break;
    default:
      pbRow[x] = (BYTE)ulPel;
  }
}

BOOL composable(USHORT cBitCount) { return cBitCount == 1 || cBitCount == 4 || cBitCount == 8; }


enum icon_kind { ICON_MONO, ICON_COLOR, ICON_WIN, ICON_WIN_TRUE };

// Where the rows of one icon stand in the file.
struct icon_layout {
  icon_kind kind;
  unsigned long long offColor;  // the picture's first row (mono: the second half's)
  unsigned long long offXor;    // the exclusive-or mask's (mono: the first half's)
  unsigned long long offAnd;    // the and mask's
  bool fMasks;                  // colour icon: the file holds masks before the picture
  ULONG iDark, iLight;
  USHORT cFileBits;             // true-colour Windows icon: 24 or 32 bits a pel in the file
  bool fAlpha;                  // 32 bits with some alpha other than 0: composed by alpha
};

BYTE on_white(BYTE bValue, BYTE bAlpha) {
  return (BYTE)(((unsigned)bValue * bAlpha + 255u * (255u - bAlpha) + 127u) / 255u);
}

// One band of a true-colour Windows icon: the file's rows of 24 or 32 bits
// (blue, green, red, alpha) into the bitmap's 24-bit rows.  Pels with alpha
// are composed on white; without alpha, a pel under a set mask bit is
// transparent (white) or, where it is white itself, inverting (black).
void compose_true_band(const icon_layout& lay, ULONG cx, ULONG cRows, const BYTE* pbFile, BYTE* pbColor,
                       const BYTE* pbAnd, bool fMask) {
  size_t cbFileStride = QueryBitmapStride(cx, lay.cFileBits), cbStride = QueryBitmapStride(cx, 24);
  size_t cbMaskStride = QueryBitmapStride(cx, 1);
  ULONG cbPel = lay.cFileBits / 8;
  for (ULONG y = 0; y < cRows; ++y) {
    const BYTE* pbFrom = pbFile + y * cbFileStride;
    const BYTE* pbA = pbAnd + y * cbMaskStride;
    BYTE* pbTo = pbColor + y * cbStride;
    for (ULONG x = 0; x < cx; ++x, pbFrom += cbPel, pbTo += 3) {
      if (lay.fAlpha) {
        for (int i = 0; i < 3; ++i) pbTo[i] = on_white(pbFrom[i], pbFrom[3]);
      } else if (fMask && mask_bit(pbA, x)) {
        BYTE b = pbFrom[0] == 255 && pbFrom[1] == 255 && pbFrom[2] == 255 ? 0 : 255;
        pbTo[0] = pbTo[1] = pbTo[2] = b;
      } else {
        memcpy(pbTo, pbFrom, 3);
      }
    }
  }
}

// Applies the masks of one band of cRows rows to the picture's pels.
void compose_band(const icon_layout& lay, PBITMAPINFO2 pbmi, ULONG cRows, BYTE* pbColor, const BYTE* pbXor,
                  const BYTE* pbAnd) {
  ULONG cx = pbmi->cx;
  USHORT cBitCount = pbmi->cBitCount;
  size_t cbStride = QueryBitmapStride(cx, cBitCount), cbMaskStride = QueryBitmapStride(cx, 1);
  if (lay.kind == ICON_MONO) {
    for (size_t i = 0; i < cbStride * cRows; ++i) pbColor[i] ^= pbXor[i];
    return;
  }
  if (!composable(cBitCount)) return;
  // Windows icons: where the mask is set, a pel of the table's last entry
  // (15 in the usual 16-colour icon, white) inverts the screen and takes the
  // darkest colour; any other pel is transparent and takes the lightest.
  ULONG ulInvert = (1u << cBitCount) - 1;
  for (ULONG y = 0; y < cRows; ++y) {
    const BYTE* pbX = pbXor + y * cbMaskStride;
    const BYTE* pbA = pbAnd + y * cbMaskStride;
    BYTE* pbRow = pbColor + y * cbStride;
    for (ULONG x = 0; x < cx; ++x) {
      if (pbA[x / 8] == 0) {  // eight clear mask bits: nothing to do there
        x |= 7;
        continue;
      }
      if (!mask_bit(pbA, x)) continue;
      BOOL fDark = lay.kind == ICON_COLOR ? mask_bit(pbX, x) : get_pel(pbRow, x, cBitCount) == ulInvert;
      set_pel(pbRow, x, cBitCount, fDark ? lay.iDark : lay.iLight);
    }
  }
}

// The buffers of the masks beside the band writer's picture rows.
struct icon_bands {
  PDECSTREAM pds;
  const icon_layout* play;
  BYTE* pbXor;
  BYTE* pbAnd;
  BYTE* pbFile;  // true-colour icon: the file's rows of the band
};

// One band of the picture with its masks applied, bottom row first.
USHORT fill_icon_band(void* pv, PBANDWRITER pbw, PULONG pcRows) {
  const icon_bands* pib = static_cast<const icon_bands*>(pv);
  const icon_layout& lay = *pib->play;
  PDECSTREAM pds = pib->pds;
  PBITMAPINFO2 pbmi = pbw->pbmi;
  ULONG iRow = pbw->cRowsDone, cRows = *pcRows;
  size_t cbStride = pbw->cbStride, cbMaskStride = QueryBitmapStride(pbmi->cx, 1);
  BYTE* pbColor = QueryBandRow(pbw, 0);
  if (lay.kind == ICON_WIN_TRUE) {
    size_t cbFileStride = QueryBitmapStride(pbmi->cx, lay.cFileBits);
    ULONG cbHeld = read_at(pds, lay.offColor + (unsigned long long)iRow * cbFileStride, pib->pbFile,
                           cbFileStride * cRows);
    ULONG cbAnd = 0;
    if (!lay.fAlpha)
      cbAnd = read_at(pds, lay.offAnd + (unsigned long long)iRow * cbMaskStride, pib->pbAnd, cbMaskStride * cRows);
    compose_true_band(lay, pbmi->cx, cRows, pib->pbFile, pbColor, pib->pbAnd, cbAnd != 0);
    if (iRow > 0 && cbHeld + cbAnd == 0) *pcRows = 0;
    return BMP_OK;
  }
  ULONG cbHeld = read_at(pds, lay.offColor + (unsigned long long)iRow * cbStride, pbColor, cbStride * cRows);
  if (lay.kind == ICON_MONO) {
    cbHeld += read_at(pds, lay.offXor + (unsigned long long)iRow * cbStride, pib->pbXor, cbStride * cRows);
    compose_band(lay, pbmi, cRows, pbColor, pib->pbXor, pib->pbAnd);
  } else if (lay.kind == ICON_WIN || lay.fMasks) {
    if (lay.kind == ICON_COLOR)
      cbHeld += read_at(pds, lay.offXor + (unsigned long long)iRow * cbMaskStride, pib->pbXor, cbMaskStride * cRows);
    // Rows of the and mask that the file does not hold change nothing.
    ULONG cbAnd = read_at(pds, lay.offAnd + (unsigned long long)iRow * cbMaskStride, pib->pbAnd, cbMaskStride * cRows);
    if (cbAnd) compose_band(lay, pbmi, cRows, pbColor, pib->pbXor, pib->pbAnd);
    cbHeld += cbAnd;
  }
  // Bands the file holds nothing of are entry 0 throughout, as a new
  // bitmap is already; the first band is always set.
  if (iRow > 0 && cbHeld == 0) *pcRows = 0;
  return BMP_OK;
}

// The picture and its masks, band by band; the composition's one stop poll
// is its caller's.
USHORT compose_bands(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi, const icon_layout& lay) {
  static const BANDSTEPS steps = {BMP_STOPPED, BMP_SET_BITS_FAILED, BMP_NO_ROW_MEMORY, BANDS_BOTTOM_FIRST,
                                  BANDS_POLL_NONE};
  ULONG cy = pbmi->cy;
  size_t cbStride = QueryBitmapStride(pbmi->cx, pbmi->cBitCount), cbMaskStride = QueryBitmapStride(pbmi->cx, 1);
  if (cy == 0 || cbStride == 0 || cbMaskStride == 0) return BMP_OK;
  size_t cbFileStride = lay.cFileBits ? QueryBitmapStride(pbmi->cx, lay.cFileBits) : 0;
  size_t cbWider = cbStride > cbMaskStride ? cbStride : cbMaskStride;
  if (cbFileStride > cbWider) cbWider = cbFileStride;
  if (lay.cFileBits && cbFileStride == 0) return BMP_OK;
  ULONG cRowsBand = QueryBandRows((ULONG)cbWider, cy);
  BANDWRITER bw;
  USHORT usStatus = OpenBands(&bw, &steps, hab, hwndObject, hps, pbmi, (ULONG)cbStride, cy, cRowsBand, 0);
  icon_bands ib = {pds, &lay, (BYTE*)calloc(cbWider * cRowsBand, 1), (BYTE*)calloc(cbMaskStride * cRowsBand, 1),
                   lay.cFileBits ? (BYTE*)calloc(cbFileStride * cRowsBand, 1) : nullptr};
  if (usStatus == BMP_OK && (!ib.pbXor || !ib.pbAnd || (lay.cFileBits && !ib.pbFile))) usStatus = BMP_NO_ROW_MEMORY;
  if (usStatus == BMP_OK) usStatus = WriteBands(&bw, fill_icon_band, &ib);
  CloseBands(&bw);
  free(ib.pbXor);
  free(ib.pbAnd);
  free(ib.pbFile);
  return usStatus;
}

// TRUE when some pel of the cy rows of 32 bits from offColor has an alpha
// other than 0 (read a band at a time).
bool any_alpha(PDECSTREAM pds, unsigned long long offColor, ULONG cx, ULONG cy) {
  size_t cbStride = QueryBitmapStride(cx, 32);
  if (cbStride == 0 || cy == 0) return false;
  ULONG cRowsBand = QueryBandRows((ULONG)cbStride, cy);
  BYTE* pb = (BYTE*)malloc(cbStride * cRowsBand);
  if (!pb) return false;
  bool fAlpha = false;
  for (ULONG y = 0; y < cy && !fAlpha; y += cRowsBand) {
    ULONG cRows = cy - y < cRowsBand ? cy - y : cRowsBand;
    ULONG cbHeld = read_at(pds, offColor + (unsigned long long)y * cbStride, pb, cbStride * cRows);
    for (ULONG i = 3; i < cbHeld && !fAlpha; i += 4) fAlpha = pb[i] != 0;
    if (cbHeld < cbStride * cRows) break;
  }
  free(pb);
  return fAlpha;
}

}  // namespace

USHORT read_mono_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi) {
  if (StopRequested(hab, hwndObject)) return BMP_STOPPED;
  icon_layout lay{};
  lay.kind = ICON_MONO;
  lay.offXor = TellStream(pds);
  lay.offColor = lay.offXor + (unsigned long long)QueryBitmapStride(pbmi->cx, pbmi->cBitCount) * pbmi->cy;
  return compose_bands(hab, hwndObject, pds, hps, pbmi, lay);
}

USHORT read_color_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                            const RGB2* argb, ULONG cclr) {
  if (StopRequested(hab, hwndObject)) return BMP_STOPPED;
  icon_layout lay{};
  lay.kind = ICON_COLOR;
  lay.offColor = TellStream(pds);
  // The two mask halves stand just before the picture; a file that has no
  // room for them there keeps the picture as it is.
  unsigned long long cbMask = (unsigned long long)QueryBitmapStride(pbmi->cx, 1) * pbmi->cy;
  lay.fMasks = lay.offColor >= 2 * cbMask;
  lay.offXor = lay.fMasks ? lay.offColor - 2 * cbMask : 0;
  lay.offAnd = lay.offXor + cbMask;
  find_dark_light(argb, cclr, &lay.iDark, &lay.iLight);
  return compose_bands(hab, hwndObject, pds, hps, pbmi, lay);
}

USHORT read_win_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                          const RGB2* argb, ULONG cclr) {
  if (StopRequested(hab, hwndObject)) return BMP_STOPPED;
  icon_layout lay{};
  lay.kind = ICON_WIN;
  lay.offColor = TellStream(pds);
  lay.offAnd = lay.offColor + (unsigned long long)QueryBitmapStride(pbmi->cx, pbmi->cBitCount) * pbmi->cy;
  find_dark_light(argb, cclr, &lay.iDark, &lay.iLight);
  return compose_bands(hab, hwndObject, pds, hps, pbmi, lay);
}

USHORT read_win_true_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                               USHORT cFileBits) {
  if (StopRequested(hab, hwndObject)) return BMP_STOPPED;
  icon_layout lay{};
  lay.kind = ICON_WIN_TRUE;
  lay.cFileBits = cFileBits;
  lay.offColor = TellStream(pds);
  lay.offAnd = lay.offColor + (unsigned long long)QueryBitmapStride(pbmi->cx, cFileBits) * pbmi->cy;
  lay.fAlpha = cFileBits == 32 && any_alpha(pds, lay.offColor, pbmi->cx, pbmi->cy);
  return compose_bands(hab, hwndObject, pds, hps, pbmi, lay);
}
