// The negative of a two-colour image: each scan line is read with its colour
// table and written back with the two entries exchanged, so that every pel
// takes the other colour.  Applied twice it restores the image.
#include <cstdlib>
#include <cstring>

#include "core/debuglog.h"
#include "browser/browser.h"

BOOL InvertBilevelImage(HWND hwndError, HPS hps, HBITMAP hbm) {
  BITMAPINFOHEADER2 bmih;
  memset(&bmih, 0, sizeof bmih);
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  if (!GpiQueryBitmapInfoHeader(hbm, &bmih)) {
    LogPMError(hwndError, "InvertBilevelImage: GpiQueryBitmapInfoHeader", TRUE);
    return FALSE;
  }
  if (bmih.cBitCount != 1) return FALSE;  // only bitmaps of one bit per pel

  size_t cbInfo = sizeof(BITMAPINFO2) + sizeof(RGB2);  // room for two entries
  auto* pbmi = static_cast<PBITMAPINFO2>(calloc(1, cbInfo));
  ULONG cbLine = ((bmih.cBitCount * bmih.cx + 31) / 32) * bmih.cPlanes * 4;
  auto* pbLine = static_cast<PBYTE>(calloc(1, cbLine ? cbLine : 1));
  BOOL fOk = pbmi && pbLine;
  for (ULONG y = 0; fOk && y < bmih.cy; ++y) {
    memcpy(pbmi, &bmih, sizeof bmih);
    pbmi->cy = 1;
    if (GpiQueryBitmapBits(hps, (LONG)y, 1, pbLine, pbmi) != 1) {
      LogPMError(hwndError, "InvertBilevelImage: GpiQueryBitmapBits - color table", TRUE);
      fOk = FALSE;
      break;
    }
    RGB2 rgb = pbmi->argbColor[0];
    pbmi->argbColor[0] = pbmi->argbColor[1];
    pbmi->argbColor[1] = rgb;
    if (GpiSetBitmapBits(hps, (LONG)y, 1, pbLine, pbmi) != 1) {
      LogPMError(hwndError, "InvertBilevelImage: GpiSetBitmapBits - color table", TRUE);
      fOk = FALSE;
    }
  }
  free(pbLine);
  free(pbmi);
  return fOk;
}
