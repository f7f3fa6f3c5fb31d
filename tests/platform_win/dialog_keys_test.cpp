// The dialog keyboard: Tab and Shift+Tab in dialog order, the arrows within
// a radio group, Space, mnemonics with and without Alt, Enter for the
// default button and Esc for Cancel (or the only button); and the slider's
// keys, drag and value mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pmvx/view.h"
#include "pmvx/win.h"
#include "win_test_support.h"

namespace {

// Creates a dialog holding one of each kind of item and checks how keys move the focus, check its
// buttons and raise its commands. Key sends a WM_CHAR to whichever window has the focus and then
// empties the queue, so a command posted by that key has reached recording_proc and the log before
// the test looks. The tests are tables of steps run against one dialog, where each row starts from
// the state the row before left. The Esc test builds a small dialog per case instead, and the
// slider test mostly talks to the slider directly and reads its notices from the same log.
#define GS (WS_VISIBLE | WS_GROUP | WS_TABSTOP)

// With 91 increments the arm positions run from 0 to 90, which is why End lands on 90 in the
// slider test.
SLDCDATA g_slider = {sizeof(SLDCDATA), 91, 0, 0, 0};
// The array order is the dialog order that Tab follows, and WS_GROUP starts a group that lasts
// until the next item with that bit. So 10 to 12 form the radio group. As 11 and 12 have no
// WS_TABSTOP, Tab enters that group at one place while the arrows move inside it. Adding or moving
// an item changes the focus expected in both step tables.
const DLGITEMDEF kItems[] = {
    {WC_BUTTON, 10, "~Path", GS | BS_AUTORADIOBUTTON, 6, 90, 80, 10, nullptr},
    {WC_BUTTON, 11, "Na~me", WS_VISIBLE | BS_AUTORADIOBUTTON, 6, 80, 80, 10, nullptr},
    {WC_BUTTON, 12, "E~xtension", WS_VISIBLE | BS_AUTORADIOBUTTON, 6, 70, 80, 10, nullptr},
    {WC_BUTTON, 20, "~Ascending", GS | BS_AUTOCHECKBOX, 6, 58, 80, 10, nullptr},
    {WC_STATIC, 25, "~Title:", WS_VISIBLE | WS_GROUP | SS_TEXT | DT_MNEMONIC, 6, 44, 30, 8, nullptr},
    {WC_ENTRYFIELD, 30, "", GS, 40, 44, 80, 8, nullptr},
    {WC_SLIDER, 40, "", GS, 6, 24, 150, 16, &g_slider},
    {WC_BUTTON, 1, "~OK", GS | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 40, 12, nullptr},
    {WC_BUTTON, 2, "~Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 6, 40, 12, nullptr},
    {WC_BUTTON, 3, "~Undo", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 94, 6, 40, 12, nullptr},
};
const DLGTEMPLATEDEF kDialog = {4620, "Keys", FCF_TITLEBAR | FCF_SYSMENU, WS_VISIBLE, 0, 0, 200, 110, kItems,
                                sizeof kItems / sizeof kItems[0]};

// Records commands and notices; the dialog stays open.
MRESULT EXPENTRY recording_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Both messages stop here. The default dialog procedure would end the dialog on a WM_COMMAND,
  // and the steps after it need the dialog alive.
  if (msg == WM_COMMAND || msg == WM_CONTROL) {
    // A command keeps only its id, the low half of mp1. A notice keeps both halves, the item id
    // and the notice code.
    Log().Add(hwnd, msg, msg == WM_COMMAND ? SHORT1FROMMP(mp1) : LONGFROMMP(mp1));
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogKeysTest : public ::testing::Test {
 protected:
  // The log is cleared last, so notices raised while the dialog is being created do not count
  // against the first step.
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    dlg_ = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, recording_proc, &kDialog, nullptr);
    ASSERT_NE(dlg_, NULLHANDLE);
    Log().Clear();
  }
  // Teardown runs in the reverse order of SetUp: the window needs its queue, and the queue its
  // anchor block.
  void TearDown() override {
    WinDestroyWindow(dlg_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  // A key as the view sends it: to the focus window, then what it posted.
  void Key(USHORT fs, USHORT ch, USHORT vk) {
    // The focus is asked for anew on each call because the key before may have moved it. When no
    // window has it, the dialog itself gets the key.
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    WinSendMsg(focus ? focus : dlg_, WM_CHAR, MPFROMSH2CH(fs, 1, 0), MPFROM2SHORT(ch, vk));
    // The queue is drained before returning, so the caller can check focus, buttons and commands
    // at once.
    QMSG q;
    while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
  }
  ULONG FocusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
  USHORT Checked(ULONG id) { return SHORT1FROMMR(WinSendDlgItemMsg(dlg_, id, BM_QUERYCHECK, 0, 0)); }
  // Taking the log empties it, so each call returns only the commands since the last one. Notices
  // such as those of the entry field are dropped here.
  std::vector<ULONG> Commands() {
    std::vector<ULONG> ids;
    for (const LoggedMsg& m : Log().Take())
      if (m.msg == WM_COMMAND) ids.push_back(m.mp1);
    return ids;
  }
  HAB hab_{};
  HMQ hmq_{};
  HWND dlg_{};
};

// One key and the state expected after it. A row with fs 0 sends no key and only checks the state
// as it stands.
struct KeyStep {
  const char* name;
  USHORT fs, ch, vk;
  ULONG focus;                  // the item with the keyboard afterwards
  ULONG radio;                  // the checked radio button (0: none)
  std::vector<ULONG> commands;  // what the dialog procedure was told
};

constexpr USHORT VKEY = KC_VIRTUALKEY;

// The rows build on each other and cannot be reordered. Down from 12 wraps to 10 and Up from 10
// wraps back to 12, so 12 is the checked button when Tab later comes round from 3, and Tab lands
// there rather than on 10.
TEST_F(DialogKeysTest, KeysWalkTheDialogInOrder) {
  // The letter u shows both meanings of a bare letter: in the entry field it is typed, on a button
  // it presses 3 while the focus stays on 1. Alt with t names the static text 25, which cannot
  // take the keyboard, so the focus goes to the item after it, 30.
  const KeyStep steps[] = {
      {"start", 0, 0, 0, 10, 0, {}},
      {"down chooses the next radio button", VKEY, 0, VK_DOWN, 11, 11, {}},
      {"right", VKEY, 0, VK_RIGHT, 12, 12, {}},
      {"down wraps within the group", VKEY, 0, VK_DOWN, 10, 10, {}},
      {"up wraps back", VKEY, 0, VK_UP, 12, 12, {}},
      {"tab to the check box", VKEY, 0, VK_TAB, 20, 12, {}},
      {"space checks it", VKEY | KC_CHAR, ' ', VK_SPACE, 20, 12, {}},
      {"tab to the entry field", VKEY, 0, VK_TAB, 30, 12, {}},
      {"a letter is typed, not a mnemonic", KC_CHAR, 'u', 0, 30, 12, {}},
      {"tab to the slider", VKEY, 0, VK_TAB, 40, 12, {}},
      {"tab to OK", VKEY, 0, VK_TAB, 1, 12, {}},
      {"a bare mnemonic on a button", KC_CHAR, 'u', 0, 1, 12, {3}},
      {"tab on to Undo", VKEY, 0, VK_TAB, 2, 12, {}},
      {"tab", VKEY, 0, VK_TAB, 3, 12, {}},
      {"tab wraps to the group's checked button", VKEY, 0, VK_TAB, 12, 12, {}},
      {"shift+tab goes back", VKEY | KC_SHIFT, 0, VK_BACKTAB, 3, 12, {}},
      {"alt+mnemonic of a radio button", KC_CHAR | KC_ALT, 'm', 0, 11, 11, {}},
      {"alt+mnemonic of a static text", KC_CHAR | KC_ALT, 't', 0, 30, 11, {}},
      {"enter presses the default button", VKEY | KC_CHAR, '\r', VK_NEWLINE, 30, 11, {1}},
      {"esc presses cancel", VKEY, 0, VK_ESC, 30, 11, {2}},
  };
  for (const KeyStep& s : steps) {
    if (s.fs) Key(s.fs, s.ch, s.vk);
    EXPECT_EQ(FocusId(), s.focus) << s.name;
    // All three radio buttons are checked at every step, so a button left checked beside the new
    // one fails too.
    for (ULONG id : {10u, 11u, 12u}) EXPECT_EQ(Checked(id), id == s.radio ? 1 : 0) << s.name << " radio " << id;
    EXPECT_EQ(Commands(), s.commands) << s.name;
  }
  // Space checked the box early on, and no later key may have changed it.
  EXPECT_EQ(Checked(20), 1);
  char text[8];
  WinQueryDlgItemText(dlg_, 30, sizeof text, text);
  // Only the u typed in the field may be there. The u pressed on the OK button and the Alt letters
  // must not have reached the text.
  EXPECT_STREQ(text, "u");
}

// An item that disables itself while it has the keyboard (a button whose
// work is done) hands the keyboard on in Tab order, and the dialog still
// answers its keys.
TEST_F(DialogKeysTest, ADisabledItemHandsTheKeyboardOn) {
  // Within a row the disabling comes first, then the enabling, then the key.
  struct Step {
    const char* name;
    ULONG disable;                // the item disabled (0: none)
    ULONG enable;                 // the item enabled again (0: none)
    USHORT fs, ch, vk;            // then this key (fs 0: none)
    ULONG focus;                  // the item with the keyboard afterwards (0: the dialog)
    std::vector<ULONG> commands;  // what the dialog procedure was told
  };
  // Items stay disabled from row to row, so the choice of the next one narrows. Disabling 10 moves
  // the focus to 30 and not to 11, its neighbour in the group, with 20 already grey. Disabling 3
  // wraps to 11, which has no WS_TABSTOP of its own. Enabling 3 at the end does not move the
  // focus; the Tab in the last row does.
  const Step steps[] = {
      {"cancel goes grey: Undo takes the keyboard", 2, 0, 0, 0, 0, 3, {}},
      {"enter still presses the default button", 0, 0, VKEY | KC_CHAR, '\r', VK_NEWLINE, 3, {1}},
      {"tab goes on from there", 0, 0, VKEY, 0, VK_TAB, 10, {}},
      {"an item without the keyboard keeps it where it is", 20, 0, 0, 0, 0, 10, {}},
      {"a radio button: on to the next tab stop after its group", 10, 0, 0, 0, 0, 30, {}},
      {"the entry field: on to the slider", 30, 0, 0, 0, 0, 40, {}},
      {"the slider: on to OK", 40, 0, 0, 0, 0, 1, {}},
      {"OK: past the grey Cancel to Undo", 1, 0, 0, 0, 0, 3, {}},
      {"Undo: wraps back to the radio buttons left", 3, 0, 0, 0, 0, 11, {}},
      {"the last radio buttons", 11, 0, 0, 0, 0, 12, {}},
      {"nothing left: the dialog itself", 12, 0, 0, 0, 0, 0, {}},
      {"its mnemonics still work", 0, 3, KC_CHAR | KC_ALT, 'u', 0, 0, {3}},
      {"and Tab finds what can take the keyboard again", 0, 0, VKEY, 0, VK_TAB, 3, {}},
  };
  // The first row disables item 2, which only tests the handover if 2 has the keyboard.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg_, 2));
  for (const Step& s : steps) {
    if (s.disable) WinEnableWindow(WinWindowFromID(dlg_, s.disable), FALSE);
    if (s.enable) WinEnableWindow(WinWindowFromID(dlg_, s.enable), TRUE);
    if (s.fs) Key(s.fs, s.ch, s.vk);
    // Windows are compared rather than ids, because the dialog itself is a valid holder of the
    // focus, written as 0 in the table.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), s.focus ? WinWindowFromID(dlg_, s.focus) : dlg_) << s.name;
    EXPECT_EQ(Commands(), s.commands) << s.name;
  }
}

struct EscCase {
  const char* name;
  std::vector<DLGITEMDEF> buttons;
  std::vector<ULONG> commands;
};

TEST_F(DialogKeysTest, EscPressesCancelOrTheOnlyButton) {
  const ULONG B = WS_VISIBLE | BS_PUSHBUTTON;
  // Esc presses button 2 when there is one to see, and otherwise the only visible button, not
  // counting a help button. A hidden 2 is passed over, so 1 is pressed. A disabled 2 still counts
  // as the cancel button, so Esc does nothing instead of falling back to 1.
  const EscCase cases[] = {
      {"the only button", {{WC_BUTTON, 1, "~OK", B | BS_DEFAULT, 6, 6, 40, 12, nullptr}}, {1}},
      {"the only button with help beside it",
       {{WC_BUTTON, 1, "~OK", B, 6, 6, 40, 12, nullptr}, {WC_BUTTON, 9, "Help", B | BS_HELP, 50, 6, 40, 12, nullptr}},
       {1}},
      {"a hidden second button",
       {{WC_BUTTON, 1, "~OK", B, 6, 6, 40, 12, nullptr}, {WC_BUTTON, 2, "~Stop", BS_PUSHBUTTON, 50, 6, 40, 12, nullptr}},
       {1}},
      {"cancel among others",
       {{WC_BUTTON, 1, "~OK", B, 6, 6, 40, 12, nullptr}, {WC_BUTTON, 2, "Cancel", B, 50, 6, 40, 12, nullptr}},
       {2}},
      {"a disabled cancel",
       {{WC_BUTTON, 1, "~OK", B, 6, 6, 40, 12, nullptr},
        {WC_BUTTON, 2, "Cancel", B | WS_DISABLED, 50, 6, 40, 12, nullptr}},
       {}},
      {"two buttons, neither cancel",
       {{WC_BUTTON, 1, "~Yes", B, 6, 6, 40, 12, nullptr}, {WC_BUTTON, 7, "~No", B, 50, 6, 40, 12, nullptr}},
       {}},
  };
  for (const EscCase& c : cases) {
    // The template points into the case's own vector, so the items must outlive the WinCreateDlg
    // call.
    DLGTEMPLATEDEF t = {4621, "Esc", FCF_TITLEBAR, 0, 0, 0, 100, 30, c.buttons.data(), ULONG(c.buttons.size())};
    HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, recording_proc, &t, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    WinSendMsg(dlg, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_ESC));
    QMSG q;
    while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
    EXPECT_EQ(Commands(), c.commands) << c.name;
    WinDestroyWindow(dlg);
  }
}

TEST_F(DialogKeysTest, SliderMapsTicksAndTellsItsOwner) {
  HWND s = WinWindowFromID(dlg_, 40);
  // Ticks of their own lengths, with scale texts.
  WinSendMsg(s, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 5), 0);
  // Every tenth tick gets length 10 over the 5 just set for all ticks. The other order would wipe
  // these out.
  for (USHORT t = 0; t <= 90; t += 10) {
    WinSendMsg(s, SLM_SETTICKSIZE, MPFROM2SHORT(t, 10), 0);
    // Tick 10 is labelled 640 + 160 = 800 and tick 90 is labelled 640 + 1440 = 2080, the two texts
    // read back below.
    std::string label = std::to_string(640 + 16 * t);
    WinSendMsg(s, SLM_SETSCALETEXT, MPFROMSHORT(t), (MPARAM)label.c_str());
  }
  char text[16];
  USHORT len = 0;
  // The call returns the number of ticks, 91, and fills in the length and text of tick 10.
  EXPECT_EQ(PmvxViewQuerySliderTick(s, 10, &len, text, sizeof text), 91u);
  EXPECT_EQ(len, 10);
  EXPECT_STREQ(text, "800");
  // Tick 11 is no multiple of ten, so it keeps the common length.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(s, SLM_QUERYTICKSIZE, MPFROMSHORT(11), 0)), 5);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(s, SLM_QUERYSCALETEXT, MPFROM2SHORT(90, sizeof text), text)), 4);
  EXPECT_STREQ(text, "2080");
  // Pels along the shaft and increments map onto each other.
  for (LONG inc : {0L, 1L, 10L, 45L, 89L, 90L}) {
    WinSendMsg(s, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPFROMLONG(inc));
    LONG pels = LONGFROMMR(WinSendMsg(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), 0));
    WinSendMsg(s, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), MPFROMLONG(pels));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0)),
              inc);
    // A tick sits a constant 6 pels beyond the arm's own range value, at every increment tried.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(s, SLM_QUERYTICKPOS, MPFROMSHORT(inc), 0)), pels + 6) << inc;
  }
  // Keys move the arm one increment and report each change; the ends hold.
  WinSendMsg(s, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPFROMLONG(10));
  WinSetFocus(HWND_DESKTOP, s);
  // The notices from setting the arm and the focus must not mix with those of the keys.
  Log().Clear();
  const MPARAM change = MPFROM2SHORT(40, SLN_CHANGE);
  // Each position follows from the one before. Page Down takes 9 increments, from 11 to 2, and
  // Left at 0 stays at 0.
  struct {
    USHORT vk;
    LONG pos;
  } const keys[] = {{VK_RIGHT, 11}, {VK_LEFT, 10}, {VK_UP, 11}, {VK_PAGEDOWN, 2}, {VK_HOME, 0}, {VK_LEFT, 0}, {VK_END, 90}};
  for (const auto& k : keys) {
    Key(KC_VIRTUALKEY, 0, k.vk);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0)),
              k.pos);
  }
  // Seven keys make six notices.
  std::vector<LoggedMsg> want(6, LoggedMsg{dlg_, WM_CONTROL, LONGFROMMP(change)});  // Left at 0 moves nothing
  ExpectSequence(Log().Take(), want);
  // A drag tracks each increment it passes and changes once, at the release.
  const MPARAM track = MPFROM2SHORT(40, SLN_SLIDERTRACK);
  // The arm starts at 90. Passing 89, 88 and 87 gives three track notices, and the repeated 88
  // gives none. FALSE in mp2 means the drag goes on, TRUE is the release.
  for (LONG p : {89L, 88L, 88L, 87L}) WinSendMsg(s, PMVX_SLM_TRACK, MPFROMLONG(p), MPFROMSHORT(FALSE));
  WinSendMsg(s, PMVX_SLM_TRACK, MPFROMLONG(87), MPFROMSHORT(TRUE));
  ExpectSequence(Log().Take(), {{dlg_, WM_CONTROL, LONGFROMMP(track)},
                                {dlg_, WM_CONTROL, LONGFROMMP(track)},
                                {dlg_, WM_CONTROL, LONGFROMMP(track)},
                                {dlg_, WM_CONTROL, LONGFROMMP(change)}});
  // A drag that ends where it began changes nothing.
  WinSendMsg(s, PMVX_SLM_TRACK, MPFROMLONG(80), MPFROMSHORT(FALSE));
  // The drag began at 87 and is let go there, so there is no SLN_CHANGE, and the way back from 80
  // adds no second track notice.
  WinSendMsg(s, PMVX_SLM_TRACK, MPFROMLONG(87), MPFROMSHORT(TRUE));
  ExpectSequence(Log().Take(), {{dlg_, WM_CONTROL, LONGFROMMP(track)}});
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0)),
            87);
}

}  // namespace
