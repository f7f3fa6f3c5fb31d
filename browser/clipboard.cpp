// Copy to clipboard: a fresh bitmap with the browser image's header, filled
// through a presentation space of its own, and (when asked) a copy of the
// palette are handed to the clipboard, which owns them from then on.  The
// clipboard is opened only once the copy has succeeded, so a failure leaves
// it as it was.  The browser's bitmap, presentation space and palette are
// only read.
#include <cstring>

#include "core/bitmaps.h"
#include "core/debuglog.h"
#include "browser/browser_internal.h"

namespace {

// Makes hbmClipbrd, set into hpsClipbrd, with the source's pels; FALSE with
// the report made and nothing left behind.
BOOL copy_bits(HWND hwndError, HBITMAP hbmSource, HPS hpsSource, HPS hpsClipbrd, HBITMAP* phbm) {
  BITMAPINFOHEADER2 bmihNew = QueryCopyHeader(hbmSource);
  HBITMAP hbm = GpiCreateBitmap(hpsClipbrd, &bmihNew, 0, nullptr, nullptr);
  if (!hbm) {
    LogPMError(hwndError, "Browse WM_COMMAND(MI_BR_COPY_OPT): GpiCreateBitmap hbmClipbrd", TRUE);
    return FALSE;
  }
  if (GpiSetBitmap(hpsClipbrd, hbm) == HBM_ERROR) {
    LogPMError(hwndError, "Browse WM_COMMAND(MI_BR_COPY_OPT): GpiSetBitmap hpsClipbrd - hbmClipbrd", TRUE);
    GpiDeleteBitmap(hbm);
    return FALSE;
  }
  TakeColourTable(hpsSource, hpsClipbrd, bmihNew);
  SetBilevelImageColours(hpsClipbrd, hpsSource, hbmSource);
  POINTL aptl[4] = {{0, 0}, {(LONG)bmihNew.cx, (LONG)bmihNew.cy}, {0, 0}, {(LONG)bmihNew.cx, (LONG)bmihNew.cy}};
  if (GpiBitBlt(hpsClipbrd, hpsSource, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) == GPI_ERROR) {
    LogPMError(hwndError, "Browse WM_PAINT: GpiBitBlt hpsSource - hpsClipbrd", TRUE);
    GpiSetBitmap(hpsClipbrd, NULLHANDLE);
    GpiDeleteBitmap(hbm);
    return FALSE;
  }
  if (GpiSetBitmap(hpsClipbrd, NULLHANDLE) == HBM_ERROR) {
    LogPMError(hwndError, "Browse WM_COMMAND(MI_BR_COPY_OPT): GpiSetBitmap hpsClipbrd - NULLHANDLE", TRUE);
    GpiDeleteBitmap(hbm);
    return FALSE;
  }
  *phbm = hbm;
  return TRUE;
}

}  // namespace

BOOL CopyBitmapToClipboard(HAB hab, BOOL fPalette, HWND hwndError, HBITMAP hbmSource, HPS hpsSource,
                           HPAL hpalSource) {
  HDC hdcClipbrd = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  if (!hdcClipbrd) {
    LogPMError(hwndError, "Browse WM_COMMAND(MI_BR_COPY_OPT): DevOpenDC hdcClipbrd", TRUE);
    return FALSE;
  }
  SIZEL sizl = {32767, 32767};
  HPS hpsClipbrd = GpiCreatePS(hab, hdcClipbrd, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  if (!hpsClipbrd) {
    LogPMError(hwndError, "Browse WM_COMMAND(MI_BR_COPY_OPT): GpiCreatePS hpsClipbrd", TRUE);
    DevCloseDC(hdcClipbrd);
    return FALSE;
  }
  HPAL hpalClipbrd = NULLHANDLE;
  if (fPalette && hpalSource) {
    CreateDupPalette(hab, &hpalClipbrd, hpsSource, hpalSource);
    if (hpalClipbrd) GpiSelectPalette(hpsClipbrd, hpalClipbrd);
  }
  HBITMAP hbmClipbrd = NULLHANDLE;
  BOOL fOk = copy_bits(hwndError, hbmSource, hpsSource, hpsClipbrd, &hbmClipbrd);
  if (fOk) {
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    WinSetClipbrdData(hab, (uintptr_t)hbmClipbrd, CF_BITMAP, CFI_HANDLE);
    if (hpalClipbrd) WinSetClipbrdData(hab, (uintptr_t)hpalClipbrd, CF_PALETTE, CFI_HANDLE);
    WinCloseClipbrd(hab);
    if (hpalClipbrd) GpiSelectPalette(hpsClipbrd, NULLHANDLE);
  } else if (hpalClipbrd) {
    GpiSelectPalette(hpsClipbrd, NULLHANDLE);
    GpiDeletePalette(hpalClipbrd);
  }
  GpiAssociate(hpsClipbrd, NULLHANDLE);
  GpiDestroyPS(hpsClipbrd);
  DevCloseDC(hdcClipbrd);
  return fOk;
}
