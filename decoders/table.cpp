#include "decoders/table.h"

#include <cctype>
#include <cstring>

DECODERENTRY aDecoderTable[DECODER_TABLE_ENTRIES] = {
#define DECODER_FORMAT(name, entry, base, stop, read, listed) {#name, read, entry, base, 0, stop},
#include "decoders/formats.def"
#undef DECODER_FORMAT
};

namespace {

// TRUE when pszWords, words separated by blanks, holds pszWord.
bool has_word(PCSZ pszWords, PCSZ pszWord) {
  size_t cch = strlen(pszWord);
  for (PCSZ p = pszWords; *p;) {
    while (*p == ' ') ++p;
    PCSZ pEnd = p;
    while (*pEnd && *pEnd != ' ') ++pEnd;
    if ((size_t)(pEnd - p) == cch && strncmp(p, pszWord, cch) == 0) return true;
    p = pEnd;
  }
  return false;
}

}  // namespace

void QueryFileExtension(PCSZ pszFileName, CHAR szExtension[4]) {
  szExtension[0] = '\0';
  const char* pszName = strrchr(pszFileName, '/');
  pszName = pszName ? pszName + 1 : pszFileName;
  const char* pszDot = strrchr(pszName, '.');
  if (!pszDot) return;
  int i = 0;
  for (const char* p = pszDot + 1; *p && i < 3; ++p) szExtension[i++] = (CHAR)toupper((unsigned char)*p);
  szExtension[i] = '\0';
}

PDECODERENTRY FindDecoderEntry(PCSZ pszFileName) {
  CHAR szExt[4];
  QueryFileExtension(pszFileName, szExt);
  if (!szExt[0]) return nullptr;
  for (auto& entry : aDecoderTable)
    if (has_word(entry.pszExtensions, szExt)) return &entry;
  return nullptr;
}
