// Fuzz target for list files.  Each input is written to a file and read by
// ReadListFile twice, keeping only image names and keeping every name; the
// names it keeps are then sorted by each sort option and freed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "core/file_list.h"
#include "slides/filelist.h"
#include "slides/slidegroup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char szPath[64] = "";
  if (!szPath[0]) std::snprintf(szPath, sizeof szPath, "/tmp/fuzz_listfile_%ld.lst", (long)getpid());
  FILE* pf = std::fopen(szPath, "wb");
  if (!pf) return 0;
  if (size) std::fwrite(data, 1, size, pf);
  std::fclose(pf);
  for (BOOL fAllFiles : {FALSE, TRUE}) {
    char** ppszFiles = nullptr;
    if (!AllocFileList(&ppszFiles)) break;
    ReadListFile(szPath, "*.VX1", fAllFiles, ppszFiles);
    USHORT cFiles = 0;
    while (cFiles < FILELIST_SLOTS && ppszFiles[cFiles]) ++cFiles;
    for (USHORT usOption : {SORT_OPTION_PATH, SORT_OPTION_NAME, SORT_OPTION_EXTENSION})
      SortFileList(ppszFiles, cFiles, usOption, fAllFiles, !fAllFiles);
    FreeFileList(&ppszFiles);
  }
  std::remove(szPath);
  return 0;
}
