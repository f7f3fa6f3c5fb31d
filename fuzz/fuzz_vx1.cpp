// Fuzz target of the slide group file reader: writes the input to a
// temporary file and opens it with LoadCustomBMPFile into a state record
// that holds an empty slide group, as an Open leaves it, then releases what
// the reader made (the new slide group bitmap and the file names).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/bitmaps.h"
#include "core/file_list.h"
#include "core/state.h"
#include "support/decode_host.h"
#include "fuzz/fuzz_input.h"
#include "output/slidefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DECODEHOST dh;
  static bool fHost = OpenDecodeHost(&dh);
  if (!fHost) abort();

  char szPath[] = "/tmp/pmvx_fuzz_vx1_XXXXXX";
  if (!WriteFuzzInput(data, size, szPath)) abort();

  auto p = std::make_unique<DSPLOPTS>();
  p->cb = sizeof(DSPLOPTS);
  p->usDisplayBitCount = (size & 1) ? 8 : 24;
  p->fPaletteMgrAvail = (size & 2) ? TRUE : FALSE;
  USHORT cBits = p->usDisplayBitCount;
  CreateBitmap(dh.hab, &p->hdcSave, &p->hpsSave, &p->hbmSave, 100, 100, &cBits, NULLHANDLE);
  snprintf(p->szGroupFile, sizeof p->szGroupFile, "%s", szPath);
  char** ppszFiles = nullptr;
  if (AllocFileList(&ppszFiles)) {
    LoadCustomBMPFile(dh.hwndObject, NULLHANDLE, p.get(), ppszFiles);
    FreeFileList(&ppszFiles);
  }
  DestroyBitmap(&p->hdcSave, &p->hpsSave, &p->hbmSave);
  unlink(szPath);
  return 0;
}
