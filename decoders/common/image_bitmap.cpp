/*
 * Creates a bitmap through piis->hps, which must therefore exist beforehand, and selects it there;
 * bmih{} leaves the header fields not assigned at 0.
 */
#include "decoders/common/image_bitmap.h"

USHORT CreateImageBitmap(PIMAGEINFO piis, ULONG cx, ULONG cy, USHORT cBitCount) {
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  bmih.cx = cx;
  bmih.cy = cy;
  bmih.cPlanes = 1;
  bmih.cBitCount = cBitCount;
  piis->hbm = GpiCreateBitmap(piis->hps, &bmih, 0, nullptr, nullptr);
  if (!piis->hbm) return IMAGE_BITMAP_NOT_MADE;
  if (GpiSetBitmap(piis->hps, piis->hbm) == HBM_ERROR) return IMAGE_BITMAP_NOT_SET;
  return IMAGE_BITMAP_OK;
}
