// The band writer every decoder hands its rows to: where the rows land for
// each row order, the bands it asks its filler for (the last one short), the
// stop poll before a band, the decoder's status for a short set-bits count,
// a filler that fails, ends early or fills fewer rows, and no rows at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "decoders/common/bands.h"
#include "decoders/common/image.h"
#include "support/decode_host.h"

namespace {

constexpr USHORT kStopped = 21, kNotSet = 12, kNoMemory = 11, kFillerFailed = 77;
const BANDSTEPS kTopFirst = {kStopped, kNotSet, kNoMemory, BANDS_TOP_FIRST, BANDS_POLL_EACH};
const BANDSTEPS kBottomFirst = {kStopped, kNotSet, kNoMemory, BANDS_BOTTOM_FIRST, BANDS_POLL_EACH};
const BANDSTEPS kTopFirstNoPoll = {kStopped, kNotSet, kNoMemory, BANDS_TOP_FIRST, BANDS_POLL_NONE};

constexpr ULONG kWidth = 3, kStride = 4;

// An 8-bit grey bitmap of cy rows, every pel 0, in a presentation space.
struct Target {
  DECODEHOST dh{};
  IMAGEINFO iis{};
  PBITMAPINFO2 pbmi = nullptr;

  explicit Target(ULONG cy, bool fStop) {
    EXPECT_TRUE(OpenDecodeHost(&dh));
    RGB2 argb[256];
    for (int i = 0; i < 256; ++i) argb[i] = RGB2{BYTE(i), BYTE(i), BYTE(i), 0};
    IMAGESHAPE shape{};
    shape.cx = kWidth;
    shape.cy = cy;
    shape.cBitCount = 8;
    shape.prgbColors = argb;
    shape.cColors = 256;
    static const IMAGESTEPS steps = {1, 2, 3, 4, 5, 6, FALSE, nullptr};
    EXPECT_EQ(CreateImage(dh.hab, dh.hwndObject, &iis, &shape, &steps, &pbmi), 0);
    if (fStop) WinPostMsg(dh.hwndObject, WM_USER + 12, 0, 0);
  }
  ~Target() {
    free(pbmi);
    ReleaseImage(&iis);
    CloseDecodeHost(&dh);
  }

  // Each scan line from 0 up: the digit of the row it holds, '.' for none.
  std::string ScanLines() {
    ULONG cx = 0, cy = 0;
    PBYTE pb = QueryBitmapRGB(iis.hps, iis.hbm, &cx, &cy);
    std::string s;
    for (ULONG scan = 0; pb && scan < cy; ++scan) {
      BYTE v = pb[(size_t)(cy - 1 - scan) * cx * 3];
      s += v == 0 ? '.' : char('0' + v - 1);
    }
    free(pb);
    return s;
  }
};

// Row r (in the order the rows come) holds the value r + 1 in every byte.
struct Filler {
  ULONG cMaxRows = 0;        // 0: every row asked for; else at most this many a band
  int iFailBand = -1;        // the band whose filling fails
  int iEndBand = -1;         // the band that ends the writing
  std::vector<ULONG> asked;  // the rows each band asked for
};

USHORT fill(void* pv, PBANDWRITER pbw, PULONG pcRows) {
  Filler* pf = static_cast<Filler*>(pv);
  int iBand = (int)pf->asked.size();
  pf->asked.push_back(*pcRows);
  if (iBand == pf->iFailBand) return kFillerFailed;
  if (iBand == pf->iEndBand) {
    *pcRows = 0;
    return 0;
  }
  if (pf->cMaxRows && *pcRows > pf->cMaxRows) *pcRows = pf->cMaxRows;
  for (ULONG i = 0; i < *pcRows; ++i) memset(QueryBandRow(pbw, i), int(pbw->cRowsDone + i + 1), kStride);
  return 0;
}

TEST(BandWriter, RowsBandsStopsAndStatuses) {
  struct Case {
    const char* pszName;
    const BANDSTEPS* psteps;
    ULONG cyBitmap, cRows, cBandRows;
    LONG lFirstScan;
    bool fStop;
    Filler filler;
    USHORT usStatus;
    std::vector<ULONG> asked;
    const char* pszScanLines;  // from scan line 0 up
  };
  const Case aCases[] = {
      {"top first: the first row on top, the last band short", &kTopFirst, 10, 10, 4, 9, false, {}, 0,
       {4, 4, 2}, "9876543210"},
      {"bottom first: the first row at the bottom", &kBottomFirst, 10, 10, 4, 0, false, {}, 0,
       {4, 4, 2}, "0123456789"},
      {"top first from a scan line of its own (a strip)", &kTopFirst, 8, 3, 0, 5, false, {}, 0,
       {3}, "...210.."},
      {"a filler that gives fewer rows than asked", &kTopFirst, 10, 10, 4, 9, false, {3}, 0,
       {4, 4, 4, 1}, "9876543210"},
      {"a stop request before the first band", &kTopFirst, 6, 6, 4, 5, true, {}, kStopped,
       {}, "......"},
      {"no poll: a waiting request is the decoder's", &kTopFirstNoPoll, 6, 6, 4, 5, true, {}, 0,
       {4, 2}, "543210"},
      {"a short set-bits count", &kBottomFirst, 6, 10, 4, 0, false, {}, kNotSet,
       {4, 4}, "012345"},
      {"no row taken at all", &kTopFirst, 6, 6, 4, 9, false, {}, kNotSet,
       {4}, "......"},
      {"a filler that fails drops its band", &kTopFirst, 10, 10, 4, 9, false, {0, 1}, kFillerFailed,
       {4, 4}, "......3210"},
      {"a filler that ends leaves the rest as it is", &kBottomFirst, 10, 10, 4, 0, false, {0, -1, 1}, 0,
       {4, 4}, "0123......"},
      {"no rows: nothing asked, no poll", &kTopFirst, 4, 0, 0, -1, true, {}, 0,
       {}, "...."},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszName);
    Target t(c.cyBitmap, c.fStop);
    BANDWRITER bw;
    ASSERT_EQ(OpenBands(&bw, c.psteps, t.dh.hab, t.dh.hwndObject, t.iis.hps, t.pbmi, kStride, c.cRows, c.cBandRows,
                        c.lFirstScan),
              0);
    Filler f = c.filler;
    EXPECT_EQ(WriteBands(&bw, fill, &f), c.usStatus);
    EXPECT_EQ(f.asked, c.asked);
    EXPECT_EQ(t.ScanLines(), c.pszScanLines);
    CloseBands(&bw);
  }
}

// Without a filler the band is set as it stands, every band alike.
TEST(BandWriter, ABandSetAsItStands) {
  Target t(5, false);
  BANDWRITER bw;
  ASSERT_EQ(OpenBands(&bw, &kTopFirst, t.dh.hab, t.dh.hwndObject, t.iis.hps, t.pbmi, kStride, 5, 2, 4), 0);
  for (ULONG i = 0; i < bw.cBandRows; ++i) memset(QueryBandRow(&bw, i), 8, kStride);
  EXPECT_EQ(WriteBands(&bw, nullptr, nullptr), 0);
  EXPECT_EQ(t.ScanLines(), "77777");
  CloseBands(&bw);
}

// One row at a scan line of the decoder's choosing, and the poll on its own.
TEST(BandWriter, SingleRowsAndThePoll) {
  Target t(4, false);
  BANDWRITER bw;
  ASSERT_EQ(OpenBands(&bw, &kTopFirst, t.dh.hab, t.dh.hwndObject, t.iis.hps, t.pbmi, kStride, 1, 1, 3), 0);
  PBYTE pbRow = QueryBandRow(&bw, 0);
  for (LONG lScan : {2, 0}) {
    memset(pbRow, int(lScan + 1), kStride);
    EXPECT_EQ(PutBandRow(&bw, lScan, pbRow), 0);
  }
  EXPECT_EQ(PutBandRow(&bw, 4, pbRow), kNotSet);  // above the bitmap
  EXPECT_EQ(t.ScanLines(), "0.2.");
  EXPECT_EQ(PollBands(&bw), 0);
  WinPostMsg(t.dh.hwndObject, WM_USER + 12, 0, 0);
  EXPECT_EQ(PollBands(&bw), kStopped);
  EXPECT_EQ(PollBands(&bw), kStopped);  // the request stays queued
  CloseBands(&bw);
}

}  // namespace
