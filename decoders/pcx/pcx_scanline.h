// The image data of a PCX file as scan lines: raw bytes or the format's
// run-length code, read forwards through the bounded reader.  This is the one
// place that decides what the data holds past the end of the file: every byte
// there reads as 255, so a file cut short still fills its whole bitmap.
#pragma once

#include "decoders/common/stream.h"

#define PCX_READ_CHUNK 4096

typedef struct _PCXREADER {
  PDECSTREAM pds;
  BOOL fRunLength;  // encoding 1
  BOOL fEnd;        // the file has no more bytes
  ULONG ib;         // next byte in ab
  ULONG cb;         // bytes held in ab
  BYTE ab[PCX_READ_CHUNK];
} PCXREADER, *PPCXREADER;

// Starts reading at the stream's current position.
void InitPCXReader(PPCXREADER ppr, PDECSTREAM pds, BOOL fRunLength);

// Decodes exactly cbLine bytes of one scan line (all planes of it) into
// pbLine.  A run that reaches past the end of the line is cut there and the
// rest of it dropped; a count of 0 writes nothing and still takes its value.
void ReadPCXScanLine(PPCXREADER ppr, BYTE* pbLine, ULONG cbLine);

// TRUE when the file holds no more bytes for the reader, so that every scan
// line read from here on comes out as 255 throughout.
BOOL PCXReaderAtEnd(PPCXREADER ppr);
