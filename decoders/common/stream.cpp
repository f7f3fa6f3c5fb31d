// The decoders' bounded reader; see stream.h.
#include "decoders/common/stream.h"

#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "decoders/decoder.h"
#include "pmvx/dos.h"

BOOL OpenStream(PDECSTREAM pds, PCSZ pszFileName) {
  *pds = DECSTREAM{};
  // Only a regular file is read, and opening never waits (a FIFO).
  FILE* pf = PmvxOpenInputFile(pszFileName);
  if (!pf) return FALSE;
  struct stat st;
  if (fstat(fileno(pf), &st) != 0) {
    fclose(pf);
    return FALSE;
  }
  // Without a buffer every read goes to the file.
  pds->pbBuffer = (char*)malloc(DECODER_STREAM_BUFFER);
  pds->pf = pf;
  // Files past 4 GiB are read as if they ended there; no format here reaches it.
  pds->cbFile = st.st_size > 0xFFFFFFFFll ? 0xFFFFFFFFu : (ULONG)st.st_size;
  return TRUE;
}

// The bytes are not copied: they must outlive the stream, and CloseStream does not free them.
// pbBuffer stays null, so each read copies straight from pbMemory in read_at.
void OpenMemoryStream(PDECSTREAM pds, const void* pv, ULONG cb) {
  *pds = DECSTREAM{};
  pds->pbMemory = static_cast<const BYTE*>(pv);
  pds->cbFile = pv ? cb : 0;
}

void CloseStream(PDECSTREAM pds) {
  if (pds->pf) fclose(pds->pf);
  free(pds->pbBuffer);
  *pds = DECSTREAM{};
}

int OpenBufferedFile(PDECFILE pdf, PCSZ pszFileName) {
  *pdf = DECFILE{};
  pdf->pf = PmvxOpenInputFile(pszFileName);
  if (!pdf->pf) return DECFILE_NOT_OPENED;
  pdf->pchBuffer = static_cast<char*>(malloc(DECODER_STREAM_BUFFER));
  if (!pdf->pchBuffer) {
    CloseBufferedFile(pdf);
    return DECFILE_NO_BUFFER;
  }
  // setvbuf has to come before any other use of the file, and the buffer must last until fclose;
  // CloseBufferedFile therefore closes first and frees second.
  setvbuf(pdf->pf, pdf->pchBuffer, _IOFBF, DECODER_STREAM_BUFFER);
  return DECFILE_OK;
}

void CloseBufferedFile(PDECFILE pdf) {
  if (pdf->pf) fclose(pdf->pf);
  free(pdf->pchBuffer);
  *pdf = DECFILE{};
}

// The buffer's file offset plus the bytes taken from it: ulBufPos 1000 and iBuf 24 give 1024.
ULONG TellStream(PDECSTREAM pds) { return pds->ulBufPos + pds->iBuf; }

BOOL SeekStream(PDECSTREAM pds, ULONG ulOffset) {
  if (ulOffset > pds->cbFile) return FALSE;
  // A target within the held bytes, or just past them, only moves iBuf: with 500 bytes held from
  // 1000, offset 1500 gives iBuf 500, a drained buffer. Other targets empty the buffer, and the
  // file is not touched until the next read.
  if (ulOffset >= pds->ulBufPos && ulOffset - pds->ulBufPos <= pds->cbBuf) {
    pds->iBuf = ulOffset - pds->ulBufPos;
  } else {
    pds->ulBufPos = ulOffset;
    pds->cbBuf = pds->iBuf = 0;
  }
  return TRUE;
}

ULONG RemainingStream(PDECSTREAM pds) {
  ULONG ulPos = TellStream(pds);
  return ulPos >= pds->cbFile ? 0 : pds->cbFile - ulPos;
}

namespace {

// Reads from the file at an offset, whole or up to its end.
ULONG read_at(PDECSTREAM pds, ULONG ulOffset, void* pv, ULONG cb) {
  if (pds->pbMemory) {
    ULONG n = ulOffset >= pds->cbFile ? 0 : (cb < pds->cbFile - ulOffset ? cb : pds->cbFile - ulOffset);
    if (n) memcpy(pv, pds->pbMemory + ulOffset, n);
    return n;
  }
  if (!pds->pf) return 0;
  ULONG cbDone = 0;
  int fd = fileno(pds->pf);
  while (cbDone < cb) {
    // pread takes its own offset and leaves the file's position alone, so the stream's place is
    // kept in ulBufPos and iBuf only. It may return less than asked, hence the loop; an error or
    // the end of the file returns what has arrived so far.
    ssize_t n = pread(fd, static_cast<char*>(pv) + cbDone, cb - cbDone, off_t(ulOffset) + cbDone);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    cbDone += ULONG(n);
  }
  return cbDone;
}

}  // namespace

namespace {

// Swaps the nibbles, then the bit pairs, then neighbouring bits: 0x13 becomes 0x31, 0xC4 and
// finally 0xC8.
BYTE reversed_bits(BYTE b) {
  b = (BYTE)((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = (BYTE)((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return (BYTE)((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

ULONG read_avail(PDECSTREAM pds, void* pv, ULONG cb);

}  // namespace

ULONG ReadStreamAvail(PDECSTREAM pds, void* pv, ULONG cb) {
  ULONG cbDone = read_avail(pds, pv, cb);
  // Bits are turned in the caller's copy, never in pbBuffer, so bytes read again after a seek back
  // are not turned twice. ReadStream and the ReadU functions pass through here as well.
  if (pds->fReverseBits)
    for (ULONG i = 0; i < cbDone; ++i) static_cast<BYTE*>(pv)[i] = reversed_bits(static_cast<BYTE*>(pv)[i]);
  return cbDone;
}

namespace {

// Drains the held bytes first, then refills or reads directly. If 16 bytes are asked and 10 are
// left, a refill brings 10, the next brings 0, and the result is 10.
ULONG read_avail(PDECSTREAM pds, void* pv, ULONG cb) {
  char* pch = static_cast<char*>(pv);
  ULONG cbDone = 0;
  while (cbDone < cb) {
    ULONG cbHeld = pds->cbBuf - pds->iBuf;
    if (cbHeld) {
      ULONG n = cb - cbDone < cbHeld ? cb - cbDone : cbHeld;
      memcpy(pch + cbDone, pds->pbBuffer + pds->iBuf, n);
      pds->iBuf += n;
      cbDone += n;
      continue;
    }
    ULONG ulPos = TellStream(pds);
    // Large reads, and every read without a buffer, go straight to the
    // destination.
    if (!pds->pbBuffer || cb - cbDone >= DECODER_STREAM_BUFFER) {
      ULONG n = read_at(pds, ulPos, pch + cbDone, cb - cbDone);
      // The emptied buffer is placed just after the bytes read, so TellStream stays right.
      pds->ulBufPos = ulPos + n;
      pds->cbBuf = pds->iBuf = 0;
      return cbDone + n;
    }
    ULONG n = read_at(pds, ulPos, pds->pbBuffer, DECODER_STREAM_BUFFER);
    pds->ulBufPos = ulPos;
    pds->cbBuf = n;
    pds->iBuf = 0;
    if (n == 0) break;
  }
  return cbDone;
}

}  // namespace

// The check comes before the read, so a request larger than the remainder takes nothing: ReadU16LE
// with one byte left fails and that byte can still be read. ReadStreamAvail would have consumed
// it.
BOOL ReadStream(PDECSTREAM pds, void* pv, ULONG cb) {
  if (cb > RemainingStream(pds)) return FALSE;
  return ReadStreamAvail(pds, pv, cb) == cb;
}

// When this returns FALSE the position has not moved.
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

// On failure *pul keeps its old value, so callers have to test the result before using it.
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
