/*
 * Sets up a memory bitmap and fills the TIFFSTRIP record that a strip decoder works on, then reads
 * rows back for comparison. The record only borrows the handles, stream and header held here, so
 * the target must outlive the decoding. By default one strip covers the whole image without a
 * predictor; tests change ts before decoding.
 */
#include "strip_target.h"
#include "core/bitmaps.h"

StripTarget::StripTarget(ULONG cx, ULONG cy, USHORT cBitsPerPel, const std::vector<BYTE>& data, bool fStop)
    : stream_(data) {
  OpenDecodeHost(&dh_);
  if (fStop) WinPostMsg(dh_.hwndObject, WM_USER + 12, 0, 0);
  // Rounds up to a multiple of 4, so 2 bits become (2 + 3) / 4 * 4 = 4; 1 bit would also become 4
  // and is kept apart.
  USHORT cBitCount = cBitsPerPel == 1 ? 1 : (USHORT)((cBitsPerPel + 3) / 4 * 4);
  hdc_ = DevOpenDC(dh_.hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizl = {(LONG)cx, (LONG)cy};
  hps_ = GpiCreatePS(dh_.hab, hdc_, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  bmih.cx = cx;
  bmih.cy = cy;
  bmih.cPlanes = 1;
  bmih.cBitCount = cBitCount;
  hbm_ = GpiCreateBitmap(hps_, &bmih, 0, nullptr, nullptr);
  GpiSetBitmap(hps_, hbm_);
  ULONG cEntries = cBitCount <= 8 ? 1UL << cBitCount : 0;
  pbmi_ = (PBITMAPINFO2)calloc(1, sizeof(BITMAPINFO2) + cEntries * sizeof(RGB2));
  pbmi_->cbFix = BITMAPINFOHEADER2_SIZE;
  pbmi_->cx = cx;
  pbmi_->cy = cy;
  pbmi_->cPlanes = 1;
  pbmi_->cBitCount = cBitCount;
  for (ULONG i = 0; i < cEntries; ++i)  // a grey ramp, so that indices come back as they went in
    pbmi_->argbColor[i].bRed = pbmi_->argbColor[i].bGreen = pbmi_->argbColor[i].bBlue =
        (BYTE)(i * 255 / (cEntries - 1));
  ts.hab = dh_.hab;
  ts.hwndObject = dh_.hwndObject;
  ts.hps = hps_;
  ts.pbmi = pbmi_;
  ts.pds = stream_.get();
  ts.cx = cx;
  ts.cbRow = (ULONG)(((unsigned long long)cx * cBitsPerPel + 7) / 8);
  // Bitmap rows fill whole 32-bit units: 2 pixels of 24 bits take (48 + 31) / 32 * 4 = 8 bytes.
  ts.cbStride = (cx * cBitCount + 31) / 32 * 4;
  ts.cBitsPerPel = cBitsPerPel;
  ts.usPredictor = 1;
  ts.cRows = cy;
  ts.ulBytePos = 0;
}

StripTarget::~StripTarget() {
  free(pbmi_);
  DestroyBitmap(&hdc_, &hps_, &hbm_);
  CloseDecodeHost(&dh_);
}

std::vector<BYTE> StripTarget::Row(ULONG y) {
  std::vector<BYTE> row(ts.cbStride);
  // Scan lines count from the bottom, so image row 0 is line cy - 1.
  GpiQueryBitmapBits(hps_, (LONG)(pbmi_->cy - 1 - y), 1, row.data(), pbmi_);
  return row;
}

bool StripTarget::RowIsZero(ULONG y) {
  for (BYTE b : Row(y))
    if (b) return false;
  return true;
}
