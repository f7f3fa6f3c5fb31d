// Fuzz target for the TIFF PackBits row decoder alone.  The first two bytes
// give the row length (1 to 1,024); the rest is decoded row after row until
// the data is used up or a row is bad.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "decoders/tiff/tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  ULONG cbRow = 1 + ((data[0] | data[1] << 8) & 0x3FF);
  std::vector<BYTE> bytes(data + 2, data + size);
  DECSTREAM ds;
  OpenMemoryStream(&ds, bytes.data(), (ULONG)bytes.size());
  // Guard bytes after the row catch a write past it.
  std::vector<BYTE> row(cbRow + 16, 0xA5);
  while (RemainingStream(&ds) > 0 && DecodePackBitsRow(&ds, row.data(), cbRow) == TIFF_OK) {
  }
  for (ULONG i = cbRow; i < row.size(); ++i)
    if (row[i] != 0xA5) __builtin_trap();
  CloseStream(&ds);
  return 0;
}
