// Fuzz target of the BMP family decoder: writes the input to a temporary
// file and decodes it with LoadBMPFile as the work thread would (object
// window, request record, release of the handles afterwards).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/decode_host.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DECODEHOST dh;
  static bool fHost = OpenDecodeHost(&dh);
  if (!fHost) abort();

  char szPath[] = "/tmp/pmvx_fuzz_bmp_XXXXXX";
  if (!WriteFuzzInput(data, size, szPath)) abort();

  IMAGEINFO* piis = (IMAGEINFO*)calloc(1, sizeof(IMAGEINFO));
  if (piis && InitImageRequest(piis, szPath, size & 1, 24)) {
    RunDecoder(&dh, LoadBMPFile, piis);
    ReleaseImage(piis);
  }
  free(piis);
  unlink(szPath);
  return 0;
}
