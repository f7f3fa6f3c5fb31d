// Run-length encoded queries: the data decodes back to the bitmap's pels,
// every call ends with one end-of-bitmap code, and chunks fit the buffer the
// caller states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpi_fixture.h"

namespace {

// A small RLE8/RLE4 reader written from the format's description, apart from
// the encoder under test.  Returns rows of indices, bottom first; counts the
// end-of-bitmap codes and fails on anything malformed.
struct Decoded {
  // Becomes true only at an end-of-bitmap code that is also the end of the data; on any failure
  // error says why.
  bool ok = false;
  std::string error;
  std::vector<std::vector<BYTE>> rows;
  int cEndOfBitmap = 0;
  size_t cbConsumed = 0;
};

// Reads two-byte codes. A non-zero first byte repeats the second; a zero makes the second an
// escape: 0 ends a row, 1 ends the bitmap, 2 is a delta, and 3 or more announces that many literal
// pels.
Decoded decode_rle(const std::vector<BYTE>& data, size_t cb, ULONG cx, bool f4) {
  Decoded d;
  std::vector<BYTE> row;
  size_t i = 0;
  auto bad = [&](const char* why) {
    d.error = why;
    return d;
  };
  while (i < cb) {
    if (i + 1 >= cb) return bad("odd byte at the end");
    BYTE n = data[i], v = data[i + 1];
    i += 2;
    if (n > 0) {
      // In the 4-bit format a run alternates the two halves of its byte, high half first: 5 and
      // 0x12 give 1, 2, 1, 2, 1.
      for (int k = 0; k < n; ++k) row.push_back(f4 ? BYTE(k % 2 ? v & 15 : v >> 4) : v);
      if (row.size() > cx) return bad("run past the row's end");
    } else if (v == 0) {
      // Stricter than the format: rows must be spelled out to full width, so an encoder that
      // leaves out trailing pels fails.
      if (row.size() != cx) return bad("end of line on a short row");
      d.rows.push_back(row);
      row.clear();
    } else if (v == 1) {
      ++d.cEndOfBitmap;
      // The last row needs its own end-of-line code too, otherwise its pels would never reach
      // rows.
      if (!row.empty()) return bad("end of bitmap inside a row");
      d.cbConsumed = i;
      if (i != cb) return bad("bytes after the end of bitmap");
      d.ok = true;
      return d;
    } else if (v == 2) {
      return bad("delta");
    } else {
      size_t cbAbs = f4 ? (v + 1) / 2 : v;
      // Checked before the literal bytes are read, so a bad count cannot index past the data.
      if (i + cbAbs > cb) return bad("absolute run past the data");
      for (int k = 0; k < v; ++k) row.push_back(f4 ? BYTE(k % 2 ? data[i + k / 2] & 15 : data[i + k / 2] >> 4) : data[i + k]);
      if (row.size() > cx) return bad("absolute run past the row's end");
      // Literal runs are padded to an even length. Five 4-bit pels take 3 bytes and one of
      // padding; without skipping it, every later code would be read one byte off.
      i += cbAbs + (cbAbs & 1);
    }
  }
  return bad("no end of bitmap");
}

// One picture to encode; pel gives its index at x, y, and the test masks that down to the bit
// count.
struct RleCase {
  const char* name;
  USHORT bits;
  ULONG cx;
  BYTE (*pel)(ULONG x, ULONG y);
};

BYTE flat(ULONG, ULONG) { return 3; }
// Unsigned arithmetic wraps, so the values are the same on every run.
BYTE noise(ULONG x, ULONG y) { return BYTE((x * 2654435761u + y * 40503u) >> 13); }
BYTE runs(ULONG x, ULONG y) { return BYTE((x / 7 + y) % 5); }
BYTE short_runs(ULONG x, ULONG) { return BYTE(x % 5 == 4 ? 9 : 2); }  // aaaab: costly for RLE4
// Costly for RLE8, but one RLE4 run can hold it, since a run byte carries two pels: 12 and 0 make
// 0xC0.
BYTE alternate(ULONG x, ULONG y) { return BYTE((x + y) % 2 ? 0 : 12); }

TEST(GpiRle, QueriesDecodeBackToThePels) {
  // Width 300 exceeds the 255 pels one run can count, so flat rows need at least two runs; 257
  // does the same to literal runs, and the odd widths exercise half-filled bytes.
  const RleCase cases[] = {{"flat", 8, 300, flat},         {"noise", 8, 257, noise}, {"runs", 8, 99, runs},
                           {"short runs", 8, 64, short_runs}, {"one pel", 8, 1, noise}, {"flat", 4, 300, flat},
                           {"noise", 4, 257, noise},       {"runs", 4, 99, runs},   {"short runs", 4, 64, short_runs},
                           {"alternate", 4, 33, alternate}, {"one pel", 4, 1, noise}};
  for (const RleCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bits) + " bits, width " + std::to_string(c.cx));
    const ULONG cy = 12;
    ULONG mask = (1u << c.bits) - 1;
    MemBitmap bm(c.cx, cy, c.bits);
    BitsInfo set(c.cx, cy, c.bits);
    std::vector<BYTE> rows(row_len(c.cx, c.bits) * cy);
    for (ULONG y = 0; y < cy; ++y)
      for (ULONG x = 0; x < c.cx; ++x) set_pel_of(rows.data() + y * row_len(c.cx, c.bits), x, c.bits, c.pel(x, y) & mask);
    ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, LONG(cy), rows.data(), set.get()), LONG(cy));

    // In chunks of 5 rows with a buffer of twice their uncompressed size,
    // as the file writers ask.
    for (ULONG start = 0; start < cy; start += 5) {
      ULONG n = std::min<ULONG>(5, cy - start);
      BitsInfo q(c.cx, cy, c.bits, c.bits == 8 ? BCA_RLE8 : BCA_RLE4);
      size_t cap = 2 * n * row_len(c.cx, c.bits);
      // cbImage works both ways: the caller states the buffer size here, and after the query it
      // holds the bytes written.
      q.get()->cbImage = ULONG(cap);
      // A non-zero filler keeps untouched bytes from passing for an end-of-bitmap code.
      std::vector<BYTE> buf(cap, 0xCD);
      ASSERT_EQ(GpiQueryBitmapBits(bm.hps, LONG(start), LONG(n), buf.data(), q.get()), LONG(n)) << start;
      ULONG cb = q.get()->cbImage;
      ASSERT_LE(cb, cap);
      // Guards the reads at cb - 2 and cb - 1 below.
      ASSERT_GE(cb, 4u);
      EXPECT_EQ(buf[cb - 2], 0);
      EXPECT_EQ(buf[cb - 1], 1);
      Decoded d = decode_rle(buf, cb, c.cx, c.bits == 4);
      ASSERT_TRUE(d.ok) << d.error;
      EXPECT_EQ(d.cEndOfBitmap, 1);
      ASSERT_EQ(d.rows.size(), n);
      for (ULONG r = 0; r < n; ++r)
        for (ULONG x = 0; x < c.cx; ++x) ASSERT_EQ(d.rows[r][x], c.pel(x, start + r) & mask) << "row " << start + r << " pel " << x;
    }
  }
}

TEST(GpiRle, ASmallBufferDeliversFewerWholeRows) {
  MemBitmap bm(100, 10, 8);
  BitsInfo set(100, 10, 8);
  std::vector<BYTE> rows(100 * 10);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = noise(ULONG(i % 100), ULONG(i / 100));
  ASSERT_EQ(GpiSetBitmapBits(bm.hps, 0, 10, rows.data(), set.get()), 10);
  BitsInfo q(100, 10, 8, BCA_RLE8);
  // A noisy row stored as one literal run takes 2 + 100 + 2 bytes with its end of line. Three rows
  // and the final code make 314, four would need 418.
  q.get()->cbImage = 350;  // room for three noisy rows
  std::vector<BYTE> buf(350);
  LONG l = GpiQueryBitmapBits(bm.hps, 0, 10, buf.data(), q.get());
  EXPECT_GT(l, 0);
  EXPECT_LT(l, 10);
  Decoded d = decode_rle(buf, q.get()->cbImage, 100, false);
  ASSERT_TRUE(d.ok) << d.error;
  // The return value must match the rows really written, and even a partial delivery closes with
  // the end code, or the caller could not tell where to continue.
  EXPECT_EQ(d.rows.size(), size_t(l));
}

TEST(GpiRle, CompressionMustMatchTheBitCount) {
  MemBitmap bm(4, 4, 8);
  BitsInfo q(4, 4, 4, BCA_RLE8);
  std::vector<BYTE> buf(64);
  EXPECT_EQ(GpiQueryBitmapBits(bm.hps, 0, 4, buf.data(), q.get()), GPI_ALTERROR);
  // Here the bit count and compression do match, yet setting bits from run-length data is still
  // expected to fail.
  BitsInfo s(4, 4, 8, BCA_RLE8);
  EXPECT_EQ(GpiSetBitmapBits(bm.hps, 0, 4, buf.data(), s.get()), GPI_ALTERROR);
}

}  // namespace
