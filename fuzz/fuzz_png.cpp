// Fuzz target of the PNG decoder: the input becomes a temporary file, which
// LoadPNGFile decodes as the work thread would call it (an anchor block, a
// queue and an object window on this thread), with and without the palette
// manager; every handle is released afterwards.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <unistd.h>

#include "decoders/common/image.h"
#include "decoders/decoder.h"
#include "fuzz/fuzz_input.h"
#include "support/decode_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char szPath[] = "/tmp/pmvx_fuzz_png_XXXXXX";
  if (!WriteFuzzInput(data, size, szPath)) return 0;
  DECODEHOST dh;
  if (OpenDecodeHost(&dh)) {
    static IMAGEINFO iis;  // large; the work thread's record is static too
    for (BOOL fPaletteMgr : {FALSE, TRUE}) {
      if (!InitImageRequest(&iis, szPath, fPaletteMgr, 24)) break;
      iis.lBackgroundRGB = 0x3366CC;
      RunDecoder(&dh, LoadPNGFile, &iis);
      ReleaseImage(&iis);
    }
    CloseDecodeHost(&dh);
  }
  unlink(szPath);
  return 0;
}
