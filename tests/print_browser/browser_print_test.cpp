// A browser prints its image on the private CUPS scheduler of the printing
// tests: the print dialog shows the default queue, Print brings the
// "Spooling to printer" notice while the job goes, and afterwards the
// browser is free again and the queue holds one finished job.
#include <cups/cups.h>

#include "browser/browser_fixture.h"

namespace {

const std::string kCups = PMVX_BINARY_DIR "/cupsd";

int newest_job_state(const char* pszQueue) {
  cups_job_t* jobs = nullptr;
  int c = cupsGetJobs(&jobs, pszQueue, 0, CUPS_WHICHJOBS_ALL);
  int state = 0, id = -1;
  for (int i = 0; i < c; i++)
    if (jobs[i].id > id) id = jobs[i].id, state = jobs[i].state;
  cupsFreeJobs(c, jobs);
  return state;
}

TEST_F(Browser, PrintSendsTheImageToTheDefaultQueue) {
  if (!fs::exists(kCups + "/cups.sock")) {
    if (geteuid() == 0) FAIL() << "the private cupsd did not start; see " << kCups << "/log";
    GTEST_SKIP() << "no private cupsd: it runs only as root (scripts/test-cupsd.sh)";
  }
  setenv("CUPS_SERVER", (kCups + "/cups.sock").c_str(), 1);
  write_picture(Pic("photo.bmp"), 60, 40);
  Start({"-b", Pic("photo.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PSTATVAR p = state_of(f);
  PmvxAutoSetDialogPolicy(IDD_PRINT, PMVX_AUTO_WAIT);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_PRINT_OPT));
  HWND hwndDlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_PRINT, WAIT_MS, &hwndDlg));
  CHAR sz[64] = "";
  PmvxAutoQueryText(hwndDlg, IDT_PRINT_PRINTER, sz, sizeof sz);
  EXPECT_STREQ(sz, "colour");
  ASSERT_TRUE(PmvxAutoPressButton(hwndDlg, IDB_PRINT_PRINT));
  PmvxAutoSetDialogPolicy(IDD_PRINT, PMVX_AUTO_DEFAULT);
  ASSERT_TRUE(wait([&] { return PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_SPOOLING) == 1; }));
  ASSERT_TRUE(wait([&] { return !p->fBusy && p->hwndPrintDlg == NULLHANDLE; }));
  EXPECT_EQ(p->dosPrint.pszLogAddress, nullptr) << "the printer data is freed";
  EXPECT_TRUE(Enabled(f, MI_BR_PRINT_OPT));
  EXPECT_TRUE(Enabled(f, MI_BR_ZOOMIN2_OPT));
  EXPECT_TRUE(wait([] {
    int st = newest_job_state("colour");
    return st == IPP_JSTATE_COMPLETED || st == IPP_JSTATE_ABORTED || st == IPP_JSTATE_CANCELED;
  }));
  EXPECT_EQ(newest_job_state("colour"), IPP_JSTATE_COMPLETED);
  unsetenv("CUPS_SERVER");
}

}  // namespace
