// The decoders' bounded reader; see stream.h.
#include "decoders/common/stream.h"

#include <sys/stat.h>

#include <cstdlib>

#include "decoders/decoder.h"
#include "pmvx/dos.h"

BOOL OpenStream(PDECSTREAM pds, PCSZ pszFileName) {
  pds->pf = nullptr;
  pds->pbBuffer = nullptr;
  pds->cbFile = 0;
  // Only a regular file is read, and opening never waits (a FIFO).
  FILE* pf = PmvxOpenInputFile(pszFileName);
  if (!pf) return FALSE;
  struct stat st;
  if (fstat(fileno(pf), &st) != 0) {
    fclose(pf);
    return FALSE;
  }
  pds->pbBuffer = (char*)malloc(DECODER_STREAM_BUFFER);
  if (pds->pbBuffer) setvbuf(pf, pds->pbBuffer, _IOFBF, DECODER_STREAM_BUFFER);
  pds->pf = pf;
  // Files past 4 GiB are read as if they ended there; no format here reaches it.
  pds->cbFile = st.st_size > 0xFFFFFFFFll ? 0xFFFFFFFFu : (ULONG)st.st_size;
  return TRUE;
}

void CloseStream(PDECSTREAM pds) {
  if (pds->pf) fclose(pds->pf);
  free(pds->pbBuffer);
  pds->pf = nullptr;
  pds->pbBuffer = nullptr;
  pds->cbFile = 0;
}

ULONG TellStream(PDECSTREAM pds) {
  long l = ftell(pds->pf);
  return l < 0 ? pds->cbFile : (ULONG)l;
}

BOOL SeekStream(PDECSTREAM pds, ULONG ulOffset) {
  if (ulOffset > pds->cbFile) return FALSE;
  return fseek(pds->pf, (long)ulOffset, SEEK_SET) == 0;
}

ULONG RemainingStream(PDECSTREAM pds) {
  ULONG ulPos = TellStream(pds);
  return ulPos >= pds->cbFile ? 0 : pds->cbFile - ulPos;
}

ULONG ReadStreamAvail(PDECSTREAM pds, void* pv, ULONG cb) {
  if (cb == 0) return 0;
  return (ULONG)fread(pv, 1, cb, pds->pf);
}

BOOL ReadStream(PDECSTREAM pds, void* pv, ULONG cb) {
  if (cb > RemainingStream(pds)) return FALSE;
  return ReadStreamAvail(pds, pv, cb) == cb;
}

BOOL SkipStream(PDECSTREAM pds, ULONG cb) {
  ULONG ulPos = TellStream(pds);
  if (cb > pds->cbFile - ulPos) return FALSE;
  return SeekStream(pds, ulPos + cb);
}

BOOL ReadU8(PDECSTREAM pds, BYTE* pb) { return ReadStream(pds, pb, 1); }

BOOL ReadU16LE(PDECSTREAM pds, USHORT* pus) {
  BYTE ab[2];
  if (!ReadStream(pds, ab, 2)) return FALSE;
  *pus = GetU16LE(ab);
  return TRUE;
}

BOOL ReadU32LE(PDECSTREAM pds, ULONG* pul) {
  BYTE ab[4];
  if (!ReadStream(pds, ab, 4)) return FALSE;
  *pul = GetU32LE(ab);
  return TRUE;
}

BOOL ReadU16BE(PDECSTREAM pds, USHORT* pus) {
  BYTE ab[2];
  if (!ReadStream(pds, ab, 2)) return FALSE;
  *pus = GetU16BE(ab);
  return TRUE;
}

BOOL ReadU32BE(PDECSTREAM pds, ULONG* pul) {
  BYTE ab[4];
  if (!ReadStream(pds, ab, 4)) return FALSE;
  *pul = GetU32BE(ab);
  return TRUE;
}
