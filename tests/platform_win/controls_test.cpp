// The list, combo box, spin button and slider models and their notices.
#include <gtest/gtest.h>

#include <string>

#include "pmvx/view.h"
#include "pmvx/win.h"
#include "win_test_support.h"

namespace {

// 101 increments are numbered 0 to 100, which is why the arm ends at 100 in the slider test.
SLDCDATA g_slider = {sizeof(SLDCDATA), 101, 0, 0, 0};
// The two lists differ in LS_MULTIPLESEL: 10 keeps several selections at once, 11 only one. Tests
// address the controls by the ids given here.
const DLGITEMDEF kItems[] = {
    {WC_LISTBOX, 10, "", WS_VISIBLE | LS_MULTIPLESEL | LS_HORZSCROLL, 6, 60, 156, 98, nullptr},
    {WC_LISTBOX, 11, "", WS_VISIBLE, 170, 60, 100, 98, nullptr},
    {WC_COMBOBOX, 12, "", WS_VISIBLE | CBS_DROPDOWNLIST, 6, 40, 100, 12, nullptr},
    {WC_SPINBUTTON, 20, "", WS_VISIBLE | SPBS_MASTER | SPBS_NUMERICONLY, 6, 20, 60, 12, nullptr},
    {WC_SLIDER, 30, "", WS_VISIBLE | SLS_HORIZONTAL, 80, 20, 150, 16, &g_slider},
};
const DLGTEMPLATEDEF kDialog = {4600, "Controls", FCF_TITLEBAR | FCF_DLGBORDER, 0, 0, 0, 300, 180, kItems,
                                sizeof kItems / sizeof kItems[0]};

// Records each WM_CONTROL in the log instead of acting on it. The first parameter holds the
// control's id in the low word and the notice code in the high word, so MAKEULONG(id, code) is
// what the tests compare with. Everything else gets the default dialog handling.
MRESULT EXPENTRY logging_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL) {
    Log().Add(hwnd, msg, LONGFROMMP(mp1));
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Loads the dialog anew for each test, so values, selections and limits start fresh. Send
// addresses a control by its id, and the notices it causes come back through logging_proc into the
// log.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinSetDialogResources(&kDialog, 1);
    dlg_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, logging_proc, 0, 4600, nullptr);
    ASSERT_NE(dlg_, NULLHANDLE);
    // Notices sent while the dialog was being built are not part of a test.
    Log().Clear();
  }
  void TearDown() override {
    WinDestroyWindow(dlg_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  MRESULT Send(ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinSendDlgItemMsg(dlg_, id, msg, mp1, mp2); }
  // The item's index and the size of the buffer travel together in the first parameter; the text
  // comes back in buf.
  std::string Text(ULONG id, SHORT index) {
    char buf[64];
    Send(id, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof buf), buf);
    return buf;
  }
  HAB hab_{};
  HMQ hmq_{};
  HWND dlg_{};
};

TEST_F(ControlsTest, ListInsertsSortedAndSelects) {
  WinEnableWindowUpdate(WinWindowFromID(dlg_, 10), FALSE);
  // The sort ignores case: "C.pcx" goes after "b.gif", where a comparison of bytes would put the
  // capital first.
  for (const char* n : {"b.gif", "C.pcx", "a.bmp"}) Send(10, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), (MPARAM)n);
  // LIT_END overrides the order: "0-last" would sort first but stays at the end.
  Send(10, LM_INSERTITEM, MPFROMSHORT(LIT_END), (MPARAM) "0-last");
  WinEnableWindowUpdate(WinWindowFromID(dlg_, 10), TRUE);
  EXPECT_EQ(SHORT1FROMMR(Send(10, LM_QUERYITEMCOUNT, 0, 0)), 4);
  EXPECT_EQ(Text(10, 0), "a.bmp");
  EXPECT_EQ(Text(10, 1), "b.gif");
  EXPECT_EQ(Text(10, 2), "C.pcx");
  EXPECT_EQ(Text(10, 3), "0-last");
  // Multiple selection: each item on its own; the search of selections goes on.
  Send(10, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  Send(10, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
  EXPECT_EQ((SHORT)SHORT1FROMMR(Send(10, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), 1);
  // The search starts after the item given: from 1 it finds 3, and from 3 there is nothing more.
  EXPECT_EQ((SHORT)SHORT1FROMMR(Send(10, LM_QUERYSELECTION, MPFROMSHORT(1), 0)), 3);
  EXPECT_EQ((SHORT)SHORT1FROMMR(Send(10, LM_QUERYSELECTION, MPFROMSHORT(3), 0)), LIT_NONE);
  // Selecting by message sends a notice just as a person's choice would, one for each item; the
  // insertions send none.
  ExpectSequence(Log().Take(), {{dlg_, WM_CONTROL, MAKEULONG(10, LN_SELECT)}, {dlg_, WM_CONTROL, MAKEULONG(10, LN_SELECT)}});
  // The prefix search ignores case as well, so "c." finds "C.pcx" at index 2.
  EXPECT_EQ((SHORT)SHORT1FROMMR(Send(10, LM_SEARCHSTRING, MPFROM2SHORT(LSS_PREFIX, LIT_FIRST), (MPARAM) "c.")), 2);
  // The answer is the number of items left, and the ones behind the deleted item move down by one.
  EXPECT_EQ(SHORT1FROMMR(Send(10, LM_DELETEITEM, MPFROMSHORT(0), 0)), 3);
  EXPECT_EQ(Text(10, 0), "b.gif");
  // Single selection: a new one replaces the old.
  Send(11, LM_INSERTITEM, MPFROMSHORT(LIT_END), (MPARAM) "x");
  Send(11, LM_INSERTITEM, MPFROMSHORT(LIT_END), (MPARAM) "y");
  Send(11, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  Send(11, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  EXPECT_EQ((SHORT)SHORT1FROMMR(Send(11, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), 1);
  PMVXWINDOWINFO info;
  ASSERT_TRUE(PmvxViewQueryWindow(WinWindowFromID(dlg_, 11), &info));
  // For this list the view sees the index of the selected item as its state.
  EXPECT_EQ(info.lState, 1);
  EXPECT_EQ(info.ulKind, (ULONG)PMVX_KIND_LISTBOX);
  char item[8];
  BOOL sel = FALSE;
  // The length counts the null, so "y" gives 2.
  EXPECT_EQ(PmvxViewQueryListItem(info.hwnd, 1, item, sizeof item, &sel), 2u);
  EXPECT_STREQ(item, "y");
  EXPECT_TRUE(sel);
}

// Keys a list does not use go on to the default handling, which looks the
// window up again: this once deadlocked on Tab, Enter and Esc.
TEST_F(ControlsTest, ListPassesOnTheKeysItLeaves) {
  HWND list = WinWindowFromID(dlg_, 10);
  for (const char* n : {"a.bmp", "b.gif"}) Send(10, LM_INSERTITEM, MPFROMSHORT(LIT_END), (MPARAM)n);
  Send(10, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  // Esc comes in two forms, as a virtual key and as the bare character 0x1b, and the list has to
  // pass on both.
  const struct {
    USHORT fs, ch, vk;
  } keys[] = {{KC_VIRTUALKEY, 0, VK_TAB},
              {KC_VIRTUALKEY | KC_SHIFT, 0, VK_BACKTAB},
              {KC_VIRTUALKEY | KC_CHAR, '\r', VK_NEWLINE},
              {KC_VIRTUALKEY, 0, VK_ESC},
              {KC_CHAR, 0x1b, 0}};
  int entered = 0;
  for (const auto& k : keys) {
    // Tab moves the focus away, so each key starts with the list focused again.
    WinSetFocus(HWND_DESKTOP, list);
    Log().Clear();
    Send(10, WM_CHAR, MPFROMSH2CH(k.fs, 1, 0), MPFROM2SHORT(k.ch, k.vk));
    for (const LoggedMsg& m : Log().Take()) entered += m.mp1 == MAKEULONG(10, LN_ENTER);
    if (k.vk == VK_TAB) {
      EXPECT_NE(WinQueryFocus(HWND_DESKTOP), list) << "Tab leaves the list";
    }
  }
  // One in total for all five keys: Enter reports the choice once and the others do not.
  EXPECT_EQ(entered, 1);
  // None of the keys moved the selection from item 1.
  EXPECT_EQ((SHORT)SHORT1FROMMR(Send(10, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), 1);
}

TEST_F(ControlsTest, ComboTakesTheSelectedText) {
  Send(12, LM_INSERTITEM, MPFROMSHORT(LIT_END), (MPARAM) "Black");
  Send(12, LM_INSERTITEM, MPFROMSHORT(LIT_END), (MPARAM) "Blue");
  // Selecting in the list part also sets the text of the combo box, which the query below reads.
  Send(12, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  char buf[16];
  WinQueryDlgItemText(dlg_, 12, sizeof buf, buf);
  EXPECT_STREQ(buf, "Blue");
}

struct SpinCase {
  const char* name;
  ULONG msg;
  LONG arg;
  LONG want;
};

TEST_F(ControlsTest, SpinButtonStaysWithinItsLimits) {
  // The upper limit comes first, then the lower: values run from 64 to 624.
  Send(20, SPBM_SETLIMITS, MPFROMLONG(624), MPFROMLONG(64));
  // Each case starts from the value the one before left. 700 is cut to 624 and a step up stays
  // there; 10 is raised to 64 and a step down stays there; two steps up from 64 give 66.
  const SpinCase cases[] = {
      {"set within", SPBM_SETCURRENTVALUE, 300, 300},
      {"set above", SPBM_SETCURRENTVALUE, 700, 624},
      {"up at the top", SPBM_SPINUP, 1, 624},
      {"set below", SPBM_SETCURRENTVALUE, 10, 64},
      {"down at the bottom", SPBM_SPINDOWN, 1, 64},
      {"up", SPBM_SPINUP, 2, 66},
  };
  for (const SpinCase& c : cases) {
    Send(20, c.msg, MPFROMLONG(c.arg), 0);
    LONG v = 0;
    EXPECT_TRUE(LONGFROMMR(Send(20, SPBM_QUERYVALUE, &v, MPFROM2SHORT(0, SPBQ_DONOTUPDATE)))) << c.name;
    EXPECT_EQ(v, c.want) << c.name;
  }
  // A typed text counts when it is a valid value.
  WinSetDlgItemText(dlg_, 20, "128");
  LONG v = 0;
  // This flag takes the typed text as the new value if it is within the limits, so the query
  // returns 128.
  EXPECT_TRUE(LONGFROMMR(Send(20, SPBM_QUERYVALUE, &v, MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))));
  EXPECT_EQ(v, 128);
  WinSetDlgItemText(dlg_, 20, "9999");
  // 9999 is above 624, so the query reports failure and v still reads 128.
  EXPECT_FALSE(LONGFROMMR(Send(20, SPBM_QUERYVALUE, &v, MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))));
  EXPECT_EQ(v, 128);
}

TEST_F(ControlsTest, SpinButtonTakesATypedNumber) {
  Send(20, SPBM_SETLIMITS, MPFROMLONG(624), MPFROMLONG(64));
  Send(20, SPBM_SETCURRENTVALUE, MPFROMLONG(100), 0);
  Log().Clear();
  auto key = [&](USHORT fs, USHORT ch, USHORT vk) { Send(20, WM_CHAR, MPFROMSH2CH(fs, 1, 0), MPFROM2SHORT(ch, vk)); };
  // Ctrl+A selects the whole "100", so the first digit replaces it. Then 2 is taken, x refused,
  // and 0 and 0 added, which gives "200".
  key(KC_CHAR | KC_CTRL, 'a', 0);
  for (char c : std::string("2x00")) key(KC_CHAR, USHORT(c), 0);  // a letter is refused
  char buf[16];
  WinQueryDlgItemText(dlg_, 20, sizeof buf, buf);
  EXPECT_STREQ(buf, "200");
  key(KC_VIRTUALKEY | KC_CHAR, '\r', VK_NEWLINE);  // Enter takes it
  key(KC_VIRTUALKEY, 0, VK_UP);
  LONG v = 0;
  Send(20, SPBM_QUERYVALUE, &v, MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  // Enter made 200 the value and the up key added 1. Had the typed text not been taken, the step
  // would have started from 100.
  EXPECT_EQ(v, 201);
  // A number beyond the limits gives way to the value when the field is left.
  key(KC_CHAR | KC_CTRL, 'a', 0);
  // 9 is below the lower limit of 64. It stays in the field as typed until the focus goes.
  for (char c : std::string("9")) key(KC_CHAR, USHORT(c), 0);
  // The field must hold the focus first, or moving to the list would not count as leaving it.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg_, 20));
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg_, 10));
  WinQueryDlgItemText(dlg_, 20, sizeof buf, buf);
  EXPECT_STREQ(buf, "201");
  // Only one change is reported before the arrow's notice, so the single characters of "2x00" do
  // not send one each.
  ExpectSequence(Log().Take(), {{dlg_, WM_CONTROL, MAKEULONG(20, SPBN_CHANGE)},
                                {dlg_, WM_CONTROL, MAKEULONG(20, SPBN_UPARROW)},
                                {dlg_, WM_CONTROL, MAKEULONG(20, SPBN_CHANGE)},
                                {dlg_, WM_CONTROL, MAKEULONG(20, SPBN_SETFOCUS), true},
                                {dlg_, WM_CONTROL, MAKEULONG(20, SPBN_KILLFOCUS), true},
                                {dlg_, WM_CONTROL, 0, true}});
}

TEST_F(ControlsTest, SliderKeepsItsArmOnAnIncrement) {
  const MPARAM arm = MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE);
  Send(30, SLM_SETSLIDERINFO, arm, MPFROMLONG(10));
  EXPECT_EQ(SHORT1FROMMR(Send(30, SLM_QUERYSLIDERINFO, arm, 0)), 10);
  // 500 lies beyond the last increment, so the arm stops at 100. It still moved from 10, so this
  // sends the second notice.
  Send(30, SLM_SETSLIDERINFO, arm, MPFROMLONG(500));
  EXPECT_EQ(SHORT1FROMMR(Send(30, SLM_QUERYSLIDERINFO, arm, 0)), 100);
  Send(30, SLM_SETSLIDERINFO, arm, MPFROMLONG(100));  // no change, no notice
  ExpectSequence(Log().Take(), {{dlg_, WM_CONTROL, MAKEULONG(30, SLN_CHANGE)}, {dlg_, WM_CONTROL, MAKEULONG(30, SLN_CHANGE)}});
}

}  // namespace

namespace {

// The dialog is built straight from its template with WinCreateDlg, so nothing is registered as a
// resource. It reuses logging_proc, which swallows the notices of the field.
TEST(Mle, KeepsItsTextWithinTheLimit) {
  static const DLGITEMDEF items[] = {{WC_MLE, 30, "", WS_VISIBLE | MLS_WORDWRAP | MLS_VSCROLL, 6, 6, 200, 60, nullptr}};
  static const DLGTEMPLATEDEF dlg = {6400, "Annotator", FCF_TITLEBAR, 0, 0, 0, 220, 80, items, 1};
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HWND hwnd = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, logging_proc, &dlg, nullptr);
  ASSERT_NE(hwnd, NULLHANDLE);
  WinSendDlgItemMsg(hwnd, 30, MLM_SETTEXTLIMIT, MPFROMLONG(12), 0);
  WinSetDlgItemText(hwnd, 30, "line one\nline two");
  char buf[64];
  // Twelve characters are kept: "line one" is 8, the line break counts as 1, and "lin" makes 12.
  // The result does not count the null.
  EXPECT_EQ(WinQueryDlgItemText(hwnd, 30, sizeof buf, buf), 12u);
  EXPECT_STREQ(buf, "line one\nlin");
  EXPECT_TRUE(LONGFROMMR(WinSendDlgItemMsg(hwnd, 30, MLM_QUERYCHANGED, 0, 0)));
  // A limit of 0 means no text at all, not an unlimited field, and a lowered limit also cuts the
  // text already there.
  WinSendDlgItemMsg(hwnd, 30, MLM_SETTEXTLIMIT, MPFROMLONG(0), 0);
  EXPECT_EQ(WinQueryDlgItemText(hwnd, 30, sizeof buf, buf), 0u);
  WinDestroyWindow(hwnd);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
