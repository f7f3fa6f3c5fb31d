// CCITT Group 3 one-dimensional decoding as TIFF Compression 2 uses it
// (TIFF 6.0 section 10): modified Huffman run lengths of ITU-T T.4, no
// end-of-line codes, every row starting on a byte boundary, white runs as
// 0 bits and black runs as 1 bits.  The bits are read from the most
// significant bit of each byte; FillOrder is not looked at.  The bit reader,
// the runs and the painting of a run serve the Group 3 and 4 decoder of
// tiff_fax.cpp too.
#pragma once

#include "decoders/tiff/tiff.h"

typedef struct _CCITTCODE {
  USHORT usRun;    // run length in pels; 64 and above are make-up codes
  USHORT cBits;    // code length
  USHORT usCode;   // the code in its low cBits bits, first bit highest
} CCITTCODE, *PCCITTCODE;

// One colour's codes in search order: by code length, then by code value.
typedef struct _CCITTTABLE {
  const CCITTCODE* pacc;
  ULONG cCodes;
  USHORT cMinBits;  // shortest code
  USHORT cMaxBits;  // longest code: 12 for white, 13 for black
} CCITTTABLE;

extern const CCITTTABLE ccittWhiteCodes;
extern const CCITTTABLE ccittBlackCodes;

// The bit reader of one strip.  A code that would need bits past the end
// of the file matches nothing.  (Reading them as ones would not do: 1111 is
// white 7 and 11 black 2, so rows past the end would pass as good.)
typedef struct _CCITTBITS {
  PDECSTREAM pds;
  ULONG ulBits;   // bits not yet consumed, first at bit 31
  USHORT cBits;   // how many of them
} CCITTBITS, *PCCITTBITS;

void InitCCITTBits(PCCITTBITS pcb, PDECSTREAM pds);
// The next cBits bits (at most 24) in the low bits of *pulValue without
// consuming them; FALSE when the file ends first.
BOOL PeekCCITTBits(PCCITTBITS pcb, USHORT cBits, PULONG pulValue);
// As PeekCCITTBits, but near the end of the file the bits that are there,
// followed by zeros; returns how many of the cBits bits the file has.
USHORT PeekCCITTBitsAvail(PCCITTBITS pcb, USHORT cBits, PULONG pulValue);
void ConsumeCCITTBits(PCCITTBITS pcb, USHORT cBits);

// One run of the colour: zero or more make-up codes and a terminating code,
// at most cMax pels.  FALSE when no code matches or the run is longer.
BOOL ReadCCITTRun(PCCITTBITS pcb, BOOL fBlack, ULONG cMax, PULONG pcRun);
// Sets pels x to x + cRun - 1 to the colour (1 bits black); the bits before
// x in its byte are kept, the rest of the last byte takes the colour too.
void SetCCITTRun(PBYTE pbRow, ULONG x, ULONG cRun, BOOL fBlack);

// Decodes one row of cx pels into pbRow (at least (cx + 7) / 8 bytes) and
// skips to the next byte boundary.  TIFF_OK, or TIFF_BAD_DATA when no code of
// the colour matches or the runs go past cx.
USHORT DecodeCCITTRow(PCCITTBITS pcb, PBYTE pbRow, ULONG cx);
