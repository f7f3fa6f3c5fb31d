// The tools in the running program: each tool's pointer over the slides
// (also the one saved in PMVX.INI), an external program started by a double
// click, the Deleter on a button 2 double click, the external tool options
// with the menu text and pointer they change, and file icons after a build
// with the icon option and after an export.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "app/program.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "pmvx/automation.h"
#include "pmvx/wp.h"
#include "support/program_run.h"
#include "tools/external.h"
#include "tools_support.h"

namespace fs = std::filesystem;

namespace {

#define WAIT_MS 20000

// True when no build is running and exactly the number of slides pv points to is done. The cSlides
// test keeps a program that has no slides yet from passing.
BOOL built(PVOID pv) {
  return !dsplopts.fBusy && dsplopts.cSlides != 0 && dsplopts.cSlidesDone == *static_cast<USHORT*>(pv);
}

// Asks for the desktop's current pointer on each call, so it can be polled; a failed query gives
// 0.
ULONG pointer_id() {
  ULONG id = 0;
  return PmvxQueryPointerData(WinQueryPointer(HWND_DESKTOP), &id, nullptr, nullptr) ? id : 0;
}

// Runs the program over a folder of pictures in a temporary directory that is also the current
// one, so PMVX.INI and PMVX.DBG are found there, while the XDG variables keep desktop entries and
// thumbnails inside it. A test calls Start before the other helpers, since they read the state
// that the running program fills in.
class ToolsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    PmvxHeadlessReset();
    old_ = fs::current_path();
    fs::current_path(dir_.path);
    // The blank in this name is needed: the test of external tool 2 expects it to split the file
    // name in two.
    pics_ = dir_ / "my pics";
    fs::create_directory(pics_);
    fs::copy_file(fs::path(PMVX_TEST_DATA) / "bmp/nb_win24.bmp", pics_ + "/a.bmp");
    fs::copy_file(fs::path(PMVX_TEST_DATA) / "gif/by_256.gif", pics_ + "/b.gif");
    // Thumbnails go below this folder, where the tests look for them, and not into the user's own
    // cache.
    setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
    // A desktop of the test's own: one program with a desktop entry and an icon.
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    // This folder is not created, which keeps the machine's installed desktop entries out of the
    // lookup.
    setenv("XDG_DATA_DIRS", (dir_ / "nodata").c_str(), 1);
    fs::create_directories(dir_ / "data/applications");
    std::ofstream(dir_ / "data/applications/viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=pmvxtestviewer %f\nIcon=pmvxtestviewer\n";
    // The file name matches the Icon= line of the entry, which gives a tool that runs
    // pmvxtestviewer a file icon as its pointer.
    WriteSolidPng(dir_ / "data/icons/hicolor/32x32/apps/pmvxtestviewer.png", 32, 32, 0x3366cc);
    WriteRecorder(dir_ / "record");
    record_ = dir_ / "args.txt";
    // The recorder is started by the program and inherits this variable, which tells it where to
    // write its arguments.
    setenv("PMVX_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    // The program's thread has to end before the environment and the current folder change under
    // it.
    run_.End();
    // A failed ASSERT leaves a test early, so the policies that tests set to wait are put back
    // here.
    for (ULONG id : {IDD_DELETER, IDD_EXTERNAL_TOOL_OPTIONS}) PmvxAutoSetDialogPolicy(id, PMVX_AUTO_DEFAULT);
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "PMVX_RECORD"}) unsetenv(name);
    fs::current_path(old_);
  }
  // ini is added as further lines of the section, and cFiles is the number of slides the build
  // must reach. It returns void because the ASSERT macros need that.
  void Start(const std::string& ini, std::vector<std::string> words, USHORT cFiles = 2) {
    std::ofstream(dir_ / "PMVX.INI") << "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00  (4/24/95)\n" << ini;
    // The folder follows the options, such as -i.
    words.push_back(pics_);
    ASSERT_TRUE(run_.Start(std::move(words), WAIT_MS));
    ASSERT_TRUE(PmvxAutoWaitFor(built, &cFiles, WAIT_MS));
  }
  // The client point over the middle of slide i.
  POINTL SlidePoint(LONG i) {
    RECTL rcl;
    WinQueryWindowRect(dsplopts.hwndClient, &rcl);
    const GROUPHDR& h = dsplopts.hdr;
    // Slides fill rows from the top left, while y counts up from the bottom. With slides of 100 by
    // 80 in a group 300 wide and 160 high, slide 4 is in column 1 of row 1: x = 100 + 50 = 150 and
    // y = 160 - 80 - 40 = 40. In a window only 100 high the group's top edge shows, so 60 is taken
    // off y and slide 1 moves from 120 to 60.
    LONG cols = (LONG)(h.cx / h.cxSlide), cy = (LONG)h.cy;
    LONG x = (i % cols) * (LONG)h.cxSlide + (LONG)h.cxSlide / 2;
    LONG y = cy - (i / cols) * (LONG)h.cySlide - (LONG)h.cySlide / 2;
    // A slide group lower than the window sits at its bottom.
    return POINTL{x, y - std::max<LONG>(0, cy - rcl.yTop)};
  }
  // A window under a dialog that is just ending refuses the mouse until the
  // dialog has given it back, as it would refuse a person's: the double
  // click waits for that.  The dialog a double click opens may refuse the
  // sequence's last release, so its answer is not a test.
  void DoubleClick(LONG i, ULONG ulButton) {
    ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return PmvxAutoIsEnabled(dsplopts.hwndFrame, 0); }, nullptr,
                                WAIT_MS))
        << Diagnose();
    POINTL ptl = SlidePoint(i);
    PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, ulButton);
  }
  // Streamed behind an ASSERT, this runs only when the assertion has failed, so it shows the state
  // at that moment.
  std::string Diagnose() {
    HWND ahwnd[16];
    ULONG c = PmvxAutoListWindows(ahwnd, 16);
    std::string out = "enabled frame " + std::to_string(PmvxAutoIsEnabled(dsplopts.hwndFrame, 0)) + " client " +
                      std::to_string(WinIsWindowEnabled(dsplopts.hwndClient)) + ", slides active " +
                      std::to_string(dsplopts.fSlidesActive) + ", done " + std::to_string(dsplopts.cSlidesDone) +
                      ", beeps (clicks beside a slide) " + std::to_string(PmvxAutoCountEvents(PMVX_EV_ALARM, 0)) +
                      "; windows:";
    // The loop does not rely on the returned count staying within the 16 handles there is room
    // for.
    for (ULONG i = 0; i < c && i < 16; ++i) {
      CHAR sz[128] = "";
      PmvxAutoQueryText(ahwnd[i], 0, sz, sizeof sz);
      out += std::string(" [") + sz + "]";
    }
    return out;
  }
  void Choose(USHORT id) {
    ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, id));
  }
  // Moves the mouse over slide 0 until the pointer is idWant.
  bool PointerBecomes(ULONG idWant) {
    POINTL ptl = SlidePoint(0);
    // Up to 200 rounds of 100 ms make 20 seconds, the same limit as WAIT_MS.
    for (int i = 0; i < 200; ++i) {
      // y changes by one pel each round, so every message is a real movement and not a repeat of
      // the same position.
      PmvxAutoMouse(dsplopts.hwndClient, WM_MOUSEMOVE, ptl.x, ptl.y + (i % 2), 0);
      // The callback is a plain function pointer, so the lambda may capture nothing; a static can
      // be used without a capture. It is assigned separately because an initializer would run only
      // the first time.
      static ULONG s_id;
      s_id = idWant;
      if (PmvxAutoWaitFor([](PVOID) -> BOOL { return pointer_id() == s_id; }, nullptr, 100)) return true;
    }
    return false;
  }
  std::string MenuText(USHORT id) {
    CHAR sz[CCHMAXTOOLTITLE] = "";
    PmvxAutoQueryMenuItem(dsplopts.hwndFrame, id, sz, sizeof sz);
    return sz;
  }
  bool MenuTextBecomes(USHORT id, const std::string& want) {
    // Statics again stand in for captures. They are set before the wait and read only during it,
    // while want and this object still exist.
    static ToolsProgram* s_self;
    static USHORT s_id;
    static const std::string* s_want;
    s_self = this, s_id = id, s_want = &want;
    return PmvxAutoWaitFor([](PVOID) -> BOOL { return s_self->MenuText(s_id) == *s_want; }, nullptr, WAIT_MS);
  }
  // The name comes from the program's own list, so the tests need not assume which picture is
  // slide 0.
  std::string Slide(LONG i) { return ppszFileList[i]; }

  // Members are destroyed from the last one up, so run_ ends a thread still going before dir_ is
  // destroyed.
  TempFolder dir_;
  std::string old_, pics_, record_;
  ProgramRun run_;
};

TEST_F(ToolsProgram, EachToolsPointerShowsOverTheSlidesFromTheSavedOneOn) {
  Start("PV_ToolSelected=825\nPV_ExternalProgramName1=pmvxtestviewer\nPV_ExternalProgramName4=\n", {});
  EXPECT_TRUE(PointerBecomes(IDP_DELETER_TOOL)) << "the tool saved in PMVX.INI";
  struct Case {
    USHORT usTool;
    // Tool 1 runs the program with a desktop entry and gets the file icon; tool 4 was saved with
    // an empty name and gets the general pointer.
    ULONG idWant;
  } cases[] = {{MI_BROWSER_OPT, IDP_BROWSER_TOOL},
               {MI_ANNOTATOR_OPT, IDP_ANNOTATOR_TOOL},
               {MI_EXTPROG1_OPT, PTR_FILEICON},
               {MI_EXTPROG4_OPT, IDP_EXTERNAL_TOOL},
               {MI_DELETER_OPT, IDP_DELETER_TOOL}};
  for (const Case& c : cases) {
    Choose(c.usTool);
    EXPECT_TRUE(PointerBecomes(c.idWant)) << c.usTool;
    EXPECT_TRUE(PmvxAutoQueryMenuItem(dsplopts.hwndFrame, c.usTool, nullptr, 0) & MIA_CHECKED) << c.usTool;
  }
}

TEST_F(ToolsProgram, ADoubleClickStartsTheExternalProgramWithTheSlidesFile) {
  // The / binds tighter than +, so each path to the recorder is complete before it is joined to
  // the text.
  Start("PV_ToolSelected=830\nPV_ExternalProgramName1=" + dir_ / "record" + "\nPV_ExternalProgramParms1=--one\n" +
            "PV_ExternalProgramName2=" + dir_ / "record" + "\nPV_ExternalProgramParms2=\n",
        {});
  DoubleClick(0, 1);
  std::vector<std::string> args;
  ASSERT_TRUE(WaitRecord(record_, &args));
  EXPECT_EQ(args, (std::vector<std::string>{"--one", Slide(0)})) << "tool 1: the name in quotes, one argument";
  // Without this the next WaitRecord could be met by the arguments of tool 1.
  fs::remove(record_);

  Choose(MI_EXTPROG2_OPT);
  // The program handles the menu choice on its own thread, and a double click that came too early
  // would still start tool 1.
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.usToolSelected == MI_EXTPROG2_OPT; }, nullptr,
                              WAIT_MS));
  DoubleClick(1, 1);
  ASSERT_TRUE(WaitRecord(record_, &args));
  std::string name = Slide(1), blank = " ";
  // The split is at the blank of "my pics": for b.gif the first argument ends in /my and the
  // second is pics/b.gif.
  size_t at = name.find(blank);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(args, (std::vector<std::string>{name.substr(0, at), name.substr(at + 1)}))
      << "tools 2 to 4: the name as it stands, so its blank splits it";
}

TEST_F(ToolsProgram, ButtonTwoOpensTheDeleterWhateverTheTool) {
  Start("", {});
  // With no tool saved the browser is selected, so a Deleter that opens below comes from button 2
  // and not from the tool.
  ASSERT_EQ(dsplopts.usToolSelected, MI_BROWSER_OPT);
  // The dialog has to stay open while its text is read and a button is pressed.
  PmvxAutoSetDialogPolicy(IDD_DELETER, PMVX_AUTO_WAIT);
  std::string file = Slide(0);
  // No comes first, because Yes removes the file that both rounds need.
  for (USHORT idButton : {IDB_DELETER_NO, IDB_DELETER_YES}) {
    DoubleClick(0, 2);
    HWND hwnd = NULLHANDLE;
    ASSERT_TRUE(PmvxAutoWaitDialog(IDD_DELETER, WAIT_MS, &hwnd)) << Diagnose();
    EXPECT_NE(WinQueryCapture(HWND_DESKTOP), dsplopts.hwndClient) << "the slide group keeps no hold on the mouse";
    CHAR sz[CCHMAXPATHNAME] = "";
    PmvxAutoQueryText(hwnd, IDT_DELETER_FILE, sz, sizeof sz);
    EXPECT_EQ(std::string(sz), file);
    ASSERT_TRUE(PmvxAutoPressButton(hwnd, idButton)) << Diagnose();
    // The file is looked at only when the dialog's window is gone, as the press alone does not
    // show that the answer was carried out.
    ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *static_cast<HWND*>(pv)); },
                                &hwnd, WAIT_MS))
        << Diagnose();
    // One comparison covers both answers: the file must exist after No and be gone after Yes.
    EXPECT_EQ(fs::exists(file), idButton == IDB_DELETER_NO) << idButton;
  }
  EXPECT_EQ(dsplopts.cSlides, 2) << "the slide stays";
}

TEST_F(ToolsProgram, ExternalToolOptionsSetTheTitleProgramAndPointer) {
  Start("PV_ToolSelected=830\nPV_ExternalProgramName1=pmvx-none\n", {});
  // pmvx-none has no desktop entry, so the tool starts with the general pointer and the later
  // change to PTR_FILEICON is a visible one.
  EXPECT_TRUE(PointerBecomes(IDP_EXTERNAL_TOOL));
  const PMVXDLGSET aSets[] = {{IDE_TOOL_TITLE, "Viewer", -1}, {IDE_TOOL_PROGRAM, "pmvxtestviewer", -1},
                              {IDE_TOOL_PARMS, "--fullscreen", -1}};
  // The answer is in place before the menu choice that opens the dialog, since the dialog runs on
  // the program's thread.
  PmvxAutoAnswerDialog(IDD_EXTERNAL_TOOL_OPTIONS, aSets, 3, DID_OK);
  Choose(MI_EXTTOOL1_OPT);
  ASSERT_TRUE(MenuTextBecomes(MI_EXTPROG1_OPT, "External tool 1: Viewer"));
  EXPECT_STREQ(dsplopts.tool[0].szTitle, "External tool 1: Viewer");
  EXPECT_STREQ(dsplopts.tool[0].szProgram, "pmvxtestviewer");
  EXPECT_STREQ(dsplopts.tool[0].szParms, "--fullscreen");
  EXPECT_TRUE(PointerBecomes(PTR_FILEICON)) << "the selected tool's pointer is loaded again";

  // An empty title leaves "External tool 2"; the dialog shows it empty again.
  const PMVXDLGSET aEmpty[] = {{IDE_TOOL_TITLE, "", -1}};
  PmvxAutoAnswerDialog(IDD_EXTERNAL_TOOL_OPTIONS, aEmpty, 1, DID_OK);
  Choose(MI_EXTTOOL2_OPT);
  ASSERT_TRUE(MenuTextBecomes(MI_EXTPROG2_OPT, "External tool 2"));
  // This time the dialog must stay open so that its fields can be read.
  PmvxAutoSetDialogPolicy(IDD_EXTERNAL_TOOL_OPTIONS, PMVX_AUTO_WAIT);
  Choose(MI_EXTTOOL2_OPT);
  HWND hwnd = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_EXTERNAL_TOOL_OPTIONS, WAIT_MS, &hwnd));
  // szField starts as "x", so a query that wrote nothing cannot pass for an empty field.
  CHAR szTitle[128] = "", szField[128] = "x";
  PmvxAutoQueryText(hwnd, 0, szTitle, sizeof szTitle);
  PmvxAutoQueryText(hwnd, IDE_TOOL_TITLE, szField, sizeof szField);
  EXPECT_STREQ(szTitle, "External Tool 2 Options");
  EXPECT_STREQ(szField, "");
  // Cancel keeps the settings whatever was typed.
  PmvxAutoSetText(hwnd, IDE_TOOL_PROGRAM, "typed");
  PmvxAutoPressButton(hwnd, DID_CANCEL);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *static_cast<HWND*>(pv)); },
                              &hwnd, WAIT_MS));
  // The saved settings name no program for tool 2, so this is the program's default, which must
  // survive the cancelled edit.
  EXPECT_STREQ(dsplopts.tool[1].szProgram, "gimp");
  EXPECT_EQ(MenuText(MI_EXTPROG2_OPT), "External tool 2");
}

TEST_F(ToolsProgram, ABuildWithTheIconOptionAndAnExportGiveFilesTheirIcons) {
  // The third picture must be there before Start, which then waits for 3 slides.
  fs::copy_file(fs::path(PMVX_TEST_DATA) / "bmp/ci20.ico", pics_ + "/c.ico");
  Start("", {"-i"}, 3);
  // True only when the thumbnail is on disk; a path for it is not enough.
  auto has_thumbnail = [](const std::string& file) {
    CHAR szThumb[CCHMAXPATHNAME];
    return PmvxQueryThumbnailPath(file.c_str(), szThumb, sizeof szThumb, nullptr, 0) && fs::exists(szThumb);
  };
  EXPECT_TRUE(has_thumbnail(pics_ + "/a.bmp"));
  EXPECT_TRUE(has_thumbnail(pics_ + "/b.gif"));
  EXPECT_FALSE(has_thumbnail(pics_ + "/c.ico")) << "an icon file keeps its own icon";

  std::string out = dir_ / "group.bmp";
  PmvxAutoAnswerFileDialog(out.c_str(), nullptr, nullptr);
  Choose(MI_EXPORT_WIN30_OPT);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !dsplopts.fBusy && fs::exists(*(std::string*)pv); },
                              &out, WAIT_MS));
  // The icon may be stored after the exported file appears, so it gets a wait of its own.
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL {
    CHAR szThumb[CCHMAXPATHNAME];
    return PmvxQueryThumbnailPath(static_cast<std::string*>(pv)->c_str(), szThumb, sizeof szThumb, nullptr, 0) &&
           fs::exists(szThumb);
  }, &out, WAIT_MS)) << "the exported file's icon";
}

TEST_F(ToolsProgram, AnIconThatCannotBeStoredIsReportedAndTheBuildGoesOn) {
  // A plain file in the folder's place makes every attempt to create something below it fail, even
  // for root, whom a read-only folder would not stop.
  std::ofstream(dir_ / "cache") << "a file where the cache folder should be";
  Start("", {"-i"});
  EXPECT_EQ(dsplopts.cSlidesDone, 2);
  // At least two, so that another message does not fail the test.
  EXPECT_GE(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 2u) << "one report for each file";
  std::ifstream log(dir_ / "PMVX.DBG");
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("[CreateFileIcon: WinSetFileIcon]"), std::string::npos) << all;
}

TEST_F(ToolsProgram, WithoutTheIconOptionNoFileGetsAnIcon) {
  Start("", {});
  // Start has already waited for the whole build, so a missing folder means that no icon was
  // stored, not that it is still to come.
  EXPECT_FALSE(fs::exists(dir_ / "cache/thumbnails"));
}

}  // namespace
