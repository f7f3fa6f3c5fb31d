// The message dialog: what each flag of its parameter block shows, how
// ShowMessage turns a message box style into flags and its result, and the
// countdown.  Each dialog runs on a thread of its own, as the work thread's
// does, while the test looks at it and answers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "core/message_dialog.h"
#include "pmvx/automation.h"
#include "pmvx/gpi.h"

namespace {

// Shows the message dialog on a second thread while the test thread inspects and answers it
// through the automation calls. run_and_look is the common path: it starts the dialog, copies what
// is visible into a Shown, presses Enter and joins the thread before returning. The table tests
// feed it flags and styles, and the layout test compares a long message with a short one. The last
// two tests do without it, one scripting its answers beforehand and the other stepping a manual
// clock. The dialog policy has to be set before the dialog appears and is put back to the default
// afterwards.
#define WAIT_MS 20000

// A copy of the dialog's state taken while it is open, since its windows are gone once it is
// answered. The test thread fills it, except for ulResult, which the dialog's thread writes and
// which is valid only after the join. idDefault is 1 or 2 for the button, 0 for neither.
struct Shown {
  std::string sCaption, sText, sCountdown, sButton1, sButton2;
  bool fButton2Visible = false, fButton2Enabled = false;
  USHORT idDefault = 0;
  bool fCloseDisabled = false;
  bool fCentred = false;
  LONG lAlarm = -1;  // WA_* of the beep, -1 for none
  ULONG ulResult = 0;
  std::string sWholeText;                    // the text item's text, however long
  SWP swpDlg{}, swpCaption{}, swpText{}, swpButton{};
};

// Holds at most 255 characters, which is enough for captions and buttons; long messages are read
// into sWholeText instead.
std::string text_of(HWND hwndDlg, USHORT id) {
  char sz[256] = "";
  PmvxAutoQueryText(hwndDlg, id, sz, sizeof sz);
  return sz;
}

bool is_default(HWND hwndDlg, USHORT id) {
  return (WinQueryWindowULong(WinWindowFromID(hwndDlg, id), QWL_STYLE) & BS_DEFAULT) != 0;
}

// Runs a dialog on its own thread, notes what it shows, presses Enter and
// returns what it showed with the result the running function returned.
Shown run_and_look(std::function<ULONG()> run) {
  // Old events go first, so that a beep found later belongs to this dialog.
  PmvxAutoClearEvents();
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  Shown shown;
  std::thread t([&] {
    // A message queue belongs to one thread, so the dialog's thread needs its own before it can
    // run a dialog.
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    shown.ulResult = run();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  HWND hwndDlg = NULLHANDLE;
  EXPECT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndDlg));
  if (hwndDlg) {
    shown.sCaption = text_of(hwndDlg, IDT_MSG_CAPTION);
    shown.sText = text_of(hwndDlg, IDT_MSG_TEXT);
    shown.sCountdown = text_of(hwndDlg, IDT_MSG_COUNTDOWN);
    shown.sButton1 = text_of(hwndDlg, IDB_MSG_BUTTON1);
    shown.sButton2 = text_of(hwndDlg, IDB_MSG_BUTTON2);
    shown.fButton2Visible = PmvxAutoIsVisible(hwndDlg, IDB_MSG_BUTTON2);
    shown.fButton2Enabled = PmvxAutoIsEnabled(hwndDlg, IDB_MSG_BUTTON2);
    shown.idDefault = is_default(hwndDlg, IDB_MSG_BUTTON2) ? 2 : is_default(hwndDlg, IDB_MSG_BUTTON1) ? 1 : 0;
    // The line above looks at button 2 first and would hide a second default button, so this makes
    // sure that there are not two.
    EXPECT_FALSE(is_default(hwndDlg, IDB_MSG_BUTTON1) && is_default(hwndDlg, IDB_MSG_BUTTON2));
    // TRUE extends the search to submenus, because Close sits in the submenu of the system menu.
    shown.fCloseDisabled =
        LONGFROMMR(WinSendMsg(WinWindowFromID(hwndDlg, FID_SYSMENU), MM_QUERYITEMATTR,
                              MPFROM2SHORT(SC_CLOSE, TRUE), MPFROMSHORT(MIA_DISABLED))) == MIA_DISABLED;
    std::string whole(65536, '\0');
    // Cuts the buffer to the number of characters copied, so that no padding NULs take part in the
    // comparisons.
    whole.resize(WinQueryDlgItemText(hwndDlg, IDT_MSG_TEXT, LONG(whole.size()), whole.data()));
    shown.sWholeText = whole;
    WinQueryWindowPos(hwndDlg, &shown.swpDlg);
    WinQueryWindowPos(WinWindowFromID(hwndDlg, IDT_MSG_CAPTION), &shown.swpCaption);
    WinQueryWindowPos(WinWindowFromID(hwndDlg, IDT_MSG_TEXT), &shown.swpText);
    WinQueryWindowPos(WinWindowFromID(hwndDlg, IDB_MSG_BUTTON1), &shown.swpButton);
    SWP swp = shown.swpDlg;
    shown.fCentred = swp.x == (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2 &&
                     swp.y == (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
    PMVXEVENT aev[16];
    ULONG c = PmvxAutoQueryEvents(aev, 16);
    // The array holds 16 events, so the loop is bounded by that as well as by the returned count.
    // If there are several alarms the last one is kept.
    for (ULONG i = 0; i < c && i < 16; ++i)
      if (aev[i].ulKind == PMVX_EV_ALARM) shown.lAlarm = (LONG)aev[i].ulValue;
    // Enter ends the dialog, so everything that reads from its windows has to stand above this
    // line.
    EXPECT_TRUE(PmvxAutoSendChar(hwndDlg, KC_VIRTUALKEY, 0, VK_ENTER));
  }
  t.join();
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  return shown;
}

// One combination of flag bits with what the dialog must show for it. A blank countdown is a
// single space, not an empty string.
struct FlagCase {
  ULONG flFlags;
  const char* pszButton1;
  const char* pszButton2;  // NULL: button 2 is hidden and disabled
  USHORT idDefault;
  const char* pszCountdown;
  LONG lAlarm;
};

// The bits combine freely: 0x0011 is OK/Stop (0x0001) with the ten-second countdown (0x0010), and
// 0x0102 is Yes/No with button 2 as default. Where two bits compete, the table fixes the winner:
// 0x0030 counts from 10 and not 30, and 0x3000 beeps as a warning and not as an error.
const FlagCase aFlagCases[] = {
    {0x0000, "~OK", nullptr, 1, " ", -1},
    {0x0001, "~OK", "~Stop", 1, " ", -1},
    {0x0011, "~OK", "~Stop", 1, "10", -1},
    {0x0002, "~Yes", "~No", 1, " ", -1},
    {0x0102, "~Yes", "~No", 2, " ", -1},
    {0x0101, "~OK", "~Stop", 2, " ", -1},
    {0x0020, "~OK", nullptr, 1, "30", -1},
    {0x0030, "~OK", nullptr, 1, "10", -1},
    {0x1000, "~OK", nullptr, 1, " ", WA_WARNING},
    {0x2000, "~OK", nullptr, 1, " ", WA_ERROR},
    {0x3000, "~OK", nullptr, 1, " ", WA_WARNING},
};

TEST(MessageDialog, FlagsTable) {
  for (const FlagCase& c : aFlagCases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flFlags);
    Shown s = run_and_look([&] {
      // The block may live on this stack frame because WinDlgBox returns only after the dialog has
      // ended.
      DLGPARMS dp;
      SetMessageDlgParms(&dp, c.flFlags, "C:\\PICS\\A.GIF", "The message text.");
      return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
    });
    EXPECT_EQ(s.sCaption, "C:\\PICS\\A.GIF");
    EXPECT_EQ(s.sText, "The message text.");
    EXPECT_EQ(s.sButton1, c.pszButton1);
    EXPECT_EQ(s.fButton2Visible, c.pszButton2 != nullptr);
    EXPECT_EQ(s.fButton2Enabled, c.pszButton2 != nullptr);
    // Whatever text a hidden button 2 carries is not checked.
    if (c.pszButton2) {
      EXPECT_EQ(s.sButton2, c.pszButton2);
    }
    EXPECT_EQ(s.idDefault, c.idDefault);
    EXPECT_EQ(s.sCountdown, c.pszCountdown);
    EXPECT_EQ(s.lAlarm, c.lAlarm);
    EXPECT_TRUE(s.fCloseDisabled);
    EXPECT_TRUE(s.fCentred);
    // Enter presses the default button: 1 for button 1, 0 for button 2.
    EXPECT_EQ(s.ulResult, c.idDefault == 1 ? 1u : 0u);
  }
}

struct StyleCase {
  ULONG flStyle;
  const char* pszButton1;
  bool fButton2;
  USHORT idDefault;
  LONG lAlarm;
  USHORT usResult;  // of Enter
};

// A box with just an OK button is expected to give MBID_YES, so callers can test for that one
// value whatever the style. In the last row Enter lands on button 2 and gives MBID_NO.
const StyleCase aStyleCases[] = {
    {MB_OK, "~OK", false, 1, -1, MBID_YES},
    {MB_OK | MB_WARNING, "~OK", false, 1, WA_WARNING, MBID_YES},
    {MB_OK | MB_ERROR, "~OK", false, 1, WA_ERROR, MBID_YES},
    {MB_YESNO, "~Yes", true, 1, -1, MBID_YES},
    {MB_YESNO | MB_DEFBUTTON2 | MB_WARNING, "~Yes", true, 2, WA_WARNING, MBID_NO},
};

TEST(MessageDialog, ShowMessageStyles) {
  for (const StyleCase& c : aStyleCases) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.flStyle);
    // The two numbers select strings from the program's resources, which the environment has
    // registered; the caption and text expected below are theirs.
    Shown s = run_and_look([&] { return (ULONG)ShowMessage(HWND_DESKTOP, HWND_DESKTOP, 9035, 9036, c.flStyle); });
    EXPECT_EQ(s.sCaption, "Save Current Option Settings");
    EXPECT_EQ(s.sText, "Save the current options settings for use at next program startup?");
    EXPECT_EQ(s.sButton1, c.pszButton1);
    EXPECT_EQ(s.fButton2Visible, c.fButton2);
    if (c.fButton2) {
      EXPECT_EQ(s.sButton2, "~No");
    }
    EXPECT_EQ(s.idDefault, c.idDefault);
    EXPECT_EQ(s.sCountdown, " ");
    EXPECT_EQ(s.lAlarm, c.lAlarm);
    EXPECT_EQ(s.ulResult, c.usResult);
  }
}

// Lines the text takes in cx pels as WinDrawText breaks it, and the height
// of one, in the default font.
LONG count_lines(const std::string& text, LONG cx, LONG* pcyLine) {
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  // A memory device context allows measuring without drawing on the screen or touching the dialog.
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  *pcyLine = fm.lMaxBaselineExt;
  LONG c = 0;
  // Each pass measures one line and moves on by the characters it took. The limit of 1000 and the
  // check of n keep the loop from running on if nothing fits.
  for (size_t at = 0; at < text.size() && c < 1000; ++c) {
    // Set up afresh for each line, because DT_QUERYEXTENT writes the measured extent back into the
    // rectangle.
    RECTL rcl = {0, 0, cx, fm.lMaxBaselineExt};
    LONG n = WinDrawText(hps, LONG(text.size() - at), text.data() + at, &rcl, 0, 0, DT_QUERYEXTENT | DT_WORDBREAK);
    if (n <= 0) break;
    at += size_t(n);
  }
  // The presentation space is associated with the device context, so it goes first.
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
  return c;
}

// Makes n numbered paths with single spaces between them, so lines can break only between paths:
// words(3) has 77 characters, words(40) 1069. The numbers make the text differ from place to
// place, so a wrongly cut message cannot pass for the right beginning.
std::string words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string("/home/user/pictures/tool") + std::to_string(i);
  return s;
}

// The dialog holds every line of its message: two lines in the template's
// layout, more in a taller dialog with the buttons where they were, and no
// taller than the screen, where a longer message ends in "...".
TEST(MessageDialog, GrowsToHoldTheMessage) {
  // The reference layout: a message short enough to leave the dialog at its template size. The
  // cases below are measured against it.
  Shown two = run_and_look([] {
    DLGPARMS dp;
    SetMessageDlgParms(&dp, MSGF_OK, "caption", "A short message.");
    return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
  });
  LONG cyLine = 0;
  ASSERT_GT(two.swpText.cy, 0);
  struct Case {
    const char* name;
    std::string text;
    bool grows, cut;
  } const cases[] = {
      {"two lines", words(3), false, false},
      {"ten lines", words(40), true, false},
      {"a line feed starts a line", "First line.\nSecond line.\nThird line.\nFourth line.", true, false},
      {"more than the screen holds", words(3000), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown s = run_and_look([&] {
      DLGPARMS dp;
      SetMessageDlgParms(&dp, MSGF_OK_STOP, "caption", c.text.c_str());
      return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
    });
    EXPECT_EQ(s.swpDlg.cy > two.swpDlg.cy, c.grows);
    // All the height the dialog gains goes to the text item; for a short message both differences
    // are 0.
    EXPECT_EQ(s.swpDlg.cy - two.swpDlg.cy, s.swpText.cy - two.swpText.cy);
    // The caption stays above the text, the buttons at the bottom.
    EXPECT_EQ(s.swpCaption.y - (s.swpText.y + s.swpText.cy), two.swpCaption.y - (two.swpText.y + two.swpText.cy));
    // Window positions count upwards from the bottom edge, so an unchanged y keeps the buttons at
    // the bottom while the dialog grows.
    EXPECT_EQ(s.swpButton.y, two.swpButton.y);
    EXPECT_TRUE(s.fCentred);
    EXPECT_LE(s.swpDlg.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    if (c.cut) {
      // Must stop the test here, since size() - 3 is unsigned and would wrap for a shorter text.
      ASSERT_GT(s.sWholeText.size(), 3u);
      EXPECT_EQ(s.sWholeText.substr(s.sWholeText.size() - 3), "...");
      // Apart from the dots, the shown text has to be an unaltered beginning of the message.
      EXPECT_EQ(c.text.compare(0, s.sWholeText.size() - 3, s.sWholeText, 0, s.sWholeText.size() - 3), 0);
    } else {
      EXPECT_EQ(s.sWholeText, c.text);
    }
    // Every line the text takes fits the item.
    std::string flat = s.sWholeText;
    LONG cLines = 0;
    // Walks the text by line feeds. The <= lets an empty text, or an empty piece after a final
    // line feed, count as a line. The four-line case has pieces starting at 0, 12, 25 and 37; the
    // last ends at 49, so at becomes 50 and the loop stops.
    for (size_t at = 0; at <= flat.size();) {
      size_t end = std::min(flat.find('\n', at), flat.size());
      // count_lines gives 0 for an empty piece, yet a blank line still takes up height, hence the
      // minimum of 1.
      cLines += std::max<LONG>(1, count_lines(flat.substr(at, end - at), s.swpText.cx, &cyLine));
      at = end + 1;
    }
    EXPECT_LE(cLines * cyLine, s.swpText.cy);
    if (c.grows) {
      // A dialog that has grown is exactly as tall as its lines need; one at template size may
      // have room to spare.
      EXPECT_EQ(cLines * cyLine, s.swpText.cy);
    }
  }
}

// Answers given by button rather than by Enter; a one-button box answers 6
// whichever way it is closed.
TEST(MessageDialog, ShowMessageAnswers) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  struct {
    ULONG flStyle;
    USHORT idButton;
    USHORT usResult;
  } const aCases[] = {
      {MB_YESNO, IDB_MSG_BUTTON2, MBID_NO},
      {MB_YESNO | MB_DEFBUTTON2, IDB_MSG_BUTTON1, MBID_YES},
      {MB_OK, PMVX_AUTO_ESCAPE, MBID_YES},
  };
  for (const auto& c : aCases) {
    // The answer is arranged before the call because ShowMessage blocks this thread until the
    // dialog ends, so no second thread is needed here.
    PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, c.idButton);
    EXPECT_EQ(ShowMessage(HWND_DESKTOP, HWND_DESKTOP, 9009, 9008, c.flStyle), c.usResult)
        << "style " << c.flStyle << " button " << c.idButton;
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// True as soon as the search no longer finds the dialog whose handle pv points to, whether it
// finds none or another one.
BOOL dialog_gone(PVOID pv) { return PmvxAutoFindDialog(IDD_MESSAGE) != *static_cast<HWND*>(pv); }

TEST(MessageDialog, CountdownEndsWithButton1) {
  // From here on time passes only through PmvxClockAdvance. It is set before the dialog starts, so
  // its countdown runs on this clock from the beginning.
  PmvxClockSetManual(TRUE);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  // A value the dialog is not expected to return, so a result that was never stored would be
  // noticed.
  ULONG ulResult = 99;
  std::thread t([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    DLGPARMS dp;
    SetMessageDlgParms(&dp, MSGF_OK_STOP | MSGF_COUNTDOWN10, "caption", "text");
    ulResult = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  HWND hwndDlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndDlg));
  // Nine seconds leave it open at "1"; the tenth ends it.
  for (int i = 0; i < 9; ++i) {
    // Read before the clock moves, so the change can be recognised. Waiting for it after each
    // second makes sure the dialog has handled one tick before the next: 10 becomes 9 on the first
    // pass and 1 after the ninth.
    std::string sBefore = text_of(hwndDlg, IDT_MSG_COUNTDOWN);
    PmvxClockAdvance(1000);
    // PmvxAutoWaitFor takes a plain function and one pointer, so the lambda cannot capture; the
    // handle and the old text travel in this struct.
    struct W {
      HWND hwnd;
      std::string s;
    } w{hwndDlg, sBefore};
    ASSERT_TRUE(PmvxAutoWaitFor(
        [](PVOID pv) -> BOOL {
          auto* pw = static_cast<W*>(pv);
          return text_of(pw->hwnd, IDT_MSG_COUNTDOWN) != pw->s;
        },
        &w, WAIT_MS));
  }
  EXPECT_EQ(text_of(hwndDlg, IDT_MSG_COUNTDOWN), "1");
  EXPECT_EQ(PmvxAutoFindDialog(IDD_MESSAGE), hwndDlg);
  PmvxClockAdvance(1000);
  ASSERT_TRUE(PmvxAutoWaitFor(dialog_gone, &hwndDlg, WAIT_MS));
  t.join();
  // Running out of time counts as pressing button 1, even with a Stop button present.
  EXPECT_EQ(ulResult, (ULONG)MSGDLG_BUTTON1);
  // The clock and the policy are shared by the tests of this process, so both are put back for
  // those that follow.
  PmvxClockSetManual(FALSE);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
}

}  // namespace
