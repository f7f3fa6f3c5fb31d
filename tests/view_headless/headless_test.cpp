// The headless view: dialogs nobody answers take their default button, queued
// answers type texts and press buttons, a waiting dialog is answered later or
// times out on the manual clock, message boxes and file dialogs take their
// queued answers, menus and Close refuse what is disabled, events are kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "pmvx/automation.h"
#include "pmvx/dos.h"
#include "pmvx/gpi.h"
#include "pmvx/win.h"
#include "support/headless_environment.h"

namespace {

// Drives dialogs, message boxes, menus and windows through the automation calls and checks their
// results and the recorded events. Many tests use dialog 4702: a DlgRun goes in through its
// creation parameter, tells msg_dlg_proc what to do at the start and brings back the entry's text
// and the check state. Where a dialog must stay open, DialogThread runs it so that the test thread
// is free to answer it. The automation state is shared by the tests, so the fixture resets it
// before each one. This constant registers the headless environment before main starts.
const auto* const g_env = AddHeadlessEnvironment(HEADLESS_VIEW);

// The ids are what the tests refer to: 20 is the entry, 3 the check box, 1 and 2 the buttons. Item
// 30 is both display and store of the countdown, which therefore starts at "3".
const DLGITEMDEF kItems[] = {
    {WC_STATIC, 10, "Caption", WS_VISIBLE | SS_TEXT | DT_CENTER, 6, 44, 288, 8, nullptr},
    {WC_ENTRYFIELD, 20, "", WS_VISIBLE, 6, 24, 200, 8, nullptr},
    {WC_STATIC, 30, "3", WS_VISIBLE | SS_TEXT, 278, 6, 16, 8, nullptr},
    {WC_BUTTON, 1, "~OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 50, 12, nullptr},
    {WC_BUTTON, 2, "~Stop", WS_VISIBLE | BS_PUSHBUTTON, 62, 6, 50, 12, nullptr},
    {WC_BUTTON, 3, "Check", WS_VISIBLE | BS_AUTOCHECKBOX, 120, 6, 40, 8, nullptr},
};
const DLGTEMPLATEDEF kDialog = {4702, "PM Vexa", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 0, 0, 300, 58,
                                kItems, sizeof kItems / sizeof kItems[0]};

// The dialog's procedure: flags in mp2 of WM_INITDLG (0x100 moves the default
// to button 2, 0x10 starts a countdown from item 30), results 1 / 0 as the
// program's message dialog gives them; the entry's text is kept at the end.
struct DlgRun {
  ULONG flags = 0;
  std::string entry;
  // Stays -1 unless a WM_COMMAND arrived, so a dialog ended by its countdown can be told from one
  // with an unchecked box.
  LONG check = -1;
};

// The DlgRun is kept in the dialog's window word, so every instance works on its own. It belongs
// to the caller and must live until the dialog has ended.
MRESULT EXPENTRY msg_dlg_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* run = static_cast<DlgRun*>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_INITDLG:
      run = static_cast<DlgRun*>(mp2);
      WinSetWindowPtr(hwnd, QWL_USER, run);
      if (run->flags & 0x100) {
        // The default mark is taken from button 1 before button 2 gets it, so that there is only
        // one default button to press.
        WinSendDlgItemMsg(hwnd, 1, BM_SETDEFAULT, MPFROMSHORT(FALSE), 0);
        WinSendDlgItemMsg(hwnd, 2, BM_SETDEFAULT, MPFROMSHORT(TRUE), 0);
      }
      if (run->flags & 0x10) WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, 32765, 1000);
      // FALSE tells PM that the procedure did not move the focus itself.
      return MRFROMLONG(FALSE);
    case WM_TIMER: {
      SHORT n = 0;
      WinQueryDlgItemShort(hwnd, 30, &n, TRUE);
      // The count is read back from the item's text on each tick: "3" becomes 2, then 1, and the
      // third tick reaches 0 and ends the dialog with 1. A 0 is never shown, and no WM_COMMAND
      // takes part, so entry and check stay unset.
      if (--n <= 0) {
        WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, 32765);
        WinDismissDlg(hwnd, 1);
      } else {
        WinSetDlgItemShort(hwnd, 30, (USHORT)n, TRUE);
      }
      return nullptr;
    }
    case WM_COMMAND: {
      char buf[64];
      WinQueryDlgItemText(hwnd, 20, sizeof buf, buf);
      // Texts and states are fetched before the dialog is dismissed, and for either button, so a
      // test can also check what was typed before Stop.
      run->entry = buf;
      run->check = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, 3, BM_QUERYCHECK, 0, 0));
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, 32765);
      // Only button 1 gives 1. Stop and the cancel command that Esc sends both end with 0.
      WinDismissDlg(hwnd, SHORT1FROMMP(mp1) == 1 ? 1 : 0);
      return nullptr;
    }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// Dialog 4702 run on a thread of its own with its own message queue, as the
// program's work thread runs its dialogs; Join gives its result.
struct DialogThread {
  // Neither 0 nor 1, so a dialog that never gave a result is noticed.
  ULONG result = 99;
  // Declared after result on purpose: members are initialised in order of declaration, and the
  // thread starts writing to result as soon as this one exists.
  std::thread thread;
  explicit DialogThread(DlgRun* prun)
      : thread([this, prun] {
          HAB hab = WinInitialize(0);
          HMQ hmq = WinCreateMsgQueue(hab, 0);
          result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, msg_dlg_proc, 0, 4702, prun);
          WinDestroyMsgQueue(hmq);
          WinTerminate(hab);
        }) {}
  // A test that stopped early ends the dialog it left waiting.
  ~DialogThread() {
    if (!thread.joinable()) return;
    // Command 2 goes the same way through msg_dlg_proc as a press of Stop. It is posted, because
    // the dialog's window belongs to another thread.
    if (HWND dlg = PmvxAutoFindDialog(4702)) WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(2), nullptr);
    thread.join();
  }
  ULONG Join() {
    thread.join();
    return result;
  }
};

class HeadlessTest : public ::testing::Test {
 protected:
  // The reset comes first so that no queued answer, policy or event of an earlier test is left.
  // This thread needs a queue of its own, since many tests run their dialogs directly on it.
  void SetUp() override {
    PmvxHeadlessReset();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinSetDialogResources(&kDialog, 1);
  }
  void TearDown() override {
    // Also reached when a test stopped early, so the manual clock can't stay on and hold up the
    // timers of later tests.
    PmvxClockSetManual(FALSE);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HAB hab_{};
  HMQ hmq_{};
};

struct DefaultCase {
  const char* name;
  ULONG flags;
  ULONG want;
};

TEST_F(HeadlessTest, UnansweredModalDialogTakesItsDefaultButton) {
  const DefaultCase cases[] = {{"button 1 default", 0, 1}, {"button 2 default", 0x100, 0}, {"with countdown", 0x10, 1}};
  for (const DefaultCase& c : cases) {
    DlgRun run;
    run.flags = c.flags;
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, msg_dlg_proc, 0, 4702, &run), c.want) << c.name;
  }
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, 4702), 3u);
  // A countdown that ran out would give 1 as well, so the result alone says little about the third
  // case. This count shows that it was answered like the other two.
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_ANSWERED, 4702), 3u);
}

TEST_F(HeadlessTest, QueuedAnswersTypeTextsAndPressButtons) {
  // An entry gives either a text or a check state: -1 stands where no state is meant, a null
  // pointer where no text is.
  const PMVXDLGSET sets[] = {{20, "typed", -1}, {3, nullptr, 1}};
  PmvxAutoAnswerDialog(4702, sets, 2, 2);
  // Answers are used up in the order they were queued, one for each dialog, so this one goes to
  // the second run.
  PmvxAutoAnswerDialog(4702, nullptr, 0, PMVX_AUTO_ESCAPE);
  DlgRun first, second;
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, msg_dlg_proc, 0, 4702, &first), 0u);
  EXPECT_EQ(first.entry, "typed");
  EXPECT_EQ(first.check, 1);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, msg_dlg_proc, 0, 4702, &second), 0u);
  EXPECT_EQ(second.entry, "");
}

TEST_F(HeadlessTest, WaitingDialogOnAWorkThreadCountsDownOnTheManualClock) {
  // Set before the dialog starts its timer, so that no real second can slip in a tick the test did
  // not ask for.
  PmvxClockSetManual(TRUE);
  PmvxAutoSetDialogPolicy(4702, PMVX_AUTO_WAIT);
  DlgRun run;
  run.flags = 0x10;
  DialogThread worker(&run);
  HWND dlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(4702, 10000, &dlg));
  EXPECT_FALSE(PmvxAutoPressButton(dlg, 99));  // no such button
  char text[8];
  for (const char* want : {"2", "1"}) {
    PmvxClockAdvance(1000);
    struct Ctx {
      HWND dlg;
      const char* want;
    } ctx{dlg, want};
    // The worker handles the tick on its own thread, so the text may change some time after the
    // clock was moved. Waiting for each value also keeps two ticks from running into one.
    EXPECT_TRUE(PmvxAutoWaitFor(
        [](PVOID pv) -> BOOL {
          auto* c = static_cast<Ctx*>(pv);
          char t[8];
          PmvxAutoQueryText(c->dlg, 30, t, sizeof t);
          return strcmp(t, c->want) == 0;
        },
        &ctx, 10000));
  }
  PmvxAutoQueryText(dlg, 30, text, sizeof text);
  EXPECT_STREQ(text, "1");
  PmvxClockAdvance(1000);  // the countdown ends it by itself
  EXPECT_EQ(worker.Join(), 1u);
}

TEST_F(HeadlessTest, WaitingDialogAnsweredByTheTest) {
  // Id 0 sets the policy for dialogs that have none of their own, and here it takes in 4702.
  PmvxAutoSetDialogPolicy(0, PMVX_AUTO_WAIT);
  DlgRun run;
  DialogThread worker(&run);
  HWND dlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(4702, 10000, &dlg));
  EXPECT_TRUE(PmvxAutoSetText(dlg, 20, "later"));
  WinEnableWindow(WinWindowFromID(dlg, 2), FALSE);
  EXPECT_FALSE(PmvxAutoPressButton(dlg, 2));  // disabled: a person could not press it
  EXPECT_FALSE(PmvxAutoIsEnabled(dlg, 2));
  EXPECT_TRUE(PmvxAutoPressButton(dlg, 1));
  EXPECT_EQ(worker.Join(), 1u);
  EXPECT_EQ(run.entry, "later");
  // Join has returned, so WinDlgBox has already destroyed the window and there is nothing left to
  // find.
  EXPECT_EQ(PmvxAutoFindDialog(4702), NULLHANDLE);
}

TEST_F(HeadlessTest, MessageBoxesTakeQueuedAnswersAndAreRecorded) {
  // One answer for two boxes: the first takes No, the second finds the queue empty and gets Yes,
  // the default of MB_YESNO.
  PmvxAutoAnswerMessageBox(MBID_NO);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text one", "Title", 0, MB_YESNO), (ULONG)MBID_NO);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text two", "Title", 0, MB_YESNO), (ULONG)MBID_YES);
  PMVXEVENT ev[4];
  ASSERT_EQ(PmvxAutoQueryEvents(ev, 4), 2u);
  EXPECT_STREQ(ev[0].szText, "Text one");
  EXPECT_EQ(ev[0].ulValue, (ULONG)MBID_NO);
  EXPECT_EQ(ev[1].ulValue, (ULONG)MBID_YES);
  WinAlarm(HWND_DESKTOP, WA_WARNING);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_ALARM, 0), 1u);
}

// A file dialog procedure like a Save as: it refuses a name that exists and
// keeps only .BMP names in its list.
MRESULT EXPENTRY save_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == FDM_VALIDATE) {
    // TRUE accepts the name. The query succeeds for a file that exists, which gives FALSE and
    // refuses it.
    FILESTATUS3 fs;
    return MRFROMLONG(DosQueryPathInfo(static_cast<PCSZ>(mp1), FIL_STANDARD, &fs, sizeof fs) != NO_ERROR);
  }
  if (msg == FDM_FILTER) {
    std::string n(static_cast<PCSZ>(mp1));
    // TRUE keeps the name in the list. The length test comes first, because stepping back four
    // characters in a shorter name would leave the string; a bare ".bmp" is dropped by it too.
    return MRFROMLONG(n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".bmp") == 0);
  }
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(HeadlessTest, FileDialogAnswersAreValidatedAndFiltered) {
  // A writable array, because mkdtemp puts the real name in place of the X's.
  char dir[] = "/tmp/pmvx_fdlgXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string d(dir);
  for (const char* n : {"a.bmp", "b.BMP", "c.gif"}) std::ofstream(d + "/" + n) << "x";
  FILEDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FDS_SAVEAS_DIALOG | FDS_CENTER;
  fd.pfnDlgProc = save_proc;
  snprintf(fd.szFullFile, sizeof fd.szFullFile, "*.BMP");
  // Cancelled when nothing is queued.
  EXPECT_NE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd), NULLHANDLE);
  // The call returns a non-null handle even for a cancelled dialog; whether a file was chosen is
  // told only by lReturn.
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
  // An existing name is refused and the dialog stays for the next answer.
  PmvxAutoAnswerFileDialog((d + "/a.bmp").c_str(), nullptr, dir);
  PmvxAutoAnswerFileDialog((d + "/new.bmp").c_str(), nullptr, nullptr);
  // Drops the events of the cancelled dialog above, so that the lists below hold only those of the
  // second one.
  PmvxAutoClearEvents();
  EXPECT_NE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd), NULLHANDLE);
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), d + "/new.bmp");
  PMVXEVENT ev[8];
  ULONG n = PmvxAutoQueryEvents(ev, 8);
  std::vector<std::string> listed;
  std::vector<ULONG> taken;
  // The second bound keeps the loop inside ev even if more events are reported than fit into it.
  for (ULONG i = 0; i < n && i < 8; ++i) {
    if (ev[i].ulKind == PMVX_EV_FILE_LIST) listed.push_back(ev[i].szText);
    if (ev[i].ulKind == PMVX_EV_FILE_DIALOG) taken.push_back(ev[i].ulValue);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"a.bmp", "b.BMP"}));
  // 0 is the refused a.bmp and 1 the accepted new.bmp, in the order they were tried.
  EXPECT_EQ(taken, (std::vector<ULONG>{0, 1}));
  // new.bmp is not in the list: the dialog only chooses a name and creates no file, so the folder
  // is empty for rmdir.
  for (const char* f : {"a.bmp", "b.BMP", "c.gif"}) unlink((d + "/" + f).c_str());
  rmdir(dir);
}

// Keeps the last command (or 0xC105E for WM_CLOSE) in its window word.
MRESULT EXPENTRY client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND || msg == WM_CLOSE) {
    // 0xC105E does not fit into 16 bits, so no command id can be taken for it. WM_CLOSE is not
    // passed on to the default procedure, whose answer would be a WM_QUIT.
    WinSetWindowULong(hwnd, QWL_USER, msg == WM_CLOSE ? 0xC105E : SHORT1FROMMP(mp1));
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(HeadlessTest, MenusAndCloseRefuseWhatIsDisabled) {
  static const MENUITEMDEF menu[] = {{0, 400, "~File", 0, 0, 0}, {1, 410, "~New", 0, MIA_DISABLED, 0},
                                     {1, 445, "E~xit", 0, 0, 0}};
  static const MENURESOURCE res = {7, menu, 3};
  WinSetMenuResources(&res, 1);
  WinRegisterClass(hab_, "HeadlessClient", client_proc, 0, 0);
  ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SHELLPOSITION;
  HWND client = NULLHANDLE;
  // The 7 ties three things together: the frame's id, the menu resource registered above and the
  // id under which the shown window is recorded.
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, "HeadlessClient", "Main", 0, 0, 7, &client);
  ASSERT_NE(frame, NULLHANDLE);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_WINDOW_SHOWN, 7), 1u);
  HWND list[4];
  EXPECT_GE(PmvxAutoListWindows(list, 4), 1u);
  EXPECT_FALSE(PmvxAutoChooseMenuItem(frame, 410));
  EXPECT_TRUE(PmvxAutoChooseMenuItem(frame, 445));
  struct Ctx {
    HWND client;
    ULONG want;
  } ctx{client, 445};
  // The word changes only when client_proc has handled the message, so this looks at the effect on
  // the client and not just at the call's return value.
  auto got = [](PVOID pv) -> BOOL {
    auto* c = static_cast<Ctx*>(pv);
    return WinQueryWindowULong(c->client, QWL_USER) == c->want;
  };
  EXPECT_TRUE(PmvxAutoWaitFor(got, &ctx, 10000));
  EXPECT_EQ(PmvxAutoQueryMenuItem(frame, 410, nullptr, 0), (LONG)MIA_DISABLED);
  HWND sys = WinWindowFromID(frame, FID_SYSMENU);
  // The second parameter is a mask followed by the new value: with MIA_DISABLED twice the bit is
  // set, with 0 as the value it is cleared again further down.
  WinSendMsg(sys, MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  EXPECT_FALSE(PmvxAutoCloseWindow(frame));
  WinSendMsg(sys, MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
  EXPECT_TRUE(PmvxAutoCloseWindow(frame));
  ctx.want = 0xC105E;
  EXPECT_TRUE(PmvxAutoWaitFor(got, &ctx, 10000));
  WinDestroyWindow(frame);
}

}  // namespace

namespace {

TEST_F(HeadlessTest, FontDialogTakesTheQueuedFontOrIsCancelled) {
  char family[32] = "Helv";
  FONTDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FNTS_CENTER | FNTS_HELPBUTTON | FNTS_INITFROMFATTRS;
  fd.pszFamilyname = family;
  // The family buffer is used both ways: the dialog writes the chosen name back into it, so it
  // needs its size. A cancelled dialog leaves it as it was.
  fd.usFamilyBufLen = sizeof family;
  EXPECT_NE(WinFontDlg(HWND_DESKTOP, HWND_DESKTOP, &fd), NULLHANDLE);
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
  EXPECT_STREQ(family, "Helv");
  FATTRS fat{};
  fat.usRecordLength = sizeof fat;
  snprintf(fat.szFacename, sizeof fat.szFacename, "Courier");
  fat.lMaxBaselineExt = 16;
  // The size is a fixed-point number with the whole points in the upper 16 bits, so MAKEFIXED(12,
  // 0) means 12 points.
  PmvxAutoAnswerFontDialog(&fat, MAKEFIXED(12, 0));
  EXPECT_NE(WinFontDlg(HWND_DESKTOP, HWND_DESKTOP, &fd), NULLHANDLE);
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_STREQ(fd.fAttrs.szFacename, "Courier");
  EXPECT_STREQ(family, "Courier");
  EXPECT_EQ(fd.fxPointSize, MAKEFIXED(12, 0));
  // The cancelled dialog is recorded as well as the answered one.
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_FONT_DIALOG, 0), 2u);
}

}  // namespace

namespace {

TEST_F(HeadlessTest, WithoutADefaultButtonEscapePressesTheOnlyButton_ModelessIsLeftAlone) {
  static const DLGITEMDEF items[] = {
      {WC_BUTTON, 1, "~OK", WS_VISIBLE | BS_PUSHBUTTON, 6, 6, 50, 12, nullptr},
      {WC_BUTTON, 30, "~Stop", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 62, 6, 50, 12, nullptr},
  };
  static const DLGTEMPLATEDEF visible = {3000, "PM Vexa", FCF_TITLEBAR, WS_VISIBLE, 0, 0, 300, 50, items, 2};
  // Shares the array above but takes only its first item, so this dialog has OK as its single
  // button and no default button.
  static const DLGTEMPLATEDEF plain = {4703, "PM Vexa", FCF_TITLEBAR, 0, 0, 0, 300, 50, items, 1};
  // No default button: Esc, which in a dialog of one button presses it.
  HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, &plain, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  // The default procedure ends a dialog with the id of the command it got, and the button's id 1
  // is DID_OK.
  EXPECT_EQ(WinProcessDlg(dlg), (ULONG)DID_OK);
  WinDestroyWindow(dlg);
  // A modeless dialog (a progress window) is shown and nothing presses its
  // default Stop button.
  HWND progress = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, &visible, nullptr);
  ASSERT_NE(progress, NULLHANDLE);
  EXPECT_EQ(PmvxAutoFindDialog(3000), progress);
  // Empties the queue and allows nothing but paint messages, since a pressed Stop button would
  // have left a WM_COMMAND there.
  QMSG q;
  while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) EXPECT_EQ(q.msg, (ULONG)WM_PAINT);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_ANSWERED, 3000), 0u);
  WinDestroyWindow(progress);
}

}  // namespace
