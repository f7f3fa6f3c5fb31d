// The LZW decoder shared by the GIF and TIFF decoders.  It turns a stream of
// variable-width codes into bytes (GIF: one pixel index per byte; TIFF: the
// strip's row bytes) and leaves containers to the callers: where the bytes
// come from (GIF data sub-blocks, a TIFF strip) and where the output goes.
//
// The two families differ in three things, which are the parameters:
//   - the minimum code size m: Clear = 2^m, End = Clear + 1, the first free
//     table code Clear + 2, codes start m + 1 bits wide (GIF: the byte before
//     the image data; TIFF: always 8);
//   - the bit order: GIF packs codes from the least significant bit of each
//     byte up, TIFF from the most significant bit down (fMsbFirst);
//   - when the code widens: GIF when the next free code reaches 2^w, TIFF one
//     code earlier, at 2^w - 1 (fEarlyChange: at 511, 1023 and 2047);
// and in one rule, what a code means that arrives while all 4096 table
// entries are taken: GIF89a lets an encoder go on without a Clear (a
// "deferred clear": the code is decoded and no entry is added,
// fDeferredClear); TIFF does not, and such a code ends decoding with
// LZW_TABLE_FULL after its bytes.
//
// Use:
//   LZWDECODER ld;
//   if (!LzwOpen(&ld)) ...                    // the 16,384-byte table; FALSE: no memory
//   LZWPARAMS lp = {8, TRUE, TRUE, FALSE};    // TIFF (GIF: {m, FALSE, FALSE, TRUE})
//   LzwBegin(&ld, &lp, read_bytes, pvSource); // per stream (per TIFF strip); FALSE: m not 1..11
//   do {
//     usResult = LzwDecode(&ld, pbRow, cbRow, &cbDone);
//     ... use cbDone bytes of pbRow ...
//   } while (usResult == LZW_MORE);
//   LzwClose(&ld);                            // on every path; safe after a failed LzwOpen
//
// LzwDecode fills the caller's buffer up to its size and returns LZW_MORE when
// it is full and more may follow; a string that does not fit stays pending
// for the next call, so rows of any length work.  Any other result is final:
// the bytes written before it (cbDone) are good, and further calls return the
// same result with no bytes.
//
// The byte source returns up to cbMax bytes and 0 at the end of the data.  A
// code that the data ends inside is not used: decoding ends with
// LZW_END_OF_DATA.
//
// Bad input never reads or writes outside the table or the caller's buffer:
// a code past the next free code, a code other than a literal right after a
// Clear, and a string longer than the 4096-entry stack end with LZW_BAD_CODE.
// A code equal to the next free code is the usual "string + its own first
// byte" case.  Literal codes above 255 (a GIF minimum code size of 9) give
// their low 8 bits.
#pragma once

#include "pmvx/types.h"

#define LZW_MAX_BITS 12
#define LZW_TABLE_ENTRIES 4096  // 2^LZW_MAX_BITS

// Results of LzwDecode.
#define LZW_MORE 0         // the buffer is full; more output may follow
#define LZW_END 1          // the End code was read
#define LZW_END_OF_DATA 2  // the byte source ended before the End code
#define LZW_BAD_CODE 3     // a code that the table cannot explain, or stack overflow
#define LZW_TABLE_FULL 4   // a code arrived with a full table and no deferred clear

typedef ULONG (*PFNLZWREAD)(void* pvSource, BYTE* pb, ULONG cbMax);

typedef struct _LZWPARAMS {
  USHORT usMinCodeSize;  // m, from 1 to 11
  BOOL fMsbFirst;        // codes packed from the most significant bit (TIFF)
  BOOL fEarlyChange;     // widen at 2^w - 1 instead of 2^w (TIFF)
  BOOL fDeferredClear;   // a full table keeps decoding without new entries (GIF)
} LZWPARAMS, *PLZWPARAMS;

// One table entry: the code's prefix code, its last byte, and one byte of the
// decode stack, which shares the table's storage (4 bytes an entry).
typedef struct _LZWENTRY {
  USHORT usPrefix;
  BYTE bSuffix;
  BYTE bStack;
} LZWENTRY, *PLZWENTRY;

#define LZW_INPUT_BYTES 256

typedef struct _LZWDECODER {
  LZWPARAMS lp;
  PFNLZWREAD pfnRead;
  void* pvSource;
  PLZWENTRY pTable;  // LZW_TABLE_ENTRIES entries, from LzwOpen
  USHORT usClear;
  USHORT usEnd;
  USHORT usFirstFree;
  USHORT usNext;   // the next free table code
  USHORT usWidth;  // current code width in bits
  USHORT usLimit;  // usNext at which the width grows
  USHORT usPrev;   // the previous code
  BYTE bFirst;     // first byte of the previous code's string
  BOOL fAfterClear;
  USHORT cStack;    // bytes waiting on the decode stack
  USHORT usResult;  // LZW_MORE while decoding goes on, else the final result
  ULONG ulBits;     // bit accumulator
  USHORT cBits;     // bits held in it
  USHORT ibIn;
  USHORT cbIn;
  BYTE abIn[LZW_INPUT_BYTES];
} LZWDECODER, *PLZWDECODER;

// Allocates the code table; FALSE when memory is short.
BOOL LzwOpen(PLZWDECODER pld);
// Frees the table; safe to call twice and after a failed LzwOpen.
void LzwClose(PLZWDECODER pld);
// Starts a new code stream with these parameters and this byte source, in the
// state that a Clear code sets.  FALSE when the minimum code size is not 1 to
// 11 or the table is missing; then LzwDecode returns LZW_BAD_CODE.
BOOL LzwBegin(PLZWDECODER pld, const LZWPARAMS* plp, PFNLZWREAD pfnRead, void* pvSource);
// Decodes up to cbOut bytes into pbOut; *pcbDone receives how many.
USHORT LzwDecode(PLZWDECODER pld, BYTE* pbOut, ULONG cbOut, ULONG* pcbDone);
