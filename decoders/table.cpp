#include "decoders/table.h"

#include <cctype>
#include <cstring>

DECODERENTRY aDecoderTable[DECODER_TABLE_ENTRIES] = {
    {"GIF", LoadGIFFile, GIF_MSG_BASE, 0, GIF_STOP_STATUS},
    {"BMP", LoadBMPFile, BMP_MSG_BASE, 0, BMP_STOP_STATUS},
    {"BGA", LoadBMPFile, BMP_MSG_BASE, 0, BMP_STOP_STATUS},
    {"VGA", LoadBMPFile, BMP_MSG_BASE, 0, BMP_STOP_STATUS},
    {"DIB", LoadBMPFile, BMP_MSG_BASE, 0, BMP_STOP_STATUS},
    {"RLE", LoadBMPFile, BMP_MSG_BASE, 0, BMP_STOP_STATUS},
    {"RL4", LoadBMPFile, BMP_MSG_BASE, 0, BMP_STOP_STATUS},
    {"RL8", LoadBMPFile, BMP_MSG_BASE, 0, BMP_STOP_STATUS},
    {"ICO", LoadBMPFile, BMP_MSG_BASE, 0, BMP_STOP_STATUS},
    {"PTR", LoadBMPFile, BMP_MSG_BASE, 0, BMP_STOP_STATUS},
    {"PCX", LoadPCXFile, PCX_MSG_BASE, 0, PCX_STOP_STATUS},
    {"PCC", LoadPCXFile, PCX_MSG_BASE, 0, PCX_STOP_STATUS},
    {"TIF", LoadTIFFFile, TIFF_MSG_BASE, 0, TIFF_STOP_STATUS},
    {"JPG", LoadJPEGFile, JPEG_MSG_BASE, 0, JPEG_STOP_STATUS},
};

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
    if (strcmp(entry.szExtension, szExt) == 0) return &entry;
  return nullptr;
}
