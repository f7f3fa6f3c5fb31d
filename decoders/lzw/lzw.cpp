// The LZW decoder shared by the GIF and TIFF decoders; lzw.h describes the
// parameters and the calling pattern.  Codes are read into a small input
// buffer from the caller's byte source, so the source may be read up to
// LZW_INPUT_BYTES ahead of the codes used.
#include "decoders/lzw/lzw.h"

#include <cstdlib>

namespace {

void reset_table(PLZWDECODER pld) {
  pld->usWidth = (USHORT)(pld->lp.usMinCodeSize + 1);
  pld->usNext = pld->usFirstFree;
  pld->usLimit = (USHORT)((1u << pld->usWidth) - (pld->lp.fEarlyChange ? 1 : 0));
  pld->fAfterClear = TRUE;
}

// The next code of usWidth bits; FALSE when the data ends before it is whole.
BOOL read_code(PLZWDECODER pld, USHORT* pusCode) {
  const USHORT w = pld->usWidth;
  while (pld->cBits < w) {
    if (pld->ibIn >= pld->cbIn) {
      ULONG cb = pld->pfnRead(pld->pvSource, pld->abIn, LZW_INPUT_BYTES);
      if (cb == 0) return FALSE;
      pld->ibIn = 0;
      pld->cbIn = (USHORT)(cb < LZW_INPUT_BYTES ? cb : LZW_INPUT_BYTES);
    }
    ULONG b = pld->abIn[pld->ibIn++];
    // At most w - 1 + 8 = 19 bits are ever held, so both shifts stay inside.
    if (pld->lp.fMsbFirst)
      pld->ulBits |= b << (24 - pld->cBits);
    else
      pld->ulBits |= b << pld->cBits;
    pld->cBits = (USHORT)(pld->cBits + 8);
  }
  if (pld->lp.fMsbFirst) {
    *pusCode = (USHORT)(pld->ulBits >> (32 - w));
    pld->ulBits <<= w;
  } else {
    *pusCode = (USHORT)(pld->ulBits & ((1u << w) - 1));
    pld->ulBits >>= w;
  }
  pld->cBits = (USHORT)(pld->cBits - w);
  return TRUE;
}

// Pushes the string of a code other than Clear and End (the previous code is
// valid) onto the stack and adds the table entry that the code implies.
void decode_string(PLZWDECODER pld, USHORT usCode) {
  PLZWENTRY pTable = pld->pTable;
  if (usCode > pld->usNext) {
    pld->usResult = LZW_BAD_CODE;
    return;
  }
  USHORT c = usCode;
  USHORT cStack = 0;
  if (c == pld->usNext) {
    // Not in the table yet: the previous string plus its own first byte.
    pTable[cStack++].bStack = pld->bFirst;
    c = pld->usPrev;
  }
  while (c >= pld->usFirstFree) {
    if (cStack >= LZW_TABLE_ENTRIES) {
      pld->usResult = LZW_BAD_CODE;
      return;
    }
    pTable[cStack++].bStack = pTable[c].bSuffix;
    c = pTable[c].usPrefix;
  }
  if (cStack >= LZW_TABLE_ENTRIES) {
    pld->usResult = LZW_BAD_CODE;
    return;
  }
  pld->bFirst = (BYTE)c;
  pTable[cStack++].bStack = pld->bFirst;
  pld->cStack = cStack;

  if (pld->usNext < LZW_TABLE_ENTRIES) {
    pTable[pld->usNext].usPrefix = pld->usPrev;
    pTable[pld->usNext].bSuffix = pld->bFirst;
    pld->usNext++;
    if (pld->usNext >= pld->usLimit && pld->usWidth < LZW_MAX_BITS) {
      pld->usWidth++;
      pld->usLimit = (USHORT)((1u << pld->usWidth) - (pld->lp.fEarlyChange ? 1 : 0));
    }
  } else if (!pld->lp.fDeferredClear) {
    pld->usResult = LZW_TABLE_FULL;  // after this code's bytes
  }
  pld->usPrev = usCode;
}

// Reads one code and acts on it: output goes onto the stack, a final
// condition into usResult.
void decode_next(PLZWDECODER pld) {
  USHORT usCode;
  if (!read_code(pld, &usCode)) {
    pld->usResult = LZW_END_OF_DATA;
  } else if (usCode == pld->usClear) {
    reset_table(pld);
  } else if (usCode == pld->usEnd) {
    pld->usResult = LZW_END;
  } else if (pld->fAfterClear) {
    if (usCode > pld->usClear) {
      pld->usResult = LZW_BAD_CODE;  // the table is empty: only literals mean anything
      return;
    }
    pld->pTable[0].bStack = (BYTE)usCode;
    pld->cStack = 1;
    pld->usPrev = usCode;
    pld->bFirst = (BYTE)usCode;
    pld->fAfterClear = FALSE;
  } else {
    decode_string(pld, usCode);
  }
}

}  // namespace

BOOL LzwOpen(PLZWDECODER pld) {
  *pld = LZWDECODER{};
  pld->pTable = static_cast<PLZWENTRY>(std::calloc(LZW_TABLE_ENTRIES, sizeof(LZWENTRY)));
  pld->usResult = LZW_BAD_CODE;
  return pld->pTable != nullptr;
}

void LzwClose(PLZWDECODER pld) {
  std::free(pld->pTable);
  pld->pTable = nullptr;
  pld->cStack = 0;
  pld->usResult = LZW_BAD_CODE;
}

BOOL LzwBegin(PLZWDECODER pld, const LZWPARAMS* plp, PFNLZWREAD pfnRead, void* pvSource) {
  pld->cStack = 0;
  pld->ulBits = 0;
  pld->cBits = 0;
  pld->ibIn = pld->cbIn = 0;
  pld->usPrev = 0;
  pld->bFirst = 0;
  if (!pld->pTable || !pfnRead || plp->usMinCodeSize < 1 || plp->usMinCodeSize > LZW_MAX_BITS - 1) {
    pld->usResult = LZW_BAD_CODE;
    return FALSE;
  }
  pld->lp = *plp;
  pld->pfnRead = pfnRead;
  pld->pvSource = pvSource;
  pld->usClear = (USHORT)(1u << plp->usMinCodeSize);
  pld->usEnd = (USHORT)(pld->usClear + 1);
  pld->usFirstFree = (USHORT)(pld->usClear + 2);
  pld->usResult = LZW_MORE;
  reset_table(pld);
  return TRUE;
}

USHORT LzwDecode(PLZWDECODER pld, BYTE* pbOut, ULONG cbOut, ULONG* pcbDone) {
  ULONG cb = 0;
  for (;;) {
    while (pld->cStack && cb < cbOut) pbOut[cb++] = pld->pTable[--pld->cStack].bStack;
    if (pld->cStack || cb == cbOut || pld->usResult != LZW_MORE) break;
    decode_next(pld);
  }
  *pcbDone = cb;
  return pld->cStack ? (USHORT)LZW_MORE : pld->usResult;
}
