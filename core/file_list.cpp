/*
 * Allocates and frees the slot array; calloc empties the slots, so freeing can walk them all, as
 * free() ignores null.
 */
#include "core/file_list.h"

#include <cstdlib>

BOOL AllocFileList(char*** pppszFiles) {
  *pppszFiles = static_cast<char**>(std::calloc(FILELIST_SLOTS, sizeof(char*)));
  return *pppszFiles != nullptr;
}

BOOL FreeFileList(char*** pppszFiles) {
  char** ppsz = *pppszFiles;
  if (ppsz) {
    for (ULONG i = 0; i < FILELIST_SLOTS; ++i) {
      std::free(ppsz[i]);
      ppsz[i] = nullptr;
    }
    std::free(ppsz);
  }
  *pppszFiles = nullptr;
  return TRUE;
}
