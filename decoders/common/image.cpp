/*
 * Builds the device context, presentation space, palette and bitmap that an image is decoded into,
 * and takes them down again. CreateImage returns at the first failure and undoes nothing;
 * ReleaseImage later frees whatever handles the record holds. CreateImage does not clear hps and
 * hbm on entry, so a record must come in with both at 0, or an early failure would leave old
 * handles to be released.
 */
#include "decoders/common/image.h"

#include <cstdlib>

#include "decoders/report.h"

namespace {

USHORT make_palette(HAB hab, HWND hwndObject, PIMAGEINFO piis, const RGB2* argb, ULONG cColors,
                    const IMAGESTEPS* psteps) {
  piis->hpal = NULLHANDLE;
  if (!piis->fPaletteMgr) return 0;
  // hpal stays 0 here, so ReleaseImage has no palette to take out.
  if (cColors <= 2) {
    if (psteps->fSelectNullPalette) GpiSelectPalette(piis->hps, NULLHANDLE);
    return 0;
  }
  // Both colour paths in CreateImage cap the count at 256, so the entries fit. Red 0x12, green
  // 0x34 and blue 0x56 pack to 0x123456.
  ULONG aul[256];
  for (ULONG i = 0; i < cColors; ++i)
    aul[i] = ((ULONG)argb[i].bRed << 16) | ((ULONG)argb[i].bGreen << 8) | argb[i].bBlue;
  ULONG fl = LCOL_PURECOLOR | (cColors == 256 ? LCOL_OVERRIDE_DEFAULT_COLORS : 0);
  piis->hpal = GpiCreatePalette(hab, fl, LCOLF_CONSECRGB, cColors, aul);
  if (!piis->hpal) {
    if (psteps->pszPaletteReport) ReportDecoderError(hwndObject, psteps->pszPaletteReport, TRUE);
    return psteps->usNoPalette;
  }
  GpiSelectPalette(piis->hps, piis->hpal);
  return 0;
}

}  // namespace

USHORT CreateImage(HAB hab, HWND hwndObject, PIMAGEINFO piis, const IMAGESHAPE* pshape,
                   const IMAGESTEPS* psteps, PBITMAPINFO2* ppbmi) {
  *ppbmi = nullptr;
  piis->hpal = NULLHANDLE;
  piis->hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  if (!piis->hdc) return psteps->usNoDC;
  SIZEL sizl = {(LONG)pshape->cx, (LONG)pshape->cy};
  piis->hps = GpiCreatePS(hab, piis->hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  if (!piis->hps) return psteps->usNoPS;

  ULONG cEntries = pshape->cBitCount <= 8 ? 1u << pshape->cBitCount : 0;
  // BITMAPINFO2 already holds one colour, so 4 bits per pel add 15 entries to make 16.
  auto* pbmi = static_cast<PBITMAPINFO2>(
      std::calloc(1, sizeof(BITMAPINFO2) + (cEntries ? cEntries - 1 : 0) * sizeof(RGB2)));
  if (!pbmi) return psteps->usNoInfoMemory;
  *ppbmi = pbmi;
  pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
  pbmi->cx = pshape->cx;
  pbmi->cy = pshape->cy;
  pbmi->cPlanes = 1;
  pbmi->cBitCount = pshape->cBitCount;
  // The palette has the image's colours, also those of a table that the
  // bitmap's own (smaller or absent) table cannot hold.
  const RGB2* prgbPalette = pbmi->argbColor;
  ULONG cColors = 0;
  if (pshape->pfnFillColors) {
    USHORT usStatus = pshape->pfnFillColors(pshape->pvFill, pbmi->argbColor, &cColors);
    // *ppbmi is already set, so the caller has to free it after this failure and the later ones
    // too.
    if (usStatus) return usStatus;
    if (cColors > cEntries) cColors = cEntries;
  } else {
    cColors = pshape->cColors < 256 ? pshape->cColors : 256;
    // At 24 bits cEntries is 0: nothing is copied here, yet the colours still reach the palette
    // through prgbPalette.
    for (ULONG i = 0; i < cColors && i < cEntries; ++i) pbmi->argbColor[i] = pshape->prgbColors[i];
    prgbPalette = pshape->prgbColors;
  }

  USHORT usStatus = make_palette(hab, hwndObject, piis, prgbPalette, cColors, psteps);
  if (usStatus) return usStatus;

  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  bmih.cx = pshape->cx;
  bmih.cy = pshape->cy;
  bmih.cPlanes = 1;
  bmih.cBitCount = pshape->cBitCount;
  piis->hbm = GpiCreateBitmap(piis->hps, &bmih, 0, nullptr, nullptr);
  if (!piis->hbm) return psteps->usNoBitmap;
  if (GpiSetBitmap(piis->hps, piis->hbm) == HBM_ERROR) return psteps->usNotSet;
  return 0;
}

void ReleaseImage(PIMAGEINFO piis) {
  if (piis->hpal) {
    if (piis->hps) GpiSelectPalette(piis->hps, NULLHANDLE);
    GpiDeletePalette(piis->hpal);
    piis->hpal = NULLHANDLE;
  }
  if (piis->hbm) {
    if (piis->hps) GpiSetBitmap(piis->hps, NULLHANDLE);
    GpiDeleteBitmap(piis->hbm);
    piis->hbm = NULLHANDLE;
  }
  if (piis->hps) {
    // The presentation space lets go of the device context before it is destroyed, and the context
    // is closed last.
    GpiAssociate(piis->hps, NULLHANDLE);
    GpiDestroyPS(piis->hps);
    piis->hps = NULLHANDLE;
  }
  if (piis->hdc) {
    DevCloseDC(piis->hdc);
    piis->hdc = NULLHANDLE;
  }
}
