// The pieces of the decoder contract that the rest of the program shares: the
// stop poll, the making and releasing of a memory bitmap with its device
// context and presentation space, copies of palettes, and the request's file
// name list.
#include <cstdlib>
#include <vector>

#include "decoders/decoder.h"

BOOL StopRequested(HAB hab, HWND hwndObject) {
  QMSG qmsg;
  return WinPeekMsg(hab, &qmsg, hwndObject, WM_USER, 0, PM_NOREMOVE) ? TRUE : FALSE;
}

BOOL CreateDupPalette(HAB hab, PHPAL phpalNew, HPS hps, HPAL hpal) {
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

BOOL AllocFileList(char*** pppszFiles) {
  *pppszFiles = static_cast<char**>(std::calloc(FILELIST_SLOTS, sizeof(char*)));
  return *pppszFiles != nullptr;
}

BOOL FreeFileList(char*** pppszFiles) {
  char** ppsz = *pppszFiles;
  if (ppsz) {
    for (ULONG i = 0; i < FILELIST_SLOTS; ++i) {
      std::free(ppsz[i]);
      ppsz[i] = nullptr;
    }
    std::free(ppsz);
  }
  *pppszFiles = nullptr;
  return TRUE;
}
