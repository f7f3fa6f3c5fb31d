// Fuzz target for LoadGIFFile: writes the input to a temporary file and
// decodes it the way the work thread does (an object window with its queue
// on this thread), then releases what the decoder left in the record.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "decoders/common/image.h"
#include "decoders/decoder.h"

namespace {

MRESULT EXPENTRY fuzz_object_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct FuzzContext {
  HAB hab = NULLHANDLE;
  HWND hwndObject = NULLHANDLE;
  char szPath[64] = "/tmp/pmvx_fuzz_gif_XXXXXX";
  bool fReady = false;
};

FuzzContext& context() {
  static FuzzContext ctx;
  if (!ctx.fReady) {
    ctx.hab = WinInitialize(0);
    WinCreateMsgQueue(ctx.hab, 0);
    WinRegisterClass(ctx.hab, "PMVXFuzzObject", fuzz_object_proc, 0, 0);
    ctx.hwndObject = WinCreateWindow(HWND_OBJECT, "PMVXFuzzObject", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0,
                                     nullptr, nullptr);
    int fd = mkstemp(ctx.szPath);
    if (fd >= 0) close(fd);
    std::atexit([] { unlink(context().szPath); });
    ctx.fReady = true;
  }
  return ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzContext& ctx = context();
  FILE* pf = std::fopen(ctx.szPath, "wb");
  if (!pf) return 0;
  if (size) std::fwrite(data, 1, size, pf);
  std::fclose(pf);

  static IMAGEINFO iis;
  iis = IMAGEINFO{};
  iis.cb = sizeof iis;
  std::snprintf(iis.szFileName, sizeof iis.szFileName, "%s", ctx.szPath);
  // Vary the request with the input so both palette paths are reached.
  iis.fPaletteMgr = size > 0 && (data[size - 1] & 1);
  iis.usDisplayBitCount = iis.fPaletteMgr ? 8 : 24;
  iis.lBackgroundRGB = 0x00808080;
  LoadGIFFile(ctx.hwndObject, &iis);

  ReleaseImage(&iis);
  return 0;
}
