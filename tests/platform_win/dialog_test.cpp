// Dialogs from templates: WM_INITDLG with its parameters, the default and
// cancel buttons, mnemonics, the disabled Close item, the modal loop with its
// disabled owner, a dialog on a work thread, dialog item texts and numbers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pmvx/dos.h"
#include "pmvx/gpi.h"
#include "pmvx/win.h"
#include "win_test_support.h"

namespace {

// Runs modal dialogs to their end without a user. The fixture registers one template, and tests
// load it by its id 4701 with a Script as the creation parameter. At WM_INITDLG script_proc stores
// that Script and posts its messages, which wait in the queue until the modal loop takes them. The
// first command is recorded and dismisses the dialog, and its result goes back to the test. Other
// tests put the dialog on a second thread, quit its loop, end it before it shows, or use its items
// without a modal loop.
const DLGITEMDEF kItems[] = {
    {WC_STATIC, 10, "Caption", WS_VISIBLE | SS_TEXT | DT_CENTER, 6, 44, 288, 8, nullptr},
    {WC_STATIC, 30, " ", WS_VISIBLE | SS_TEXT, 278, 6, 16, 8, nullptr},
    {WC_ENTRYFIELD, 40, "", WS_VISIBLE | ES_MARGIN, 6, 24, 100, 8, nullptr},
    {WC_BUTTON, 1, "~OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 50, 12, nullptr},
    {WC_BUTTON, 2, "~Stop", WS_VISIBLE | BS_PUSHBUTTON, 62, 6, 50, 12, nullptr},
    {WC_BUTTON, 50, "A", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 120, 6, 20, 8, nullptr},
    {WC_BUTTON, 51, "B", WS_VISIBLE | BS_AUTORADIOBUTTON, 140, 6, 20, 8, nullptr},
    {WC_BUTTON, 52, "Check", WS_VISIBLE | WS_GROUP | BS_AUTOCHECKBOX, 160, 6, 40, 8, nullptr},
};
// The style has no WS_VISIBLE, so a loaded dialog stays hidden until it is run; two tests below
// rely on this.
const DLGTEMPLATEDEF kDialog = {4701, "PM Vexa", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 0, 0, 300, 58,
                                kItems, sizeof kItems / sizeof kItems[0]};

// What a test dialog does: the messages it posts to itself at WM_INITDLG
// (standing in for a user), and what it saw.
struct Script {
  // A message with its target. The item id is turned into a window only at WM_INITDLG, when the
  // items exist.
  struct Post {
    ULONG msg;
    MPARAM mp1, mp2;
    ULONG item;  // 0: to the dialog, else to that item
  };
  std::vector<Post> posts;
  bool disable_close = false;
  HWND owner = NULLHANDLE;
  // Starts as true, so a test that expects false also fails when no command ever arrived to sample
  // it.
  bool owner_was_enabled = true;
  TID tid = 0;
  std::vector<ULONG> commands;
};

// Until WM_INITDLG has stored the Script, s is null. Messages that come earlier go to the default
// procedure, which does not need it.
MRESULT EXPENTRY script_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Script* s = static_cast<Script*>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_INITDLG:
      s = static_cast<Script*>(mp2);
      WinSetWindowPtr(hwnd, QWL_USER, s);
      s->tid = DosQueryThreadId();
      // The first half of the last parameter is the mask of attributes to change and the second
      // their new value, so only MIA_DISABLED is touched.
      if (s->disable_close)
        WinSendDlgItemMsg(hwnd, FID_SYSMENU, MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
                          MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
      // Posted and not sent: the messages are handled in order once the loop runs, after the test
      // has had its chance to disable an item.
      for (const Script::Post& p : s->posts)
        WinPostMsg(p.item ? WinWindowFromID(hwnd, p.item) : hwnd, p.msg, p.mp1, p.mp2);
      // FALSE says the procedure has not set the focus itself, which leaves that to the dialog.
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      s->commands.push_back(SHORT1FROMMP(mp1));
      // Sampled before the dismissal, while the dialog is still modal. Afterwards the owner is
      // enabled again.
      if (s->owner) s->owner_was_enabled = WinIsWindowEnabled(s->owner);
      // Only button 1 gives result 1. Any other command, DID_CANCEL included, gives 0, so the
      // cases need the command list to tell button 2 from other ids.
      WinDismissDlg(hwnd, SHORT1FROMMP(mp1) == 1 ? 1 : 0);
      return nullptr;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

MPARAM key(USHORT vk) { return MPFROMSH2CH(KC_VIRTUALKEY, 1, 0); }

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    // Makes the template known to WinLoadDlg and WinDlgBox, which are given only the id.
    WinSetDialogResources(&kDialog, 1);
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HAB hab_{};
  HMQ hmq_{};
};

// The messages to play, the two ways to switch something off, and the result and commands
// expected.
struct RunCase {
  const char* name;
  std::vector<Script::Post> posts;
  bool disable_close;
  ULONG disable_item;  // an item disabled before the dialog runs
  ULONG want_result;
  std::vector<ULONG> want_commands;
};

TEST_F(DialogTest, ButtonsKeysAndCloseEndTheDialog) {
  const MPARAM enter = MPFROM2SHORT(0, VK_ENTER), esc = MPFROM2SHORT(0, VK_ESC);
  // Every script must end in a message that closes the dialog, or the loop would not return. That
  // is why the disabled button is followed by Esc and the disabled Close item by Enter; their
  // lists {DID_CANCEL} and {1} show that the earlier messages raised no command.
  const RunCase cases[] = {
      {"Enter presses the default button", {{WM_CHAR, key(VK_ENTER), enter, 0}}, false, 0, 1, {1}},
      {"Esc cancels", {{WM_CHAR, key(VK_ESC), esc, 0}}, false, 0, 0, {DID_CANCEL}},
      {"the second button", {{BM_CLICK, MPFROMSHORT(1), 0, 2}}, false, 0, 0, {2}},
      {"the default moved to button 2",
       {{BM_SETDEFAULT, MPFROMSHORT(FALSE), 0, 1}, {BM_SETDEFAULT, MPFROMSHORT(TRUE), 0, 2},
        {WM_CHAR, key(VK_ENTER), enter, 0}},
       false, 0, 0, {2}},
      {"mnemonic letter", {{WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('s', 0), 0}}, false, 0, 0, {2}},
      {"a disabled button neither clicks nor takes Enter",
       {{BM_CLICK, 0, 0, 1}, {WM_CHAR, key(VK_ENTER), enter, 0}, {WM_CHAR, key(VK_ESC), esc, 0}},
       false, 1, 0, {DID_CANCEL}},
      {"Close from the system menu", {{WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), 0, 0}}, false, 0, 0, {DID_CANCEL}},
      {"a disabled Close item closes nothing",
       {{WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), 0, 0}, {WM_CHAR, key(VK_ENTER), enter, 0}},
       true, 0, 1, {1}},
  };
  for (const RunCase& c : cases) {
    Script s;
    s.posts = c.posts;
    s.disable_close = c.disable_close;
    // The address of s travels to WM_INITDLG as mp2, so s must live as long as the dialog.
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, script_proc, 0, 4701, &s);
    ASSERT_NE(dlg, NULLHANDLE) << c.name;
    // The scripted messages are already queued here but not yet handled, so they meet the disabled
    // item.
    if (c.disable_item) WinEnableWindow(WinWindowFromID(dlg, c.disable_item), FALSE);
    EXPECT_EQ(WinProcessDlg(dlg), c.want_result) << c.name;
    // WinProcessDlg ends the loop but leaves the window, unlike WinDlgBox, so it is destroyed
    // here.
    WinDestroyWindow(dlg);
    EXPECT_EQ(s.commands, c.want_commands) << c.name;
  }
}

MRESULT EXPENTRY owner_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(DialogTest, ModalDialogDisablesItsOwner) {
  WinRegisterClass(hab_, "TestOwner", owner_proc, 0, 0);
  HWND owner = WinCreateWindow(HWND_DESKTOP, "TestOwner", "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 1, 0, 0);
  Script s;
  s.owner = owner;
  s.posts = {{WM_CHAR, key(VK_ENTER), MPFROM2SHORT(0, VK_ENTER), 0}};
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, owner, script_proc, 0, 4701, &s), 1u);
  // Disabled while the dialog ran, enabled again once WinDlgBox has returned.
  EXPECT_FALSE(s.owner_was_enabled);
  EXPECT_TRUE(WinIsWindowEnabled(owner));
  WinDestroyWindow(owner);
}

TEST_F(DialogTest, DialogOfAWorkThreadRunsThere) {
  WinRegisterClass(hab_, "TestOwner", owner_proc, 0, 0);
  HWND owner = WinCreateWindow(HWND_DESKTOP, "TestOwner", "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 1, 0, 0);
  Script s;
  s.owner = owner;
  s.posts = {{WM_CHAR, key(VK_ENTER), MPFROM2SHORT(0, VK_ENTER), 0}};
  // The worker writes both values and this thread reads them only after the join, so they need no
  // lock.
  ULONG result = 0;
  TID worker = 0;
  // Queues belong to threads, so the worker creates its own before it can run a dialog, and
  // destroys it before it ends.
  std::thread t([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    worker = DosQueryThreadId();
    result = WinDlgBox(HWND_DESKTOP, owner, script_proc, 0, 4701, &s);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  // This thread handles no messages while it waits, so the dialog has to finish without an answer
  // from the owner's thread.
  t.join();
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(s.tid, worker);
  EXPECT_NE(s.tid, DosQueryThreadId());
  EXPECT_FALSE(s.owner_was_enabled);
  EXPECT_TRUE(WinIsWindowEnabled(owner));
  // The owner learnt both changes by posted WM_ENABLE.
  QMSG q;
  // One message for the disabling and one for the enabling. The filter keeps other messages of the
  // owner out of the count.
  int enables = 0;
  while (WinPeekMsg(hab_, &q, owner, WM_ENABLE, WM_ENABLE, PM_REMOVE)) ++enables;
  EXPECT_EQ(enables, 2);
  WinDestroyWindow(owner);
}

// WM_QUIT ends the modal loop without any dismissal, hence DID_ERROR. It must then be back in the
// queue, so that the program's own loop ends as well.
TEST_F(DialogTest, QuitInsideTheModalLoopIsKeptForTheOuterLoop) {
  Script s;
  s.posts = {{WM_QUIT, 0, 0, 0}};
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, script_proc, 0, 4701, &s), (ULONG)DID_ERROR);
  QMSG q;
  // WinGetMsg returns FALSE only for WM_QUIT. Had the modal loop swallowed it, this call would
  // wait for a message.
  EXPECT_FALSE(WinGetMsg(hab_, &q, NULLHANDLE, 0, 0));
  EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
}

TEST_F(DialogTest, EndedInInitDialogIsNeverShown) {
  // Static because a lambda without captures is needed to pass as a window procedure.
  static std::atomic<bool> shown{false};
  auto proc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_INITDLG) {
      WinDismissDlg(hwnd, 0);
      return 0;
    }
    // WM_SHOW also comes for hiding, with 0 in mp1, and that does not count.
    if (msg == WM_SHOW && SHORT1FROMMP(mp1)) shown = true;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  };
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, proc, 0, 4701, nullptr), 0u);
  EXPECT_FALSE(shown.load());
  // No template has the id 9999, and a dialog that cannot be loaded reports DID_ERROR.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, proc, 0, 9999, nullptr), (ULONG)DID_ERROR);
}

struct ShortCase {
  const char* text;
  BOOL fSigned;
  BOOL ok;
  SHORT value;
};

TEST_F(DialogTest, ItemTextsAndNumbers) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, 0, 4701, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_FALSE(WinIsWindowVisible(dlg));  // the template has no WS_VISIBLE
  // Blanks around a number are allowed, other characters are not. 70000 does not fit 16 bits, -3
  // is refused when unsigned, and 65535 fits unsigned but reads as -1 in a SHORT.
  const ShortCase cases[] = {
      {"10", TRUE, TRUE, 10}, {" -3 ", TRUE, TRUE, -3}, {"-3", FALSE, FALSE, 0},     {"abc", TRUE, FALSE, 0},
      {"70000", TRUE, FALSE, 0}, {"", TRUE, FALSE, 0}, {"65535", FALSE, TRUE, -1}, {"9x", TRUE, FALSE, 0},
  };
  for (const ShortCase& c : cases) {
    WinSetDlgItemText(dlg, 30, c.text);
    // A start value that no case expects shows that a failed conversion writes 0 instead of
    // leaving the variable alone.
    SHORT v = 123;
    EXPECT_EQ(WinQueryDlgItemShort(dlg, 30, &v, c.fSigned), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  WinSetDlgItemShort(dlg, 30, (USHORT)-7, TRUE);
  char buf[8];
  EXPECT_EQ(WinQueryDlgItemText(dlg, 30, sizeof buf, buf), 2u);
  EXPECT_STREQ(buf, "-7");
  // An entry field holds its limit, cut on a character.
  WinSendDlgItemMsg(dlg, 40, EM_SETTEXTLIMIT, MPFROMSHORT(4), 0);
  // The limit of 4 counts bytes: a, b and the two bytes of the third character fill it, so c and d
  // are cut. The literal is split because c would otherwise be read as another hex digit.
  WinSetDlgItemText(dlg, 40, "ab\xC3\xBC" "cd");
  EXPECT_EQ(WinQueryDlgItemText(dlg, 40, sizeof buf, buf), 4u);
  EXPECT_STREQ(buf, "ab\xC3\xBC");
  EXPECT_TRUE(LONGFROMMR(WinSendDlgItemMsg(dlg, 40, EM_QUERYCHANGED, 0, 0)));
  // Auto radio buttons of one group exclude each other; the check box is apart.
  WinSendDlgItemMsg(dlg, 52, BM_CLICK, 0, 0);
  // Clicking 50 and then 51 must leave only 51 checked, with 52 still checked from before.
  WinSendDlgItemMsg(dlg, 50, BM_CLICK, 0, 0);
  WinSendDlgItemMsg(dlg, 51, BM_CLICK, 0, 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg, 50, BM_QUERYCHECK, 0, 0)), 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg, 51, BM_QUERYCHECK, 0, 0)), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg, 52, BM_QUERYCHECK, 0, 0)), 1);
  // The index counts from 0 within the group, so the second button gives 1.
  EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendDlgItemMsg(dlg, 51, BM_QUERYCHECKINDEX, 0, 0)), 1);
  // Positions come from dialog units.
  SWP swp;
  WinQueryWindowPos(WinWindowFromID(dlg, 1), &swp);
  EXPECT_EQ(swp.x, 6 * PMVX_DLGUNIT_CX_NUM / PMVX_DLGUNIT_CX_DEN);
  EXPECT_EQ(swp.cy, 12 * PMVX_DLGUNIT_CY);
  // Hiding and showing a control by its style bits.
  EXPECT_TRUE(WinSetWindowBits(WinWindowFromID(dlg, 2), QWL_STYLE, 0, WS_VISIBLE));
  EXPECT_FALSE(WinQueryWindowULong(WinWindowFromID(dlg, 2), QWL_STYLE) & WS_VISIBLE);
  WinDestroyWindow(dlg);
}

}  // namespace
