// Fuzz target for the TIFF container: the input is written to a file and
// LoadTIFFFile reads it the way the work thread calls it (an anchor block, a
// queue and an object window on this thread), then every handle it left is
// released as the work thread releases them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decoders/decoder.h"

namespace {

MRESULT EXPENTRY fuzz_object_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct WorkThread {
  HAB hab;
  HMQ hmq;
  HWND hwndObject;
  char szPath[64];
  WorkThread() {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "PMVXFuzzObject", fuzz_object_proc, 0, 0);
    hwndObject = WinCreateWindow(HWND_OBJECT, "PMVXFuzzObject", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0,
                                 nullptr, nullptr);
    std::snprintf(szPath, sizeof szPath, "/tmp/pmvx_fuzz_tiff_XXXXXX");
    int fd = mkstemp(szPath);
    if (fd >= 0) close(fd);
  }
  ~WorkThread() { unlink(szPath); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static WorkThread wt;
  FILE* pf = std::fopen(wt.szPath, "wb");
  if (!pf) return 0;
  std::fwrite(data, 1, size, pf);
  std::fclose(pf);

  static IMAGEINFO iis;
  std::memset(&iis, 0, sizeof iis);
  iis.cb = sizeof iis;
  std::snprintf(iis.szFileName, sizeof iis.szFileName, "%s", wt.szPath);
  iis.fPaletteMgr = size > 0 && (data[size - 1] & 1);  // both ways, chosen by the input
  iis.usDisplayBitCount = 24;
  iis.fHighQuality = TRUE;
  iis.usStatus = LoadTIFFFile(wt.hwndObject, &iis);
  if (iis.usStatus == 0 && (!iis.hbm || iis.cx == 0 || iis.cy == 0)) __builtin_trap();

  if (iis.hpal) {
    if (iis.hps) GpiSelectPalette(iis.hps, NULLHANDLE);
    GpiDeletePalette(iis.hpal);
    iis.hpal = NULLHANDLE;
  }
  DestroyBitmap(&iis.hdc, &iis.hps, &iis.hbm);
  return 0;
}
