/*
 * Builds the whole uncompressed bitmap in one zero-filled byte vector, so a header field that is
 * not set here stays 0, and then writes it out in one go.
 */
#include "support/bmp_file.h"

#include <fstream>

#include "support/packed_pels.h"

namespace {

void put32(std::vector<BYTE>& v, size_t at, ULONG u) {
  for (int i = 0; i < 4; ++i) v[at + i] = BYTE(u >> (8 * i));
}

}  // namespace

bool WriteWindowsBitmap(const std::string& path, ULONG cx, ULONG cy, USHORT cBitCount,
                        const std::vector<ULONG>& colors, const std::function<ULONG(ULONG x, ULONG y)>& pel) {
  size_t cEntries = cBitCount <= 8 ? size_t(1) << cBitCount : 0;
  // The 54 bytes are the 14-byte file header and the 40-byte info header: at 4 bits, 16 entries of
  // 4 bytes put the pels at 54 + 64 = 118.
  ULONG offBits = ULONG(54 + 4 * cEntries), cbRow = row_len(cx, cBitCount);
  std::vector<BYTE> v(offBits + size_t(cbRow) * cy, 0);
  v[0] = 'B', v[1] = 'M';
  put32(v, 2, ULONG(v.size()));
  put32(v, 10, offBits);
  put32(v, 14, 40);
  put32(v, 18, cx);
  put32(v, 22, cy);
  v[26] = 1;
  v[28] = BYTE(cBitCount);
  for (size_t i = 0; i < cEntries && i < colors.size(); ++i) put32(v, 54 + 4 * i, colors[i] & 0xFFFFFF);
  for (ULONG yb = 0; yb < cy; yb++)
    for (ULONG x = 0; x < cx; x++) set_pel_of(&v[offBits + size_t(yb) * cbRow], x, cBitCount, pel(x, cy - 1 - yb));
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
  return bool(f);
}
