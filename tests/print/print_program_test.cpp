// File > Print of the running program: the dialog with and without a
// default queue, the job on the work thread, and the menu afterwards.
#include <cups/cups.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "app/program.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "output/print.h"
#include "pmvx/automation.h"
#include "pmvx/view.h"
#include "print_fixture.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

BOOL idle_with_slides(PVOID) { return !dsplopts.fBusy && dsplopts.cSlides != 0 && dsplopts.cSlidesDone == dsplopts.cSlides; }
// The print dialog fills the printer data when it opens; the completion of
// the job frees it.
BOOL printed(PVOID) { return !dsplopts.fBusy && dosPrintData.pdriv == nullptr; }

class PrintProgram : public CupsTest {
 protected:
  void TearDown() override {
    run_.End();
    CupsTest::TearDown();
  }
  // Runs the program on a folder of three images until the slide group is built.
  void StartBuilt(const std::string& server) {
    fs::create_directories(fs::path(sDir) / "pics");
    for (int i = 0; i < 3; ++i)
      fs::copy_file(fs::path(PMVX_TEST_DATA) / "bmp/nb_win24.bmp", fs::path(sDir) / "pics" / (std::to_string(i) + ".bmp"));
    setenv("CUPS_SERVER", server.c_str(), 1);
    ASSERT_TRUE(run_.Start({sDir + "/pics"}));
    ASSERT_TRUE(PmvxAutoWaitFor(idle_with_slides, nullptr, 20000));
  }
  bool PrintEnabled() {
    LONG l = PmvxAutoQueryMenuItem(dsplopts.hwndFrame, MI_PRINT_OPT, nullptr, 0);
    return l >= 0 && !(l & MIA_DISABLED);
  }
  ProgramRun run_;
};

}  // namespace

TEST_F(PrintProgram, WithoutADefaultQueuePrintIsRefusedAndTheMenuItemStays) {
  PmvxAutoSetDialogPolicy(IDD_PRINT, PMVX_AUTO_WAIT);
  StartBuilt(kCupsDir + "/no-scheduler.sock");
  ASSERT_TRUE(PrintEnabled());
  PmvxAutoClearEvents();
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_PRINT_OPT));
  // The message comes first, modal to the main window as every message is:
  // its menus are closed to the user while it is up.
  HWND hwndMsg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, 20000, &hwndMsg));
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
  PMVXWINDOWINFO info{};
  info.cb = sizeof info;
  ASSERT_TRUE(PmvxViewQueryWindow(hwndMsg, &info));
  EXPECT_EQ(info.hwndOwner, dsplopts.hwndFrame);
  EXPECT_FALSE(WinIsWindowEnabled(dsplopts.hwndFrame));
  ASSERT_TRUE(PmvxAutoPressButton(hwndMsg, IDB_MSG_BUTTON1));
  // Then the dialog.
  HWND hwndDlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_PRINT, 20000, &hwndDlg));
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 1u);
  EXPECT_FALSE(PmvxAutoIsEnabled(hwndDlg, IDB_PRINT_PRINT));
  EXPECT_FALSE(PmvxAutoIsEnabled(hwndDlg, IDB_PRINT_PROPERTIES));
  ASSERT_TRUE(PmvxAutoPressButton(hwndDlg, IDB_PRINT_CANCEL));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return PmvxAutoFindDialog(IDD_PRINT) == NULLHANDLE; }, nullptr, 20000));
  EXPECT_TRUE(PrintEnabled());
  EXPECT_FALSE(dsplopts.fBusy);
}

TEST_F(PrintProgram, PrintSendsTheGroupFromTheWorkThreadAndEnablesTheMenuAgain) {
  PmvxAutoSetDialogPolicy(IDD_PRINT, PMVX_AUTO_WAIT);
  StartBuilt(kCupsDir + "/cups.sock");
  int cBefore = JobCount("colour");
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_PRINT_OPT));
  HWND hwndDlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_PRINT, 20000, &hwndDlg));
  ASSERT_TRUE(PmvxAutoPressButton(hwndDlg, IDB_PRINT_PRINT));
  ASSERT_TRUE(PmvxAutoWaitFor(printed, nullptr, 60000));
  EXPECT_TRUE(PrintEnabled());
  EXPECT_TRUE(fLastPrintSent);
  WaitIdle("colour");
  EXPECT_EQ(JobCount("colour"), cBefore + 1);
  EXPECT_EQ(NewestJobState("colour"), IPP_JSTATE_COMPLETED);
  std::vector<Page> pages = RenderPages(Output("colour"), 20);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_GT(InkBox(pages[0]).x2, 0);
}
