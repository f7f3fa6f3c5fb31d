// Window device contexts and painting into a client window's backing store.
#include <gtest/gtest.h>

#include <vector>

#include "gpi_fixture.h"
#include "pmvx/view.h"

namespace {

// Checks that drawing through a window's device context or a cached presentation space lands in
// the window's backing store, clipped as a paint demands. The fixture makes a fresh 30 by 20
// window for each test, and its procedure leaves every message to the default one. Tests draw with
// window coordinates, end the paint or release the space, and then read the stored pels back. Two
// tests read them through pel(), bottom row first; the last goes through the view's interface, top
// row first.
MRESULT EXPENTRY plain_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WindowPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "GpiTestClient", plain_proc, 0, 0);
    hwnd = WinCreateWindow(HWND_DESKTOP, "GpiTestClient", "", WS_VISIBLE, 0, 0, 30, 20, NULLHANDLE, HWND_TOP, 1,
                           nullptr, nullptr);
    ASSERT_NE(hwnd, NULLHANDLE);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the window goes before its queue, and the queue before
    // the anchor block.
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  // The first query passes no buffer and only fetches the size, which bounds x and y and sizes the
  // 24-bit buffer for the second. y counts up from the bottom row. 0xDEAD matches no colour
  // expected here, so a failed read fails the comparison.
  ULONG pel(ULONG x, ULONG y) {
    ULONG cx = 0, cy = 0;
    if (!gpi_query_window_pels(hwnd, &cx, &cy, nullptr, 0) || x >= cx || y >= cy) return 0xDEAD;
    std::vector<BYTE> pb(row_len(cx, 24) * cy);
    gpi_query_window_pels(hwnd, &cx, &cy, pb.data(), ULONG(pb.size()));
    return pel_of(pb.data() + y * row_len(cx, 24), x, 24);
  }
  HAB hab = 0;
  HMQ hmq = 0;
  HWND hwnd = 0;
};

TEST_F(WindowPaint, BeginPaintClipsToTheInvalidRectangle) {
  HDC hdc = WinOpenWindowDC(hwnd);
  ASSERT_NE(hdc, NULLHANDLE);
  EXPECT_EQ(WinOpenWindowDC(hwnd), hdc);
  SIZEL sizel = {32767, 32767};
  HPS hps = GpiCreatePS(hab, hdc, &sizel, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  ASSERT_NE(hps, NULLHANDLE);
  LONG lBits = 0;
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_COLOR_BITCOUNT, 1, &lBits));

  // The whole client first, then only a part of it.
  RECTL all = {0, 0, 30, 20}, part = {5, 4, 10, 8}, rcl;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  ASSERT_EQ(WinBeginPaint(hwnd, hps, &rcl), hps);
  EXPECT_EQ(rcl.xRight, 30);
  EXPECT_EQ(rcl.yTop, 20);
  ASSERT_TRUE(WinFillRect(hps, &all, CLR_DARKBLUE));
  ASSERT_TRUE(WinEndPaint(hps));
  WinInvalidateRect(hwnd, &part, FALSE);
  ASSERT_EQ(WinBeginPaint(hwnd, hps, &rcl), hps);
  EXPECT_EQ(rcl.xLeft, 5);
  EXPECT_EQ(rcl.yTop, 8);
  // The fill asks for the whole client; only the paint's clipping keeps the blue outside the part.
  ASSERT_TRUE(WinFillRect(hps, &all, CLR_YELLOW));
  ASSERT_TRUE(WinEndPaint(hps));
  EXPECT_FALSE(WinEndPaint(hps));  // no paint is open now

  // Right and top edges are exclusive: the part {5, 4, 10, 8} covers x 5 to 9 and y 4 to 7, so (9,
  // 7) is yellow while (10, 7) and (9, 8) stay blue.
  EXPECT_EQ(pel(0, 0), 0x000080u);
  EXPECT_EQ(pel(5, 4), 0xFFFF00u);
  EXPECT_EQ(pel(9, 7), 0xFFFF00u);
  EXPECT_EQ(pel(10, 7), 0x000080u);
  EXPECT_EQ(pel(9, 8), 0x000080u);
  GpiAssociate(hps, NULLHANDLE);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
}

TEST_F(WindowPaint, CachePresentationSpacesDrawAndGo) {
  ULONG before = gpi_live_objects(GPI_KIND_PS);
  HPS hps = WinGetPS(hwnd);
  ASSERT_NE(hps, NULLHANDLE);
  ASSERT_TRUE(GpiErase(hps));
  GpiSetColor(hps, CLR_RED);
  POINTL p = {29, 19};
  ASSERT_EQ(GpiSetPel(hps, &p), GPI_OK);
  ASSERT_TRUE(WinReleasePS(hps));
  EXPECT_EQ(gpi_live_objects(GPI_KIND_PS), before);
  EXPECT_EQ(pel(29, 19), 0xFF0000u);
  EXPECT_EQ(pel(0, 0), 0xFFFFFFu);
  // A blit from a memory bitmap into the window.
  MemBitmap bm(4, 4, 8);
  RECTL r = {0, 0, 4, 4};
  WinFillRect(bm.hps, &r, CLR_GREEN);
  HPS hpsPaint = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  ASSERT_NE(hpsPaint, NULLHANDLE);
  // Target corners come first, then source corners: 4 by 4 pels stretch to 8 by 8, so (7, 7) is
  // green only if the blit scales.
  POINTL aptl[4] = {{0, 0}, {8, 8}, {0, 0}, {4, 4}};
  EXPECT_EQ(GpiBitBlt(hpsPaint, bm.hps, 4, aptl, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  ASSERT_TRUE(WinEndPaint(hpsPaint));
  EXPECT_EQ(gpi_live_objects(GPI_KIND_PS), before + 1);  // bm's own
  EXPECT_EQ(pel(7, 7), 0x00FF00u);
  EXPECT_EQ(WinGetPS(0x7777), NULLHANDLE);
}

// What a view reads of a client window: pels top row first, and a count
// that moves with each change and only then.
TEST_F(WindowPaint, AViewReadsThePelsTopFirstAndSeesEachChange) {
  HPS hps = WinGetPS(hwnd);
  ASSERT_NE(hps, NULLHANDLE);
  RECTL all = {0, 0, 30, 20}, bottom = {0, 0, 30, 1};
  ASSERT_TRUE(WinFillRect(hps, &all, CLR_DARKBLUE));
  ASSERT_TRUE(WinFillRect(hps, &bottom, CLR_YELLOW));
  WinReleasePS(hps);
  ULONG cx = 0, cy = 0, cChanges = 0;
  ASSERT_TRUE(PmvxViewQueryWindowPels(hwnd, &cx, &cy, nullptr, 0, &cChanges));
  ASSERT_EQ(cx, 30u);
  ASSERT_EQ(cy, 20u);
  std::vector<ULONG> pels(cx * cy);
  ASSERT_TRUE(PmvxViewQueryWindowPels(hwnd, &cx, &cy, pels.data(), ULONG(pels.size()), nullptr));
  EXPECT_EQ(pels[0], 0xFF000080u);                 // top left
  // The strip at y 0 is the last row here: index 19 * 30 + 29 = 599. The view's pels carry 0xFF in
  // the top byte, unlike those from pel().
  EXPECT_EQ(pels[(cy - 1) * cx + 29], 0xFFFFFF00u);  // bottom right
  EXPECT_EQ(PmvxViewQueryWindowChanges(hwnd), cChanges);
  hps = WinGetPS(hwnd);
  ASSERT_TRUE(WinFillRect(hps, &bottom, CLR_RED));
  WinReleasePS(hps);
  EXPECT_NE(PmvxViewQueryWindowChanges(hwnd), cChanges);
  EXPECT_FALSE(PmvxViewQueryWindowPels(HWND_DESKTOP, &cx, &cy, nullptr, 0, nullptr));
}

}  // namespace
