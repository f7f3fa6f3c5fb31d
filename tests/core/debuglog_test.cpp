// The debug log: one header per run before its first entry, entries in the
// fixed form, errors below error severity left out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/debuglog.h"
#include "core/message_dialog.h"
#include "pmvx/automation.h"
#include "pmvx/gpi.h"
#include "platform/win/error_info.h"

namespace {

APIRET clock_0905(PDATETIME pdt) {
  *pdt = DATETIME{};
  pdt->hours = 9;
  pdt->minutes = 5;
  pdt->day = 24;
  pdt->month = 4;
  pdt->year = 1995;
  return NO_ERROR;
}

// Compared byte for byte. Date and time carry no leading zeros, so five past nine is "9:5". Code
// that needs the length uses sizeof minus 1 to leave out the closing NUL.
const char szHeader[] =
    "=== DEBUG LOG FILE ============================================================\n\n"
    "    Program Version:  Version 1.00  (4/24/95)\n"
    "    Date: 4/24/1995  Time: 9:5\n\n"
    "===============================================================================\n\n";

MRESULT EXPENTRY plain_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class DebugLog : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "PMVXTestLogWindow", plain_proc, 0, 0);
    // A window under HWND_OBJECT is never displayed; it just gives LogPMError a valid handle to
    // work with.
    hwnd_ = WinCreateWindow(HWND_OBJECT, "PMVXTestLogWindow", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_TOP, 0,
                            nullptr, nullptr);
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char szTemplate[] = "/tmp/pmvx-debuglog-XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    dir_ = szTemplate;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    SetDebugLogClock(clock_0905);
    ResetDebugLogHeader();
    // Reading the last error also clears it, so an error left by the setup calls cannot turn up as
    // a test's first entry.
    WinGetLastError(hab_);  // nothing pending from before
  }
  void TearDown() override {
    SetDebugLogClock(nullptr);
    // Leave the directory before deleting it; otherwise the process would stand in a directory
    // that no longer exists and the next current_path() call would fail.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    WinDestroyWindow(hwnd_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  // Returns the whole log, or an empty string if the file cannot be opened.
  std::string Log() {
    std::ifstream in(dir_ / "PMVX.DBG");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND hwnd_ = NULLHANDLE;
  std::filesystem::path dir_, old_;
};

TEST_F(DebugLog, OneHeaderForTwoEntriesAndAnotherForTheNextRun) {
  // MAKEERRORID packs severity and number into one value; the entry prints them apart again, here
  // as Msg 0x00002001 and Sev 0x00000008.
  set_thread_error(MAKEERRORID(SEVERITY_ERROR, 0x2001), "The presentation space handle is not valid.");
  EXPECT_TRUE(LogPMError(hwnd_, "WM_PAINT: GpiBitBlt dsplopts.hpsSave - hpsTemp", FALSE));
  // A real failing call of the platform as the second entry.
  EXPECT_EQ(GpiSelectPalette((HPS)0x7ffff, NULLHANDLE), (HPAL)PAL_ERROR);
  EXPECT_TRUE(LogPMError(hwnd_, "WM_CREATE: GpiSelectPalette", FALSE));

  std::string sEntry1 =
      "(Msg 0x00002001, Sev 0x00000008) [WM_PAINT: GpiBitBlt dsplopts.hpsSave - hpsTemp] "
      "The presentation space handle is not valid.\n";
  std::string sLog = Log();
  ASSERT_EQ(sLog.substr(0, sizeof szHeader - 1), szHeader);
  ASSERT_EQ(sLog.substr(sizeof szHeader - 1, sEntry1.size()), sEntry1);
  std::string sRest = sLog.substr(sizeof szHeader - 1 + sEntry1.size());
  // rfind with position 0 is a "starts with" test. The low digits of the number are left open
  // because the platform chooses them for its own failure.
  EXPECT_EQ(sRest.rfind("(Msg 0x0000", 0), 0u) << sRest;
  EXPECT_NE(sRest.find(", Sev 0x00000008) [WM_CREATE: GpiSelectPalette] "), std::string::npos) << sRest;
  // Exactly one line feed means one entry and no second header, since the header alone has
  // several.
  EXPECT_EQ(std::count(sRest.begin(), sRest.end(), '\n'), 1) << sRest;

  // The next run appends its own header; nothing is truncated.
  ResetDebugLogHeader();
  set_thread_error(MAKEERRORID(SEVERITY_SEVERE, 0x0042), "Severe.");
  EXPECT_TRUE(LogPMError(hwnd_, "Third", FALSE));
  std::string sLog2 = Log();
  // The old log must be an unchanged prefix of the new one, which shows that the file is appended
  // to.
  ASSERT_EQ(sLog2.substr(0, sLog.size()), sLog);
  EXPECT_EQ(sLog2.substr(sLog.size()), std::string(szHeader) + "(Msg 0x00000042, Sev 0x0000000C) [Third] Severe.\n");
}

TEST_F(DebugLog, WarningsAndNoErrorWriteNothing) {
  // FALSE means that no error was pending. TRUE means one was found, even if, like the warning
  // below, it is not written.
  EXPECT_FALSE(LogPMError(hwnd_, "Nothing pending", TRUE));
  set_thread_error(MAKEERRORID(SEVERITY_WARNING, 0x1234), "Only a warning.");
  EXPECT_TRUE(LogPMError(hwnd_, "A warning", TRUE));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "PMVX.DBG"));
  // The warning was consumed; the header is still to come.
  EXPECT_FALSE(LogPMError(hwnd_, "Nothing pending", FALSE));
  set_thread_error(MAKEERRORID(SEVERITY_ERROR, 1), "E");
  EXPECT_TRUE(LogPMError(hwnd_, "Now", FALSE));
  EXPECT_EQ(Log(), std::string(szHeader) + "(Msg 0x00000001, Sev 0x00000008) [Now] E\n");
}

TEST_F(DebugLog, UnwritableLogLosesTheEntryButKeepsTheHeaderForLater) {
  // A directory of that name makes the open fail whatever the user's rights, which a read-only
  // file would not do for root.
  std::filesystem::create_directory(dir_ / "PMVX.DBG");  // cannot be opened for appending
  set_thread_error(MAKEERRORID(SEVERITY_ERROR, 7), "Lost.");
  EXPECT_TRUE(LogPMError(hwnd_, "First", FALSE));
  std::filesystem::remove(dir_ / "PMVX.DBG");
  set_thread_error(MAKEERRORID(SEVERITY_ERROR, 8), "Kept.");
  EXPECT_TRUE(LogPMError(hwnd_, "Second", FALSE));
  // The header is here although the first call had already tried to log, so it counts as written
  // only once it has reached the file.
  EXPECT_EQ(Log(), std::string(szHeader) + "(Msg 0x00000008, Sev 0x00000008) [Second] Kept.\n");
}

// Shown, the entry is the message dialog's: the caller's text as caption
// line, the error's text as message, one button and a 30-second countdown.
// A log that cannot be written does not keep the dialog from showing.
TEST_F(DebugLog, ShownEntryUsesTheMessageDialog) {
  std::filesystem::create_directory(dir_ / "PMVX.DBG");
  // Set before the thread starts, so the dialog is already held for the test when it comes up.
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  BOOL fLogged = FALSE;
  std::thread t([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    // The error record belongs to the thread, so it is planted on the same thread that calls
    // LogPMError.
    set_thread_error(MAKEERRORID(SEVERITY_ERROR, 0x2002), "The device context handle is not valid.");
    fLogged = LogPMError(HWND_DESKTOP, "WM_CREATE: WinOpenWindowDC", TRUE);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  HWND hwndDlg = NULLHANDLE;
  EXPECT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, 20000, &hwndDlg));
  char szCaption[128] = "", szText[128] = "", szCount[8] = "";
  PmvxAutoQueryText(hwndDlg, IDT_MSG_CAPTION, szCaption, sizeof szCaption);
  PmvxAutoQueryText(hwndDlg, IDT_MSG_TEXT, szText, sizeof szText);
  PmvxAutoQueryText(hwndDlg, IDT_MSG_COUNTDOWN, szCount, sizeof szCount);
  EXPECT_STREQ(szCaption, "WM_CREATE: WinOpenWindowDC");
  EXPECT_STREQ(szText, "The device context handle is not valid.");
  EXPECT_STREQ(szCount, "30");
  EXPECT_FALSE(PmvxAutoIsVisible(hwndDlg, IDB_MSG_BUTTON2));
  EXPECT_TRUE(PmvxAutoPressButton(hwndDlg, IDB_MSG_BUTTON1));
  // The button press lets LogPMError return; fLogged may be read only after the join, since the
  // other thread writes it.
  t.join();
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  EXPECT_TRUE(fLogged);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_ALARM, 0), 0u) << "no beep";
}

}  // namespace
