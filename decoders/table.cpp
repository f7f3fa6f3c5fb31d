/*
 * Maps a file name to the table row whose decoder reads it. FindDecoderEntry first asks
 * QueryLongExtension, which swaps a listed long spelling for its row's first extension; otherwise
 * QueryFileExtension cuts the extension to three upper-case characters. The result is then
 * searched as a whole word in each row's list. That search is case-sensitive, so the lists must be
 * upper case.
 */
#include "decoders/table.h"

#include <cctype>
#include <cstring>

// The literal 0 in each row fills usSuccess, so every format shares one success status.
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

// The text after the last "." of the file's name (not of a folder in its
// path), or NULL when the name has no ".".
PCSZ whole_extension(PCSZ pszFileName) {
  const char* pszName = strrchr(pszFileName, '/');
  pszName = pszName ? pszName + 1 : pszFileName;
  const char* pszDot = strrchr(pszName, '.');
  return pszDot ? pszDot + 1 : nullptr;
}

// Both texts must hold at least cch characters; the caller compares lengths first.
bool equal_ignoring_case(PCSZ a, PCSZ b, size_t cch) {
  for (size_t i = 0; i < cch; ++i)
    if (toupper((unsigned char)a[i]) != toupper((unsigned char)b[i])) return false;
  return true;
}

}  // namespace

BOOL QueryLongExtension(PCSZ pszFileName, CHAR szShort[4]) {
  szShort[0] = '\0';
  PCSZ pszExt = whole_extension(pszFileName);
  if (!pszExt) return FALSE;
  size_t cchExt = strlen(pszExt);
  if (cchExt <= 3) return FALSE;
  for (const auto& entry : aDecoderTable) {
    PCSZ pszFirst = entry.pszExtensions;
    while (*pszFirst == ' ') ++pszFirst;
    for (PCSZ p = pszFirst; *p;) {
      while (*p == ' ') ++p;
      PCSZ pEnd = p;
      while (*pEnd && *pEnd != ' ') ++pEnd;
      if ((size_t)(pEnd - p) == cchExt && equal_ignoring_case(p, pszExt, cchExt)) {
        size_t cchFirst = strcspn(pszFirst, " ");
        // szShort has room for three characters and the terminator.
        if (cchFirst > 3) cchFirst = 3;
        memcpy(szShort, pszFirst, cchFirst);
        szShort[cchFirst] = '\0';
        return TRUE;
      }
      p = pEnd;
    }
  }
  return FALSE;
}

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
  // The long spelling goes first because cutting would turn "photo.jpeg" into "JPE" instead of
  // "JPG".
  if (!QueryLongExtension(pszFileName, szExt)) QueryFileExtension(pszFileName, szExt);
  // Covers names without a "." and names ending in one; has_word could match an empty word after a
  // trailing blank.
  if (!szExt[0]) return nullptr;
  // When two rows list the same extension, the earlier one wins.
  for (auto& entry : aDecoderTable)
    if (has_word(entry.pszExtensions, szExt)) return &entry;
  return nullptr;
}
