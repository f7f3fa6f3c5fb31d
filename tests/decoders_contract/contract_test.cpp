// The decoder contract's shared pieces: releasing an image's handles and the
// stop poll; and the harness that runs a decoder the way the work thread
// does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "decoders/decoder.h"
#include "platform/gpi/diagnostics.h"
#include "support/decode_harness.h"

namespace {

// Runs a made-up decoder through DecodeFile to check that the handles it leaves in its record are
// gone afterwards and that its stop poll sees a waiting request. A test sets g_stage before each
// decode to choose how far staged_decoder goes, and reads back from g_sawStop what the poll saw.
// Live objects are counted just before and just after a decode, so objects left by other tests do
// not disturb the result.
struct LiveCounts {
  ULONG dc, ps, bm, pal;
  static LiveCounts now() {
    return {gpi_live_objects(GPI_KIND_DC), gpi_live_objects(GPI_KIND_PS), gpi_live_objects(GPI_KIND_BITMAP),
            gpi_live_objects(GPI_KIND_PALETTE)};
  }
  // Each kind is compared on its own, so a leak of one kind cannot be hidden by a missing object
  // of another.
  bool operator==(const LiveCounts& o) const { return dc == o.dc && ps == o.ps && bm == o.bm && pal == o.pal; }
};

// Decoders made for the test: each goes as far as its stage and stops there.
enum Stage { kAfterPS, kAfterPalette, kWhole };
Stage g_stage;
bool g_sawStop;

USHORT staged_decoder(HWND hwndObject, PIMAGEINFO piis) {
  HAB hab = WinQueryAnchorBlock(hwndObject);
  // Polled before the first stage ends, so g_sawStop is set afresh whatever the stage.
  g_sawStop = StopRequested(hab, hwndObject);
  piis->hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizel = {2, 2};
  piis->hps = GpiCreatePS(hab, piis->hdc, &sizel, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  // An early return leaves its handles in the record: releasing them is the caller's work, which
  // is what the test checks.
  if (g_stage == kAfterPS) return 4;
  ULONG aul[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  piis->hpal = GpiCreatePalette(hab, LCOL_PURECOLOR, LCOLF_CONSECRGB, 4, aul);
  GpiSelectPalette(piis->hps, piis->hpal);
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = 64;
  bmih.cx = 2;
  bmih.cy = 2;
  bmih.cPlanes = 1;
  bmih.cBitCount = 8;
  piis->hbm = GpiCreateBitmap(piis->hps, &bmih, 0, nullptr, nullptr);
  if (GpiSetBitmap(piis->hps, piis->hbm) == HBM_ERROR) return 7;
  if (g_stage == kAfterPalette) return 9;
  // BITMAPINFO2 already holds one colour, so 255 more make the 256 entries of an 8-bit table.
  std::vector<BYTE> info(sizeof(BITMAPINFO2) + 255 * sizeof(RGB2));
  auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
  pbmi->cbFix = 64;
  pbmi->cx = 2;
  pbmi->cy = 2;
  pbmi->cPlanes = 1;
  pbmi->cBitCount = 8;
  for (int i = 0; i < 4; ++i) {
    pbmi->argbColor[i].bRed = BYTE(aul[i] >> 16);
    pbmi->argbColor[i].bGreen = BYTE(aul[i] >> 8);
    pbmi->argbColor[i].bBlue = BYTE(aul[i]);
  }
  // Each row is two pels padded to four bytes. The second row, pels 2 and 3, is the top one, so
  // Pel(0, 0) is blue and Pel(1, 0) white.
  BYTE rows[8] = {0, 1, 0, 0, 2, 3, 0, 0};  // bottom row first
  if (GpiSetBitmapBits(piis->hps, 0, 2, rows, pbmi) != 2) return 10;
  piis->cx = 2;
  piis->cy = 2;
  return 0;
}

TEST(DecoderContract, EveryHandleIsReleasedWhateverTheDecoderReached) {
  for (Stage stage : {kAfterPS, kAfterPalette, kWhole}) {
    SCOPED_TRACE(stage);
    g_stage = stage;
    LiveCounts before = LiveCounts::now();
    DecodedImage img = DecodeFile(staged_decoder, "unused", DecodeOptions{});
    EXPECT_TRUE(LiveCounts::now() == before);
    EXPECT_EQ(img.iis.hdc, NULLHANDLE);
    EXPECT_EQ(img.iis.hps, NULLHANDLE);
    EXPECT_EQ(img.iis.hbm, NULLHANDLE);
    EXPECT_EQ(img.iis.hpal, NULLHANDLE);
    if (stage == kWhole) {
      ASSERT_EQ(img.usStatus, 0);
      EXPECT_EQ(img.Pel(0, 0), "0000FF");  // top left
      EXPECT_EQ(img.Pel(1, 0), "FFFFFF");
      EXPECT_EQ(img.Pel(0, 1), "FF0000");
      EXPECT_EQ(img.Pel(1, 1), "00FF00");
      EXPECT_EQ(img.palette.size(), 4u);
    }
  }
}

TEST(DecoderContract, StopPollSeesAWaitingRequestAndLeavesIt) {
  g_stage = kAfterPS;
  DecodeOptions opt;
  DecodeFile(staged_decoder, "unused", opt);
  EXPECT_FALSE(g_sawStop);
  opt.fStopWaiting = true;
  DecodeFile(staged_decoder, "unused", opt);
  EXPECT_TRUE(g_sawStop);
}

}  // namespace
