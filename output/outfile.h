// The file both writers write through: a new file in the target's folder,
// without a name until every byte of it is written, that then replaces the
// target.  A write
// that fails or is stopped part way leaves an existing file exactly as it was
// and no stray temporary file.  The whole size is reserved when the file is
// made, so that a full disk shows at once rather than half way through.
#pragma once

#include <cstdint>

#include "pmvx/dos.h"

// What opening or finishing a file gives; the writers' own status numbers
// for these are the same values.
#define OUTFILE_OK 0
#define OUTFILE_DISK_FULL 1
#define OUTFILE_ACCESS_DENIED 2
#define OUTFILE_INVALID_NAME 3
#define OUTFILE_OTHER_ERROR 4

typedef struct _OUTFILE {
  int fd;                  // -1 when no file is open
  PPMVXREPLACE prep;       // the new file and the one it replaces (malloc'ed)
  uint64_t cbPos;          // the current position
  uint64_t cbEnd;          // one past the last byte written
  int iWriteErrno;         // the first failed write's error, 0 while all went well
  BOOL fReplaces;          // the target existed when the file was opened
  unsigned int uMode;      // the permissions the finished file takes
} OUTFILE, *POUTFILE;

// Makes the temporary file for pszTarget and reserves cbReserve bytes in it.
// Returns OUTFILE_OK or the reason it could not (then nothing is held and
// no file exists that did not exist before).
USHORT OpenOutFile(POUTFILE pof, PCSZ pszTarget, uint64_t cbReserve);
// Writes at the current position.  A failed write is remembered and reported
// by CommitOutFile; the later writes are skipped.
void WriteOutFile(POUTFILE pof, const void* pv, size_t cb);
void SeekOutFile(POUTFILE pof, uint64_t cbPos);
// Cuts the file to the bytes written, makes it durable and puts it in the
// target's place.  Returns OUTFILE_OK, or OUTFILE_DISK_FULL and the others
// when a write or the replacement failed; then the file is discarded.
USHORT CommitOutFile(POUTFILE pof);
// Closes and removes the temporary file; the target stays as it was.  Safe
// on a record that was never opened or is already finished.
void DiscardOutFile(POUTFILE pof);
