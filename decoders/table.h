// The decoder table of the work thread: which decoder reads which file name
// extension, with the message base of its statuses and its success and stop
// statuses.  Searched in order; tests may put their own decoders in.
#pragma once

#include "decoders/decoder.h"

typedef struct _DECODERENTRY {
  CHAR szExtension[4];  // upper case, at most three characters
  PFNDECODER pfnDecoder;
  USHORT usMsgBase;
  USHORT usSuccess;
  USHORT usStop;
} DECODERENTRY, *PDECODERENTRY;

#define DECODER_TABLE_ENTRIES 14
extern DECODERENTRY aDecoderTable[DECODER_TABLE_ENTRIES];

// The up to three characters after the last "." of the file's name (not of a
// folder in its path), upper-cased; empty when the name has no ".".
void QueryFileExtension(PCSZ pszFileName, CHAR szExtension[4]);

// The table's row for the file's extension, or NULL when it has none.
PDECODERENTRY FindDecoderEntry(PCSZ pszFileName);
