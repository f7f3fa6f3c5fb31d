// Fuzz target for the TIFF container: the input is written to a file and
// LoadTIFFFile reads it on a thread set up as the work thread is (the decode
// host: anchor block, queue, object window), with the palette manager on or
// off as the input's last byte says; every handle it left is then released as
// the work thread releases them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "support/decode_host.h"

namespace {

// Set up once and kept to the end: the queue is the thread's own and is gone
// by the time static objects are destroyed at exit.
struct FuzzHost {
  DECODEHOST dh{};
  char szPath[64] = "";
};

FuzzHost* fuzz_host() {
  static FuzzHost* pfh = [] {
    auto* p = new FuzzHost;
    OpenDecodeHost(&p->dh);
    std::snprintf(p->szPath, sizeof p->szPath, "/tmp/fuzz_tiff_%ld.tif", (long)getpid());
    return p;
  }();
  return pfh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost* pfh = fuzz_host();
  if (!pfh->dh.hwndObject) return 0;
  FILE* pf = std::fopen(pfh->szPath, "wb");
  if (!pf) return 0;
  std::fwrite(data, 1, size, pf);
  std::fclose(pf);

  static IMAGEINFO iis;
  BOOL fPaletteMgr = size > 0 && (data[size - 1] & 1);
  if (!InitImageRequest(&iis, pfh->szPath, fPaletteMgr, 24)) return 0;
  USHORT usStatus = RunDecoder(&pfh->dh, LoadTIFFFile, &iis);
  unlink(pfh->szPath);
  // Success always leaves a bitmap of the image's size.
  if (usStatus == 0 && (!iis.hbm || iis.cx == 0 || iis.cy == 0)) __builtin_trap();
  ReleaseImage(&iis);
  return 0;
}
