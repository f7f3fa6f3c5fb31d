// Fuzz target for the TIFF LZW strip decoder alone, into a real bitmap.  The
// first three bytes choose the pixel size (1, 2, 4, 8 or 24 bits) and the
// predictor, the width (1 to 64) and the height (1 to 64); the rest is the
// strip's code stream.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
  static const IMAGESTEPS steps = {1, 1, 1, 1, 1, 1, FALSE, nullptr};
  IMAGEINFO iis{};
  IMAGESHAPE shape{};
  shape.cx = cx;
  shape.cy = cy;
  shape.cBitCount = cBitCount;
  PBITMAPINFO2 pbmi = nullptr;
  if (CreateImage(pdh->hab, pdh->hwndObject, &iis, &shape, &steps, &pbmi) == 0) {
    TIFFSTRIP ts{};
    ts.hab = pdh->hab;
    ts.hwndObject = pdh->hwndObject;
    ts.hps = iis.hps;
    ts.pbmi = pbmi;
    ts.pds = &ds;
    ts.cx = cx;
    ts.cbRow = (cx * cBitsPerPel + 7) / 8;
    ts.cbStride = (cx * cBitCount + 31) / 32 * 4;
    ts.cBitsPerPel = cBitsPerPel;
    ts.usPredictor = usPredictor;
    LONG lRowPos = (LONG)cy - 1;
    USHORT usStatus = DecodeLZWStrip(&ts, &lRowPos);
    if (usStatus == TIFF_OK && lRowPos < -1) __builtin_trap();
  }
  free(pbmi);
  ReleaseImage(&iis);
  CloseStream(&ds);
  return 0;
}
