// Scrolling the slide group by the bars and the keys.
#include "program_fixture.h"

namespace {

// Looks the bar up under the frame by its id, returns the slider position and writes the end of
// the range to psLast. The start of the range is read too but dropped.
SHORT bar_pos(ULONG idBar, PSHORT psLast) {
  SHORT sPos = 0, sFirst = 0;
  PmvxViewQueryScrollBar(WinWindowFromID(dsplopts.hwndFrame, idBar), &sPos, &sFirst, psLast, nullptr, nullptr);
  return sPos;
}

TEST_F(Program, ScrollsByBarsAndKeysWithinTheGroup) {
  for (int i = 0; i < 16; i++) AddImage(0, "k" + std::to_string(i / 10) + std::to_string(i % 10) + ".bmp");
  Start({Pics()});
  WaitBuilt(16);
  RECTL rcl;
  WinQueryWindowRect(dsplopts.hwndClient, &rcl);
  SHORT sLast = 0;
  EXPECT_EQ(bar_pos(FID_VERTSCROLL, &sLast), 0);
  ASSERT_EQ(sLast, (SHORT)((LONG)dsplopts.cy - rcl.yTop)) << "four rows, taller than the window";

  struct Step {
    USHORT usVKey;  // 0: a scroll bar command instead
    USHORT usCmd;
    LONG lWant;
  };
  const LONG lPage = rcl.yTop;
  // Each wanted position builds on the one the step before left, so the order matters. With a
  // window 300 high and sLast 400 the steps give 10, 310, 300, 400, 100, 0 and 0.
  const Step steps[] = {
      {VK_DOWN, 0, 10},
      {VK_PAGEDOWN, 0, std::min<LONG>(10 + lPage, sLast)},
      {0, SB_LINEUP, std::min<LONG>(10 + lPage, sLast) - 10},
      {VK_PAGEDOWN, 0, sLast},  // clamped at the end of the range
      {VK_PAGEUP, 0, std::max<LONG>(sLast - lPage, 0)},
      {0, SB_PAGEUP, 0},
      {VK_UP, 0, 0},  // nothing above the top
  };
  for (const Step& st : steps) {
    if (st.usVKey)
      ASSERT_TRUE(PmvxAutoSendChar(dsplopts.hwndClient, KC_VIRTUALKEY, 0, st.usVKey));
    else
      ASSERT_TRUE(PmvxAutoScroll(WinWindowFromID(dsplopts.hwndFrame, FID_VERTSCROLL), st.usCmd, 0));
    Sync();
    EXPECT_EQ(bar_pos(FID_VERTSCROLL, &sLast), st.lWant) << "key " << st.usVKey << " command " << st.usCmd;
  }
}

TEST_F(Program, PageDownOnAGroupShorterThanTheWindowDoesNothing) {
  AddImage(0, "one.bmp");
  Start({Pics()});
  WaitBuilt(1);
  // Starts at a value the bar must not report, so the 0 expected below has to come from the query.
  SHORT sLast = -1;
  ASSERT_TRUE(PmvxAutoSendChar(dsplopts.hwndClient, KC_VIRTUALKEY, 0, VK_PAGEDOWN));
  Sync();
  EXPECT_EQ(bar_pos(FID_VERTSCROLL, &sLast), 0);
  EXPECT_EQ(sLast, 0);
}

}  // namespace
