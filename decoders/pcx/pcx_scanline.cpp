// PCX scan lines from raw or run-length data; see pcx_scanline.h.
#include "decoders/pcx/pcx_scanline.h"

#include <cstring>

namespace {

// Past the end of the file every byte is 255.  In run-length data that is a
// count of 63 followed by the value 255, so both encodings fill with 255.
constexpr BYTE PAST_END_BYTE = 255;

inline BYTE next_byte(PPCXREADER ppr) {
  if (ppr->ib < ppr->cb) return ppr->ab[ppr->ib++];
  if (ppr->fEnd) return PAST_END_BYTE;
  ppr->cb = ReadStreamAvail(ppr->pds, ppr->ab, sizeof ppr->ab);
  ppr->ib = 0;
  if (ppr->cb == 0) {
    ppr->fEnd = TRUE;
    return PAST_END_BYTE;
  }
  return ppr->ab[ppr->ib++];
}

}  // namespace

void InitPCXReader(PPCXREADER ppr, PDECSTREAM pds, BOOL fRunLength) {
  ppr->pds = pds;
  ppr->fRunLength = fRunLength;
  ppr->fEnd = FALSE;
  ppr->ib = 0;
  ppr->cb = 0;
}

BOOL PCXReaderAtEnd(PPCXREADER ppr) {
  return ppr->ib >= ppr->cb && (ppr->fEnd || RemainingStream(ppr->pds) == 0);
}

void ReadPCXScanLine(PPCXREADER ppr, BYTE* pbLine, ULONG cbLine) {
  ULONG i = 0;
  if (!ppr->fRunLength) {
    while (i < cbLine) pbLine[i++] = next_byte(ppr);
    return;
  }
  while (i < cbLine) {
    BYTE b = next_byte(ppr);
    if ((b & 0xC0) != 0xC0) {
      pbLine[i++] = b;
      continue;
    }
    ULONG cRun = b & 0x3F;
    BYTE bValue = next_byte(ppr);
    if (cRun > cbLine - i) cRun = cbLine - i;
    memset(pbLine + i, bValue, cRun);
    i += cRun;
  }
}
