// Frames with their parts, menus and scroll bar models, accelerators, timers
// on the manual clock, painting, message boxes and the switch list.
#include <gtest/gtest.h>

#include <cstring>

#include "pmvx/automation.h"
#include "pmvx/view.h"
#include "pmvx/win.h"
#include "win_test_support.h"

namespace {

// Exercises a standard frame window and its parts by driving them with messages and checking what
// reaches the client. The fixture builds a new frame for each test, and client_proc records the
// messages of interest in the shared Log. Tests send, which acts at once, or post, which needs
// Pump to drain the queue, then compare the Log with the sequence they expect. Creating the frame
// already logs messages, so a test that expects an exact sequence clears the Log first. The
// message box and pointer tests at the end need no frame.
MRESULT EXPENTRY client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
    case WM_SIZE:
    case WM_COMMAND:
    case WM_TIMER:
    case WM_PAINT:
    case WM_CLOSE:
    case WM_VSCROLL:
      // Only mp1 is kept: the command, timer or scroll bar id. Tests therefore cannot tell from
      // the Log which source a command had, since that travels in mp2.
      Log().Add(hwnd, msg, LONGFROMMP(mp1));
      // A window with an invalid area keeps being offered WM_PAINT, so without this the loop in
      // Pump would not end.
      if (msg == WM_PAINT) WinValidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The first number is the nesting level, and a row belongs to the nearest row above it with a
// lower level. So 431 at level 2 sits in the submenu of 430, which itself sits under 400.
const MENUITEMDEF kMenu[] = {
    {0, 400, "~File", MIS_TEXT, 0, 0},
    {1, 410, "~New...", MIS_TEXT, MIA_DISABLED, 0},
    {1, 430, "~Export", MIS_TEXT, 0, 0},
    {2, 431, "OS/2 ~1.1", MIS_TEXT, 0, 0},
    {1, 445, "E~xit", MIS_TEXT, 0, 0},
    {0, 900, "~Help", MIS_TEXT, 0, 0},
    {1, 905, nullptr, MIS_BITMAP, 0, 20},
};
// Item 410 starts out disabled in kMenu, which gives the tests a key that matches an accelerator
// but must yield no command.
const ACCEL kAccel[] = {
    {AF_CHAR | AF_CONTROL, 'n', 410},
    {AF_CHAR | AF_CONTROL, 'x', 445},
    {AF_VIRTUALKEY, VK_F3, 445},
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().Clear();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    static const MENURESOURCE menus[] = {{1, kMenu, sizeof kMenu / sizeof kMenu[0]}};
    WinSetMenuResources(menus, 1);
    // The count 3 is written by hand and must follow the number of rows in kAccel.
    static const ACCELRESOURCE accels[] = {{1, kAccel, 3}};
    WinSetAcceleratorResources(accels, 1);
    WinRegisterClass(hab_, "TestClient", client_proc, CS_SIZEREDRAW, 0);
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_VERTSCROLL |
               FCF_HORZSCROLL | FCF_ICON | FCF_ACCELTABLE | FCF_SHELLPOSITION | FCF_TASKLIST;
    // The resource id 1 ties the frame to the menu and accelerator tables set above, so those and
    // the class must be in place first. The style of 0 leaves the frame hidden, which the paint
    // test relies on.
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "TestClient", "Title", 0, 0, 1, &client_);
    ASSERT_NE(frame_, NULLHANDLE);
    menu_ = WinWindowFromID(frame_, FID_MENU);
  }
  void TearDown() override {
    // The clock mode outlives a test. Resetting it here also covers a timer test that stopped
    // early at a failed ASSERT.
    PmvxClockSetManual(FALSE);
    WinDestroyWindow(frame_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  // Takes and dispatches what is queued; returns the messages dispatched.
  std::vector<ULONG> Pump() {
    std::vector<ULONG> v;
    QMSG q;
    // No window or range filter is given, so messages posted while dispatching are taken in the
    // same run.
    while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
      // Noted before dispatch and for any window, so this list can hold messages that client_proc
      // never logs.
      v.push_back(q.msg);
      WinDispatchMsg(hab_, &q);
    }
    return v;
  }
  HAB hab_{};
  HMQ hmq_{};
  HWND frame_{}, client_{}, menu_{};
};

TEST_F(FrameTest, PartsAreLaidOutAroundTheClient) {
  for (ULONG id : {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU, FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT})
    EXPECT_NE(WinWindowFromID(frame_, id), NULLHANDLE) << std::hex << id;
  EXPECT_EQ(WinQueryWindow(client_, QW_PARENT), frame_);
  EXPECT_EQ(WinQueryWindow(client_, QW_OWNER), frame_);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
  RECTL rc;
  ASSERT_TRUE(WinQueryWindowRect(client_, &rc));
  // A window rectangle starts at 0,0, so xRight is the client's width and yTop its height. The
  // border counts twice, once for each side.
  EXPECT_EQ(rc.xRight, swp.cx - 2 * PMVX_CX_SIZEBORDER - PMVX_CX_VSCROLL);
  EXPECT_EQ(rc.yTop, swp.cy - 2 * PMVX_CX_SIZEBORDER - PMVX_CY_TITLEBAR - PMVX_CY_MENU - PMVX_CY_HSCROLL);
  char title[32];
  EXPECT_EQ(WinQueryWindowText(WinWindowFromID(frame_, FID_TITLEBAR), sizeof title, title), 5);
  WinSetWindowText(frame_, "PM Vexa");
  WinQueryWindowText(WinWindowFromID(frame_, FID_TITLEBAR), sizeof title, title);
  EXPECT_STREQ(title, "PM Vexa");
  EXPECT_EQ(PmvxQueryFrameIcon(frame_), 1u);
  HSWITCH hsw = WinQuerySwitchHandle(frame_, 0);
  ASSERT_NE(hsw, NULLHANDLE);
  SWCNTRL sw;
  EXPECT_EQ(WinQuerySwitchEntry(hsw, &sw), 0u);
  // The frame was renamed to "PM Vexa" above, yet the switch list is expected to keep the title
  // given at creation.
  EXPECT_STREQ(sw.szSwtitle, "Title");
  // The client was created, then sized by the shell position.
  auto log = Log().Take();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].msg, (ULONG)WM_CREATE);
  EXPECT_EQ(log[1].msg, (ULONG)WM_SIZE);
}

TEST_F(FrameTest, PaintComesAfterPostsAndOnlyWhenShown) {
  WinInvalidateRect(client_, nullptr, FALSE);
  EXPECT_TRUE(Pump().empty());  // the frame is not visible yet
  WinShowWindow(frame_, TRUE);
  // Posted after the window is shown, when a paint is already due. WM_COMMAND must still come out
  // first, because paints wait until no posted message is left.
  WinPostMsg(client_, WM_COMMAND, MPFROMSHORT(1), 0);
  std::vector<ULONG> got = Pump();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], (ULONG)WM_COMMAND);
  EXPECT_NE(std::find(got.begin(), got.end(), (ULONG)WM_PAINT), got.end());
  EXPECT_TRUE(Pump().empty());  // painted once, not again
}

// The data field serves twice: as the value to set under mask, and as the value expected when the
// attribute is read back.
struct AttrCase {
  const char* name;
  USHORT id;
  BOOL deep;
  USHORT mask, data;
  BOOL ok;
};

TEST_F(FrameTest, MenuAttributesAndTextsSearchSubmenus) {
  const AttrCase cases[] = {
      {"enable in a submenu", 410, TRUE, MIA_DISABLED, 0, TRUE},
      {"check two levels down", 431, TRUE, MIA_CHECKED, MIA_CHECKED, TRUE},
      {"not found without the search", 431, FALSE, MIA_CHECKED, MIA_CHECKED, FALSE},
      {"no such item", 999, TRUE, MIA_DISABLED, MIA_DISABLED, FALSE},
  };
  for (const AttrCase& c : cases) {
    BOOL ok = LONGFROMMR(WinSendMsg(menu_, MM_SETITEMATTR, MPFROM2SHORT(c.id, c.deep), MPFROM2SHORT(c.mask, c.data)));
    EXPECT_EQ(ok, c.ok) << c.name;
    if (ok) {
      // The query searches submenus whatever c.deep says, since the items changed here are not on
      // the menu bar.
      USHORT attr = SHORT1FROMMR(WinSendMsg(menu_, MM_QUERYITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROMSHORT(c.mask)));
      EXPECT_EQ(attr, c.data) << c.name;
    }
  }
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(menu_, MM_SETITEMTEXT, MPFROMSHORT(445), const_cast<char*>("Quit"))));
  char text[16];
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu_, MM_QUERYITEMTEXT, MPFROM2SHORT(445, sizeof text), text)), 4);
  EXPECT_STREQ(text, "Quit");
  MENUITEM mi{};
  ASSERT_TRUE(LONGFROMMR(WinSendMsg(menu_, MM_QUERYITEM, MPFROM2SHORT(430, TRUE), &mi)));
  EXPECT_NE(mi.hwndSubMenu, NULLHANDLE);
  // Only the top level counts: 400 and 900. Positions start at 0, so position 1 is 900.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu_, MM_QUERYITEMCOUNT, 0, 0)), 2);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu_, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), 0)), 900);
  PMVXMENUITEM items[4];
  ASSERT_EQ(PmvxViewQueryMenu(mi.hwndSubMenu, items, 4), 1u);
  EXPECT_EQ(items[0].id, 431u);
  // The check mark was set by the second row of the table above, so this depends on that loop
  // having run.
  EXPECT_TRUE(items[0].afAttribute & MIA_CHECKED);
}

TEST_F(FrameTest, ChoosingAnItemPostsItsCommandUnlessDisabled) {
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(menu_, MM_SELECTITEM, MPFROM2SHORT(410, TRUE), 0)));  // disabled
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(menu_, MM_SELECTITEM, MPFROM2SHORT(445, TRUE), 0)));
  // Clearing between the choice and Pump proves the command is posted: one sent at once would be
  // wiped here and the check below would fail.
  Log().Clear();
  Pump();
  ExpectSequence(Log().Take(), {{client_, WM_COMMAND, 445}});
}

TEST_F(FrameTest, NoCommandComesFromAnItemThatCannotBeChosen) {
  // Export's submenu is disabled; its item keeps its own attribute.
  ASSERT_TRUE(LONGFROMMR(WinSendMsg(menu_, MM_SETITEMATTR, MPFROM2SHORT(430, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED))));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(menu_, MM_SELECTITEM, MPFROM2SHORT(431, TRUE), 0)));
  struct Case {
    const char* name;
    USHORT id, source;
    bool arrives;
  } const cases[] = {
      {"an item of a disabled submenu", 431, CMDSRC_MENU, false},
      {"a disabled item", 410, CMDSRC_MENU, false},
      {"an enabled item", 445, CMDSRC_MENU, true},
      {"the program's own command", 410, CMDSRC_OTHER, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().Clear();
    // Posting to the frame skips the menu's own refusal, so this tests the frame's filter. Command
    // 410 is dropped when its source is the menu but passes as CMDSRC_OTHER, although the item is
    // disabled.
    WinPostMsg(frame_, WM_COMMAND, MPFROMSHORT(c.id), MPFROM2SHORT(c.source, TRUE));
    Pump();
    std::vector<LoggedMsg> got = Log().Take();
    if (c.arrives)
      ExpectSequence(got, {{client_, WM_COMMAND, c.id}});
    else
      EXPECT_TRUE(got.empty());
  }
}

struct KeyCase {
  const char* name;
  USHORT fs, ch, vk;
  ULONG want_cmd;  // 0: no command reaches the client
};

TEST_F(FrameTest, AcceleratorsBecomeCommands) {
  const KeyCase cases[] = {
      {"Ctrl+x", KC_CHAR | KC_CTRL, 'x', 0, 445},
      {"Ctrl+X works in either case", KC_CHAR | KC_CTRL | KC_SHIFT, 'X', 0, 445},
      {"F3", KC_VIRTUALKEY, 0, VK_F3, 445},
      {"Ctrl+n of a disabled item does nothing", KC_CHAR | KC_CTRL, 'n', 0, 0},
      {"x alone is no accelerator", KC_CHAR, 'x', 0, 0},
  };
  for (const KeyCase& c : cases) {
    Log().Clear();
    // client_proc does not log WM_CHAR, so a key that matches no accelerator leaves the Log empty.
    WinPostMsg(client_, WM_CHAR, MPFROMSH2CH(c.fs, 1, 0), MPFROM2SHORT(c.ch, c.vk));
    Pump();
    std::vector<LoggedMsg> got = Log().Take();
    if (c.want_cmd) {
      ASSERT_EQ(got.size(), 1u) << c.name;
      EXPECT_EQ(got[0].msg, (ULONG)WM_COMMAND) << c.name;
      EXPECT_EQ(got[0].mp1, c.want_cmd) << c.name;
    } else {
      EXPECT_TRUE(got.empty()) << c.name;
    }
  }
}

TEST_F(FrameTest, ScrollBarKeepsItsPositionInRange) {
  HWND vs = WinWindowFromID(frame_, FID_VERTSCROLL);
  // The position 50 lies beyond the range 0 to 20, so it is cut to 20.
  WinSendMsg(vs, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 20));
  EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(vs, SBM_QUERYPOS, 0, 0)), 20);
  // The cast stores -5 as 65531 in the unsigned half. The bar must read it as signed to end at 0;
  // read as unsigned it would end at 20.
  WinSendMsg(vs, SBM_SETPOS, MPFROMSHORT((USHORT)-5), 0);
  EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(vs, SBM_QUERYPOS, 0, 0)), 0);
  MRESULT r = WinSendMsg(vs, SBM_QUERYRANGE, 0, 0);
  EXPECT_EQ(SHORT1FROMMR(r), 0);
  EXPECT_EQ(SHORT2FROMMR(r), 20);
  WinSendMsg(vs, SBM_SETTHUMBSIZE, MPFROM2SHORT(100, 120), 0);
  USHORT vis = 0, tot = 0;
  ASSERT_TRUE(PmvxViewQueryScrollBar(vs, nullptr, nullptr, nullptr, &vis, &tot));
  EXPECT_EQ(vis, 100);
  EXPECT_EQ(tot, 120);
  WinEnableWindow(vs, FALSE);
  EXPECT_FALSE(WinIsWindowEnabled(vs));
  // The frame passes its scroll bars' notices to the client.
  Log().Clear();
  // Sent rather than posted, so the client has its notice before the call returns and no Pump is
  // needed.
  WinSendMsg(frame_, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(0, SB_LINEDOWN));
  ExpectSequence(Log().Take(), {{client_, WM_VSCROLL, FID_VERTSCROLL}});
}

TEST_F(FrameTest, TimersRunOnTheManualClock) {
  PmvxClockSetManual(TRUE);
  ASSERT_EQ(WinStartTimer(hab_, client_, 32765, 1000), 32765u);
  Log().Clear();
  Pump();
  EXPECT_TRUE(Log().Take().empty());
  // 999 stops one short of the 1000 interval, and the next step of 1 lands exactly on it, so the
  // timer must fire at its due time and not only after it.
  PmvxClockAdvance(999);
  Pump();
  EXPECT_TRUE(Log().Take().empty());
  PmvxClockAdvance(1);
  Pump();
  ExpectSequence(Log().Take(), {{client_, WM_TIMER, 32765}});
  // 3500 spans three whole intervals, yet a single WM_TIMER is expected.
  PmvxClockAdvance(3500);  // missed ticks are not made up
  Pump();
  ExpectSequence(Log().Take(), {{client_, WM_TIMER, 32765}});
  EXPECT_TRUE(WinStopTimer(hab_, client_, 32765));
  PmvxClockAdvance(5000);
  Pump();
  EXPECT_TRUE(Log().Take().empty());
  EXPECT_FALSE(WinStopTimer(hab_, client_, 32765));
}

TEST(MessageBox, WithoutAnAnswerTheDefaultButtonIsTaken) {
  struct Case {
    ULONG style, want;
  } cases[] = {
      {MB_OK | MB_WARNING, MBID_OK},
      {MB_YESNO, MBID_YES},
      {MB_YESNO | MB_DEFBUTTON2, MBID_NO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, MBID_CANCEL},
      {MB_OK | MB_DEFBUTTON2, MBID_OK},
  };
  // The last row asks for a second button where MB_OK has just one, and the answer falls back to
  // that one.
  for (const Case& c : cases) EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "c", 0, c.style), c.want);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "c", 0, 0x000f), (ULONG)MBID_ERROR);
}

TEST(Pointers, SystemPointersAndCapture) {
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  // Were the two handles equal, the query after WinSetPointer could not show that the pointer
  // changed.
  ASSERT_NE(wait, arrow);
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, arrow));
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 12345));
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 4242), NULLHANDLE);
  // A handle that names no window is refused, while NULLHANDLE below is accepted and means
  // releasing the capture.
  EXPECT_FALSE(WinSetCapture(HWND_DESKTOP, 0x7fff0001));
  EXPECT_TRUE(WinSetCapture(HWND_DESKTOP, NULLHANDLE));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 0);
}

}  // namespace

namespace {

// A modal dialog disables its owner: a client holding the mouse lets it go
// then, or the dialog above it would get no clicks.
TEST_F(FrameTest, DisablingTheFrameReleasesItsClientsCapture) {
  ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, client_));
  WinEnableWindow(frame_, TRUE);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), client_) << "enabling changes nothing";
  // The capture belongs to the client, not to the frame being disabled, so the release has to take
  // in windows below the frame.
  WinEnableWindow(frame_, FALSE);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  WinEnableWindow(frame_, TRUE);
}

TEST_F(FrameTest, MaximiseFillsTheScreenAndRestoreComesBack) {
  SWP before;
  WinQueryWindowPos(frame_, &before);
  Log().Clear();
  // Without SWP_SIZE or SWP_MOVE the zeros are not used as a position or size; the screen gives
  // the size.
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ACTIVATE));
  SWP swp;
  WinQueryWindowPos(frame_, &swp);
  EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_EQ(swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_);
  // Nothing was pumped since the call, so WM_SIZE must have been sent during it, and just once.
  ExpectSequence(Log().Take(), {{client_, WM_SIZE}});  // the client follows
  // The call again passes only zeros, so the frame itself must have remembered its place from
  // before maximising.
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE));
  WinQueryWindowPos(frame_, &swp);
  EXPECT_EQ(swp.x, before.x);
  EXPECT_EQ(swp.cx, before.cx);
  EXPECT_FALSE(swp.fl & SWP_MAXIMIZE);
}

}  // namespace
