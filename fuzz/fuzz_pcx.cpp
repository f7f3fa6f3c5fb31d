// Fuzz target for the PCX decoder.  Each input is written to a file and read
// by LoadPCXFile on a thread set up as the work thread is (anchor block,
// message queue, object window), with the palette manager on so that the
// palette path runs too; every handle the decoder leaves is then released as
// the work thread releases it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decoders/common/image.h"
#include "decoders/decoder.h"

namespace {

// Past the end of the file every byte reads as 255, so a tiny input may ask
// for a huge bitmap and have it filled; that is by design and only slow, so
// inputs that claim more pels than this are skipped.
constexpr long MAX_FUZZ_PELS = 1L << 22;

MRESULT EXPENTRY fuzz_object_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct FuzzThread {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND hwndObject = NULLHANDLE;
  char szPath[64] = "";
};

FuzzThread* fuzz_thread() {
  static FuzzThread* pft = [] {
    auto* p = new FuzzThread;
    p->hab = WinInitialize(0);
    p->hmq = WinCreateMsgQueue(p->hab, 0);
    WinRegisterClass(p->hab, "PMVXFuzzObject", fuzz_object_proc, 0, 0);
    p->hwndObject = WinCreateWindow(HWND_OBJECT, "PMVXFuzzObject", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0,
                                    nullptr, nullptr);
    std::snprintf(p->szPath, sizeof p->szPath, "/tmp/fuzz_pcx_%ld.pcx", (long)getpid());
    return p;
  }();
  return pft;
}

bool claims_too_many_pels(const uint8_t* data, size_t size) {
  if (size < 12) return false;
  long cx = (long)(data[8] | (data[9] << 8)) - (long)(data[4] | (data[5] << 8)) + 1;
  long cy = (long)(data[10] | (data[11] << 8)) - (long)(data[6] | (data[7] << 8)) + 1;
  return cx > 0 && cy > 0 && cx * cy > MAX_FUZZ_PELS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (claims_too_many_pels(data, size)) return 0;
  FuzzThread* pft = fuzz_thread();
  FILE* pf = std::fopen(pft->szPath, "wb");
  if (!pf) return 0;
  if (size) std::fwrite(data, 1, size, pf);
  std::fclose(pf);

  static IMAGEINFO iis;
  std::memset(&iis, 0, sizeof iis);
  iis.cb = sizeof iis;
  std::snprintf(iis.szFileName, sizeof iis.szFileName, "%s", pft->szPath);
  iis.fPaletteMgr = TRUE;
  iis.fHighQuality = TRUE;
  iis.usDisplayBitCount = 24;
  iis.lBackgroundRGB = 0x00FFFFFF;
  LoadPCXFile(pft->hwndObject, &iis);

  ReleaseImage(&iis);
  std::remove(pft->szPath);
  return 0;
}
