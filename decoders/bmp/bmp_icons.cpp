// Icon and pointer compositions of the BMP decoder.  An icon carries an
// exclusive-or and an and mask besides its picture; a slide has no screen
// beneath it to show through, so transparent pels take the lightest colour of
// the icon's table and inverting pels the darkest.  Each composition works on
// the whole image at once (icons are small) and polls for a stop once, before
// it starts.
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

// Reads cb bytes; what the file does not hold reads as 0.
void read_or_zero(PDECSTREAM pds, BYTE* pb, size_t cb) {
  ULONG cbRead = cb > 0xFFFFFFFFu ? 0 : ReadStreamAvail(pds, pb, (ULONG)cb);
  memset(pb + cbRead, 0, cb - cbRead);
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

USHORT set_all_rows(HPS hps, PBITMAPINFO2 pbmi, BYTE* pb) {
  LONG cy = (LONG)pbmi->cy;
  return GpiSetBitmapBits(hps, 0, cy, pb, pbmi) == cy ? BMP_OK : BMP_SET_BITS_FAILED;
}

}  // namespace

USHORT read_mono_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi) {
  if (StopRequested(hab, hwndObject)) return BMP_STOPPED;
  size_t cbHalf = (size_t)QueryBitmapStride(pbmi->cx, pbmi->cBitCount) * pbmi->cy;
  if (cbHalf == 0) return BMP_OK;
  BYTE* pbFirst = (BYTE*)malloc(cbHalf);
  BYTE* pbSecond = (BYTE*)malloc(cbHalf);
  USHORT usStatus = BMP_NO_ROW_MEMORY;
  if (pbFirst && pbSecond) {
    read_or_zero(pds, pbFirst, cbHalf);
    read_or_zero(pds, pbSecond, cbHalf);
    for (size_t i = 0; i < cbHalf; ++i) pbSecond[i] ^= pbFirst[i];
    usStatus = set_all_rows(hps, pbmi, pbSecond);
  }
  free(pbFirst);
  free(pbSecond);
  return usStatus;
}

USHORT read_color_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                            const RGB2* argb, ULONG cclr) {
  if (StopRequested(hab, hwndObject)) return BMP_STOPPED;
  ULONG cx = pbmi->cx, cy = pbmi->cy;
  USHORT cBitCount = pbmi->cBitCount;
  size_t cbMaskStride = QueryBitmapStride(cx, 1), cbStride = QueryBitmapStride(cx, cBitCount);
  size_t cbMask = cbMaskStride * cy, cbColor = cbStride * cy;
  if (cbMask == 0 || cbColor == 0) return BMP_OK;
  BYTE* pbXor = (BYTE*)malloc(cbMask);
  BYTE* pbAnd = (BYTE*)malloc(cbMask);
  BYTE* pbColor = (BYTE*)malloc(cbColor);
  USHORT usStatus = BMP_NO_ROW_MEMORY;
  if (pbXor && pbAnd && pbColor) {
    ULONG offColor = TellStream(pds);
    if (offColor >= 2 * cbMask && SeekStream(pds, (ULONG)(offColor - 2 * cbMask))) {
      read_or_zero(pds, pbXor, cbMask);
      read_or_zero(pds, pbAnd, cbMask);
    } else {
      // The file holds no masks before its colour rows: the picture stays.
      memset(pbXor, 0, cbMask);
      memset(pbAnd, 0, cbMask);
    }
    SeekStream(pds, offColor);
    read_or_zero(pds, pbColor, cbColor);
    if (composable(cBitCount)) {
      ULONG iDark, iLight;
      find_dark_light(argb, cclr, &iDark, &iLight);
      for (ULONG y = 0; y < cy; ++y) {
        const BYTE* pbX = pbXor + y * cbMaskStride;
        const BYTE* pbA = pbAnd + y * cbMaskStride;
        BYTE* pbRow = pbColor + y * cbStride;
        for (ULONG x = 0; x < cx; ++x)
          if (mask_bit(pbA, x)) set_pel(pbRow, x, cBitCount, mask_bit(pbX, x) ? iDark : iLight);
      }
    }
    usStatus = set_all_rows(hps, pbmi, pbColor);
  }
  free(pbXor);
  free(pbAnd);
  free(pbColor);
  return usStatus;
}

USHORT read_win_icon_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                            const RGB2* argb, ULONG cclr) {
  if (StopRequested(hab, hwndObject)) return BMP_STOPPED;
  ULONG cx = pbmi->cx, cy = pbmi->cy;
  USHORT cBitCount = pbmi->cBitCount;
  size_t cbMaskStride = QueryBitmapStride(cx, 1), cbStride = QueryBitmapStride(cx, cBitCount);
  size_t cbMask = cbMaskStride * cy, cbColor = cbStride * cy;
  if (cbMask == 0 || cbColor == 0) return BMP_OK;
  BYTE* pbColor = (BYTE*)malloc(cbColor);
  BYTE* pbAnd = (BYTE*)malloc(cbMask);
  USHORT usStatus = BMP_NO_ROW_MEMORY;
  if (pbColor && pbAnd) {
    read_or_zero(pds, pbColor, cbColor);
    read_or_zero(pds, pbAnd, cbMask);
    if (composable(cBitCount)) {
      // Where the mask is set, a pel of the table's last entry (15 in the
      // usual 16-colour icon, white) inverts the screen and takes the darkest
      // colour; any other pel is transparent and takes the lightest.
      ULONG iDark, iLight;
      find_dark_light(argb, cclr, &iDark, &iLight);
      ULONG ulInvert = (1u << cBitCount) - 1;
      for (ULONG y = 0; y < cy; ++y) {
        const BYTE* pbA = pbAnd + y * cbMaskStride;
        BYTE* pbRow = pbColor + y * cbStride;
        for (ULONG x = 0; x < cx; ++x)
          if (mask_bit(pbA, x))
            set_pel(pbRow, x, cBitCount, get_pel(pbRow, x, cBitCount) == ulInvert ? iDark : iLight);
      }
    }
    usStatus = set_all_rows(hps, pbmi, pbColor);
  }
  free(pbColor);
  free(pbAnd);
  return usStatus;
}
