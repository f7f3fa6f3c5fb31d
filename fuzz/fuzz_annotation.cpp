// Fuzz target for annotation values.  The first byte of each input chooses
// the attribute (even: ".COMMENTS", odd: the file managers' comment), the
// rest becomes its value on a file of the fuzzer's own; the annotation is
// then read with room for every text and with room for two, and freed.  On
// a file system without user attributes nothing is read.
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "core/annotation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char szPath[64] = "";
  if (!szPath[0]) std::snprintf(szPath, sizeof szPath, "/tmp/fuzz_annotation_%ld.bmp", (long)getpid());
  if (size == 0) return 0;
  FILE* pf = std::fopen(szPath, "wb");
  if (!pf) return 0;
  std::fclose(pf);
  const char* pszAttr = (data[0] & 1) ? "user." ANNOTATION_MIRROR_EANAME : "user..COMMENTS";
  if (setxattr(szPath, pszAttr, data + 1, size - 1, 0) != 0) {
    std::remove(szPath);
    return 0;
  }
  for (ULONG cSlots : {(ULONG)ANNOTATION_SLOTS, (ULONG)3}) {
    PSZ apsz[ANNOTATION_SLOTS];
    BOOL fWhole = FALSE;
    if (ReadAnnotationTexts(szPath, DEFAULT_ANNOTATION_EANAME, apsz, cSlots, &fWhole))
      for (ULONG i = 0; apsz[i]; ++i) free(apsz[i]);
  }
  std::remove(szPath);
  return 0;
}
