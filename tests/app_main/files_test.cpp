// Slide group files: Open and Save as with their questions, Save as then
// Open, an export that counts as saved, a group file on the command line,
// and Save current option settings.
#include "program_fixture.h"

namespace {

TEST_F(Program, OpenOffersOnlySlideGroupFilesAndSaveAsAsksBeforeReplacing) {
  std::ofstream(dir_ / "pics" / "group.vx1") << "x";
  std::ofstream(dir_ / "pics" / "photo.bmp") << "x";
  Start({});
  // Cancelled Open: nothing starts.
  PmvxAutoAnswerFileDialog(nullptr, nullptr, Pics().c_str());
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_OPEN_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return PmvxAutoCountEvents(PMVX_EV_FILE_DIALOG, 0) == 1; },
                              nullptr, WAIT_MS));
  PMVXEVENT ev[64];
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
  std::thread([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    EXPECT_FALSE(ConfirmOverwrite(HWND_DESKTOP, existing.c_str()));
    PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
    EXPECT_TRUE(ConfirmOverwrite(HWND_DESKTOP, existing.c_str()));
    EXPECT_TRUE(ConfirmOverwrite(HWND_DESKTOP, fresh.c_str()));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }).join();
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 2u);
}

BOOL saved(PVOID) { return !dsplopts.fBusy && !dsplopts.fUnsaved; }

// The names a save dialog writes: one without extension gets the dialog's
// before the overwrite question, which is then about that name.
TEST_F(Program, ANameTypedWithoutExtensionGetsTheDialogsBeforeTheQuestion) {
  std::ofstream(dir_ / "there.VX1") << "x";
  Start({});
  struct Case {
    const char* typed;  // in dir_
    const char* pattern;
    const char* written;  // "" when refused
  };
  const Case cases[] = {
      {"group1", "*.VX1", "group1.VX1"},
      {"picture", "*.BMP", "picture.BMP"},
      {"group1.txt", "*.VX1", "group1.txt"},  // another extension stays
      {"group1.", "*.VX1", "group1."},
      {".hidden", "*.VX1", ".hidden.VX1"},  // a leading dot is no extension
      {"there", "*.VX1", ""},               // there.VX1 exists: asked, No is the default
  };
  PmvxAutoClearEvents();
  std::thread([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    for (const Case& c : cases) {
      CHAR sz[CCHMAXFILEDLGNAME];
      snprintf(sz, sizeof sz, "%s/%s", dir_.c_str(), c.typed);
      BOOL ok = ConfirmSaveName(HWND_DESKTOP, sz, sizeof sz, c.pattern);
      EXPECT_EQ(ok, c.written[0] != 0) << c.typed;
      if (ok) {
        EXPECT_EQ(std::string(sz), (dir_ / c.written).string()) << c.typed;
      }
    }
    // A name that would no longer fit is refused, never cut.
    CHAR szFull[16] = "/tmp/abcdefghij";
    EXPECT_FALSE(ConfirmSaveName(HWND_DESKTOP, szFull, sizeof szFull, "*.VX1"));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }).join();
  PMVXEVENT ev[16];
  ULONG c = std::min<ULONG>(PmvxAutoQueryEvents(ev, 16), 16);
  std::vector<std::string> asked;
  for (ULONG i = 0; i < c; i++)
    if (ev[i].ulKind == PMVX_EV_DIALOG_SHOWN && ev[i].id == IDD_MESSAGE) asked.push_back(ev[i].szTitle);
  EXPECT_EQ(asked.size(), 1u) << "only there.VX1 is asked about";
}

// Save as "group1" writes group1.VX1, which Open then lists.
TEST_F(Program, AGroupSavedWithoutExtensionIsListedByOpen) {
  AddImage(0, "s.bmp");
  Start({Pics()});
  WaitBuilt(1);
  PmvxAutoAnswerFileDialog((dir_ / "group1").c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_SAVEAS_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor(saved, nullptr, WAIT_MS));
  EXPECT_TRUE(fs::exists(dir_ / "group1.VX1"));
  EXPECT_FALSE(fs::exists(dir_ / "group1"));
  EXPECT_STREQ(dsplopts.szGroupFile, (dir_ / "group1.VX1").c_str());
  PmvxAutoClearEvents();
  PmvxAutoAnswerFileDialog(nullptr, nullptr, dir_.c_str());
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_OPEN_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return PmvxAutoCountEvents(PMVX_EV_FILE_DIALOG, 0) == 1; },
                              nullptr, WAIT_MS));
  PMVXEVENT ev[64];
  ULONG c = std::min<ULONG>(PmvxAutoQueryEvents(ev, 64), 64);
  std::vector<std::string> listed;
  for (ULONG i = 0; i < c; i++)
    if (ev[i].ulKind == PMVX_EV_FILE_LIST) listed.push_back(ev[i].szText);
  EXPECT_EQ(listed, std::vector<std::string>{"group1.VX1"});
}

// Each file dialog's fields as the person sees them: the labels, and the
// type field naming what the list keeps; Add more files names the typed
// extensions, and follows the field as it is typed into.
TEST(FileDialogs, EachShowsItsLabelsAndTheTypeItsListKeeps) {
  RegisterProgramResources();
  PmvxHeadlessReset();
  struct Case {
    PFNWP proc;
    const char* initial;
    const char* typed;  // NULL: nothing typed
    const char* name_label;
    const char* type;  // the type field's label, a tab, its text
  };
  const Case cases[] = {
      {OpenFileDlgProc, "*.VX1", nullptr, "File name:", "Type of file:\t*.VX1"},
      {SaveAsFileDlgProc, "*.VX1", nullptr, "File name:", "Type of file:\t*.VX1"},
      {ExportFileDlgProc, "*.BMP", nullptr, "File name:", "Type of file:\t*.BMP"},
      {AddFilesFileDlgProc, "/pics/BMP RLE RL4 RL8 DIB ICO PTR GIF PCX PCC TIF JPG", nullptr, "Filename extensions:",
       "Type of file:\t*.BMP *.RLE *.RL4 *.RL8 *.DIB *.ICO *.PTR *.GIF *.PCX *.PCC *.TIF *.JPG"},
      {AddFilesFileDlgProc, "/pics/BMP GIF", "*.tif, jpg", "Filename extensions:", "Type of file:\t*.TIF *.JPG"},
  };
  for (const Case& k : cases) {
    PmvxAutoClearEvents();
    if (k.typed) PmvxAutoAnswerFileDialog(nullptr, k.typed, nullptr);
    std::thread([&] {
      HAB hab = WinInitialize(0);
      HMQ hmq = WinCreateMsgQueue(hab, 0);
      static FILEDLG fd;
      memset(&fd, 0, sizeof fd);
      fd.cbSize = sizeof fd;
      fd.fl = FDS_SAVEAS_DIALOG | FDS_CENTER | FDS_HELPBUTTON;
      fd.pfnDlgProc = k.proc;
      snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s", k.initial);
      EXPECT_NE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd), NULLHANDLE);
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
    }).join();
    PMVXEVENT ev[16];
    ULONG c = std::min<ULONG>(PmvxAutoQueryEvents(ev, 16), 16);
    const PMVXEVENT* last = nullptr;
    for (ULONG i = 0; i < c; i++)
      if (ev[i].ulKind == PMVX_EV_FILE_FIELDS) last = &ev[i];
    ASSERT_NE(last, nullptr) << k.initial;
    EXPECT_STREQ(last->szTitle, k.name_label) << k.initial;
    EXPECT_STREQ(last->szText, k.type) << k.initial << " typed " << (k.typed ? k.typed : "-");
  }
}

TEST_F(Program, SaveAsThenOpenRestoresTheGroupAndClosingAsksNothing) {
  for (int i = 0; i < 3; i++) AddImage(0, "g" + std::to_string(i) + ".bmp");
  Start({Pics()});
  WaitBuilt(3);
  ULONG cx = dsplopts.cx, cy = dsplopts.cy;
  std::string group = (dir_ / "three.vx1").string();
  PmvxAutoClearEvents();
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
  ASSERT_TRUE(PmvxAutoWaitFor(build_done, nullptr, WAIT_MS));
  EXPECT_EQ(dsplopts.cSlides, 3);
  EXPECT_EQ(dsplopts.cx, cx);
  EXPECT_EQ(dsplopts.cy, cy);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_LOADING), 1u);
  EXPECT_EQ(hwndLoading, NULLHANDLE);
  EXPECT_TRUE(Enabled(MI_SAVEAS_OPT));
  EXPECT_FALSE(dsplopts.fUnsaved);

  PmvxAutoClearEvents();
  Close();
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
}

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

TEST_F(Program, SaveCurrentOptionSettingsAsksFirstAndWritesOnYes) {
  setenv("DPATH", dir_.c_str(), 1);
  Start({});
  fs::path ini = fs::path(PrfQueryDataPath()) / "PMVX.INI";
  fs::remove(ini);
  // The question's default is No: nothing is written.
  auto answered = [](ULONG n) {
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
  Sync();
  EXPECT_FALSE(fs::exists(ini) || fs::exists(dir_ / "PMVX.INI"));
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_SAVEOPTIONS_OPT));
  ASSERT_TRUE(answered(2));
  Sync();
  EXPECT_TRUE(fs::exists(ini) || fs::exists(dir_ / "PMVX.INI"));
  fs::remove(ini);
  unsetenv("DPATH");
}

// Runs the Add more files dialog on a thread of its own (with its queue), as
// the answers set up for it give, and returns its record.
FILEDLG RunAddFilesFileDlg() {
  FILEDLG fd{};
  std::thread([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    fd.cbSize = sizeof fd;
    fd.fl = FDS_SAVEAS_DIALOG | FDS_CENTER | FDS_HELPBUTTON;
    fd.pfnDlgProc = AddFilesFileDlgProc;
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd), NULLHANDLE);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }).join();
  return fd;
}

// Add more files with a folder that is not there: the dialog says so and
// stays open for the next answer.
TEST(FileDialogs, AddMoreFilesRefusesAFolderThatIsNotThere) {
  RegisterProgramResources();
  PmvxHeadlessReset();
  char szDir[] = "/tmp/pmvx-addmissing-XXXXXX";
  ASSERT_NE(mkdtemp(szDir), nullptr);
  std::string missing = std::string(szDir) + "/gone/GIF", there = std::string(szDir) + "/GIF";
  PmvxAutoAnswerFileDialog(missing.c_str(), nullptr, nullptr);
  PmvxAutoAnswerFileDialog(there.c_str(), nullptr, nullptr);
  FILEDLG fd = RunAddFilesFileDlg();
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), there);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 1u);
  rmdir(szDir);
}

// A folder that cannot be read is refused the same way (root reads any).
TEST(FileDialogs, AddMoreFilesRefusesAFolderThatCannotBeRead) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  RegisterProgramResources();
  PmvxHeadlessReset();
  char szDir[] = "/tmp/pmvx-addlocked-XXXXXX";
  ASSERT_NE(mkdtemp(szDir), nullptr);
  ASSERT_EQ(chmod(szDir, 0300), 0);
  PmvxAutoAnswerFileDialog((std::string(szDir) + "/GIF").c_str(), nullptr, nullptr);
  EXPECT_EQ(RunAddFilesFileDlg().lReturn, DID_CANCEL);
  PMVXEVENT ev[16];
  ULONG c = std::min<ULONG>(PmvxAutoQueryEvents(ev, 16), 16);
  std::vector<std::string> said;
  for (ULONG i = 0; i < c; i++)
    if (ev[i].ulKind == PMVX_EV_DIALOG_SHOWN && ev[i].id == IDD_MESSAGE) said.push_back(ev[i].szText);
  EXPECT_EQ(said.size(), 1u);
  chmod(szDir, 0700);
  rmdir(szDir);
}

}  // namespace
