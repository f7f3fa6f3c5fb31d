// The Options commands in the running program: a width and a box size
// chosen in their dialogs leave the shown slide group as it is, give the
// next build its cells and columns, and come back from PMVX.INI at the next
// start; the label colour chosen shows in the built labels.
#include "app/optdialogs.h"
#include "program_fixture.h"

namespace {

// Runs the dialog of a menu item on the program's thread and hands it to
// the test until press_ok: its window, once shown.
HWND open_dialog(USHORT idItem, ULONG idDialog) {
  PmvxAutoSetDialogPolicy(idDialog, PMVX_AUTO_WAIT);
  HWND hwnd = NULLHANDLE;
  EXPECT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, idItem));
  EXPECT_TRUE(PmvxAutoWaitDialog(idDialog, WAIT_MS, &hwnd));
  return hwnd;
}

// Presses OK and waits until the main window takes input again (what the
// command does after its dialog may still be running: Sync waits for it).
void press_ok(HWND hwndDlg, ULONG idDialog) {
  ASSERT_TRUE(PmvxAutoPressButton(hwndDlg, DID_OK));
  ASSERT_TRUE(PmvxAutoWaitFor(
      [](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *static_cast<HWND*>(pv)) && WinIsWindowEnabled(dsplopts.hwndFrame); },
      &hwndDlg, WAIT_MS));
  PmvxAutoSetDialogPolicy(idDialog, PMVX_AUTO_DEFAULT);
}

// How many pels of the slide group are pure red.
ULONG red_pels(void) {
  ULONG cx = 0, cy = 0, n = 0;
  std::vector<BYTE> rgb = GroupRGB(&cx, &cy);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] == 0xFF && rgb[i + 1] == 0 && rgb[i + 2] == 0;
  return n;
}

std::string ini_value(const fs::path& ini, const std::string& key) {
  std::ifstream in(ini);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

#define COLOR_INDEX_RED 3  // "Red" in the label colour list

TEST_F(Program, WidthAndBoxSizeChosenInTheDialogsMakeTheNextBuildAndAreSaved) {
  for (int i = 0; i < 9; i++) AddImage(i, "w" + std::to_string(i) + (i % 3 == 1 ? ".gif" : ".bmp"));
  Start({Pics()});
  WaitBuilt(9);
  ASSERT_EQ(dsplopts.hdr.cxSlide, 161u);
  ASSERT_EQ(dsplopts.cx, 644u) << "four columns of the default options";
  const ULONG cyBefore = dsplopts.cy;
  EXPECT_EQ(red_pels(), 0u);

  // 1040 pels wide, boxes of 100, red labels.
  HWND hwnd = open_dialog(MI_GROUP_OPT, IDD_GROUP_OPTIONS);
  ASSERT_TRUE(PmvxAutoSetValue(hwnd, IDL_GROUP_WIDTH, 25));
  press_ok(hwnd, IDD_GROUP_OPTIONS);
  hwnd = open_dialog(MI_SLIDE_OPT, IDD_SLIDE_OPTIONS);
  ASSERT_TRUE(PmvxAutoSetValue(hwnd, IDN_BOX_SIZE, 100));
  ASSERT_TRUE(PmvxAutoSetValue(hwnd, IDL_LABEL_COLOR, COLOR_INDEX_RED));
  press_ok(hwnd, IDD_SLIDE_OPTIONS);
  Sync();
  EXPECT_EQ(dsplopts.usImageDisplayWidth, 1040);
  EXPECT_EQ(dsplopts.usImageBoxWidth, 100);
  EXPECT_EQ(dsplopts.cx, 644u) << "the slide group shown is not drawn again";
  EXPECT_EQ(dsplopts.cy, cyBefore);

  // The next build: cells of 116 pels, eight columns, two rows of nine.
  fs::current_path(dir_ / "pics");
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);  // replace the unsaved group
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_NEW_CURDIR_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor(
      [](PVOID) -> BOOL { return dsplopts.hdr.cxSlide == 116 && !dsplopts.fBusy && dsplopts.cSlidesDone == 9; },
      nullptr, WAIT_MS));
  fs::current_path(dir_);
  EXPECT_EQ(dsplopts.hdr.cxSlide, 116u);
  EXPECT_EQ(dsplopts.cx, 8u * 116);
  EXPECT_EQ(dsplopts.hdr.cySlide, dsplopts.cyLabel + 100u + 17);
  EXPECT_EQ(dsplopts.cy, 2 * dsplopts.hdr.cySlide);
  EXPECT_GT(red_pels(), 0u) << "the labels in red";

  // Saved, and read back at the next start.
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_SAVEOPTIONS_OPT));
  // Written where the program looks for it first, else in the user's folder.
  static fs::path aIni[2];
  aIni[0] = dir_ / "PMVX.INI";
  aIni[1] = fs::path(PrfQueryDataPath()) / "PMVX.INI";
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return fs::exists(aIni[0]) || fs::exists(aIni[1]); }, nullptr,
                              WAIT_MS));
  Sync();
  fs::path ini = fs::exists(aIni[0]) ? aIni[0] : aIni[1];
  EXPECT_EQ(ini_value(ini, "PV_ImageDisplayWidth"), "1040");
  EXPECT_EQ(ini_value(ini, "PV_ImageBoxWidth"), "100");
  EXPECT_EQ(ini_value(ini, "PV_ImageBoxHeight"), "100");
  EXPECT_EQ(ini_value(ini, "PV_SlideLabelColor"), "2");
  PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, IDB_MSG_BUTTON1);  // end without saving the group
  Close();

  Start({});
  EXPECT_EQ(dsplopts.usImageDisplayWidth, 1040);
  EXPECT_EQ(dsplopts.usImageBoxWidth, 100);
  EXPECT_EQ(dsplopts.usImageBoxHeight, 100);
  EXPECT_EQ(dsplopts.lSlideLabelColor, CLR_RED);
  Close();
  fs::remove(aIni[1]);
}

ULONG work_thread_class(void) {
  PID pid = 0;
  TID tid = 0;
  if (!WinQueryWindowProcess(dsplopts.hwndObject, &pid, &tid)) return PRTYC_NOCHANGE;
  return DosQueryThreadPriorityClass(tid);
}

TEST_F(Program, TheSpeedOptionsPriorityGoesToTheWorkThreadAtOnce) {
  Start({});
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return work_thread_class() == PRTYC_IDLETIME; }, nullptr, WAIT_MS))
      << "the default, idle-time";
  HWND hwnd = open_dialog(MI_PRIORITY_OPT, IDD_PRIORITY_OPTIONS);
  ASSERT_TRUE(PmvxAutoPressButton(hwnd, 20));  // Regular priority
  press_ok(hwnd, IDD_PRIORITY_OPTIONS);
  Sync();  // the command has ended
  EXPECT_EQ(dsplopts.usWorkThreadPriority, 20);
  EXPECT_EQ(work_thread_class(), (ULONG)PRTYC_REGULAR);
  hwnd = open_dialog(MI_PRIORITY_OPT, IDD_PRIORITY_OPTIONS);
  ASSERT_TRUE(PmvxAutoPressButton(hwnd, 10));
  press_ok(hwnd, IDD_PRIORITY_OPTIONS);
  Sync();
  EXPECT_EQ(work_thread_class(), (ULONG)PRTYC_IDLETIME);
}

}  // namespace
