// The program's memory bitmaps: making and releasing one with its device
// context and presentation space, and copies of palettes.
#include "core/bitmaps.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/debuglog.h"

// A handle that is already set is kept, so the same three variables can be passed again. When a
// step fails, what the earlier steps opened stays in them and is released with DestroyBitmap.
BOOL CreateBitmap(HAB hab, PHDC phdc, PHPS phps, PHBITMAP phbm, ULONG cx, ULONG cy, PUSHORT pcBitCount,
                  HWND hwndError) {
  if (*phdc == NULLHANDLE) {
    *phdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    if (*phdc == NULLHANDLE) {
      LogPMError(hwndError, "CreateBitmap: DevOpenDC hdc", TRUE);
      return FALSE;
    }
  }
  if (*phps == NULLHANDLE) {
    SIZEL sizel = {32768, 32768};
    *phps = GpiCreatePS(hab, *phdc, &sizel, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    if (*phps == NULLHANDLE) {
      LogPMError(hwndError, "CreateBitmap: GpiCreatePS hps", TRUE);
      return FALSE;
    }
  }
  // An existing bitmap is kept whatever its size: cx, cy and *pcBitCount are not compared with it,
  // so another size needs the old bitmap released first.
  if (*phbm != NULLHANDLE) return TRUE;
  if (*pcBitCount == 0) {
    LONG lBits = 0;
    DevQueryCaps(*phdc, CAPS_COLOR_BITCOUNT, 1, &lBits);
    *pcBitCount = USHORT(lBits);
  }
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  bmih.cx = cx;
  bmih.cy = cy;
  bmih.cPlanes = 1;
  bmih.cBitCount = *pcBitCount;
  *phbm = GpiCreateBitmap(*phps, &bmih, 0, nullptr, nullptr);
  if (*phbm == NULLHANDLE) {
    LogPMError(hwndError, "CreateBitmap: GpiCreateBitmap hbm", TRUE);
  } else if (GpiSetBitmap(*phps, *phbm) == HBM_ERROR) {
    LogPMError(hwndError, "CreateBitmap: GpiSetBitmap hps - hbm", TRUE);
  }
  // Callers test the bitmap handle; a failure above is reported, not returned.
  return TRUE;
}

// The colours come from a scratch bitmap made at the device's own depth: reading one of its lines
// also fills in its colour table, from which the palette is built.
BOOL CreateDupSystemPalette(HAB hab, HWND hwndError, PHPAL phpal) {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  USHORT cBitCount = 0;
  // CreateBitmap returns TRUE even when no bitmap could be made, hence the second test.
  if (!CreateBitmap(hab, &hdc, &hps, &hbm, 16, 16, &cBitCount, hwndError) || hbm == NULLHANDLE) {
    DestroyBitmap(&hdc, &hps, &hbm);
    return FALSE;
  }
  if (cBitCount > 8) {
    *phpal = NULLHANDLE;
    DestroyBitmap(&hdc, &hps, &hbm);
    return TRUE;
  }
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  if (!GpiQueryBitmapInfoHeader(hbm, &bmih)) {
    LogPMError(hwndError, "CreateDupSystemPalette: GpiQueryBitmapInfoHeader", TRUE);
    DestroyBitmap(&hdc, &hps, &hbm);
    return FALSE;
  }
  // With 4 bits there are 16 entries; BITMAPINFO2 already holds the first, so 15 more are added.
  ULONG cEntries = 1u << bmih.cBitCount;
  size_t cbInfo = sizeof(BITMAPINFO2) + (cEntries - 1) * sizeof(RGB2);
  auto* pbmi = static_cast<PBITMAPINFO2>(std::calloc(1, cbInfo));
  // Scan lines are padded to 32 bits: 16 pels of 4 bits are 64 bits, (64 + 31) / 32 = 2 words, 8
  // bytes.
  auto* pbRow = static_cast<PBYTE>(std::calloc(1, (bmih.cx * bmih.cBitCount + 31) / 32 * 4));
  if (!pbmi || !pbRow) {
    std::free(pbmi);
    std::free(pbRow);
    DestroyBitmap(&hdc, &hps, &hbm);
    return FALSE;
  }
  pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
  pbmi->cx = bmih.cx;
  pbmi->cy = bmih.cy;
  pbmi->cPlanes = bmih.cPlanes;
  pbmi->cBitCount = bmih.cBitCount;
  BOOL fOk = TRUE;
  if (GpiQueryBitmapBits(hps, 0, 1, pbRow, pbmi) != 1) {
    LogPMError(hwndError, "CreateDupSystemPalette: GpiQueryBitmapBits", TRUE);
    fOk = FALSE;
  } else {
    std::vector<ULONG> aul(cEntries);
    for (ULONG i = 0; i < cEntries; ++i) {
      const RGB2& c = pbmi->argbColor[i];
      // Palette entries are packed as 0x00RRGGBB: red 255, green 128, blue 0 becomes 0x00FF8000.
      aul[i] = (ULONG(c.bRed) << 16) | (ULONG(c.bGreen) << 8) | c.bBlue;
    }
    *phpal = GpiCreatePalette(hab, LCOL_PURECOLOR, LCOLF_CONSECRGB, cEntries, aul.data());
    if (*phpal == NULLHANDLE) {
      LogPMError(hwndError, "CreateDupSystemPalette: GpiCreatePalette", TRUE);
      fOk = FALSE;
    }
  }
  std::free(pbmi);
  std::free(pbRow);
  DestroyBitmap(&hdc, &hps, &hbm);
  return fOk;
}

// The result is TRUE on every path, so a caller learns from *phpalNew whether it got a palette.
BOOL CreateDupPalette(HAB hab, PHPAL phpalNew, HPS hps, HPAL hpal) {
  // Without an array the call only tells the number of entries, which sizes the array for the
  // second call.
  LONG lCount = GpiQueryPaletteInfo(hpal, hps, 0, 0, 0, nullptr);
  if (lCount <= 0) {
    *phpalNew = NULLHANDLE;
    return TRUE;
  }
  auto* aul = static_cast<PULONG>(std::calloc(size_t(lCount), sizeof(ULONG)));
  if (!aul) {
    *phpalNew = NULLHANDLE;
    return TRUE;
  }
  GpiQueryPaletteInfo(hpal, hps, 0, 0, ULONG(lCount), aul);
  *phpalNew = GpiCreatePalette(hab, LCOL_PURECOLOR, LCOLF_CONSECRGB, ULONG(lCount), aul);
  std::free(aul);
  return TRUE;
}

// Releasing runs against the order of creation, because a bitmap still set in a presentation space
// cannot be deleted. Since zero handles are skipped, this also clears up after a CreateBitmap that
// stopped halfway, and a second call does nothing.
BOOL DestroyBitmap(PHDC phdc, PHPS phps, PHBITMAP phbm) {
  if (*phbm != NULLHANDLE) {
    if (*phps != NULLHANDLE) GpiSetBitmap(*phps, NULLHANDLE);
    GpiDeleteBitmap(*phbm);
    *phbm = NULLHANDLE;
  }
  if (*phps != NULLHANDLE) {
    GpiAssociate(*phps, NULLHANDLE);
    GpiDestroyPS(*phps);
    *phps = NULLHANDLE;
  }
  if (*phdc != NULLHANDLE) {
    DevCloseDC(*phdc);
    *phdc = NULLHANDLE;
  }
  return TRUE;
}

BITMAPINFOHEADER2 QueryCopyHeader(HBITMAP hbm) {
  BITMAPINFOHEADER2 bmih;
  memset(&bmih, 0, sizeof bmih);
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  GpiQueryBitmapInfoHeader(hbm, &bmih);
  // A second, cleared header keeps the source's other fields, such as compression and colour
  // count, out of the copy.
  BITMAPINFOHEADER2 bmihNew;
  memset(&bmihNew, 0, sizeof bmihNew);
  bmihNew.cbFix = BITMAPINFOHEADER2_SIZE;
  bmihNew.cx = bmih.cx;
  bmihNew.cy = bmih.cy;
  bmihNew.cPlanes = bmih.cPlanes;
  bmihNew.cBitCount = bmih.cBitCount;
  return bmihNew;
}

VOID TakeColourTable(HPS hpsFrom, HPS hpsTo, const BITMAPINFOHEADER2& bmih) {
  if (bmih.cBitCount != 4 && bmih.cBitCount != 8) return;
  // Room for 256 entries serves both depths; 4 bits use only the first 16.
  auto* pbmi = static_cast<PBITMAPINFO2>(calloc(1, sizeof(BITMAPINFO2) + 255 * sizeof(RGB2)));
  // Ten pels of 4 bits are 40 bits, (40 + 31) / 32 = 2 words, so 8 bytes for each plane.
  ULONG cbLine = ((bmih.cBitCount * bmih.cx + 31) / 32) * 4 * bmih.cPlanes;
  auto* pbLine = static_cast<PBYTE>(calloc(1, cbLine ? cbLine : 1));
  if (pbmi && pbLine) {
    memcpy(pbmi, &bmih, sizeof bmih);
    pbmi->cy = 1;
    // The table travels with the line's pels, which the copy that follows overwrites. If the line
    // cannot be read, nothing is written and the target keeps its own colours.
    if (GpiQueryBitmapBits(hpsFrom, 0, 1, pbLine, pbmi) == 1) GpiSetBitmapBits(hpsTo, 0, 1, pbLine, pbmi);
  }
  free(pbLine);
  free(pbmi);
}

BOOL QueryBilevelImageColours(HPS hps, HBITMAP hbm, PIMAGEBUNDLE pib) {
  BITMAPINFOHEADER2 bmp{};
  bmp.cbFix = BITMAPINFOHEADER2_SIZE;
  if (!GpiQueryBitmapInfoHeader(hbm, &bmp) || bmp.cBitCount != 1 || bmp.cPlanes != 1) return FALSE;
  // BITMAPINFO2 has one colour entry; the extra RGB2 makes room for the second that a one-bit
  // table has.
  BYTE abInfo[sizeof(BITMAPINFO2) + sizeof(RGB2)] = {};
  PBITMAPINFO2 pbmi = reinterpret_cast<PBITMAPINFO2>(abInfo);
  memcpy(pbmi, &bmp, sizeof bmp);
  pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
  std::vector<BYTE> row(((bmp.cx + 31) / 32) * 4);
  // The weights add up to 1000 and the sum is not divided, as it is only compared: pure red gives
  // 76245, pure blue 29070, so blue counts as the darker.
  auto grey = [](const RGB2& c) { return 299UL * c.bRed + 587UL * c.bGreen + 114UL * c.bBlue; };
  // A table that cannot be read counts as black and white.
  BOOL fDarkOnes = GpiQueryBitmapBits(hps, 0, 1, row.data(), pbmi) == 1 &&
                   grey(pbmi->argbColor[1]) < grey(pbmi->argbColor[0]);
  memset(pib, 0, sizeof *pib);
  // lColor is drawn for the 1 bits and lBackColor for the 0 bits. With a table of white, then
  // black, entry 1 is the darker (0 against 255000), so 1 bits become black.
  pib->lColor = fDarkOnes ? CLR_BLACK : CLR_WHITE;
  pib->lBackColor = fDarkOnes ? CLR_WHITE : CLR_BLACK;
  return TRUE;
}

BOOL SetBilevelImageColours(HPS hpsTarget, HPS hpsSource, HBITMAP hbmSource) {
  IMAGEBUNDLE ib;
  if (!QueryBilevelImageColours(hpsSource, hbmSource, &ib)) return FALSE;
  // The mask limits the change to the two colours; the other image attributes of the target stay
  // as they are.
  GpiSetAttrs(hpsTarget, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib);
  return TRUE;
}
