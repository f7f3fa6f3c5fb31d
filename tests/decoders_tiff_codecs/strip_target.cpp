#include "strip_target.h"

namespace {
MRESULT EXPENTRY target_object_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
}  // namespace

StripTarget::StripTarget(ULONG cx, ULONG cy, USHORT cBitsPerPel, const std::vector<BYTE>& data, bool fStop)
    : stream_(data) {
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  WinRegisterClass(hab_, "PMVXStripTarget", target_object_proc, 0, 0);
  hwnd_ = WinCreateWindow(HWND_OBJECT, "PMVXStripTarget", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0, nullptr,
                          nullptr);
  if (fStop) WinPostMsg(hwnd_, WM_USER + 12, 0, 0);
  USHORT cBitCount = cBitsPerPel == 1 ? 1 : (USHORT)((cBitsPerPel + 3) / 4 * 4);
  CreateBitmap(hab_, &hdc_, &hps_, &hbm_, cx, cy, &cBitCount, hwnd_);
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
  ts.hab = hab_;
  ts.hwndObject = hwnd_;
  ts.hps = hps_;
  ts.pbmi = pbmi_;
  ts.pds = stream_.get();
  ts.cbRow = (ULONG)(((unsigned long long)cx * cBitsPerPel + 7) / 8);
  ts.cbStride = (cx * cBitCount + 31) / 32 * 4;
  ts.cBitsPerPel = cBitsPerPel;
  ts.usPredictor = 1;
  ts.cRows = cy;
  ts.ulBytePos = 0;
}

StripTarget::~StripTarget() {
  free(pbmi_);
  DestroyBitmap(&hdc_, &hps_, &hbm_);
  QMSG qmsg;
  while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
  }
  WinDestroyWindow(hwnd_);
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

std::vector<BYTE> StripTarget::Row(ULONG y) {
  std::vector<BYTE> row(ts.cbStride);
  GpiQueryBitmapBits(hps_, (LONG)(pbmi_->cy - 1 - y), 1, row.data(), pbmi_);
  return row;
}

bool StripTarget::RowIsZero(ULONG y) {
  for (BYTE b : Row(y))
    if (b) return false;
  return true;
}
