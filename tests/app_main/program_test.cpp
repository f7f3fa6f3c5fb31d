// The program as a whole through the headless view: the command line, the
// start-up and the orderly end, the menu states, builds from a fixture
// folder with their progress, stop, close questions and slide pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "app/filedlg.h"
#include "app/logo.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "core/progress.h"
#include "pmvx/automation.h"
#include "support/program_run.h"
#include "pmvx/gpi.h"
#include "pmvx/help.h"
#include "pmvx/prf.h"
#include "pmvx/view.h"
#include "resources/resources.h"

namespace fs = std::filesystem;

namespace {

// Google Test calls SetUp before the first test runs, so the private profile and the headless view
// are in place before a test starts a program thread or touches the profile.
class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The user profile (which holds the logo time the tests set) is a
    // private one, never the user's own.
    char szTemplate[] = "/tmp/pmvx-main-config-XXXXXX";
    // mkdtemp rewrites the X's of the template in place, which is why the path is a writable local
    // array and not a pointer to a literal.
    if (mkdtemp(szTemplate)) {
      // The environment is changed here, before the tests start their threads, because setenv must
      // not run while another thread reads the environment.
      setenv("XDG_CONFIG_HOME", szTemplate, 1);
      fs::create_directories(fs::path(szTemplate) / "pmvx");
    }
    PmvxHeadlessInstall();
  }
};
// The initialiser runs before main, so the environment is registered before the tests are run.
// Google Test takes ownership of the object and deletes it itself; g_env must not be deleted here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

// Upper limit of the waits below. A wait that runs out returns false, which the surrounding
// ASSERT_TRUE turns into a failed test instead of a hang.
#define WAIT_MS 20000

// --- the command line ----------------------------------------------------------------

struct CmdLineCase {
  const char* name;
  std::vector<const char*> words;  // after the program name
  // The argument expected in pszArg; an empty string stands for no argument given.
  const char* arg;
  // The values expected of fAllFiles, fBrowseFirst, fFullScreen and fIcons, in this order.
  BOOL fA, fB, fF, fI;
};

// The rows fix where a switch ends and an argument begins. "/A/B" is two switches, but
// "/pics/LIST.TXT" and "/one" are arguments although they start with a slash too. An unknown
// switch such as -x sets nothing and does not become the argument, and with two arguments the
// later one wins.
const CmdLineCase kCmdLines[] = {
    {"fb_list", {"-fb", "/pics/LIST.TXT"}, "/pics/LIST.TXT", FALSE, TRUE, TRUE, FALSE},
    {"group_any_case", {"/pics/GROUP.vx1"}, "/pics/GROUP.vx1", FALSE, FALSE, FALSE, FALSE},
    {"b_alone", {"-B"}, "", FALSE, TRUE, FALSE, FALSE},
    {"x_ignored", {"-x", "/pics"}, "/pics", FALSE, FALSE, FALSE, FALSE},
    {"two_arguments", {"/one", "/two"}, "/two", FALSE, FALSE, FALSE, FALSE},
    {"ab_one_word", {"-ab"}, "", TRUE, TRUE, FALSE, FALSE},
    {"slashes", {"/A/B"}, "", TRUE, TRUE, FALSE, FALSE},
    {"two_words", {"-A", "-B"}, "", TRUE, TRUE, FALSE, FALSE},
    {"icons_between", {"dir", "-i", "-F"}, "dir", FALSE, FALSE, TRUE, TRUE},
    {"nothing", {}, "", FALSE, FALSE, FALSE, FALSE},
};

// clo and szArg are left uninitialised before the call, so the values compared have to come from
// ParseCommandLine itself. The checks are EXPECTs that print the row's name, so one bad row does
// not hide the others.
TEST(CommandLine, SwitchesAndTheLastArgument) {
  for (const CmdLineCase& c : kCmdLines) {
    // The words are string literals behind a const_cast, so ParseCommandLine must not write into
    // argv. The program name comes first, which makes argc 1 for the row without words.
    std::vector<char*> argv{const_cast<char*>("pmvx")};
    for (const char* w : c.words) argv.push_back(const_cast<char*>(w));
    CMDLINEOPTS clo;
    CHAR szArg[64];
    EXPECT_TRUE(ParseCommandLine((int)argv.size(), argv.data(), &clo, szArg, sizeof szArg)) << c.name;
    EXPECT_EQ(clo.cb, sizeof clo) << c.name;
    EXPECT_STREQ(clo.pszArg, c.arg) << c.name;
    EXPECT_EQ(clo.fAllFiles, c.fA) << c.name;
    EXPECT_EQ(clo.fBrowseFirst, c.fB) << c.name;
    EXPECT_EQ(clo.fFullScreen, c.fF) << c.name;
    EXPECT_EQ(clo.fIcons, c.fI) << c.name;
  }
}

// A 100-character argument cannot fit the 64-byte buffer. The parser has to return FALSE and leave
// an empty string, where a cut to 63 characters could name a different file.
TEST(CommandLine, AnArgumentTooLongIsDroppedNotCut) {
  std::string sLong(100, 'x');
  char* argv[] = {const_cast<char*>("pmvx"), const_cast<char*>(sLong.c_str())};
  CMDLINEOPTS clo;
  CHAR szArg[64];
  EXPECT_FALSE(ParseCommandLine(2, argv, &clo, szArg, sizeof szArg));
  EXPECT_STREQ(clo.pszArg, "");
}

// --- running the program ------------------------------------------------------------

BOOL worker_ready(PVOID) { return dsplopts.hwndObject != NULLHANDLE && dsplopts.fWorkerStarted; }
// pv points to the USHORT count of files the build should have handled. The test is for equality,
// so a build that ends with another count lets the wait run out. Asking for cSlides != 0 keeps an
// idle program without a group from passing.
BOOL idle_with_slides(PVOID pv) {
  return !dsplopts.fBusy && dsplopts.cSlidesDone == *static_cast<USHORT*>(pv) && dsplopts.cSlides != 0;
}
// This also holds before a build has begun. A wait on it proves something only once the command
// that starts the work is known to have run, or together with a check of the result.
BOOL build_done(PVOID) { return !dsplopts.fBusy; }

// The image fixtures a build uses, copied into a folder of their own.
const char* const kImages[] = {"bmp/nb_win24.bmp", "gif/by_256.gif", "bmp/im_win24.bmp"};

// Runs ProgramMain on a thread of its own while the test thread drives it through the automation
// calls and reads its state from the global dsplopts. A test adds files, sets its dialog answers,
// then calls Start; a test that does not call Close leaves the ending of the program to TearDown.
class Program : public ::testing::Test {
 protected:
  // Gives the test an own folder and makes it the current directory, so that a PMVX.INI written
  // there before Start is the one the program reads.
  void SetUp() override {
    PmvxHeadlessReset();
    char szTemplate[] = "/tmp/pmvx-main-XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    dir_ = szTemplate;
    // The current directory belongs to the whole process and not to a thread, so the old one is
    // kept here for TearDown to restore.
    old_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directory(dir_ / "pics");
  }
  // The order matters: the program thread has to end before its files go, and the process has to
  // leave dir_ before the folder is removed.
  void TearDown() override {
    EndProgramThread(thread_, done_);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // Copies fixture i as name into the folder pics.
  void AddImage(int i, const std::string& name) {
    // The index wraps around the three fixtures, so AddImage(4, ...) copies kImages[1], the GIF.
    // The name should carry a matching extension. copy_file throws when the target exists already,
    // so a name can be used once per folder.
    fs::copy_file(fs::path(PMVX_TEST_DATA) / kImages[i % 3], dir_ / "pics" / name);
  }
  // With a .bmp name such a file gets into the build by its extension and then fails to decode,
  // which brings up the error report that several tests use to hold or stop the work thread.
  void AddJunk(const std::string& name) { std::ofstream(dir_ / "pics" / name) << "not an image at all"; }

  // Starts the program and returns once its worker is up. An earlier run must have been joined by
  // Close, because assigning to a joinable std::thread ends the process. done_ is not reset here,
  // so a test with a second run sets it to false itself.
  void Start(std::vector<std::string> words) {
    // The words move into a member because argv points into these strings for as long as the
    // program thread runs, long after the parameter is gone.
    words_ = std::move(words);
    dsplopts = DSPLOPTS{};  // nothing of an earlier run counts as started
    thread_ = std::thread([this] {
      std::vector<char*> argv{const_cast<char*>("pmvx")};
      for (std::string& w : words_) argv.push_back(w.data());
      // rc_ is written before done_ is set, so a thread that sees done_ true can read the result.
      rc_ = ProgramMain((int)argv.size(), argv.data());
      done_ = true;
    });
    // An ASSERT in a helper returns from the helper and does not end the test that called it.
    ASSERT_TRUE(PmvxAutoWaitFor(worker_ready, nullptr, WAIT_MS));
  }
  // cFiles counts the files the build went through, the undecodable ones included: three images
  // and one junk file make 4.
  void WaitBuilt(USHORT cFiles) { ASSERT_TRUE(PmvxAutoWaitFor(idle_with_slides, &cFiles, WAIT_MS)); }
  // Closes the main window and waits for the program to end.
  void Close() {
    // The join has no time limit. With an unsaved group the program asks before it ends, so the
    // test must queue the answer Yes before calling Close.
    ASSERT_TRUE(PmvxAutoCloseWindow(dsplopts.hwndFrame));
    // After the join rc_ is final and thread_ is free for another Start.
    thread_.join();
  }
  // Returns once the main thread has handled every message posted before:
  // a posted Ctrl+T command comes after them in its queue.
  void Sync() {
    // Cleared first, because a flag still set by an earlier Sync would end the wait at once. The
    // flag stays TRUE afterwards, so a test that looks at it must clear it again.
    dsplopts.fMainWindowPaletteMgr = FALSE;
    WinPostMsg(dsplopts.hwndClient, WM_COMMAND, MPFROMSHORT(MI_PALETTEMGR_OPT), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.fMainWindowPaletteMgr; }, nullptr, WAIT_MS));
  }
  // Returns the attribute bits of the item; a negative value is taken by Enabled as no usable
  // item.
  LONG Menu(USHORT id) { return PmvxAutoQueryMenuItem(dsplopts.hwndFrame, id, nullptr, 0); }
  // The sign is checked before the bits, since a negative number has high bits set that do not
  // stand for attributes.
  bool Enabled(USHORT id) { return Menu(id) >= 0 && !(Menu(id) & MIA_DISABLED); }
  std::string Pics() { return (dir_ / "pics").string(); }

  fs::path dir_, old_;
  // Owns the strings that the argv of the running program points into.
  std::vector<std::string> words_;
  std::thread thread_;
  // Stays -1 until ProgramMain returns, so a check for 0 also proves that the program came to its
  // end.
  int rc_ = -1;
  // Set by the program thread and polled by the test thread, hence atomic.
  std::atomic<bool> done_{false};
};

TEST_F(Program, StartsShowsItsMenuAndEndsInOrder) {
  Start({});
  // Copied now because the handle is needed after Close, to check that the window really is gone.
  HWND hwndFrame = dsplopts.hwndFrame;
  CHAR szTitle[64] = "";
  PmvxAutoQueryText(hwndFrame, 0, szTitle, sizeof szTitle);
  EXPECT_STREQ(szTitle, "PM Vexa");
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, 2000), 1u) << "the logo";
  // 100 by 100 is the size the program reports while it has no group; the tests of refused builds
  // check for the same values.
  EXPECT_EQ(dsplopts.cx, 100u);
  EXPECT_EQ(dsplopts.cy, 100u);
  EXPECT_TRUE(dsplopts.fSlidesActive);
  EXPECT_FALSE(dsplopts.fBusy);

  // Idle with no slides: build commands on, output commands off.
  for (USHORT id : {MI_NEW_OPT, MI_NEW_CURDIR_OPT, MI_OPEN_OPT, MI_EXIT_OPT, MI_SAVEOPTIONS_OPT, MI_BROWSER_OPT})
    EXPECT_TRUE(Enabled(id)) << id;
  for (USHORT id : {MI_SAVEAS_OPT, MI_EXPORT_OPT, MI_PRINT_OPT}) EXPECT_FALSE(Enabled(id)) << id;
  // The selected tool carries the check mark; the external tools show their titles.
  EXPECT_TRUE(Menu(MI_BROWSER_OPT) & MIA_CHECKED);
  CHAR szText[128] = "";
  PmvxAutoQueryMenuItem(hwndFrame, MI_EXTPROG1_OPT, szText, sizeof szText);
  EXPECT_STREQ(szText, "External tool 1: Image Viewer");

  Close();
  EXPECT_EQ(rc_, 0);
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, hwndFrame));
}

TEST_F(Program, ToolSelectionMovesTheCheckMark) {
  Start({});
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_DELETER_OPT));
  // The menu command is handled on the program's main thread, so the check marks are read after
  // the new selection has shown up in dsplopts.
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.usToolSelected == MI_DELETER_OPT; }, nullptr,
                              WAIT_MS));
  EXPECT_TRUE(Menu(MI_DELETER_OPT) & MIA_CHECKED);
  EXPECT_FALSE(Menu(MI_BROWSER_OPT) & MIA_CHECKED);
}

TEST_F(Program, CtrlTTurnsOnThePaletteOfTheMainWindow) {
  Start({});
  // Cleared so that the wait below can end only through the key stroke and not through a value set
  // at start-up.
  dsplopts.fMainWindowPaletteMgr = FALSE;
  ASSERT_TRUE(PmvxAutoSendChar(dsplopts.hwndClient, KC_CHAR | KC_CTRL, 't', 0));
  EXPECT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.fMainWindowPaletteMgr; }, nullptr, WAIT_MS));
}

TEST_F(Program, BuildsFromADirectoryWithProgressAndAsksBeforeClosingUnsaved) {
  // The names follow the wrap of AddImage: i = 1 and i = 4 copy the GIF fixture and get .gif, the
  // others are bitmaps and get .bmp.
  for (int i = 0; i < 5; i++) AddImage(i, "img" + std::to_string(i) + (i % 3 == 1 ? ".gif" : ".bmp"));
  // Set before Start, because a directory on the command line makes the build begin during
  // start-up.
  PmvxAutoSetDialogPolicy(IDD_PROGRESS, PMVX_AUTO_WAIT);
  Start({Pics()});
  WaitBuilt(5);
  EXPECT_TRUE(dsplopts.fUnsaved);
  EXPECT_EQ(dsplopts.cSlides, 5);
  // Default geometry: cells of 161 pels, four columns, two rows.
  EXPECT_EQ(dsplopts.cx, 644u);
  // Five slides at four to a row need a second row, which holds just one of them.
  EXPECT_EQ(dsplopts.cy, 2u * dsplopts.hdr.cySlide);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_PROGRESS), 1u);
  EXPECT_EQ(hwndProgress, NULLHANDLE) << "the progress window goes when the build ends";
  for (USHORT id : {MI_SAVEAS_OPT, MI_EXPORT_OPT, MI_PRINT_OPT, MI_NEW_OPT, MI_GROUP_OPT}) EXPECT_TRUE(Enabled(id));

  // Closing asks 9008 with No as default: nothing ends.
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  // Close() is not used here: it joins the program thread, and the answer No keeps the program
  // running.
  PmvxAutoCloseWindow(dsplopts.hwndFrame);
  HWND hwndAsk = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndAsk));
  CHAR szText[160] = "";
  PmvxAutoQueryText(hwndAsk, IDT_MSG_TEXT, szText, sizeof szText);
  EXPECT_STREQ(szText, "This slide group has not been saved. End the program anyway?");
  PmvxAutoPressButton(hwndAsk, IDB_MSG_BUTTON2);
  // The question has to be gone before the frame is looked at, otherwise the check would pass
  // merely because the answer had not been handled yet.
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *(HWND*)pv); }, &hwndAsk,
                              WAIT_MS));
  EXPECT_TRUE(WinIsWindow(NULLHANDLE, dsplopts.hwndFrame));
  // Yes ends the program.
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  // The Yes is queued before Close, which from then on blocks until the program has ended.
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
  Close();
  EXPECT_EQ(rc_, 0);
}

TEST_F(Program, ProgressCountsEveryFile) {
  // Fixtures 0 and 2 are both bitmaps, so the .bmp names fit their content. The numbering puts the
  // junk file p3.bmp last, as file 4 of 4.
  for (int i = 0; i < 3; i++) AddImage(i == 1 ? 2 : 0, "p" + std::to_string(i) + ".bmp");
  // The progress window stays for the test; its count line is read as the
  // build goes, and its last state is kept by holding the build's end back.
  PmvxAutoSetDialogPolicy(IDD_PROGRESS, PMVX_AUTO_WAIT);
  // An error report left open blocks the work thread, so the progress texts and the menu states
  // below are read while nothing moves.
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  AddJunk("p3.bmp");  // its error dialog holds the work thread after the fourth file began
  Start({Pics()});
  HWND hwndErr = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndErr));
  HWND hwndProg = hwndProgress;
  ASSERT_NE(hwndProg, NULLHANDLE);
  CHAR szCount[96] = "", szFile[512] = "";
  PmvxAutoQueryText(hwndProg, IDT_PROGRESS_COUNT, szCount, sizeof szCount);
  PmvxAutoQueryText(hwndProg, IDT_PROGRESS_FILE, szFile, sizeof szFile);
  EXPECT_STREQ(szCount, "Now processing file 4 of 4");
  EXPECT_EQ(std::string(szFile), Pics() + "/p3.bmp");
  // Building: the build and output commands and the locked options are off,
  // the options the build does not read stay on.
  for (USHORT id : {MI_NEW_OPT, MI_NEW_CURDIR_OPT, MI_OPEN_OPT, MI_SAVEAS_OPT, MI_EXPORT_OPT, MI_PRINT_OPT,
                    MI_PROGRESS_OPT, MI_GROUP_OPT, MI_SLIDE_OPT, MI_QUALITY_OPT, MI_SAVEOPTIONS_OPT})
    EXPECT_TRUE(Menu(id) & MIA_DISABLED) << id;
  for (USHORT id : {MI_PRIORITY_OPT, MI_BROWSER_TOOL_OPT, MI_EXIT_OPT}) EXPECT_FALSE(Menu(id) & MIA_DISABLED) << id;
  // The first button carries on with the build. The junk file still counts as done, which is why
  // WaitBuilt expects 4 and not 3.
  PmvxAutoPressButton(hwndErr, IDB_MSG_BUTTON1);
  WaitBuilt(4);
  // Back to the default answer, so that a question asked while the program ends is not left open.
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
}

// The stop comes in the report for s3, the fourth file. cSlidesDone is then 4, the failed file
// included, while cSlides keeps the planned 10. Such a partial group does not count as unsaved,
// and the output commands stay off.
TEST_F(Program, StopAfterFourOfTenLeavesOnlyThoseSlidesActive) {
  for (int i = 0; i < 10; i++) {
    std::string name = "s" + std::to_string(i) + ".bmp";
    if (i == 3)
      AddJunk(name);
    else
      AddImage(i % 2 ? 2 : 0, name);
  }
  // Queued before Start, since the report may come up while Start is still waiting for the worker.
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON2);  // Stop in the error report of s3
  Start({Pics()});
  // This wait may already end before the build has begun, so the next one also asks for the four
  // finished slides.
  ASSERT_TRUE(PmvxAutoWaitFor(build_done, nullptr, WAIT_MS));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return !dsplopts.fBusy && dsplopts.cSlidesDone == 4; }, nullptr,
                              WAIT_MS));
  EXPECT_EQ(dsplopts.cSlides, 10);
  EXPECT_FALSE(dsplopts.fUnsaved);
  for (USHORT id : {MI_SAVEAS_OPT, MI_EXPORT_OPT, MI_PRINT_OPT}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(MI_NEW_OPT));

  // Slides 0 to 3 answer the mouse; slide 4 and the cells after it beep.
  const GROUPHDR& h = dsplopts.hdr;
  LONG yTopRow = (LONG)h.cySlide / 2;  // the client shows the top of the group
  RECTL rcl;
  WinQueryWindowRect(dsplopts.hwndClient, &rcl);
  // Presentation Manager counts y upwards from the bottom edge. The middle of the first row
  // therefore lies half a slide below rcl.yTop, and the second row is reached by subtracting
  // another cySlide.
  LONG yClient = rcl.yTop - yTopRow;
  PmvxAutoClearEvents();
  // The clicks go to slides 2 and 3, ten pels inside the left edge of their cells. Slide 3 is the
  // junk file, which must answer like a good one because the build had got through it.
  ASSERT_TRUE(PmvxAutoMouse(dsplopts.hwndClient, WM_BUTTON1DOWN, (LONG)h.cxSlide * 2 + 10, yClient, 0));
  ASSERT_TRUE(PmvxAutoMouse(dsplopts.hwndClient, WM_BUTTON1DOWN, (LONG)h.cxSlide * 3 + 10, yClient, 0));
  // Slide 4 is the first of the second row.
  ASSERT_TRUE(PmvxAutoMouse(dsplopts.hwndClient, WM_BUTTON1DOWN, 10, yClient - (LONG)h.cySlide, 0));
  // First wait for the beep of slide 4, then Sync, then count exactly. Counting straight away
  // could miss a wrong second beep that is still to come.
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return PmvxAutoCountEvents(PMVX_EV_ALARM, 0) >= 1; }, nullptr,
                              WAIT_MS));
  Sync();  // the three clicks were handled
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_ALARM, 0), 1u);

  // After a stopped build closing asks nothing.
  PmvxAutoClearEvents();
  // The events were cleared just before, so the count that follows covers the closing alone.
  Close();
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
  EXPECT_EQ(rc_, 0);
}

// A thousand entries at four to a row make 250 rows. The same file is named each time, so this
// also relies on repeated names being counted separately. The refusal must leave the size at 100
// by 100 and the program ready for a new build.
TEST_F(Program, AGroupTallerThanTheLimitIsRefusedAndNothingChanges) {
  AddImage(0, "one.bmp");
  {
    // The inner block closes the stream, so the list is completely on disk before Start.
    std::ofstream list(dir_ / "list.txt");
    for (int i = 0; i < 1000; i++) list << Pics() << "/one.bmp\n";
  }
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  Start({(dir_ / "list.txt").string()});
  HWND hwndMsg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndMsg));
  CHAR szText[160] = "";
  PmvxAutoQueryText(hwndMsg, IDT_MSG_TEXT, szText, sizeof szText);
  EXPECT_STREQ(szText, "The vertical dimension of the slide group is too large.");
  PmvxAutoPressButton(hwndMsg, IDB_MSG_BUTTON1);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  // The state is checked after the message has gone, since the program carries on with the refused
  // command only then.
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *(HWND*)pv); }, &hwndMsg,
                              WAIT_MS));
  EXPECT_EQ(dsplopts.cx, 100u);
  EXPECT_EQ(dsplopts.cy, 100u);
  EXPECT_FALSE(dsplopts.fBusy);
  EXPECT_FALSE(Enabled(MI_SAVEAS_OPT));
  EXPECT_TRUE(Enabled(MI_NEW_OPT));
}

// The one entry has no image extension, so no build starts. The switch -b was meant for that
// build, and both fCmdNew and fBrowseFirst must be off again, or they would act on a later one.
TEST_F(Program, AListNamingNoImageReportsAndForgetsTheBrowseSwitch) {
  // The temporary stream is closed at the end of this statement, before the program reads the
  // file.
  std::ofstream(dir_ / "list.txt") << "/nowhere/readme.txt\n";
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  Start({"-b", (dir_ / "list.txt").string()});
  HWND hwndMsg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndMsg));
  CHAR szText[200] = "";
  PmvxAutoQueryText(hwndMsg, IDT_MSG_TEXT, szText, sizeof szText);
  // rfind with position 0 tests for a prefix: it gives 0 when the text begins with these words.
  // Whatever follows them is not compared.
  EXPECT_EQ(std::string(szText).rfind("No valid and supported image file names were found", 0), 0u) << szText;
  PmvxAutoPressButton(hwndMsg, IDB_MSG_BUTTON1);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *(HWND*)pv); }, &hwndMsg,
                              WAIT_MS));
  EXPECT_FALSE(dsplopts.fCmdNew);
  EXPECT_FALSE(dsplopts.fBrowseFirst);
  EXPECT_EQ(dsplopts.cx, 100u);
}

// --- pixels of a finished build ----------------------------------------------------------

// The slide group bitmap as 24-bit pels, top row first.
std::vector<BYTE> read_group(ULONG* pcx, ULONG* pcy) {
  // Meant to be called when the build has ended, because it reads the presentation space and the
  // size that the program itself works with.
  ULONG cx = dsplopts.cx, cy = dsplopts.cy;
  // Bitmap rows are padded to a multiple of four bytes: 5 pels take 15 bytes and become 16, while
  // 644 pels take 1932 and need no padding.
  ULONG cbRow = (cx * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(cbRow * cy);
  BITMAPINFO2 bmi{};
  // The length of the header part filled in below: cbFix, cx and cy with four bytes each, cPlanes
  // and cBitCount with two each.
  bmi.cbFix = 16;
  bmi.cx = cx;
  bmi.cy = cy;
  bmi.cPlanes = 1;
  bmi.cBitCount = 24;
  GpiQueryBitmapBits(dsplopts.hpsSave, 0, (LONG)cy, bits.data(), &bmi);
  std::vector<BYTE> rgb(cx * cy * 3);
  for (ULONG y = 0; y < cy; y++)
    for (ULONG x = 0; x < cx; x++) {
      // The bits come bottom row first, so the output row 0 is taken from scan line cy - 1.
      const BYTE* p = &bits[(cy - 1 - y) * cbRow + x * 3];
      BYTE* q = &rgb[(y * cx + x) * 3];
      // The source stores blue, green, red; swapping the outer two gives the red, green, blue
      // order that the colour strings of the tests use.
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  *pcx = cx;
  *pcy = cy;
  return rgb;
}

// Five copies of one fixture fill the first row and one cell of the second, so the same bitmap
// shows used and unused cells.
TEST_F(Program, SlidesSitInTheirCellsWithFramesAndThumbnails) {
  for (int i = 0; i < 5; i++) AddImage(0, "c" + std::to_string(i) + ".bmp");
  Start({Pics()});
  WaitBuilt(5);
  ULONG cx = 0, cy = 0;
  std::vector<BYTE> rgb = read_group(&cx, &cy);
  // Gives a pel as six hex digits, so a failed comparison prints a readable colour. The buffer has
  // room for the digits and the closing zero.
  auto pel = [&](ULONG x, ULONG y) {
    char sz[8];
    const BYTE* p = &rgb[(y * cx + x) * 3];
    snprintf(sz, sizeof sz, "%02X%02X%02X", p[0], p[1], p[2]);
    return std::string(sz);
  };
  // The empty cells are sampled in their middle, where a slide would show its contents.
  const GROUPHDR& h = dsplopts.hdr;
  // Cells 5 to 7 of the second row hold no slide: background.
  for (ULONG col = 1; col < 4; col++)
    EXPECT_EQ(pel(col * h.cxSlide + h.cxSlide / 2, h.cySlide + h.cySlide / 2), "FFFFFF") << col;
  for (ULONG i = 0; i < 5; i++) {
    // With four columns slide 4 gets x0 = 0 and y0 = cySlide, the first cell of the second row.
    ULONG x0 = (i % 4) * h.cxSlide, y0 = (i / 4) * h.cySlide;  // top left of the cell
    // Somewhere on each slide the face colour shows and the thumbnail of the
    // 24-bit fixture brings colours that are neither face nor background.
    bool fFace = false, fImage = false;
    for (ULONG y = y0; y < y0 + h.cySlide; y++)
      for (ULONG x = x0; x < x0 + h.cxSlide; x++) {
        std::string s = pel(x, y);
        if (s == "CCCCCC") fFace = true;
        // Black and 808080 are ruled out along with face and background, so a slide drawn without
        // its thumbnail but with lines in these colours does not pass.
        if (s != "CCCCCC" && s != "FFFFFF" && s != "000000" && s != "808080") fImage = true;
      }
    EXPECT_TRUE(fFace) << "slide " << i;
    EXPECT_TRUE(fImage) << "slide " << i;
  }
}

}  // namespace

namespace {

// Covers a close request that arrives while the work thread is held in an error report. The
// program notes the wish in fClosing, puts no question, and ends after the report is answered and
// the build has stopped.
TEST_F(Program, ExitDuringABuildAsksNothingAndEndsWhenTheBuildStops) {
  for (int i = 0; i < 3; i++) AddImage(0, "e" + std::to_string(i) + ".bmp");
  Start({Pics()});
  WaitBuilt(3);
  ASSERT_TRUE(dsplopts.fUnsaved);
  // A second build of the same folder, held by the error report of a bad file.
  AddJunk("e3.bmp");
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  // The command below builds from the current directory, which the program thread shares with the
  // test.
  fs::current_path(dir_ / "pics");
  // Cleared here so that the final count of 2 starts with the second build.
  PmvxAutoClearEvents();
  WinPostMsg(dsplopts.hwndClient, WM_COMMAND, MPFROMSHORT(MI_NEW_CURDIR_OPT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  // The unsaved group is given up only on Yes.
  HWND hwndAsk = NULLHANDLE, hwndErr = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndAsk));
  PmvxAutoPressButton(hwndAsk, IDB_MSG_BUTTON1);
  // The question and the error report use the same dialog id. Without this wait for a different
  // handle, the next line could find the question again and take it for the report.
  ASSERT_TRUE(PmvxAutoWaitFor(
      [](PVOID pv) -> BOOL { return PmvxAutoFindDialog(IDD_MESSAGE) != *static_cast<HWND*>(pv); }, &hwndAsk,
      WAIT_MS));
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndErr));
  EXPECT_TRUE(dsplopts.fBusy);
  EXPECT_FALSE(dsplopts.fUnsaved) << "a build clears the unsaved state of the one before";
  // Posted directly because Close() would join the program thread, which cannot end while the
  // report is still open.
  WinPostMsg(dsplopts.hwndClient, WM_CLOSE, MPVOID, MPVOID);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.fClosing; }, nullptr, WAIT_MS));
  EXPECT_FALSE(dsplopts.fSlidesActive);
  // Set before the button is pressed, so that an unexpected further message is answered and shows
  // up in the count instead of blocking the program.
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  PmvxAutoPressButton(hwndErr, IDB_MSG_BUTTON1);
  // Polling done_ puts a time limit in front of the join, which has none.
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return *static_cast<std::atomic<bool>*>(pv); }, &done_, WAIT_MS));
  thread_.join();
  EXPECT_EQ(rc_, 0);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 2u)
      << "the question before the new build and its error report; closing asks nothing";
}

TEST_F(Program, NewFromTheCurrentDirectorySaysSoWhenItHoldsNoImages) {
  Start({});
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  // Changed after Start on purpose: the command has to look at the directory that is current when
  // it is chosen, not at the one the program was started in.
  fs::current_path(dir_ / "pics");  // empty
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_NEW_CURDIR_OPT));
  HWND hwndMsg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndMsg));
  CHAR szText[160] = "";
  PmvxAutoQueryText(hwndMsg, IDT_MSG_TEXT, szText, sizeof szText);
  EXPECT_STREQ(szText, "No supported image file names were found in the current directory.");
  PmvxAutoPressButton(hwndMsg, IDB_MSG_BUTTON1);
}

TEST_F(Program, OpenOffersOnlySlideGroupFilesAndSaveAsAsksBeforeReplacing) {
  // A single letter is enough content, because the dialog lists files by name and nothing is
  // opened.
  std::ofstream(dir_ / "pics" / "group.vx1") << "x";
  std::ofstream(dir_ / "pics" / "photo.bmp") << "x";
  Start({});
  // Cancelled Open: nothing starts.
  PmvxAutoAnswerFileDialog(nullptr, nullptr, Pics().c_str());
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_OPEN_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return PmvxAutoCountEvents(PMVX_EV_FILE_DIALOG, 0) == 1; },
                              nullptr, WAIT_MS));
  PMVXEVENT ev[64];
  // The count may be larger than the array, so it is cut to 64 before the loop reads ev.
  ULONG c = std::min<ULONG>(PmvxAutoQueryEvents(ev, 64), 64);
  std::vector<std::string> listed;
  for (ULONG i = 0; i < c; i++)
    if (ev[i].ulKind == PMVX_EV_FILE_LIST) listed.push_back(ev[i].szText);
  EXPECT_EQ(listed, std::vector<std::string>{"group.vx1"});
  EXPECT_FALSE(dsplopts.fBusy);

  // The overwrite question of Save as and Export, with No as its default,
  // asked here on a thread of the test's own.
  std::string existing = (dir_ / "pics" / "photo.bmp").string();
  std::string fresh = (dir_ / "pics" / "new.bmp").string();
  // Showing a message needs a message queue on the calling thread, so this thread makes its own.
  // It is joined in the same statement, which keeps the captured strings alive long enough.
  std::thread([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    // With no answer queued the default No applies and the result is FALSE. The second call gets a
    // queued Yes.
    EXPECT_FALSE(ConfirmOverwrite(HWND_DESKTOP, existing.c_str()));
    PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
    EXPECT_TRUE(ConfirmOverwrite(HWND_DESKTOP, existing.c_str()));
    // The file does not exist, so TRUE comes back without a question. The count of 2 below proves
    // that nothing was asked here.
    EXPECT_TRUE(ConfirmOverwrite(HWND_DESKTOP, fresh.c_str()));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }).join();
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 2u);
}

// The help search path is shared by the whole process, so the tests that change it have this
// fixture to put it back.
class ProgramHelp : public Program {
 protected:
  // The base class ends the program thread first; the path is reset when no program uses it any
  // more.
  void TearDown() override {
    Program::TearDown();
    PmvxHelpSetSearchPath(nullptr);
  }
};

TEST_F(ProgramHelp, WithItsLibraryTheHelpItemsAreOn) {
  // Set before Start, because the program looks for its help library while it starts up.
  PmvxHelpSetSearchPath((std::string(PMVX_SOURCE_DIR) + "/resources/data").c_str());
  Start({});
  // The worker can be ready before the help is, so Start alone is not enough to wait for.
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return hwndHelpInstance != NULLHANDLE; }, nullptr, WAIT_MS));
  for (USHORT id : {MI_USINGHELP_OPT, MI_GENERALHELP_OPT, MI_KEYSHELP_OPT, MI_HELPINDEX_OPT})
    EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_MESSAGE_BOX, 0), 0u);
  EXPECT_EQ(WinQueryHelpInstance(dsplopts.hwndFrame), hwndHelpInstance);
}

TEST_F(ProgramHelp, WithoutItsLibraryOneWarningAndNoHelp) {
  // The private folder holds nothing but the empty pics, so the library cannot be found there.
  PmvxHelpSetSearchPath(dir_.c_str());
  Start({});
  PMVXEVENT ev[64];
  // The events are read straight after Start without another wait, so the warning has to come
  // before the worker reports ready.
  ULONG c = std::min<ULONG>(PmvxAutoQueryEvents(ev, 64), 64);
  int cBoxes = 0;
  for (ULONG i = 0; i < c; i++)
    if (ev[i].ulKind == PMVX_EV_MESSAGE_BOX) {
      cBoxes++;
      EXPECT_STREQ(ev[i].szText, "The user help cannot be started. The .HLP file may be missing.");
      EXPECT_STREQ(ev[i].szTitle, "PM Vexa");
    }
  EXPECT_EQ(cBoxes, 1);
  EXPECT_EQ(hwndHelpInstance, NULLHANDLE);
  EXPECT_FALSE(Enabled(MI_USINGHELP_OPT));
}

}  // namespace

namespace {

TEST_F(Program, TheFrameCarriesTheIconAndAboutShowsTheBoxInItsMode) {
  Start({});
  EXPECT_EQ(PmvxQueryFrameIcon(dsplopts.hwndFrame), (ULONG)ID_MAIN_RESOURCES);
  HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ID_MAIN_RESOURCES);
  ULONG id = 0, cb = 0;
  const BYTE* pb = nullptr;
  ASSERT_TRUE(PmvxQueryPointerData(hptr, &id, &pb, &cb));
  ASSERT_GT(cb, 26u);
  // CI is the type mark at the start of an OS/2 colour icon.
  EXPECT_EQ(memcmp(pb, "CI", 2), 0);
  WinDestroyPointer(hptr);

  // The About item is a picture; it opens dialog 2000, which waits for OK.
  PmvxAutoSetDialogPolicy(2000, PMVX_AUTO_WAIT);
  PmvxAutoClearEvents();
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_ABOUT_OPT));
  HWND hwndAbout = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(2000, WAIT_MS, &hwndAbout));
  PmvxClockSetManual(TRUE);
  // Run on the manual clock, a minute passes at once. A logo timer of the usual length would have
  // closed the dialog by then.
  PmvxClockAdvance(60000);  // no logo timer in About mode
  EXPECT_TRUE(WinIsWindow(NULLHANDLE, hwndAbout));
  // The clock setting is global, so it goes back to normal before the dialog is closed and other
  // tests run.
  PmvxClockSetManual(FALSE);
  PmvxAutoPressButton(hwndAbout, 1);
  PmvxAutoSetDialogPolicy(2000, PMVX_AUTO_DEFAULT);
}

TEST(ProgramPictures, TheAboutBitmapIsARaisedButton) {
  // ProgramMain does not run in this test, so the resources have to be registered here before the
  // bitmap can be loaded.
  RegisterProgramResources();
  HAB hab = WinInitialize(0);
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizl = {0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, IDB_PROGRAM_INFO, 0, 0);
  ASSERT_NE(hbm, NULLHANDLE);
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = sizeof bmih;
  GpiQueryBitmapInfoHeader(hbm, &bmih);
  EXPECT_EQ(bmih.cy, 21u);
  EXPECT_GT(bmih.cx, 100u);
  // The pels can be read once the bitmap is selected into the memory presentation space.
  GpiSetBitmap(hps, hbm);
  // Counted from the bottom left corner, so the top row is cy - 1 and the bottom row 0.
  POINTL ptlTopLeft = {0, (LONG)bmih.cy - 1}, ptlBottomRight = {(LONG)bmih.cx - 1, 0};
  EXPECT_NE(GpiQueryPel(hps, &ptlTopLeft), GpiQueryPel(hps, &ptlBottomRight)) << "light and dark edges";
  // A bitmap cannot be deleted while it is selected, so it is taken out first. The rest is
  // released in the reverse order of its creation.
  GpiSetBitmap(hps, NULLHANDLE);
  GpiDeleteBitmap(hbm);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
  WinTerminate(hab);
}

}  // namespace

namespace {

// Useful after a finished build, which leaves fUnsaved set: the wait then ends when the save or
// export has completed and not earlier.
BOOL saved(PVOID) { return !dsplopts.fBusy && !dsplopts.fUnsaved; }

TEST_F(Program, SaveAsThenOpenRestoresTheGroupAndClosingAsksNothing) {
  for (int i = 0; i < 3; i++) AddImage(0, "g" + std::to_string(i) + ".bmp");
  Start({Pics()});
  WaitBuilt(3);
  // Kept to compare with the size of the group after it has been loaded again.
  ULONG cx = dsplopts.cx, cy = dsplopts.cy;
  std::string group = (dir_ / "three.vx1").string();
  PmvxAutoClearEvents();
  // The answer must be waiting before the command is chosen, because the file dialog is shown as
  // part of that command.
  PmvxAutoAnswerFileDialog(group.c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_SAVEAS_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor(saved, nullptr, WAIT_MS));
  EXPECT_TRUE(fs::exists(group));
  EXPECT_STREQ(dsplopts.szGroupFile, group.c_str());
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_WRITING), 1u);
  EXPECT_EQ(hwndNoticeDlg, NULLHANDLE) << "the notice goes with the completion";
  for (USHORT id : {MI_SAVEAS_OPT, MI_EXPORT_OPT, MI_NEW_OPT}) EXPECT_TRUE(Enabled(id)) << id;

  // Open it again: the loading notice, then the group as it was saved.
  PmvxAutoAnswerFileDialog(group.c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_OPEN_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor(
      [](PVOID) -> BOOL { return PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_LOADING) == 1; }, nullptr,
      WAIT_MS));
  Sync();  // the Open command has run to its end
  // The program was idle before the Open command, so this condition tells something only after the
  // Sync above.
  ASSERT_TRUE(PmvxAutoWaitFor(build_done, nullptr, WAIT_MS));
  EXPECT_EQ(dsplopts.cSlides, 3);
  EXPECT_EQ(dsplopts.cx, cx);
  EXPECT_EQ(dsplopts.cy, cy);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_LOADING), 1u);
  EXPECT_EQ(hwndLoading, NULLHANDLE);
  EXPECT_TRUE(Enabled(MI_SAVEAS_OPT));
  EXPECT_FALSE(dsplopts.fUnsaved);

  PmvxAutoClearEvents();
  // No answer is queued for a question, since a group just opened from its file has nothing to
  // save.
  Close();
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
}

// Export writes a picture and not a group file, yet it clears fUnsaved just as Save as does, so
// closing afterwards asks nothing.
TEST_F(Program, ASuccessfulExportAlsoCountsAsSaved) {
  for (int i = 0; i < 2; i++) AddImage(0, "x" + std::to_string(i) + ".bmp");
  Start({Pics()});
  WaitBuilt(2);
  std::string bmp = (dir_ / "group.bmp").string();
  PmvxAutoAnswerFileDialog(bmp.c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_EXPORT_WIN30_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor(saved, nullptr, WAIT_MS));
  EXPECT_TRUE(fs::exists(bmp));
  PmvxAutoClearEvents();
  Close();
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
}

// --- the sort options, end to end ---------------------------------------------------------

struct SortCase {
  const char* name;
  // Written to PV_SortOption; by the rows below 10 keeps the order of the list, 20 sorts by path,
  // 30 by name and 40 by extension.
  int iOption;
  int fAscending;
  std::vector<const char*> order;  // relative to the folder pics
};

// The three files tell the orders apart. By name apple, Banana, cherry ignores folder and case; a
// case-sensitive comparison would put Banana first. By path the folders a, b, c decide. By
// extension the bitmap comes before the two GIFs. Unsorted, the order is that of list.txt, which
// is the reverse of the path order.
const SortCase kSorts[] = {
    {"name", 30, 1, {"b/apple.gif", "a/Banana.bmp", "c/cherry.gif"}},
    {"name_descending", 30, 0, {"c/cherry.gif", "a/Banana.bmp", "b/apple.gif"}},
    {"path", 20, 1, {"a/Banana.bmp", "b/apple.gif", "c/cherry.gif"}},
    {"extension", 40, 1, {"a/Banana.bmp", "b/apple.gif", "c/cherry.gif"}},
    {"none", 10, 1, {"c/cherry.gif", "b/apple.gif", "a/Banana.bmp"}},
};

// Each row is a complete run of the program with its own options file, all within one fixture.
TEST_F(Program, TheListIsSortedAsTheOptionsSay) {
  for (const SortCase& c : kSorts) {
    SCOPED_TRACE(c.name);
    // Removed for each row because AddImage cannot copy onto a file that is already there.
    fs::remove_all(dir_ / "pics");
    for (const char* d : {"a", "b", "c"}) fs::create_directories(dir_ / "pics" / d);
    AddImage(0, "a/Banana.bmp");
    AddImage(1, "b/apple.gif");
    AddImage(1, "c/cherry.gif");
    {
      // Both streams live in this block and are closed at its end, before the program reads the
      // list and the options.
      std::ofstream list(dir_ / "list.txt");
      for (const char* n : {"c/cherry.gif", "b/apple.gif", "a/Banana.bmp"}) list << Pics() << "/" << n << "\n";
      std::ofstream ini(dir_ / "PMVX.INI");
      ini << "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00  (4/24/95)\nPV_SortOption=" << c.iOption
          << "\nPV_SortAscending=" << c.fAscending << "\nPV_SortCaseSensitive=0\n";
    }
    // Still true from the run before, and Start does not reset it.
    done_ = false;
    Start({(dir_ / "list.txt").string()});
    WaitBuilt(3);
    // Read while the program is idle and still running, since the list is its own global data.
    for (size_t i = 0; i < c.order.size(); i++)
      EXPECT_EQ(std::string(ppszFileList[i]), Pics() + "/" + c.order[i]) << i;
    // The built group is unsaved, so Close would wait for good without this Yes.
    PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
    Close();
  }
}

}  // namespace

namespace {

// Returns the position and stores the end of the range in psLast. The scroll bars are children of
// the frame, which is why they are looked up there and not in the client.
SHORT bar_pos(ULONG idBar, PSHORT psLast) {
  SHORT sPos = 0, sFirst = 0;
  PmvxViewQueryScrollBar(WinWindowFromID(dsplopts.hwndFrame, idBar), &sPos, &sFirst, psLast, nullptr, nullptr);
  return sPos;
}

TEST_F(Program, ScrollsByBarsAndKeysWithinTheGroup) {
  // The two-digit names keep the sorted order equal to the order of creation. Sixteen slides fill
  // four rows.
  for (int i = 0; i < 16; i++) AddImage(0, "k" + std::to_string(i / 10) + std::to_string(i % 10) + ".bmp");
  Start({Pics()});
  WaitBuilt(16);
  RECTL rcl;
  WinQueryWindowRect(dsplopts.hwndClient, &rcl);
  SHORT sLast = 0;
  EXPECT_EQ(bar_pos(FID_VERTSCROLL, &sLast), 0);
  // The range ends where the bottom of the group meets the bottom of the window: group height less
  // client height.
  ASSERT_EQ(sLast, (SHORT)((LONG)dsplopts.cy - rcl.yTop)) << "four rows, taller than the window";

  struct Step {
    USHORT usVKey;  // 0: a scroll bar command instead
    USHORT usCmd;
    LONG lWant;
  };
  const LONG lPage = rcl.yTop;
  // Each step starts from the position the one before left. With a page of 300 and a range of 400
  // the positions are 10, 310, 300, 400, 100, 0, 0. The fourth and sixth values assume that the
  // range is no longer than two pages.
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
    // The position is read after the key or scroll command has been handled, not just sent.
    Sync();
    EXPECT_EQ(bar_pos(FID_VERTSCROLL, &sLast), st.lWant) << "key " << st.usVKey << " command " << st.usCmd;
  }
}

TEST_F(Program, PageDownOnAGroupShorterThanTheWindowDoesNothing) {
  AddImage(0, "one.bmp");
  Start({Pics()});
  WaitBuilt(1);
  // Starts at -1 so that the 0 expected below has to come from the scroll bar itself.
  SHORT sLast = -1;
  ASSERT_TRUE(PmvxAutoSendChar(dsplopts.hwndClient, KC_VIRTUALKEY, 0, VK_PAGEDOWN));
  Sync();
  EXPECT_EQ(bar_pos(FID_VERTSCROLL, &sLast), 0);
  EXPECT_EQ(sLast, 0);
}

}  // namespace

namespace {

// The first run makes the group file, which is then renamed to mixed case; the second run has to
// know it by its extension regardless of case and load it instead of building.
TEST_F(Program, AGroupFileOnTheCommandLineIsOpenedWhateverItsCase) {
  for (int i = 0; i < 2; i++) AddImage(0, "o" + std::to_string(i) + ".bmp");
  Start({Pics()});
  WaitBuilt(2);
  std::string group = (dir_ / "two.vx1").string();
  PmvxAutoAnswerFileDialog(group.c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_SAVEAS_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor(saved, nullptr, WAIT_MS));
  Close();
  fs::rename(group, dir_ / "TWO.Vx1");

  // Left true by the first run; it has to be false before the second Start.
  done_ = false;
  // Drops the events of the first run, so the loading notice counted below belongs to the second.
  PmvxAutoClearEvents();
  Start({"-ai", (dir_ / "TWO.Vx1").string()});
  ASSERT_TRUE(PmvxAutoWaitFor(
      [](PVOID) -> BOOL { return PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_LOADING) == 1; }, nullptr,
      WAIT_MS));
  Sync();
  ASSERT_TRUE(PmvxAutoWaitFor(build_done, nullptr, WAIT_MS));
  EXPECT_EQ(dsplopts.cSlides, 2);
  EXPECT_FALSE(dsplopts.fCmdOpen);
  EXPECT_FALSE(dsplopts.fCreateIcons) << "switch I counts only for a build";
  EXPECT_FALSE(dsplopts.fAllFiles);
  EXPECT_TRUE(Enabled(MI_SAVEAS_OPT));
}

TEST_F(Program, SwitchFMaximisesTheWindow) {
  Start({"-f"});
  PMVXWINDOWINFO info;
  ASSERT_TRUE(PmvxViewQueryWindow(dsplopts.hwndFrame, &info));
  EXPECT_TRUE(info.flStyle & WS_MAXIMIZED);
}

}  // namespace

namespace {

// --- the logo's time -----------------------------------------------------------------------

struct LogoCase {
  const char* name;
  const char* pszTime;  // LogoDisplayTime of the user profile, NULL for none
  ULONG msAdvance;      // the manual clock moves this far
  bool fEndsByItself;   // with result 0; otherwise it waits for OK (result 1)
  bool fShown;
};

// The last two rows must set no timer. 40000 is above 32767, the largest signed 16-bit value, and
// is treated like the negative time: the logo stays until OK. A time of zero shows no logo at all
// and gives the same result 0 as one that ran out.
const LogoCase kLogos[] = {
    {"timed", "250", 250, true, true},
    {"zero", "0", 0, true, false},
    {"system_default", nullptr, 1500, true, true},  // the platform answers 1,500 ms
    {"negative", "-1", 60000, false, true},
    {"beyond_16_bits", "40000", 60000, false, true},
};

TEST(Logo, StaysForTheSystemsLogoTime) {
  RegisterProgramResources();
  for (const LogoCase& c : kLogos) {
    SCOPED_TRACE(c.name);
    PmvxHeadlessReset();
    // Writing a null value removes the key. That may report failure when there was none, so the
    // result counts only for rows with a time.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_ControlPanel", "LogoDisplayTime", c.pszTime) ||
                !c.pszTime);
    PmvxAutoSetDialogPolicy(IDD_LOGO, PMVX_AUTO_WAIT);
    // Set before the thread starts, so that the logo's timer runs on the manual clock from its
    // beginning.
    PmvxClockSetManual(TRUE);
    // ShowLogo gives 0 or 1 here, so -1 means that it has not returned yet.
    std::atomic<LONG> lResult{-1};
    // ShowLogo does not return until the logo has gone, so it gets its own thread and message
    // queue while the test moves the clock.
    std::thread t([&] {
      HAB hab = WinInitialize(0);
      HMQ hmq = WinCreateMsgQueue(hab, 0);
      lResult = (LONG)ShowLogo(HWND_DESKTOP, LOGO_MODE_LOGO);
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
    });
    HWND hwndLogo = NULLHANDLE;
    if (c.fShown) {
      ASSERT_TRUE(PmvxAutoWaitDialog(IDD_LOGO, WAIT_MS, &hwndLogo));
      PmvxClockAdvance(c.msAdvance);
      if (!c.fEndsByItself) {
        // Running out is the good case here, so the result is ignored. The 300 ms give a wrongly
        // set timer the chance to close the logo before the check.
        PmvxAutoWaitFor([](PVOID pv) -> BOOL { return *static_cast<std::atomic<LONG>*>(pv) != -1; }, &lResult, 300);
        EXPECT_EQ(lResult, -1) << "still waiting for OK";
        PmvxAutoPressButton(hwndLogo, IDB_LOGO_OK);
      }
    }
    t.join();
    PmvxClockSetManual(FALSE);
    EXPECT_EQ(lResult, c.fEndsByItself ? 0 : 1);
    EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_LOGO), c.fShown ? 1u : 0u);
  }
  // Removes the time of the last row, so that later tests find no logo time in the shared profile.
  PrfWriteProfileString(HINI_USERPROFILE, "PM_ControlPanel", "LogoDisplayTime", nullptr);
  PmvxAutoSetDialogPolicy(IDD_LOGO, PMVX_AUTO_DEFAULT);
}

}  // namespace

namespace {

// The Add more files dialog keeps the names whose extensions are typed in
// its file name field.
TEST(AddMoreFiles, TheTypedExtensionsLimitTheList) {
  RegisterProgramResources();
  PmvxHeadlessReset();
  char szTemplate[] = "/tmp/pmvx-addfiles-XXXXXX";
  ASSERT_NE(mkdtemp(szTemplate), nullptr);
  for (const char* n : {"a.gif", "b.JPG", "c.bmp", "d.tif"}) std::ofstream(fs::path(szTemplate) / n) << "x";
  std::thread([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    // Static, so the large structure does not lie on the thread's stack; it is cleared before its
    // fields are set.
    static FILEDLG fd;
    memset(&fd, 0, sizeof fd);
    fd.cbSize = sizeof fd;
    fd.fl = FDS_SAVEAS_DIALOG | FDS_CENTER | FDS_HELPBUTTON;
    fd.pfnDlgProc = AddFilesFileDlgProc;
    // Types the two extensions and gives no file to choose, so the dialog ends with Cancel. The
    // test is about the list shown after the typing.
    PmvxAutoAnswerFileDialog(nullptr, "GIF JPG", szTemplate);
    HWND hwnd = WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    EXPECT_NE(hwnd, NULLHANDLE);
    EXPECT_EQ(fd.lReturn, DID_CANCEL);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }).join();
  PMVXEVENT ev[64];
  ULONG c = std::min<ULONG>(PmvxAutoQueryEvents(ev, 64), 64);
  std::vector<std::string> listed;
  for (ULONG i = 0; i < c; i++)
    if (ev[i].ulKind == PMVX_EV_FILE_LIST) listed.push_back(ev[i].szText);
  // The order in which a folder is read is not fixed, so the names are sorted before comparing.
  // GIF finds a.gif and JPG finds b.JPG, so case plays no part.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.gif", "b.JPG"}));
  fs::remove_all(szTemplate);
}

}  // namespace

namespace {

TEST_F(Program, SaveCurrentOptionSettingsAsksFirstAndWritesOnYes) {
  setenv("DPATH", dir_.c_str(), 1);
  Start({});
  fs::path ini = fs::path(PrfQueryDataPath()) / "PMVX.INI";
  // A file left behind in this place would make the check for nothing written fail.
  fs::remove(ini);
  // The question's default is No: nothing is written.
  auto answered = [](ULONG n) {
    // A lambda without captures is needed for the callback, so n travels through the pointer
    // argument. w outlives the wait.
    struct W { ULONG n; } w{n};
    return PmvxAutoWaitFor(
        [](PVOID pv) -> BOOL {
          return PmvxAutoCountEvents(PMVX_EV_DIALOG_ANSWERED, IDD_MESSAGE) >= static_cast<W*>(pv)->n &&
                 WinIsWindowEnabled(dsplopts.hwndFrame);
        },
        &w, WAIT_MS);
  };
  PmvxAutoClearEvents();
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_SAVEOPTIONS_OPT));
  ASSERT_TRUE(answered(1));
  // The file would be written after the answer, inside the same command. Sync lets that command
  // finish before the test looks for the file.
  Sync();
  EXPECT_FALSE(fs::exists(ini) || fs::exists(dir_ / "PMVX.INI"));
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_SAVEOPTIONS_OPT));
  // The events are not cleared between the two questions, so the second answer makes the count 2.
  ASSERT_TRUE(answered(2));
  Sync();
  EXPECT_TRUE(fs::exists(ini) || fs::exists(dir_ / "PMVX.INI"));
  fs::remove(ini);
  unsetenv("DPATH");
}

}  // namespace

namespace {

// The saved window position of the options file is applied when the window
// is first shown.
TEST_F(Program, TheSavedWindowPositionIsApplied) {
  // Nine values in the order of the SWP structure, which the options file stores as raw bytes.
  const LONG aFields[9] = {SWP_SIZE | SWP_MOVE, 400, 500, 50, 60, 0, 0, 0, 0};  // fl, cy, cx, y, x, ...
  std::string hex;
  for (LONG l : aFields)
    for (int b = 0; b < 4; b++) {
      char sz[3];
      // Writes the lowest byte first: 400 is 0x190 and becomes 90010000. The buffer holds two
      // digits and the closing zero.
      snprintf(sz, sizeof sz, "%02x", (unsigned)((ULONG)l >> (8 * b)) & 0xFF);
      hex += sz;
    }
  // The stream is a temporary and is closed at the end of the statement, so Start finds the
  // complete file.
  std::ofstream(dir_ / "PMVX.INI") << "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00  (4/24/95)\n"
                                   << "PV_MainWindowProperties:hex=" << hex << "\n";
  Start({});
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(dsplopts.hwndFrame, &swp));
  // The four numbers are all different, so fields read in the wrong order cannot pass unnoticed.
  EXPECT_EQ(swp.x, 60);
  EXPECT_EQ(swp.y, 50);
  EXPECT_EQ(swp.cx, 500);
  EXPECT_EQ(swp.cy, 400);
}

}  // namespace
