// The desktop's z-order and the activation: the window found under a point
// is the top one there as windows are raised, activated by the program or
// activated by a person (the view's notice); a window that leaves (destroyed
// or hidden) while it is active or holds the keyboard hands both on to its
// owner's frame or the top frame that takes input, and the view hears of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pmvx/view.h"
#include "pmvx/win.h"
#include "win_test_support.h"

namespace {

MRESULT EXPENTRY plain_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY dlg_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

const DLGITEMDEF kNoticeItems[] = {
    {WC_STATIC, 10, "Now writing to file", WS_VISIBLE | SS_TEXT, 6, 20, 188, 8, nullptr},
    {WC_BUTTON, 1, "~OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 6, 4, 50, 12, nullptr},
};
// This template serves both as the notice and as the modal dialog. Its button has the id 1, by
// which the focus tests find it.
const DLGTEMPLATEDEF kNotice = {4801, "PM Vexa", FCF_TITLEBAR | FCF_DLGBORDER, 0, 0, 0, 200, 30, kNoticeItems, 2};

// Windows the view was told to bring forward, and menus to open for the keyboard.
std::vector<HWND> g_activated, g_menu_mode;
// fl is a set of bits, so each is tested on its own and one call may add to both lists.
void note_changed(HWND hwnd, ULONG fl) {
  if (fl & PMVX_CHANGED_ACTIVE) g_activated.push_back(hwnd);
  if (fl & PMVX_CHANGED_MENUMODE) g_menu_mode.push_back(hwnd);
}

const MENUITEMDEF kMenu[] = {
    {0, 400, "~File", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, 410, "~New...", MIS_TEXT, 0, 0},
};
const MENURESOURCE kMenus[] = {{1, kMenu, 2}};

// Sets up a view whose notices land in g_activated and g_menu_mode, and two frames of 300 by 200.
// With corners at 100,100 and 150,150 they share x from 150 to 400 and y from 150 to 300, so the
// point 200,200 lies in both and whichever is on top is found there.
class ActivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_.cb = sizeof view_;
    view_.pszName = "activation test";
    view_.pfnWindowChanged = note_changed;
    // The view is in place before the first window is made. view_ is a member so that the
    // structure lasts until TearDown takes the view away.
    PmvxSetView(&view_);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "ActivationClient", plain_proc, 0, 0);
    WinSetDialogResources(&kNotice, 1);
    WinSetMenuResources(kMenus, 1);
    // Two frames over the same part of the screen; the browser came later.
    main_ = frame("Main", 100, 100, &main_client_);
    browser_ = frame("Browser", 150, 150, &browser_client_);
    // Drops whatever the setup itself reported. g_menu_mode is not cleared here; the menu tests
    // clear it before each case.
    g_activated.clear();
  }
  void TearDown() override {
    // A test may have destroyed a frame already, so each handle is checked first. Windows go
    // before their queue, and the queue before the anchor block.
    for (HWND h : {browser_, main_})
      if (WinIsWindow(hab_, h)) WinDestroyWindow(h);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    PmvxSetView(nullptr);
  }

  // Returns the frame and hands its client back through client. The frame is made without the
  // visible style and is shown only together with its place and size. The resource id 1 selects
  // the entry in kMenus when FCF_MENU is set.
  HWND frame(const char* title, LONG x, LONG y, HWND* client, bool with_menu = false) {
    ULONG fl = FCF_TITLEBAR | FCF_SIZEBORDER | (with_menu ? FCF_MENU : 0);
    HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "ActivationClient", title, 0, NULLHANDLE, 1, client);
    WinSetWindowPos(f, NULLHANDLE, x, y, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    return f;
  }

  // The client under a desktop point inside both frames.
  HWND client_at_overlap() {
    // TRUE makes the search go down into child windows, so it finds the client; the calls with
    // FALSE stop at the frame.
    POINTL p{200, 200};
    return WinWindowFromPoint(HWND_DESKTOP, &p, TRUE);
  }

  // WinPeekMsg returns at once when the queue is empty, so this ends where WinGetMsg would wait. A
  // message sent with WinPostMsg takes effect only when this runs.
  void dispatch_all() {
    QMSG q;
    while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
  }

  PMVXVIEW view_{};
  HAB hab_{};
  HMQ hmq_{};
  HWND main_{}, main_client_{}, browser_{}, browser_client_{};
};

// The steps build on each other: the browser starts on top, then main, browser and main are raised
// in turn. In the fourth step main is already on top and a person activates it there. After a pure
// z-order change only the window under the point is checked, not the active window.
TEST_F(ActivationTest, WindowUnderThePointerFollowsTheZOrder) {
  EXPECT_EQ(client_at_overlap(), browser_client_) << "the newer window is on top";
  struct Step {
    const char* what;
    HWND* raise;  // the frame raised
    int how;      // 0 the program activates it, 1 the view says a person did, 2 SWP_ZORDER to the top
    HWND* want;   // the client found under the point afterwards
  } const steps[] = {
      {"the program activates the main window", &main_, 0, &main_client_},
      {"a person activates the browser", &browser_, 1, &browser_client_},
      {"the main window is put on top", &main_, 2, &main_client_},
      {"a person activates the main window again", &main_, 1, &main_client_},
      {"the program activates the browser", &browser_, 0, &browser_client_},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.how == 0) WinSetActiveWindow(HWND_DESKTOP, *s.raise);
    if (s.how == 1) {
      WinPostMsg(*s.raise, PMVX_WM_VIEWACTIVATE, nullptr, nullptr);
      dispatch_all();
    }
    if (s.how == 2) WinSetWindowPos(*s.raise, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(client_at_overlap(), *s.want);
    if (s.how != 2) {
      EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), *s.raise);
    }
  }
  g_activated.clear();
  // The browser is active after the last step, so this is a real change of activation and the
  // empty list is not due to a call that did nothing.
  WinPostMsg(main_, PMVX_WM_VIEWACTIVATE, nullptr, nullptr);
  dispatch_all();
  EXPECT_TRUE(g_activated.empty()) << "what a person did is not sent back to the view";
}

TEST_F(ActivationTest, WindowsOwnedByARaisedFrameStayAboveIt) {
  HWND notice = WinLoadDlg(HWND_DESKTOP, main_, dlg_proc, NULLHANDLE, 4801, nullptr);
  ASSERT_TRUE(notice);
  // The notice covers 180 to 280 by 180 to 240, so it too lies under the point 200,200.
  WinSetWindowPos(notice, NULLHANDLE, 180, 180, 100, 60, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  // Raising the browser puts it over the notice as well: an owned window stays above its owner,
  // not above every frame.
  WinSetActiveWindow(HWND_DESKTOP, browser_);
  POINTL p{200, 200};
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, FALSE), browser_);
  WinSetActiveWindow(HWND_DESKTOP, main_);
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, FALSE), notice);
  WinDestroyWindow(notice);
  // With the notice gone the main window is found, not the browser, so the owner itself was raised
  // along with it.
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, FALSE), main_);
}

// Each case makes a notice owned by the main window, activates it, then hides or destroys it and
// checks who gets the activation and the keyboard. The two are tracked apart, since the active
// window need not hold the focus.
TEST_F(ActivationTest, AWindowThatLeavesHandsOnTheKeyboardAndTheActivation) {
  struct Case {
    const char* what;
    bool hide;            // hidden instead of destroyed
    bool owner_disabled;  // a modal dialog of the main window is up
    bool focus_on_button;  // the keyboard was on the notice's button, else on the browser's client
  } const cases[] = {
      {"a notice destroyed", false, false, true},
      {"a notice hidden", true, false, true},
      {"a notice destroyed while the main window waits for a dialog", false, true, true},
      {"an active notice without the keyboard", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts every case in the same starting state, whatever the one before left active.
    WinSetActiveWindow(HWND_DESKTOP, main_);
    WinSetFocus(HWND_DESKTOP, main_client_);
    HWND modal = NULLHANDLE;
    // Disabling the owner while its dialog is up is what a modal dialog does. The main window then
    // cannot take input, so the activation has to pass it by.
    if (c.owner_disabled) {
      modal = WinLoadDlg(HWND_DESKTOP, main_, dlg_proc, NULLHANDLE, 4801, nullptr);
      WinShowWindow(modal, TRUE);
      WinEnableWindow(main_, FALSE);
    }
    if (!c.focus_on_button) WinSetFocus(HWND_DESKTOP, browser_client_);
    HWND notice = WinLoadDlg(HWND_DESKTOP, main_, dlg_proc, NULLHANDLE, 4801, nullptr);
    ASSERT_TRUE(notice);
    WinShowWindow(notice, TRUE);
    // Activated as if by a person, so that the notice is the active window when it leaves.
    WinPostMsg(notice, PMVX_WM_VIEWACTIVATE, nullptr, nullptr);
    dispatch_all();
    if (c.focus_on_button) WinSetFocus(HWND_DESKTOP, WinWindowFromID(notice, 1));
    // Only what the view hears from the leaving itself is to be counted.
    g_activated.clear();
    if (c.hide)
      WinShowWindow(notice, FALSE);
    else
      WinDestroyWindow(notice);
    // With the owner disabled both go to the modal dialog. Otherwise main_ becomes active, and the
    // keyboard goes back to main_client_ if the notice's button had it; if the browser's client
    // had it, it stays there.
    HWND want_active = c.owner_disabled ? modal : main_;
    HWND want_focus = c.owner_disabled ? modal : c.focus_on_button ? main_client_ : browser_client_;
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), want_active);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), want_focus);
    // The list must match exactly: one notice, for the new active window, and none for the window
    // that left.
    EXPECT_EQ(g_activated, std::vector<HWND>{want_active}) << "the view brings it forward";
    // A hidden notice still exists and is destroyed here, so that it does not remain for the next
    // case.
    if (WinIsWindow(hab_, notice)) WinDestroyWindow(notice);
    if (modal) {
      // The owner is enabled before its dialog goes, so that it can take the activation when the
      // dialog leaves.
      WinEnableWindow(main_, TRUE);
      WinDestroyWindow(modal);
    }
  }
}

TEST_F(ActivationTest, AControlThatGoesGivesTheKeyboardToItsDialog) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, main_, dlg_proc, NULLHANDLE, 4801, nullptr);
  WinShowWindow(dlg, TRUE);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 1));
  WinDestroyWindow(WinWindowFromID(dlg, 1));
  // The focus stops at the dialog that held the button and does not move on to the owner, main_.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), dlg);
  WinDestroyWindow(dlg);
}

// The key is posted to the client, whose procedure hands it to WinDefWindowProc; the view is then
// asked to open the menu. Only a plain press counts, not the release or a press with Shift or
// Ctrl, and a frame without a menu gives no notice.
TEST_F(ActivationTest, F10TakesTheKeyboardToTheMenuBar) {
  HWND client = NULLHANDLE;
  HWND with_menu = frame("Menu", 10, 10, &client, true);
  HWND menu = WinWindowFromID(with_menu, FID_MENU);
  ASSERT_TRUE(menu);
  struct Case {
    const char* what;
    HWND* to;  // the client the key goes to
    USHORT fs;
    bool opens;
  } const cases[] = {
      {"F10", &client, 0, true},
      {"F10 let go", &client, KC_KEYUP | KC_PREVDOWN, false},
      {"Shift+F10", &client, KC_SHIFT, false},
      {"Ctrl+F10", &client, KC_CTRL, false},
      {"F10 in a frame without a menu", &main_client_, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_menu_mode.clear();
    // The first parameter packs the key flags, a repeat count of 1 and a scan code of 0; the
    // second holds the character and the virtual key.
    WinPostMsg(*c.to, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | c.fs, 1, 0), MPFROM2SHORT(0, VK_F10));
    dispatch_all();
    // The window reported is the menu bar itself, not its frame, and it is reported once.
    EXPECT_EQ(g_menu_mode, c.opens ? std::vector<HWND>{menu} : std::vector<HWND>{});
  }
  WinDestroyWindow(with_menu);
}

TEST_F(ActivationTest, AltPressedAndLetGoAloneTakesTheKeyboardToTheMenuBar) {
  HWND client = NULLHANDLE;
  HWND with_menu = frame("Menu", 10, 10, &client, true);
  HWND menu = WinWindowFromID(with_menu, FID_MENU);
  ASSERT_TRUE(menu);
  struct Key {
    USHORT fs, ch, vk;
  };
  // KC_PREVDOWN marks a repeat or a release, as the key was down before. The release of Alt has no
  // KC_ALT, because Alt is no longer held, while both F events carry it.
  const Key alt_down = {KC_VIRTUALKEY | KC_ALT, 0, VK_ALT}, alt_again = {KC_VIRTUALKEY | KC_ALT | KC_PREVDOWN, 0, VK_ALT},
            alt_up = {KC_VIRTUALKEY | KC_KEYUP | KC_PREVDOWN, 0, VK_ALT}, f_down = {KC_CHAR | KC_ALT, 'f', 0},
            f_up = {KC_CHAR | KC_ALT | KC_KEYUP | KC_PREVDOWN, 'f', 0};
  // The menu opens on the release of Alt, but only if its press was seen and no other key came
  // between. Repeats of Alt itself do not count as another key; F does, even though it is let go
  // before Alt.
  struct Case {
    const char* what;
    HWND* to;
    std::vector<Key> keys;
    bool opens;
  } const cases[] = {
      {"Alt down and up", &client, {alt_down, alt_up}, true},
      {"Alt held (the key repeats) and let go", &client, {alt_down, alt_again, alt_again, alt_up}, true},
      {"Alt+F", &client, {alt_down, f_down, f_up, alt_up}, false},
      {"Alt let go without its press", &client, {alt_up}, false},
      {"Alt in a frame without a menu", &main_client_, {alt_down, alt_up}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_menu_mode.clear();
    // The whole series is posted first and then dispatched in order, so state kept between the
    // keys is tested too.
    for (const Key& k : c.keys) WinPostMsg(*c.to, WM_CHAR, MPFROMSH2CH(k.fs, 1, 0), MPFROM2SHORT(k.ch, k.vk));
    dispatch_all();
    EXPECT_EQ(g_menu_mode, c.opens ? std::vector<HWND>{menu} : std::vector<HWND>{});
  }
  WinDestroyWindow(with_menu);
}

}  // namespace
