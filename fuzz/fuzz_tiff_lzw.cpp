// Fuzz target for the TIFF LZW strip decoder alone, into a real bitmap.  The
// first three bytes choose the pixel size (1, 2, 4, 8 or 24 bits) and the
// predictor, the width (1 to 64) and the height (1 to 64); the rest is the
// strip's code stream.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/bitmaps.h"
#include "support/decode_host.h"
#include "decoders/tiff/tiff.h"

namespace {

// Set up once and kept to the end: the queue is the thread's own and is gone
// by the time static objects are destroyed at exit.
PDECODEHOST fuzz_host() {
  static PDECODEHOST pdh = [] {
    auto* p = new DECODEHOST{};
    OpenDecodeHost(p);
    return p;
  }();
  return pdh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PDECODEHOST pdh = fuzz_host();
  if (size < 4 || !pdh->hwndObject) return 0;
  static const USHORT acBits[] = {1, 2, 4, 8, 24};
  USHORT cBitsPerPel = acBits[(data[0] & 0x7) % 5];
  USHORT usPredictor = (data[0] & 0x8) ? TIFF_PREDICTOR_HORIZONTAL : TIFF_PREDICTOR_NONE;
  ULONG cx = 1 + data[1] % 64, cy = 1 + data[2] % 64;
  std::vector<BYTE> bytes(data + 3, data + size);
  DECSTREAM ds;
  OpenMemoryStream(&ds, bytes.data(), (ULONG)bytes.size());

  USHORT cBitCount = cBitsPerPel == 1 ? 1 : (USHORT)((cBitsPerPel + 3) / 4 * 4);
  HDC hdc = DevOpenDC(pdh->hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizl = {(LONG)cx, (LONG)cy};
  HPS hps = GpiCreatePS(pdh->hab, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  bmih.cx = cx;
  bmih.cy = cy;
  bmih.cPlanes = 1;
  bmih.cBitCount = cBitCount;
  HBITMAP hbm = GpiCreateBitmap(hps, &bmih, 0, nullptr, nullptr);
  if (hbm) GpiSetBitmap(hps, hbm);
  ULONG cEntries = cBitCount <= 8 ? 1UL << cBitCount : 0;
  PBITMAPINFO2 pbmi = (PBITMAPINFO2)calloc(1, sizeof(BITMAPINFO2) + cEntries * sizeof(RGB2));
  if (hbm && pbmi) {
    pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
    pbmi->cx = cx;
    pbmi->cy = cy;
    pbmi->cPlanes = 1;
    pbmi->cBitCount = cBitCount;
    TIFFSTRIP ts = {pdh->hab, pdh->hwndObject, hps, pbmi, &ds, (cx * cBitsPerPel + 7) / 8,
                    (cx * cBitCount + 31) / 32 * 4, cBitsPerPel, usPredictor, 0, 0};
    LONG lRowPos = (LONG)cy - 1;
    USHORT usStatus = DecodeLZWStrip(&ts, &lRowPos);
    if (usStatus == TIFF_OK && lRowPos < -1) __builtin_trap();
  }
  free(pbmi);
  DestroyBitmap(&hdc, &hps, &hbm);
  CloseStream(&ds);
  return 0;
}
