// The bounded reader every decoder reads its file through: a file with the
// decoders' 16,384-byte buffer that knows the file's length, so that no
// header field can send a read past the end unnoticed.  The position is kept
// here: reads and seeks inside the buffer cost no system call.  Every read either
// delivers all the bytes asked for and returns TRUE, or returns FALSE and
// leaves the destination as it was for the bytes it could not read.  Where a
// format's own rules say what bytes past the end read as (PCX), the decoder
// does that itself on top of ReadStreamAvail.
#pragma once

#include <cstdio>

#include "pmvx/types.h"

typedef struct _DECSTREAM {
  FILE* pf;        // the open file, NULL when none
  char* pbBuffer;  // DECODER_STREAM_BUFFER bytes, NULL when none could be had
  ULONG cbFile;    // the file's length in bytes
  ULONG ulBufPos;  // the file offset of pbBuffer[0]
  ULONG cbBuf;     // bytes of the file in the buffer
  ULONG iBuf;      // the next byte's index in the buffer
  const BYTE* pbMemory;  // a stream over bytes in memory reads these instead
  // Reads deliver each byte with its bits in reverse order (a TIFF
  // FillOrder 2 strip); set and cleared by the decoder around such data.
  BOOL fReverseBits;
} DECSTREAM, *PDECSTREAM;

// Opens the file for binary reading with the decoders' buffer; FALSE when it
// cannot be opened (or is not a regular file) and then nothing is held.
BOOL OpenStream(PDECSTREAM pds, PCSZ pszFileName);
// A stream over cb bytes in memory (the caller keeps them while it is used),
// for codecs tested or fuzzed alone.
void OpenMemoryStream(PDECSTREAM pds, const void* pv, ULONG cb);
// Closes the file and frees the buffer; safe on a stream that failed to open.
void CloseStream(PDECSTREAM pds);

// A stdio file with the decoders' buffer, for the decoders whose library
// reads the file itself (JPEG, PNG).
typedef struct _DECFILE {
  FILE* pf;         // the open file, NULL when none
  char* pchBuffer;  // its DECODER_STREAM_BUFFER bytes, fully buffered
} DECFILE, *PDECFILE;

#define DECFILE_OK 0
#define DECFILE_NOT_OPENED 1  // no such file, or not a regular file
#define DECFILE_NO_BUFFER 2   // no memory for the buffer; nothing is held

// Opens the file for binary reading (a regular file only; opening never
// waits, e.g. on a FIFO) and gives it the buffer.
int OpenBufferedFile(PDECFILE pdf, PCSZ pszFileName);
// Closes the file and frees its buffer; safe on a zeroed or failed one.
void CloseBufferedFile(PDECFILE pdf);

ULONG TellStream(PDECSTREAM pds);
// FALSE when the position lies past the end of the file.
BOOL SeekStream(PDECSTREAM pds, ULONG ulOffset);
ULONG RemainingStream(PDECSTREAM pds);

BOOL ReadStream(PDECSTREAM pds, void* pv, ULONG cb);
// Reads up to cb bytes and returns how many were read.
ULONG ReadStreamAvail(PDECSTREAM pds, void* pv, ULONG cb);
BOOL SkipStream(PDECSTREAM pds, ULONG cb);
BOOL ReadU8(PDECSTREAM pds, BYTE* pb);
BOOL ReadU16LE(PDECSTREAM pds, USHORT* pus);
BOOL ReadU32LE(PDECSTREAM pds, ULONG* pul);
BOOL ReadU16BE(PDECSTREAM pds, USHORT* pus);
BOOL ReadU32BE(PDECSTREAM pds, ULONG* pul);

// Little-endian field access inside a buffer already read; the caller has
// checked the buffer's length.
inline USHORT GetU16LE(const BYTE* pb) { return (USHORT)(pb[0] | (pb[1] << 8)); }
inline ULONG GetU32LE(const BYTE* pb) {
  return (ULONG)pb[0] | ((ULONG)pb[1] << 8) | ((ULONG)pb[2] << 16) | ((ULONG)pb[3] << 24);
}
inline USHORT GetU16BE(const BYTE* pb) { return (USHORT)((pb[0] << 8) | pb[1]); }
inline ULONG GetU32BE(const BYTE* pb) {
  return ((ULONG)pb[0] << 24) | ((ULONG)pb[1] << 16) | ((ULONG)pb[2] << 8) | (ULONG)pb[3];
}
