// Builds from a folder or a list: the progress, Stop, the questions before
// closing, a group too tall, lists without images, the slides' pixels, Exit
// during a build, the sort options and the Add more files filter.
#include "program_fixture.h"

namespace {

TEST_F(Program, BuildsFromADirectoryWithProgressAndAsksBeforeClosingUnsaved) {
  for (int i = 0; i < 5; i++) AddImage(i, "img" + std::to_string(i) + (i % 3 == 1 ? ".gif" : ".bmp"));
  PmvxAutoSetDialogPolicy(IDD_PROGRESS, PMVX_AUTO_WAIT);
  Start({Pics()});
  WaitBuilt(5);
  EXPECT_TRUE(dsplopts.fUnsaved);
  EXPECT_EQ(dsplopts.cSlides, 5);
  // Default geometry: cells of 161 pels, four columns, two rows.
  EXPECT_EQ(dsplopts.cx, 644u);
  EXPECT_EQ(dsplopts.cy, 2u * dsplopts.hdr.cySlide);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_PROGRESS), 1u);
  EXPECT_EQ(hwndProgress, NULLHANDLE) << "the progress window goes when the build ends";
  for (USHORT id : {MI_SAVEAS_OPT, MI_EXPORT_OPT, MI_PRINT_OPT, MI_NEW_OPT, MI_GROUP_OPT}) EXPECT_TRUE(Enabled(id));

  // Closing asks 9008 with No as default: nothing ends.
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  PmvxAutoCloseWindow(dsplopts.hwndFrame);
  HWND hwndAsk = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndAsk));
  CHAR szText[160] = "";
  PmvxAutoQueryText(hwndAsk, IDT_MSG_TEXT, szText, sizeof szText);
  EXPECT_STREQ(szText, "This slide group has not been saved. End the program anyway?");
  PmvxAutoPressButton(hwndAsk, IDB_MSG_BUTTON2);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *(HWND*)pv); }, &hwndAsk,
                              WAIT_MS));
  EXPECT_TRUE(WinIsWindow(NULLHANDLE, dsplopts.hwndFrame));
  // Yes ends the program.
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
  Close();
  EXPECT_EQ(run_.rc, 0);
}

TEST_F(Program, ProgressCountsEveryFile) {
  for (int i = 0; i < 3; i++) AddImage(i == 1 ? 2 : 0, "p" + std::to_string(i) + ".bmp");
  // The progress window stays for the test; its count line is read as the
  // build goes, and its last state is kept by holding the build's end back.
  PmvxAutoSetDialogPolicy(IDD_PROGRESS, PMVX_AUTO_WAIT);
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
  PmvxAutoPressButton(hwndErr, IDB_MSG_BUTTON1);
  WaitBuilt(4);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
}

TEST_F(Program, StopAfterFourOfTenLeavesOnlyThoseSlidesActive) {
  for (int i = 0; i < 10; i++) {
    std::string name = "s" + std::to_string(i) + ".bmp";
    if (i == 3)
      AddJunk(name);
    else
      AddImage(i % 2 ? 2 : 0, name);
  }
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON2);  // Stop in the error report of s3
  Start({Pics()});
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
  LONG yClient = rcl.yTop - yTopRow;
  PmvxAutoClearEvents();
  ASSERT_TRUE(PmvxAutoMouse(dsplopts.hwndClient, WM_BUTTON1DOWN, (LONG)h.cxSlide * 2 + 10, yClient, 0));
  ASSERT_TRUE(PmvxAutoMouse(dsplopts.hwndClient, WM_BUTTON1DOWN, (LONG)h.cxSlide * 3 + 10, yClient, 0));
  // Slide 4 is the first of the second row.
  ASSERT_TRUE(PmvxAutoMouse(dsplopts.hwndClient, WM_BUTTON1DOWN, 10, yClient - (LONG)h.cySlide, 0));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return PmvxAutoCountEvents(PMVX_EV_ALARM, 0) >= 1; }, nullptr,
                              WAIT_MS));
  Sync();  // the three clicks were handled
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_ALARM, 0), 1u);

  // After a stopped build closing asks nothing.
  PmvxAutoClearEvents();
  Close();
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
  EXPECT_EQ(run_.rc, 0);
}

TEST_F(Program, AGroupTallerThanTheLimitIsRefusedAndNothingChanges) {
  AddImage(0, "one.bmp");
  {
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
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *(HWND*)pv); }, &hwndMsg,
                              WAIT_MS));
  EXPECT_EQ(dsplopts.cx, 100u);
  EXPECT_EQ(dsplopts.cy, 100u);
  EXPECT_FALSE(dsplopts.fBusy);
  EXPECT_FALSE(Enabled(MI_SAVEAS_OPT));
  EXPECT_TRUE(Enabled(MI_NEW_OPT));
}

TEST_F(Program, AListNamingNoImageReportsAndForgetsTheBrowseSwitch) {
  std::ofstream(dir_ / "list.txt") << "/nowhere/readme.txt\n";
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  Start({"-b", (dir_ / "list.txt").string()});
  HWND hwndMsg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndMsg));
  CHAR szText[200] = "";
  PmvxAutoQueryText(hwndMsg, IDT_MSG_TEXT, szText, sizeof szText);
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

TEST_F(Program, SlidesSitInTheirCellsWithFramesAndThumbnails) {
  for (int i = 0; i < 5; i++) AddImage(0, "c" + std::to_string(i) + ".bmp");
  Start({Pics()});
  WaitBuilt(5);
  ULONG cx = 0, cy = 0;
  std::vector<BYTE> rgb = GroupRGB(&cx, &cy);
  auto pel = [&](ULONG x, ULONG y) {
    char sz[8];
    const BYTE* p = &rgb[(y * cx + x) * 3];
    snprintf(sz, sizeof sz, "%02X%02X%02X", p[0], p[1], p[2]);
    return std::string(sz);
  };
  const GROUPHDR& h = dsplopts.hdr;
  // Cells 5 to 7 of the second row hold no slide: background.
  for (ULONG col = 1; col < 4; col++)
    EXPECT_EQ(pel(col * h.cxSlide + h.cxSlide / 2, h.cySlide + h.cySlide / 2), "FFFFFF") << col;
  for (ULONG i = 0; i < 5; i++) {
    ULONG x0 = (i % 4) * h.cxSlide, y0 = (i / 4) * h.cySlide;  // top left of the cell
    // Somewhere on each slide the face colour shows and the thumbnail of the
    // 24-bit fixture brings colours that are neither face nor background.
    bool fFace = false, fImage = false;
    for (ULONG y = y0; y < y0 + h.cySlide; y++)
      for (ULONG x = x0; x < x0 + h.cxSlide; x++) {
        std::string s = pel(x, y);
        if (s == "CCCCCC") fFace = true;
        if (s != "CCCCCC" && s != "FFFFFF" && s != "000000" && s != "808080") fImage = true;
      }
    EXPECT_TRUE(fFace) << "slide " << i;
    EXPECT_TRUE(fImage) << "slide " << i;
  }
}

TEST_F(Program, ExitDuringABuildAsksNothingAndEndsWhenTheBuildStops) {
  for (int i = 0; i < 3; i++) AddImage(0, "e" + std::to_string(i) + ".bmp");
  Start({Pics()});
  WaitBuilt(3);
  ASSERT_TRUE(dsplopts.fUnsaved);
  // A second build of the same folder, held by the error report of a bad file.
  AddJunk("e3.bmp");
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  fs::current_path(dir_ / "pics");
  PmvxAutoClearEvents();
  WinPostMsg(dsplopts.hwndClient, WM_COMMAND, MPFROMSHORT(MI_NEW_CURDIR_OPT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  // The unsaved group is given up only on Yes.
  HWND hwndAsk = NULLHANDLE, hwndErr = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndAsk));
  PmvxAutoPressButton(hwndAsk, IDB_MSG_BUTTON1);
  ASSERT_TRUE(PmvxAutoWaitFor(
      [](PVOID pv) -> BOOL { return PmvxAutoFindDialog(IDD_MESSAGE) != *static_cast<HWND*>(pv); }, &hwndAsk,
      WAIT_MS));
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndErr));
  EXPECT_TRUE(dsplopts.fBusy);
  EXPECT_FALSE(dsplopts.fUnsaved) << "a build clears the unsaved state of the one before";
  WinPostMsg(dsplopts.hwndClient, WM_CLOSE, MPVOID, MPVOID);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.fClosing; }, nullptr, WAIT_MS));
  EXPECT_FALSE(dsplopts.fSlidesActive);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  PmvxAutoPressButton(hwndErr, IDB_MSG_BUTTON1);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return *static_cast<std::atomic<bool>*>(pv); }, &run_.fDone, WAIT_MS));
  run_.thread.join();
  EXPECT_EQ(run_.rc, 0);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 2u)
      << "the question before the new build and its error report; closing asks nothing";
}

// The session ends (the display went, SIGTERM): an unsaved group is given up
// without its question; during a build the work stops first.
TEST_F(Program, TheSessionsEndAsksNothingAndWaitsForTheBuildToStop) {
  for (int i = 0; i < 3; i++) AddImage(0, "s" + std::to_string(i) + ".bmp");
  AddJunk("s3.bmp");
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  Start({Pics()});
  // The build is held by the error report of the bad file.
  HWND hwndErr = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndErr));
  ASSERT_TRUE(dsplopts.fBusy);
  EXPECT_EQ(PmvxEndSession(), 1u);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.fClosing; }, nullptr, WAIT_MS));
  EXPECT_FALSE(run_.fDone) << "the program waits for the work thread";
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  PmvxAutoPressButton(hwndErr, IDB_MSG_BUTTON1);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return *static_cast<std::atomic<bool>*>(pv); }, &run_.fDone, WAIT_MS));
  run_.thread.join();
  EXPECT_EQ(run_.rc, 0);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 1u) << "only the error report";
}

TEST_F(Program, TheSessionsEndGivesUpAnUnsavedGroupWithoutAsking) {
  for (int i = 0; i < 2; i++) AddImage(0, "u" + std::to_string(i) + ".bmp");
  Start({Pics()});
  WaitBuilt(2);
  ASSERT_TRUE(dsplopts.fUnsaved);
  PmvxAutoClearEvents();
  PmvxEndSession();
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return *static_cast<std::atomic<bool>*>(pv); }, &run_.fDone, WAIT_MS));
  run_.thread.join();
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
}

TEST_F(Program, NewFromTheCurrentDirectorySaysSoWhenItHoldsNoImages) {
  Start({});
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  fs::current_path(dir_ / "pics");  // empty
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_NEW_CURDIR_OPT));
  HWND hwndMsg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndMsg));
  CHAR szText[160] = "";
  PmvxAutoQueryText(hwndMsg, IDT_MSG_TEXT, szText, sizeof szText);
  EXPECT_STREQ(szText, "No supported image file names were found in the current directory.");
  PmvxAutoPressButton(hwndMsg, IDB_MSG_BUTTON1);
}

// --- the sort options, end to end ---------------------------------------------------------

struct SortCase {
  const char* name;
  int iOption;
  int fAscending;
  std::vector<const char*> order;  // relative to the folder pics
};

const SortCase kSorts[] = {
    {"name", 30, 1, {"b/apple.gif", "a/Banana.bmp", "c/cherry.gif"}},
    {"name_descending", 30, 0, {"c/cherry.gif", "a/Banana.bmp", "b/apple.gif"}},
    {"path", 20, 1, {"a/Banana.bmp", "b/apple.gif", "c/cherry.gif"}},
    {"extension", 40, 1, {"a/Banana.bmp", "b/apple.gif", "c/cherry.gif"}},
    {"none", 10, 1, {"c/cherry.gif", "b/apple.gif", "a/Banana.bmp"}},
};

TEST_F(Program, TheListIsSortedAsTheOptionsSay) {
  for (const SortCase& c : kSorts) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "pics");
    for (const char* d : {"a", "b", "c"}) fs::create_directories(dir_ / "pics" / d);
    AddImage(0, "a/Banana.bmp");
    AddImage(1, "b/apple.gif");
    AddImage(1, "c/cherry.gif");
    {
      std::ofstream list(dir_ / "list.txt");
      for (const char* n : {"c/cherry.gif", "b/apple.gif", "a/Banana.bmp"}) list << Pics() << "/" << n << "\n";
      std::ofstream ini(dir_ / "PMVX.INI");
      ini << "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00  (4/24/95)\nPV_SortOption=" << c.iOption
          << "\nPV_SortAscending=" << c.fAscending << "\nPV_SortCaseSensitive=0\n";
    }
    Start({(dir_ / "list.txt").string()});
    WaitBuilt(3);
    for (size_t i = 0; i < c.order.size(); i++)
      EXPECT_EQ(std::string(ppszFileList[i]), Pics() + "/" + c.order[i]) << i;
    PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
    Close();
  }
}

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
    static FILEDLG fd;
    memset(&fd, 0, sizeof fd);
    fd.cbSize = sizeof fd;
    fd.fl = FDS_SAVEAS_DIALOG | FDS_CENTER | FDS_HELPBUTTON;
    fd.pfnDlgProc = AddFilesFileDlgProc;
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
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.gif", "b.JPG"}));
  fs::remove_all(szTemplate);
}

}  // namespace
