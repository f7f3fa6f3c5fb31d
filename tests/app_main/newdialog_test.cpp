// File > New through the headless view: the file selection dialog with its
// Add more files dialog, marks, clipboard and Process, driven through the
// real window procedures of a running program; and the question before an
// unsaved slide group is replaced.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "core/file_list.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "app/newdialog.h"
#include "app/options.h"
#include "app/program.h"
#include "pmvx/automation.h"
#include "pmvx/view.h"
#include "resources/filesel_ids.h"
#include "resources/resources.h"
#include "slides/filelist.h"
#include "slides/slidegroup.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

#define WAIT_MS 20000

bool WaitUntil(std::function<bool()> f) {
  return PmvxAutoWaitFor([](PVOID pv) -> BOOL { return (*static_cast<std::function<bool()>*>(pv))(); }, &f,
                         WAIT_MS);
}

std::string MessageText(HWND hwnd) {
  CHAR sz[256] = "";
  PmvxAutoQueryText(hwnd, IDT_MSG_TEXT, sz, sizeof sz);
  return sz;
}

// The clipboard's text, read on a thread of its own.
std::string ClipboardText() {
  std::string s;
  std::thread([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinOpenClipbrd(hab);
    PCSZ psz = reinterpret_cast<PCSZ>(WinQueryClipbrdData(hab, CF_TEXT));
    if (psz) s = psz;
    WinCloseClipbrd(hab);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }).join();
  return s;
}

void SetClipboardText(const std::string& s) {
  std::thread([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    PVOID pv = nullptr;
    DosAllocSharedMem(&pv, nullptr, (ULONG)s.size() + 1, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE);
    memcpy(pv, s.c_str(), s.size() + 1);
    WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(pv), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }).join();
}

VOID EmptyClipboard() {
  std::thread([] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    WinCloseClipbrd(hab);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }).join();
}

struct Item {
  std::string name;
  bool marked;
};

class NewDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    PmvxHeadlessReset();
    ResetFileSelFolder();
    char szTemplate[] = "/tmp/pmvx-new-XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    dir_ = szTemplate;
    old_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directory(Pics());
  }
  void TearDown() override {
    // A dialog a failed test left open is cancelled once it takes input again.
    if (dlg_ && WinIsWindow(NULLHANDLE, dlg_)) {
      PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
      WaitUntil([&] { return !WinIsWindow(NULLHANDLE, dlg_) || PmvxAutoPressButton(dlg_, IDB_FILESEL_CANCEL); });
    }
    run_.End();
    PmvxAutoSetDialogPolicy(IDD_FILESEL, PMVX_AUTO_DEFAULT);
    PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  std::string Pics() { return (dir_ / "pics").string(); }
  void Image(const char* fixture, const std::string& name) {
    fs::copy_file(fs::path(PMVX_TEST_DATA) / fixture, fs::path(Pics()) / name);
  }
  void Junk(const std::string& name) { std::ofstream(fs::path(Pics()) / name) << "x"; }

  void Start(std::vector<std::string> words = {}) {
    ASSERT_TRUE(run_.Start(std::move(words)));
  }
  void WaitIdleWith(USHORT cSlides) {
    ASSERT_TRUE(WaitUntil([=] { return !dsplopts.fBusy && dsplopts.cSlides == cSlides && dsplopts.cSlidesDone == cSlides; }));
  }
  // File > New, leaving the dialog to the test.
  void OpenDialog() {
    PmvxAutoSetDialogPolicy(IDD_FILESEL, PMVX_AUTO_WAIT);
    ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_NEW_OPT));
    ASSERT_TRUE(PmvxAutoWaitDialog(IDD_FILESEL, WAIT_MS, &dlg_));
  }
  HWND List() { return WinWindowFromID(dlg_, IDL_FILESEL_FILES); }
  std::vector<Item> Items() {
    std::vector<Item> v;
    ULONG c = PmvxViewQueryListItem(List(), 0, nullptr, 0, nullptr);
    for (ULONG i = 0; i < c; i++) {
      CHAR sz[CCHMAXPATHNAME] = "";
      BOOL f = FALSE;
      PmvxViewQueryListItem(List(), i, sz, sizeof sz, &f);
      v.push_back({sz, f != FALSE});
    }
    return v;
  }
  size_t ItemCount() { return PmvxViewQueryListItem(List(), 0, nullptr, 0, nullptr); }
  std::string CountText() {
    CHAR sz[64] = "";
    PmvxAutoQueryText(dlg_, IDT_FILESEL_COUNT, sz, sizeof sz);
    return sz;
  }
  bool WaitCount(ULONG c) {
    std::string want = "Marked file count:  " + std::to_string(c);
    return WaitUntil([&] { return CountText() == want; });
  }
  // Add more files with the file name field reading pszField in folder pics.
  void Add(const std::string& field, size_t cItemsAfter) {
    PmvxAutoAnswerFileDialog((Pics() + "/" + field).c_str(), nullptr, nullptr);
    ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_ADD));
    // Mark all comes on last, once the names are in.
    ASSERT_TRUE(WaitUntil([&] { return ItemCount() == cItemsAfter && On(IDB_FILESEL_MARKALL); })) << ItemCount();
  }
  bool On(USHORT id) { return PmvxAutoIsEnabled(dlg_, id) != FALSE; }
  // A message: waits until one with this text is shown, then takes OK.
  void ExpectMessage(const char* pszText) {
    HWND hwndMsg = NULLHANDLE;
    bool fShown = WaitUntil([&] {
      hwndMsg = PmvxAutoFindDialog(IDD_MESSAGE);
      return hwndMsg && MessageText(hwndMsg) == pszText;
    });
    ASSERT_TRUE(fShown) << "shown instead: \"" << (hwndMsg ? MessageText(hwndMsg) : "") << "\"";
    PmvxAutoPressButton(hwndMsg, IDB_MSG_BUTTON1);
    ASSERT_TRUE(WaitUntil([&] { return !WinIsWindow(NULLHANDLE, hwndMsg); }));
  }
  bool WaitDialogEnded() { return WaitUntil([&] { return !WinIsWindow(NULLHANDLE, dlg_); }); }
  std::vector<std::string> CurrentList() {
    std::vector<std::string> v;
    for (ULONG i = 0; ppszFileList && i < FILELIST_SLOTS && ppszFileList[i]; i++) v.push_back(ppszFileList[i]);
    return v;
  }

  fs::path dir_, old_;
  ProgramRun run_;
  HWND dlg_ = NULLHANDLE;
};

TEST_F(NewDialog, AddTwiceMarksCopyAndPaste) {
  for (const char* n : {"b.bmp", "a.gif", "c.jpg"}) Junk(n);
  Junk("notes.txt");
  Junk("x.bga");
  Start();
  OpenDialog();
  EXPECT_EQ(CountText(), "Marked file count:  0");
  EXPECT_TRUE(On(IDB_FILESEL_ADD));
  EXPECT_TRUE(On(IDB_FILESEL_PASTE));
  for (USHORT id : {IDB_FILESEL_PROCESS, IDB_FILESEL_COPY, IDB_FILESEL_UNMARKALL, IDB_FILESEL_MARKALL})
    EXPECT_FALSE(On(id)) << id;
  // Its Help button shows the dialog's own panel.
  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_HELP));
  EXPECT_TRUE(WaitUntil([] { return PmvxAutoCountEvents(PMVX_EV_HELP_PANEL, 800) > 0; }));

  // The extensions offered first, twice: every image file twice, sorted, unmarked.
  Add(SUPPORTED_IMAGE_EXTENSIONS, 3);
  EXPECT_TRUE(On(IDB_FILESEL_MARKALL));
  Add(SUPPORTED_IMAGE_EXTENSIONS, 6);
  std::vector<std::string> names;
  for (const Item& it : Items()) {
    names.push_back(it.name);
    EXPECT_FALSE(it.marked);
  }
  std::string a = Pics() + "/a.gif", b = Pics() + "/b.bmp", c = Pics() + "/c.jpg";
  EXPECT_EQ(names, (std::vector<std::string>{a, a, b, b, c, c}));

  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_MARKALL));
  ASSERT_TRUE(WaitCount(6));
  EXPECT_FALSE(On(IDB_FILESEL_MARKALL)) << "every item is marked";
  for (USHORT id : {IDB_FILESEL_PROCESS, IDB_FILESEL_COPY, IDB_FILESEL_UNMARKALL}) EXPECT_TRUE(On(id)) << id;

  ASSERT_TRUE(PmvxAutoSelectListItem(dlg_, IDL_FILESEL_FILES, 2, FALSE));
  ASSERT_TRUE(WaitCount(5));
  EXPECT_TRUE(On(IDB_FILESEL_MARKALL)) << "one item is unmarked again";

  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_COPY));
  ExpectMessage("The marked file names have been copied to the system clipboard.");
  EXPECT_EQ(ClipboardText(), a + "\r\n" + a + "\r\n" + b + "\r\n" + c + "\r\n" + c + "\r\n");

  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_UNMARKALL));
  ASSERT_TRUE(WaitCount(0));
  EXPECT_TRUE(On(IDB_FILESEL_MARKALL));
  for (USHORT id : {IDB_FILESEL_PROCESS, IDB_FILESEL_COPY, IDB_FILESEL_UNMARKALL}) EXPECT_FALSE(On(id)) << id;

  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_PASTE));
  ASSERT_TRUE(WaitUntil([&] { return ItemCount() == 11 && On(IDB_FILESEL_MARKALL); }));
  names.clear();
  for (const Item& it : Items()) {
    names.push_back(it.name);
    EXPECT_FALSE(it.marked);
  }
  EXPECT_EQ(names, (std::vector<std::string>{a, a, a, a, b, b, b, c, c, c, c}));

  // Cancel builds nothing.
  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_CANCEL));
  ASSERT_TRUE(WaitDialogEnded());
  EXPECT_EQ(dsplopts.cSlides, 0);
  EXPECT_FALSE(dsplopts.fBusy);
  EXPECT_TRUE(CurrentList().empty());
}

// The file name field's extensions, in any case and with any separators,
// limit what an addition brings; the folder before the last "/" is the one
// searched.
TEST_F(NewDialog, TheTypedExtensionsLimitTheFilesAdded) {
  for (const char* n : {"a.gif", "b.JPG", "c.bmp", "d.tif", "e.pcx", "f.BGA"}) Junk(n);
  struct Case {
    const char* field;
    std::vector<const char*> names;
  };
  const Case kCases[] = {
      {"GIF JPG", {"a.gif", "b.JPG"}},
      {"gif,jpg", {"a.gif", "b.JPG"}},
      {"*.TIF", {"d.tif"}},
      {"PCX", {"e.pcx"}},
      {"XYZ", {}},
  };
  Start();
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.field);
    OpenDialog();
    if (k.names.empty()) {
      PmvxAutoAnswerFileDialog((Pics() + "/" + k.field).c_str(), nullptr, nullptr);
      ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_ADD));
      ASSERT_TRUE(WaitUntil([&] {
        return PmvxAutoCountEvents(PMVX_EV_FILE_DIALOG, 0) > 0 && WinIsWindowEnabled(dlg_);
      }));
      EXPECT_FALSE(On(IDB_FILESEL_MARKALL));
    } else {
      Add(k.field, k.names.size());
    }
    std::vector<std::string> want, have;
    for (const char* n : k.names) want.push_back(Pics() + "/" + n);
    for (const Item& it : Items()) have.push_back(it.name);
    EXPECT_EQ(have, want);
    PmvxAutoClearEvents();
    ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_CANCEL));
    ASSERT_TRUE(WaitDialogEnded());
  }
}

// Process hands the marked names over in the list's order; the build then
// puts the slides in the order of the sort option.  The icon choice goes
// with them.
TEST_F(NewDialog, ProcessBuildsTheMarkedNamesInTheSortOrder) {
  Image("gif/by_256.gif", "a.gif");
  Image("bmp/nb_win24.bmp", "b.bmp");
  Image("bmp/im_win24.bmp", "c.bmp");
  Image("bmp/nb_win24.bmp", "d.bmp");
  struct Case {
    USHORT usSort;
    std::vector<const char*> order;
  };
  const Case kCases[] = {
      {SORT_NONE, {"a.gif", "b.bmp", "d.bmp"}},
      {SORT_EXTENSION, {"b.bmp", "d.bmp", "a.gif"}},
  };
  Start();
  ULONG cBuilds = 0;
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.usSort);
    dsplopts.usSortOption = k.usSort;
    dsplopts.fSortAscending = TRUE;
    dsplopts.fUnsaved = FALSE;  // the earlier group is not asked about here
    OpenDialog();
    Add("BMP GIF", 4);
    ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_MARKALL));
    ASSERT_TRUE(WaitCount(4));
    ASSERT_TRUE(PmvxAutoSelectListItem(dlg_, IDL_FILESEL_FILES, 2, FALSE));  // c.bmp
    ASSERT_TRUE(WaitCount(3));
    ASSERT_TRUE(PmvxAutoSetCheck(dlg_, IDC_FILESEL_ICONS, k.usSort == SORT_NONE ? 1 : 0));
    ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_PROCESS));
    ASSERT_TRUE(WaitDialogEnded());
    ++cBuilds;
    ASSERT_TRUE(WaitUntil([&] { return PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_PROGRESS) == cBuilds; }));
    WaitIdleWith(3);
    std::vector<std::string> want;
    for (const char* n : k.order) want.push_back(Pics() + "/" + n);
    EXPECT_EQ(CurrentList(), want);
    EXPECT_EQ(dsplopts.fCreateIcons != FALSE, k.usSort == SORT_NONE);
  }
}

// The list's 1,024 slots: a folder of more files is cut with a message,
// and more marked names than a slide group holds are refused at Process
// while the dialog stays for the user to unmark some.
TEST_F(NewDialog, MoreThanTheListHolds) {
  for (int i = 0; i < FILELIST_SLOTS + 6; i++) {
    char sz[32];
    snprintf(sz, sizeof sz, "f%04d.gif", i);
    Junk(sz);
  }
  Start();
  OpenDialog();
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  PmvxAutoAnswerFileDialog((Pics() + "/GIF").c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_ADD));
  ExpectMessage("List of files in directory has been truncated - too many files found.");
  ASSERT_TRUE(WaitUntil([&] { return ItemCount() == FILELIST_SLOTS && On(IDB_FILESEL_MARKALL); }));

  PmvxAutoAnswerFileDialog((Pics() + "/GIF").c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_ADD));
  ExpectMessage("List of files in directory has been truncated - too many files found.");
  ASSERT_TRUE(WaitUntil([&] { return ItemCount() == 2 * FILELIST_SLOTS && On(IDB_FILESEL_MARKALL); }));
  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_MARKALL));
  ASSERT_TRUE(WaitCount(2 * FILELIST_SLOTS));
  ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_PROCESS));
  ExpectMessage("More image files than a slide group can hold: 1,024.");
  EXPECT_TRUE(WinIsWindow(NULLHANDLE, dlg_)) << "the dialog stays";
  EXPECT_EQ(dsplopts.cSlides, 0);
}

// Paste takes the clipboard's lines as names: CR LF, CR alone and LF alone
// end a line, empty lines are skipped, the last line needs no end, and a
// line too long for a file name is left out with a message.
TEST_F(NewDialog, PasteTakesLinesAsNames) {
  const std::string sLong(CCHMAXPATHNAME + 10, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> names;
    const char* message;
  };
  const Case kCases[] = {
      {"crlf", "/p/b.gif\r\n/p/a.gif\r\n", {"/p/a.gif", "/p/b.gif"}, nullptr},
      {"lf_alone", "/p/b.gif\n/p/a.gif", {"/p/a.gif", "/p/b.gif"}, nullptr},
      {"cr_alone_and_empty", "/p/c.tif\r\r\n\n/p/a.gif", {"/p/a.gif", "/p/c.tif"}, nullptr},
      {"not_checked", "no image at all", {"no image at all"}, nullptr},
      {"too_long", "/p/a.gif\r\n" + sLong + "\r\n", {"/p/a.gif"}, "Lines too long for a file name were left out."},
      {"empty_text", "", {}, "No text was found in the clipboard."},
  };
  Start();
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    if (k.text.empty())
      EmptyClipboard();
    else
      SetClipboardText(k.text);
    OpenDialog();
    ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_PASTE));
    if (k.message) ExpectMessage(k.message);
    ASSERT_TRUE(WaitUntil([&] { return ItemCount() == k.names.size() && On(IDB_FILESEL_MARKALL) == !k.names.empty(); }));
    std::vector<std::string> have;
    for (const Item& it : Items()) have.push_back(it.name);
    EXPECT_EQ(have, k.names);
    ASSERT_TRUE(PmvxAutoPressButton(dlg_, IDB_FILESEL_CANCEL));
    ASSERT_TRUE(WaitDialogEnded());
  }
}

}  // namespace

namespace {

// An unsaved slide group is given up only when the user says so: New, New
// from current directory and Open ask first.
TEST_F(NewDialog, ReplacingAnUnsavedGroupAsksFirst) {
  Image("bmp/nb_win24.bmp", "a.bmp");
  Image("gif/by_256.gif", "b.gif");
  struct Case {
    USHORT idCmd;
    std::function<bool()> went_on;  // what Yes leads to
  };
  auto message_shown = [] { return PmvxAutoFindDialog(IDD_MESSAGE) != NULLHANDLE; };
  const Case kCases[] = {
      {MI_NEW_OPT, [] { return PmvxAutoFindDialog(IDD_FILESEL) != NULLHANDLE; }},
      {MI_OPEN_OPT, [] { return PmvxAutoCountEvents(PMVX_EV_FILE_DIALOG, 0) == 1; }},
      {MI_NEW_CURDIR_OPT, message_shown},  // the current folder holds no images
  };
  Start({Pics()});
  WaitIdleWith(2);
  ASSERT_TRUE(dsplopts.fUnsaved);
  const std::vector<std::string> before = CurrentList();
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  PmvxAutoSetDialogPolicy(IDD_FILESEL, PMVX_AUTO_WAIT);
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.idCmd);
    for (USHORT idButton : {IDB_MSG_BUTTON2, IDB_MSG_BUTTON1}) {
      PmvxAutoClearEvents();
      ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, k.idCmd));
      HWND hwndAsk = NULLHANDLE;
      ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndAsk));
      EXPECT_EQ(MessageText(hwndAsk), "This slide group has not been saved. Replace it anyway?");
      PmvxAutoPressButton(hwndAsk, idButton);
      ASSERT_TRUE(WaitUntil([&] { return !WinIsWindow(NULLHANDLE, hwndAsk); }));
      if (idButton == IDB_MSG_BUTTON1) {
        ASSERT_TRUE(WaitUntil(k.went_on));
        if (HWND h = PmvxAutoFindDialog(IDD_FILESEL)) PmvxAutoPressButton(h, IDB_FILESEL_CANCEL);
        if (HWND h = PmvxAutoFindDialog(IDD_MESSAGE)) PmvxAutoPressButton(h, IDB_MSG_BUTTON1);
      }
      ASSERT_TRUE(WaitUntil([] {
        return !PmvxAutoFindDialog(IDD_FILESEL) && !PmvxAutoFindDialog(IDD_MESSAGE) &&
               WinIsWindowEnabled(dsplopts.hwndFrame);
      }));
      EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_FILESEL) + PmvxAutoCountEvents(PMVX_EV_FILE_DIALOG, 0),
                idButton == IDB_MSG_BUTTON1 && k.idCmd != MI_NEW_CURDIR_OPT ? 1u : 0u);
      // Nothing chosen, nothing built: the group and its unsaved state stay.
      EXPECT_EQ(CurrentList(), before);
      EXPECT_EQ(dsplopts.cSlides, 2);
      EXPECT_TRUE(dsplopts.fUnsaved);
    }
  }
}

// An Open of a file that is no slide group file keeps the group shown, its
// list and its unsaved state; the message says why.
TEST_F(NewDialog, AFailedOpenKeepsTheGroup) {
  Image("bmp/nb_win24.bmp", "a.bmp");
  Image("gif/by_256.gif", "b.gif");
  std::ofstream(dir_ / "text.vx1") << "not a slide group";
  fs::copy_file(fs::path(PMVX_TEST_DATA) / "bmp/nb_win24.bmp", dir_ / "plain.vx1");
  struct Case {
    const char* file;
    const char* message;
  };
  const Case kCases[] = {
      {"text.vx1", "The file is not a proper PM Vexa data file."},
      {"plain.vx1", "The file is not a proper PM Vexa data file."},
      {"missing.vx1", "Error opening PMVX data file."},
  };
  Start({Pics()});
  WaitIdleWith(2);
  const std::vector<std::string> before = CurrentList();
  const ULONG cx = dsplopts.cx, cy = dsplopts.cy;
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.file);
    PmvxAutoAnswerFileDialog((dir_ / k.file).c_str(), nullptr, nullptr);
    PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);  // Yes to the question
    ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_OPEN_OPT));
    ExpectMessage(k.message);
    ASSERT_TRUE(WaitUntil([] { return WinIsWindowEnabled(dsplopts.hwndFrame) && !dsplopts.fBusy; }));
    EXPECT_EQ(CurrentList(), before);
    EXPECT_EQ(dsplopts.cSlides, 2);
    EXPECT_EQ(dsplopts.cx, cx);
    EXPECT_EQ(dsplopts.cy, cy);
    EXPECT_TRUE(dsplopts.fUnsaved);
    LONG lSaveAs = PmvxAutoQueryMenuItem(dsplopts.hwndFrame, MI_SAVEAS_OPT, nullptr, 0);
    EXPECT_FALSE(lSaveAs & MIA_DISABLED) << "the group can still be saved";
  }
}

}  // namespace
