// The decoder table of the work thread, one row per format of
// decoders/formats.def: the extensions its decoder reads, the message base of
// its statuses and its success and stop statuses.  Tests may put their own
// decoders in.
#pragma once

#include "decoders/decoder.h"

typedef struct _DECODERENTRY {
  PCSZ pszName;        // the format's name, "BMP"
  PCSZ pszExtensions;  // upper case, three characters at most each, separated by blanks
  PFNDECODER pfnDecoder;
  USHORT usMsgBase;
  USHORT usSuccess;
  USHORT usStop;
} DECODERENTRY, *PDECODERENTRY;

#define DECODER_FORMAT(name, entry, base, stop, read, listed) +1
enum { DECODER_TABLE_ENTRIES = 0
#include "decoders/formats.def"
};
#undef DECODER_FORMAT
extern DECODERENTRY aDecoderTable[DECODER_TABLE_ENTRIES];

// The up to three characters after the last "." of the file's name (not of a
// folder in its path), upper-cased; empty when the name has no ".".
void QueryFileExtension(PCSZ pszFileName, CHAR szExtension[4]);

// TRUE when the whole extension of the file's name (after the last ".") is
// a long spelling (four characters or more) of a row's extensions, as
// "JPEG" of "photo.jpeg"; szShort then receives that row's first extension
// ("JPG"), which the name counts as.  FALSE for every name whose extension
// has three characters or fewer.
BOOL QueryLongExtension(PCSZ pszFileName, CHAR szShort[4]);

// The table's row whose extensions hold the file's extension (or the whole
// extension, for a long spelling), or NULL when none does.
PDECODERENTRY FindDecoderEntry(PCSZ pszFileName);
