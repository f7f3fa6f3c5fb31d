// The menu item and scroll bar helpers on a real frame of the platform.
#include <gtest/gtest.h>

#include "core/menu_helpers.h"
#include "pmvx/view.h"

namespace {

// Runs the menu and scroll bar helpers on a real frame window and reads the outcome back, mostly
// through the platform's own messages. The menu table is registered before the frame is created,
// and the frame finds it by the resource id it is given. The helpers take different windows: the
// menu helpers the frame, SetScrollRange and QueryScrollBar a single bar, and SetScrollBars the
// client, from which it has to reach both bars of the frame.
#define ID_TEST_RESOURCES 77
#define MI_FILE 100
#define MI_SAVE 110
#define MI_EXPORT 120
#define MI_EXPORT_BMP 121

// The first column is the nesting depth: Bitmap (2) lies under Export (1), which lies under File
// (0). Save and Bitmap start disabled, so the tests can see enabling take effect and checking
// leave that bit alone.
const MENUITEMDEF aTestMenu[] = {
    {0, MI_FILE, "~File", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, MI_SAVE, "~Save", MIS_TEXT, MIA_DISABLED, 0},
    {1, MI_EXPORT, "~Export", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {2, MI_EXPORT_BMP, "~Bitmap...", MIS_TEXT, MIA_DISABLED, 0},
};
const MENURESOURCE aTestMenus[] = {{ID_TEST_RESOURCES, aTestMenu, sizeof aTestMenu / sizeof aTestMenu[0]}};

MRESULT EXPENTRY client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class FrameHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    // Must come before WinCreateStdWindow, which builds the menu for FCF_MENU from the resource
    // with id ID_TEST_RESOURCES.
    WinSetMenuResources(aTestMenus, 1);
    WinRegisterClass(hab_, "PMVXTestClient", client_proc, 0, 0);
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_VERTSCROLL | FCF_HORZSCROLL;
    hwndFrame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "PMVXTestClient", "Test", 0, NULLHANDLE,
                                    ID_TEST_RESOURCES, &hwndClient_);
    ASSERT_NE(hwndFrame_, NULLHANDLE);
    // Gives the client area a real size; ScrollBarsFitTheContent needs a width and height above
    // zero.
    WinSetWindowPos(hwndFrame_, NULLHANDLE, 0, 0, 400, 300, SWP_SIZE | SWP_MOVE);
    hwndVert_ = WinWindowFromID(hwndFrame_, FID_VERTSCROLL);
    hwndHorz_ = WinWindowFromID(hwndFrame_, FID_HORZSCROLL);
  }
  void TearDown() override {
    WinDestroyWindow(hwndFrame_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  ULONG ItemAttr(USHORT id, USHORT mask) {
    // TRUE makes the menu search its submenus too, without which an item such as MI_EXPORT_BMP
    // would not be found. Only bits in mask come back, so 0 means they are clear.
    return LONGFROMMR(WinSendMsg(WinWindowFromID(hwndFrame_, FID_MENU), MM_QUERYITEMATTR,
                                 MPFROM2SHORT(id, TRUE), MPFROMSHORT(mask)));
  }
  SHORT Pos(HWND hwnd) { return (SHORT)SHORT1FROMMR(WinSendMsg(hwnd, SBM_QUERYPOS, MPVOID, MPVOID)); }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND hwndFrame_ = NULLHANDLE, hwndClient_ = NULLHANDLE, hwndVert_ = NULLHANDLE, hwndHorz_ = NULLHANDLE;
};

TEST_F(FrameHelpers, MenuItemsInSubmenus) {
  SetMenuItemEnabled(hwndFrame_, MI_EXPORT_BMP, TRUE);
  EXPECT_EQ(ItemAttr(MI_EXPORT_BMP, MIA_DISABLED), 0u);
  SetMenuItemEnabled(hwndFrame_, MI_EXPORT_BMP, FALSE);
  EXPECT_EQ(ItemAttr(MI_EXPORT_BMP, MIA_DISABLED), (ULONG)MIA_DISABLED);

  SetMenuItemChecked(hwndFrame_, MI_SAVE, TRUE);
  EXPECT_EQ(ItemAttr(MI_SAVE, MIA_CHECKED), (ULONG)MIA_CHECKED);
  EXPECT_EQ(ItemAttr(MI_SAVE, MIA_DISABLED), (ULONG)MIA_DISABLED) << "checking leaves the other bits";
  SetMenuItemChecked(hwndFrame_, MI_SAVE, FALSE);
  EXPECT_EQ(ItemAttr(MI_SAVE, MIA_CHECKED), 0u);

  SetMenuItemText(hwndFrame_, MI_EXPORT_BMP, "~Windows bitmap...");
  CHAR sz[64] = "";
  // The message takes the item id in the low half of the first parameter and the buffer size in
  // the high half.
  WinSendMsg(WinWindowFromID(hwndFrame_, FID_MENU), MM_QUERYITEMTEXT, MPFROM2SHORT(MI_EXPORT_BMP, sizeof sz),
             MPFROMP(sz));
  EXPECT_STREQ(sz, "~Windows bitmap...");
}

TEST_F(FrameHelpers, ScrollRangeNegativeDisablesAndZeroesPosition) {
  SetScrollRange(hwndVert_, 200);
  // A position other than 0 is needed here, or the reset to 0 below would prove nothing.
  WinSendMsg(hwndVert_, SBM_SETPOS, MPFROMSHORT(150), MPVOID);
  EXPECT_TRUE(WinIsWindowEnabled(hwndVert_));

  // A negative end stands for content smaller than the window, here by 40. The bar then gets the
  // range 0 to 0 and is disabled.
  SetScrollRange(hwndVert_, -40);
  SHORT sPos, sFirst, sLast;
  QueryScrollBar(hwndVert_, &sPos, &sFirst, &sLast);
  EXPECT_EQ(sPos, 0);
  EXPECT_EQ(sFirst, 0);
  EXPECT_EQ(sLast, 0);
  EXPECT_FALSE(WinIsWindowEnabled(hwndVert_));
}

TEST_F(FrameHelpers, ScrollRangeSameEndChangesNothing) {
  SetScrollRange(hwndHorz_, 300);
  WinSendMsg(hwndHorz_, SBM_SETPOS, MPFROMSHORT(120), MPVOID);
  SetScrollRange(hwndHorz_, 300);
  EXPECT_EQ(Pos(hwndHorz_), 120) << "the position stays";
  SetScrollRange(hwndHorz_, 400);
  EXPECT_EQ(Pos(hwndHorz_), 120) << "a new end keeps the position";
  SHORT sPos, sFirst, sLast;
  QueryScrollBar(hwndHorz_, &sPos, &sFirst, &sLast);
  EXPECT_EQ(sLast, 400);
}

TEST_F(FrameHelpers, ScrollBarsFitTheContent) {
  RECTL rcl;
  WinQueryWindowRect(hwndClient_, &rcl);
  LONG cxClient = rcl.xRight - rcl.xLeft, cyClient = rcl.yTop - rcl.yBottom;
  ASSERT_GT(cxClient, 0);
  ASSERT_GT(cyClient, 0);

  // The range ends at content minus visible size, so it should be 250 across and 1000 down:
  // scrolled to 250, the right edge of the content meets the right edge of the window.
  SetScrollBars(hwndClient_, cxClient + 250, cyClient + 1000);
  SHORT sPos, sFirst, sLast;
  USHORT usVisible, usTotal;
  QueryScrollBar(hwndVert_, &sPos, &sFirst, &sLast);
  EXPECT_EQ(sLast, cyClient + 1000 - cyClient);
  QueryScrollBar(hwndHorz_, &sPos, &sFirst, &sLast);
  EXPECT_EQ(sLast, 250);
  // Visible and total size set the proportion of the slider, and they are the full sizes, not the
  // scroll range.
  ASSERT_TRUE(PmvxViewQueryScrollBar(hwndVert_, &sPos, &sFirst, &sLast, &usVisible, &usTotal));
  EXPECT_EQ(usVisible, cyClient);
  EXPECT_EQ(usTotal, cyClient + 1000);

  // Beyond the 16-bit range of a scroll bar the range stops at its end
  // rather than wrapping round to a negative value.
  SetScrollBars(hwndClient_, cxClient, 100000);
  QueryScrollBar(hwndVert_, &sPos, &sFirst, &sLast);
  // The client is lower than the 300 pels of the frame. With a height of 250, say, the end would
  // be 99750, which cut to a signed 16-bit value is -31322.
  EXPECT_EQ(sLast, 32767);

  // Content smaller than the window: nothing to scroll.
  SetScrollBars(hwndClient_, cxClient / 2, cyClient / 2);
  EXPECT_FALSE(WinIsWindowEnabled(hwndVert_));
  EXPECT_FALSE(WinIsWindowEnabled(hwndHorz_));
}

}  // namespace
