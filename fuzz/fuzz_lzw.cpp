// Fuzz target for the LZW core alone.  The first byte of the input chooses
// the parameters (bits 0-3 the minimum code size, 4 the bit order, 5 the early
// width change, 6 the deferred clear) and the second the output piece size;
// the rest is the code stream.  Files that do not start with a parameter
// byte (the fixtures of tests/data/lzw) still make a valid stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoders/lzw/lzw.h"

namespace {

struct Source {
  const uint8_t* pb;
  size_t cb;
};

ULONG read_source(void* pv, BYTE* pb, ULONG cbMax) {
  auto* ps = static_cast<Source*>(pv);
  size_t cb = ps->cb < cbMax ? ps->cb : cbMax;
  for (size_t i = 0; i < cb; ++i) pb[i] = ps->pb[i];
  ps->pb += cb;
  ps->cb -= cb;
  return (ULONG)cb;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  LZWPARAMS lp;
  lp.usMinCodeSize = (USHORT)(1 + (data[0] & 0x0F) % 11);
  lp.fMsbFirst = (data[0] >> 4) & 1;
  lp.fEarlyChange = (data[0] >> 5) & 1;
  lp.fDeferredClear = (data[0] >> 6) & 1;
  ULONG cbPiece = 1 + data[1];
  Source src{data + 2, size - 2};

  LZWDECODER ld;
  if (!LzwOpen(&ld)) return 0;
  LzwBegin(&ld, &lp, read_source, &src);
  std::vector<BYTE> piece(cbPiece);
  size_t cbTotal = 0;
  for (;;) {
    ULONG cb = 0;
    USHORT usResult = LzwDecode(&ld, piece.data(), cbPiece, &cb);
    if (cb > cbPiece) __builtin_trap();
    cbTotal += cb;
    // Each code gives at most 4096 bytes, and each input byte holds at most
    // 8 codes once the stream is under way; more would be a runaway decoder.
    if (cbTotal > (size + 16) * 8 * 4096) __builtin_trap();
    if (usResult != LZW_MORE) break;
  }
  LzwClose(&ld);
  return 0;
}
