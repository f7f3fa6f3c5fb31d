// The browser's Print against the private scheduler: the image on one page,
// scaled into it with its proportions, from the browser's own work thread.
#include <cups/cups.h>

#include <cstdlib>

#include "browser/browser_fixture.h"
#include "print_fixture.h"

namespace {

class BrowserPrint : public Browser {
 protected:
  void SetUp() override {
    if (!fs::exists(kCupsDir + "/cups.sock")) {
      if (geteuid() == 0) FAIL() << "the private cupsd did not start; see " << kCupsDir << "/log";
      GTEST_SKIP() << "no private cupsd: it runs only as root (scripts/test-cupsd.sh)";
    }
    setenv("CUPS_SERVER", (kCupsDir + "/cups.sock").c_str(), 1);
    fs::remove(kCupsDir + "/out/colour.ps");
    Browser::SetUp();
  }
};

int active_jobs() {
  cups_job_t* jobs = nullptr;
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "colour", 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(n, jobs);
  return n;
}

}  // namespace

TEST_F(BrowserPrint, AnImagePrintsOnOnePageWithItsProportions) {
  write_picture(Pic("wide.bmp"), 150, 100);
  Start({"-b", Pic("wide.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  // Nobody answers the dialog: it takes its default button, Print.
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_PRINT_OPT));
  ASSERT_TRUE(wait([&] { return PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_SPOOLING) == 1; }));
  ASSERT_TRUE(wait([&] { return !state_of(f)->fBusy && Enabled(f, MI_BR_PRINT_OPT); }));
  ASSERT_TRUE(wait([&] { return active_jobs() == 0 && fs::exists(kCupsDir + "/out/colour.ps"); }));
  std::vector<Page> pages = RenderPages(kCupsDir + "/out/colour.ps", 30);
  ASSERT_EQ(pages.size(), 1u);
  Box b = InkBox(pages[0]);
  EXPECT_NEAR(double(b.x2 - b.x1) / (b.y2 - b.y1), 1.5, 0.05);
  EXPECT_GT(b.x2 - b.x1, pages[0].cx * 8 / 10) << "scaled to the page's width";
}

namespace {

// A Windows 3.0 bitmap file of one bit per pel, black entry 0 and white
// entry 1: the left half white, the right half black.
void write_halves(const fs::path& path, ULONG cx, ULONG cy) {
  WriteWindowsBitmap(path.string(), cx, cy, 1, {0x000000, 0xFFFFFF}, [cx](ULONG x, ULONG) { return x < cx / 2 ? 1u : 0u; });
}

}  // namespace

TEST_F(BrowserPrint, ATwoColourImagePrintsAsItIsShown) {
  write_halves(Pic("halves.bmp"), 40, 20);
  Start({"-b", Pic("halves.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  ASSERT_EQ(state_of(f)->iis.ulColors, 2u);
  // Shown: the left half white, the right half black (once painted).
  ASSERT_TRUE(wait([&] {
    Pels shown = read_pels(client_of(f));
    return shown.cx > 40 && shown.cy > 20 && shown.at(5, 5) == 0xFFFFFFu && shown.at(35, 5) == 0u;
  }));
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_PRINT_OPT));
  ASSERT_TRUE(wait([&] { return PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_SPOOLING) == 1; }));
  ASSERT_TRUE(wait([&] { return !state_of(f)->fBusy && Enabled(f, MI_BR_PRINT_OPT); }));
  ASSERT_TRUE(wait([&] { return active_jobs() == 0 && fs::exists(kCupsDir + "/out/colour.ps"); }));
  std::vector<Page> pages = RenderPages(kCupsDir + "/out/colour.ps", 30);
  ASSERT_EQ(pages.size(), 1u);
  // Only the right half is inked: a square in the right half of the page.
  Box b = InkBox(pages[0]);
  ASSERT_GT(b.x2, b.x1);
  EXPECT_NEAR(double(b.x2 - b.x1) / (b.y2 - b.y1), 1.0, 0.1);
  EXPECT_GT(b.x1, pages[0].cx * 4 / 10);
}
