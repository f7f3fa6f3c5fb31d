// What a TIFF strip decoder needs around it, for testing one codec alone: a
// work-thread-like queue and object window (for the stop poll), a bitmap of
// the given size in a presentation space, the stream over bytes in memory,
// and the TIFFSTRIP record.  Rows are read back as the bitmap stores them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/decode_host.h"
#include "decoders/tiff/tiff.h"

// A bounded reader over bytes in memory.
class MemoryStream {
 public:
  explicit MemoryStream(const std::vector<BYTE>& bytes) : bytes_(bytes) {
    OpenMemoryStream(&ds_, bytes_.data(), (ULONG)bytes_.size());
  }
  ~MemoryStream() { CloseStream(&ds_); }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  PDECSTREAM get() { return &ds_; }

 private:
  std::vector<BYTE> bytes_;
  DECSTREAM ds_;
};

class StripTarget {
 public:
  // cBitsPerPel is the file's pixel size t; the bitmap gets 1, 4, 8 or 24.
  StripTarget(ULONG cx, ULONG cy, USHORT cBitsPerPel, const std::vector<BYTE>& data, bool fStop = false);
  ~StripTarget();
  StripTarget(const StripTarget&) = delete;
  StripTarget& operator=(const StripTarget&) = delete;

  TIFFSTRIP ts{};
  // The bitmap row that holds image row y (0 at the top), as stored.
  std::vector<BYTE> Row(ULONG y);
  bool RowIsZero(ULONG y);

 private:
  MemoryStream stream_;
  DECODEHOST dh_{};
  HDC hdc_ = NULLHANDLE;
  HPS hps_ = NULLHANDLE;
  HBITMAP hbm_ = NULLHANDLE;
  PBITMAPINFO2 pbmi_ = nullptr;
};
