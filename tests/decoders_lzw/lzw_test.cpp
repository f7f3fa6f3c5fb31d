// The LZW core alone: hand-packed code streams with their widths stated by
// the test (so the width schedule of both families is checked, not assumed),
// a strip that libtiff compressed, the longest strings the table can hold,
// full tables with and without a deferred clear, and bad codes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decoders/lzw/lzw.h"

namespace {

// Packs codes of given widths, least or most significant bit first.
struct BitWriter {
  bool fMsb;
  std::vector<BYTE> bytes;
  uint64_t acc = 0;
  int n = 0;
  void Put(unsigned code, int width) {
    if (fMsb) {
      acc = (acc << width) | code;
      n += width;
      while (n >= 8) bytes.push_back((BYTE)(acc >> (n - 8))), n -= 8;
    } else {
      acc |= (uint64_t)code << n;
      n += width;
      while (n >= 8) bytes.push_back((BYTE)acc), acc >>= 8, n -= 8;
    }
  }
  std::vector<BYTE> Finish() {
    if (n) bytes.push_back(fMsb ? (BYTE)(acc << (8 - n)) : (BYTE)acc);
    n = 0;
    return bytes;
  }
};

struct Source {
  const std::vector<BYTE>* pData;
  size_t pos = 0;
  ULONG cbChunk = 1u << 30;  // the most one read hands out
};

ULONG read_source(void* pv, BYTE* pb, ULONG cbMax) {
  auto* ps = static_cast<Source*>(pv);
  size_t cb = std::min({(size_t)cbMax, (size_t)ps->cbChunk, ps->pData->size() - ps->pos});
  std::copy_n(ps->pData->begin() + (long)ps->pos, cb, pb);
  ps->pos += cb;
  return (ULONG)cb;
}

struct Decoded {
  std::vector<BYTE> out;
  USHORT usResult;
};

// Decodes the whole stream in pieces of cbPiece bytes.
Decoded decode(const LZWPARAMS& lp, const std::vector<BYTE>& data, ULONG cbPiece = 64, ULONG cbChunk = 1u << 30) {
  LZWDECODER ld;
  Decoded d{};
  if (!LzwOpen(&ld)) {
    d.usResult = 99;
    return d;
  }
  Source src{&data};
  src.cbChunk = cbChunk;
  EXPECT_TRUE(LzwBegin(&ld, &lp, read_source, &src));
  std::vector<BYTE> piece(cbPiece);
  for (;;) {
    ULONG cb = 0;
    d.usResult = LzwDecode(&ld, piece.data(), cbPiece, &cb);
    EXPECT_LE(cb, cbPiece);
    d.out.insert(d.out.end(), piece.begin(), piece.begin() + cb);
    if (d.usResult != LZW_MORE) break;
    if (d.out.size() > 100'000'000) break;  // a runaway decoder fails below, not hangs
  }
  ULONG cb = 1;
  EXPECT_EQ(LzwDecode(&ld, piece.data(), cbPiece, &cb), d.usResult) << "a final result stays";
  EXPECT_EQ(cb, 0u);
  LzwClose(&ld);
  LzwClose(&ld);
  return d;
}

const LZWPARAMS kGif2 = {2, FALSE, FALSE, TRUE};
const LZWPARAMS kGif8 = {8, FALSE, FALSE, TRUE};
const LZWPARAMS kTiff = {8, TRUE, TRUE, FALSE};

struct CodeCase {
  const char* name;
  LZWPARAMS lp;
  std::vector<std::pair<unsigned, int>> codes;  // code, width in bits
  std::vector<BYTE> want;
  USHORT usResult;
};

std::vector<std::pair<unsigned, int>> literals(unsigned from, unsigned to, int width) {
  std::vector<std::pair<unsigned, int>> v;
  for (unsigned c = from; c <= to; ++c) v.push_back({c, width});
  return v;
}

std::vector<BYTE> bytes_from(unsigned from, unsigned to) {
  std::vector<BYTE> v;
  for (unsigned c = from; c <= to; ++c) v.push_back((BYTE)c);
  return v;
}

template <class T>
std::vector<T> cat(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<CodeCase> code_cases() {
  using P = std::vector<std::pair<unsigned, int>>;
  // 254 literals after Clear add 253 entries: the next free code is 511, where
  // TIFF widens to 10 bits and GIF does not (GIF widens at 512).
  P lit254 = literals(0, 253, 9);
  return {
      // Clear, 1, then 6 twice (not yet in the table: "1 1"), 7 read at 4
      // bits because the next free code reached 8.
      {"gif string and its own first byte", kGif2, {{4, 3}, {1, 3}, {6, 3}, {6, 3}, {7, 4}, {5, 4}},
       {1, 1, 1, 1, 1, 1, 1, 1}, LZW_END},
      {"no Clear at the start", kGif2, {{3, 3}, {2, 3}, {5, 3}}, {3, 2}, LZW_END},
      {"Clear then End", kGif2, {{4, 3}, {5, 3}}, {}, LZW_END},
      {"Clear twice", kGif2, {{4, 3}, {4, 3}, {2, 3}, {5, 3}}, {2}, LZW_END},
      {"gif keeps 9 bits at 511", kGif8, cat(cat(P{{256, 9}}, lit254), P{{257, 9}}), bytes_from(0, 253), LZW_END},
      {"gif widens at 512", kGif8, cat(cat(P{{256, 9}}, literals(0, 254, 9)), P{{257, 10}}), bytes_from(0, 254),
       LZW_END},
      {"tiff widens at 511", kTiff, cat(cat(P{{256, 9}}, lit254), P{{257, 10}}), bytes_from(0, 253), LZW_END},
      {"Clear narrows again", kTiff, cat(cat(P{{256, 9}}, lit254), P{{256, 10}, {65, 9}, {257, 9}}),
       cat(bytes_from(0, 253), {65}), LZW_END},
      {"tiff string codes", kTiff, {{256, 9}, {65, 9}, {66, 9}, {258, 9}, {260, 9}, {257, 9}},
       {'A', 'B', 'A', 'B', 'A', 'B', 'A'}, LZW_END},
      {"literal above 255 keeps its low byte", {9, FALSE, FALSE, TRUE}, {{512, 10}, {300, 10}, {513, 10}}, {44},
       LZW_END},
      {"data ends without End", kGif8, {{256, 9}, {1, 9}, {2, 9}}, {1, 2}, LZW_END_OF_DATA},
      {"code past the next free code", kGif2, {{4, 3}, {1, 3}, {7, 3}}, {1}, LZW_BAD_CODE},
      {"string code right after Clear", kGif2, {{4, 3}, {6, 3}, {5, 3}}, {}, LZW_BAD_CODE},
      {"tiff code past the table", kTiff, {{256, 9}, {65, 9}, {300, 9}, {257, 9}}, {'A'}, LZW_BAD_CODE},
  };
}

TEST(LzwCore, HandPackedStreams) {
  for (const CodeCase& c : code_cases()) {
    BitWriter bw{c.lp.fMsbFirst != FALSE};
    for (auto [code, width] : c.codes) bw.Put(code, width);
    std::vector<BYTE> data = bw.Finish();
    for (ULONG cbPiece : {1u, 3u, 4096u}) {
      Decoded d = decode(c.lp, data, cbPiece, 1);
      EXPECT_EQ(d.usResult, c.usResult) << c.name << " (pieces of " << cbPiece << ")";
      EXPECT_EQ(d.out, c.want) << c.name << " (pieces of " << cbPiece << ")";
    }
  }
}

std::vector<BYTE> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The oracle for the TIFF form: a strip that libtiff wrote; its codes reach
// 12 bits and the encoder's table fills and is cleared.
TEST(LzwCore, LibtiffStrip) {
  std::vector<BYTE> codes = read_file(PMVX_TEST_DATA "/lzw/tiff_lcg.lzw");
  std::vector<BYTE> want = read_file(PMVX_TEST_DATA "/lzw/tiff_lcg.raw");
  ASSERT_FALSE(codes.empty());
  ASSERT_EQ(want.size(), 8192u);
  for (ULONG cbPiece : {1u, 64u, 10000u}) {
    Decoded d = decode(kTiff, codes, cbPiece, cbPiece == 1 ? 7 : 1u << 30);
    EXPECT_EQ(d.usResult, LZW_END) << "pieces of " << cbPiece;
    EXPECT_TRUE(d.out == want) << "pieces of " << cbPiece << ": " << d.out.size() << " bytes";
  }
  // Cut in the middle: what came before the cut is right, then the data ends.
  std::vector<BYTE> cut(codes.begin(), codes.begin() + (long)codes.size() / 2);
  Decoded d = decode(kTiff, cut);
  EXPECT_EQ(d.usResult, LZW_END_OF_DATA);
  ASSERT_GT(d.out.size(), 1000u);
  EXPECT_TRUE(std::equal(d.out.begin(), d.out.end(), want.begin()));
}

// Width of the code read when the next free code is `next`, for GIF with
// minimum code size 2: 3 bits, then one more at 8, 16, ... up to 12.
int gif2_width(unsigned next) {
  int w = 3;
  while (w < 12 && next >= (1u << w)) ++w;
  return w;
}

// Clear, 0, then every code the next free one: strings of 1, 2, 3, ... zero
// bytes, up to the longest the table can hold (4091 bytes for code 4095).
// After the table is full, the deferred clear goes on decoding existing codes;
// without it the first such code ends the stream after its bytes.
TEST(LzwCore, LongestStringsAndFullTable) {
  BitWriter bw{false};
  bw.Put(4, 3);
  bw.Put(0, 3);
  size_t cbWant = 1;
  for (unsigned c = 6; c < LZW_TABLE_ENTRIES; ++c) {
    bw.Put(c, gif2_width(c));
    cbWant += c - 4;
  }
  bw.Put(4095, 12);  // with the table full
  bw.Put(5, 12);
  std::vector<BYTE> data = bw.Finish();

  Decoded d = decode(kGif2, data, 1000);
  EXPECT_EQ(d.usResult, LZW_END);
  EXPECT_EQ(d.out.size(), cbWant + 4091);
  EXPECT_EQ(std::count(d.out.begin(), d.out.end(), 0), (long)d.out.size());

  LZWPARAMS lp = kGif2;
  lp.fDeferredClear = FALSE;
  d = decode(lp, data, 1000);
  EXPECT_EQ(d.usResult, LZW_TABLE_FULL);
  EXPECT_EQ(d.out.size(), cbWant + 4091) << "the code that met the full table still gives its bytes";
}

TEST(LzwCore, RefusesMinimumCodeSizeOutsideRange) {
  LZWDECODER ld;
  ASSERT_TRUE(LzwOpen(&ld));
  std::vector<BYTE> data(16, 0);
  Source src{&data};
  for (USHORT m : {0, 12}) {
    LZWPARAMS lp = {m, FALSE, FALSE, TRUE};
    EXPECT_FALSE(LzwBegin(&ld, &lp, read_source, &src)) << m;
    BYTE b[4];
    ULONG cb = 9;
    EXPECT_EQ(LzwDecode(&ld, b, sizeof b, &cb), LZW_BAD_CODE);
    EXPECT_EQ(cb, 0u);
  }
  LzwClose(&ld);
}

}  // namespace
