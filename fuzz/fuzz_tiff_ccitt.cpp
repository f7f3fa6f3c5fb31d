// Fuzz target for the TIFF CCITT Group 3 one-dimensional row decoder alone.
// The first two bytes give the row width (1 to 4,096 pels); the rest is
// decoded row after row until the data is used up or a row is bad.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "decoders/tiff/tiff_ccitt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  ULONG cx = 1 + ((data[0] | data[1] << 8) & 0xFFF);
  std::vector<BYTE> bytes(data + 2, data + size);
  DECSTREAM ds;
  OpenMemoryStream(&ds, bytes.data(), (ULONG)bytes.size());
  ULONG cbRow = (cx + 7) / 8;
  std::vector<BYTE> row(cbRow + 16, 0xA5);
  CCITTBITS cb;
  InitCCITTBits(&cb, &ds);
  while (RemainingStream(&ds) > 0 && DecodeCCITTRow(&cb, row.data(), cx) == TIFF_OK) {
  }
  for (ULONG i = cbRow; i < row.size(); ++i)
    if (row[i] != 0xA5) __builtin_trap();
  CloseStream(&ds);
  return 0;
}
