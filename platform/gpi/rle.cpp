// Run-length encoders for query rows.  A run of at least kMinRun equal pels
// becomes an encoded run; everything between runs goes out in absolute mode
// (or, below three pels, as short encoded runs, since absolute counts 0 to 2
// are escape codes).  RLE4 waits for longer runs than RLE8, because a short
// run costs more against four-bit pels than it saves; this keeps every row
// well within twice its uncompressed size.
#include "gpi/rle.h"

namespace gpi {

namespace {

template <bool k4>
size_t encode_row(const BYTE* p, ULONG cx, BYTE* out) {
  constexpr ULONG kMinRun = k4 ? 5 : 3;
  auto run_at = [&](ULONG j) {
    ULONG r = 1;
    while (j + r < cx && r < 255 && p[j + r] == p[j]) ++r;
    return r;
  };
  auto value = [&](ULONG j) { return BYTE(k4 ? (p[j] & 0x0F) : p[j]); };
  size_t o = 0;
  ULONG i = 0;
  while (i < cx) {
    ULONG r = run_at(i);
    if (r >= kMinRun) {
      out[o++] = BYTE(r);
      out[o++] = k4 ? BYTE(value(i) << 4 | value(i)) : value(i);
      i += r;
      continue;
    }
    ULONG j = i + r;
    while (j < cx && j - i < 255) {
      ULONG r2 = run_at(j);
      if (r2 >= kMinRun) break;
      j += r2;
    }
    if (j - i > 255) j = i + 255;
    ULONG n = j - i;
    if (n < 3) {
      if (k4) {
        out[o++] = BYTE(n);
        out[o++] = BYTE(value(i) << 4 | (n == 2 ? value(i + 1) : 0));
      } else if (n == 2 && p[i] == p[i + 1]) {
        out[o++] = 2;
        out[o++] = p[i];
      } else {
        for (ULONG k = 0; k < n; ++k) {
          out[o++] = 1;
          out[o++] = p[i + k];
        }
      }
    } else {
      out[o++] = 0;
      out[o++] = BYTE(n);
      size_t cb;
      if (k4) {
        cb = (n + 1) / 2;
        for (ULONG k = 0; k < n; k += 2)
          out[o + k / 2] = BYTE(value(i + k) << 4 | (k + 1 < n ? value(i + k + 1) : 0));
      } else {
        cb = n;
        for (ULONG k = 0; k < n; ++k) out[o + k] = p[i + k];
      }
      o += cb;
      if (cb & 1) out[o++] = 0;
    }
    i = j;
  }
  return o;
}

}  // namespace

size_t rle8_encode_row(const BYTE* pels, ULONG cx, BYTE* out) { return encode_row<false>(pels, cx, out); }
size_t rle4_encode_row(const BYTE* pels, ULONG cx, BYTE* out) { return encode_row<true>(pels, cx, out); }

}  // namespace gpi
