// See decode_host.h.
#include "support/decode_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/bitmaps.h"
#include "core/debuglog.h"

namespace {

MRESULT EXPENTRY decode_host_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The stop request, when it arrives after the decoder has returned, is
  // ignored here as the work thread's object window ignores it.
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

const char szDecodeHostClass[] = "PMVXDecodeHost";

}  // namespace

BOOL OpenDecodeHost(PDECODEHOST pdh) {
  *pdh = DECODEHOST{};
  ConnectDecodersToDebugLog();
  pdh->hab = WinInitialize(0);
  if (!pdh->hab) return FALSE;
  pdh->hmq = WinCreateMsgQueue(pdh->hab, 0);
  // The class is registered only once the queue exists, and the window is made only when both
  // succeed. Otherwise hwndObject keeps the zero from the reset above, so the single test below
  // covers all three steps.
  if (pdh->hmq && WinRegisterClass(pdh->hab, szDecodeHostClass, decode_host_proc, 0, 0))
    pdh->hwndObject = WinCreateWindow(HWND_OBJECT, szDecodeHostClass, "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0,
                                      nullptr, nullptr);
  if (!pdh->hwndObject) {
    CloseDecodeHost(pdh);
    return FALSE;
  }
  return TRUE;
}

// Each handle is tested on its own, so this also cleans up a half-opened host, and the final reset
// makes a second call do nothing.
void CloseDecodeHost(PDECODEHOST pdh) {
  if (pdh->hab) {
    QMSG qmsg;
    while (WinPeekMsg(pdh->hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
    }
  }
  if (pdh->hwndObject) WinDestroyWindow(pdh->hwndObject);
  if (pdh->hmq) WinDestroyMsgQueue(pdh->hmq);
  if (pdh->hab) WinTerminate(pdh->hab);
  *pdh = DECODEHOST{};
}

BOOL InitImageRequest(PIMAGEINFO piis, PCSZ pszFileName, BOOL fPaletteMgr, USHORT usDisplayBitCount) {
  memset(piis, 0, sizeof *piis);
  piis->cb = sizeof(IMAGEINFO);
  // The test is >= because the terminating zero needs a byte too. On FALSE the record is already
  // zeroed, with only cb set.
  if (strlen(pszFileName) >= sizeof piis->szFileName) return FALSE;
  snprintf(piis->szFileName, sizeof piis->szFileName, "%s", pszFileName);
  piis->fPaletteMgr = fPaletteMgr;
  piis->fHighQuality = TRUE;
  piis->usDisplayBitCount = usDisplayBitCount;
  piis->lBackgroundRGB = 0x00FFFFFF;
  return TRUE;
}

USHORT RunDecoder(PDECODEHOST pdh, PFNDECODER pfn, PIMAGEINFO piis) {
  piis->usStatus = pfn(pdh->hwndObject, piis);
  return piis->usStatus;
}

PBYTE QueryBitmapRGB(HPS hps, HBITMAP hbm, PULONG pcx, PULONG pcy) {
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  if (!GpiQueryBitmapInfoHeader(hbm, &bmih)) return nullptr;
  ULONG cx = bmih.cx, cy = bmih.cy;
  // Rows of bitmap bits are padded to a multiple of four bytes: at cx = 5, 120 bits give 151 / 32
  // * 4 = 16 bytes for 15 bytes of pels. The returned buffer has no such padding.
  size_t cbRow = ((size_t)cx * 24 + 31) / 32 * 4;
  PBYTE pbBits = (PBYTE)malloc(cbRow * cy);
  PBYTE pbRGB = (PBYTE)malloc((size_t)cx * cy * 3);
  BITMAPINFO2 bmi{};
  bmi.cbFix = BITMAPINFOHEADER2_SIZE;
  bmi.cx = cx;
  bmi.cy = cy;
  bmi.cPlanes = 1;
  bmi.cBitCount = 24;
  if (!pbBits || !pbRGB || GpiQueryBitmapBits(hps, 0, (LONG)cy, pbBits, &bmi) != (LONG)cy) {
    free(pbBits);
    free(pbRGB);
    return nullptr;
  }
  for (ULONG y = 0; y < cy; ++y) {
    // The bits come bottom row first, so y = 0 reads row cy - 1. Their pels are stored blue,
    // green, red, hence the swapped indexes below.
    const BYTE* pbSrc = pbBits + (size_t)(cy - 1 - y) * cbRow;
    BYTE* pbDst = pbRGB + (size_t)y * cx * 3;
    for (ULONG x = 0; x < cx; ++x) {
      pbDst[3 * x] = pbSrc[3 * x + 2];
      pbDst[3 * x + 1] = pbSrc[3 * x + 1];
      pbDst[3 * x + 2] = pbSrc[3 * x];
    }
  }
  free(pbBits);
  *pcx = cx;
  *pcy = cy;
  return pbRGB;
}
