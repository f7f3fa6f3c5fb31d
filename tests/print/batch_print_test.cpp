// pmvx-batch print and build --pdf: the program's own print path from the
// command line, into a PDF file and onto the private scheduler's queues.
#include <cups/cups.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "print_fixture.h"
#include "support/batch_run.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kSamples = PMVX_SOURCE_DIR "/samples";

BatchResult batch(const std::string& dir, const std::string& args) { return RunBatch(args, dir); }

// The pages PrintBitmap makes of a slide group on a printable area of
// cxPage x cyPage pels, from the group's geometry in its file.
int expected_pages(const std::string& vx1, LONG cxPage, LONG cyPage) {
  ULONG off = U32At(vx1, 74) & 0xFFFFFF;
  LONG cx = LONG(U32At(vx1, off + 12)), cy = LONG(U32At(vx1, off + 16)), cySlide = LONG(U32At(vx1, off + 24));
  LONG lRows = (cyPage / (cxPage * cySlide / cx)) * cySlide;
  return int(cy / lRows + (cy % lRows ? 1 : 0));
}

// A folder of n images, copies of the samples.
void fill_folder(const fs::path& dir, int n) {
  fs::create_directories(dir);
  std::vector<fs::path> samples;
  for (const auto& e : fs::directory_iterator(kSamples)) samples.push_back(e.path());
  std::sort(samples.begin(), samples.end());
  for (int i = 0; i < n; ++i) {
    const fs::path& p = samples[size_t(i) % samples.size()];
    fs::copy_file(p, dir / (std::to_string(100 + i) + p.extension().string()));
  }
}

class BatchPdfTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.empty()); }
  TempDir tmp_{"pmvx-batchpdf"};
  std::string dir = tmp_.path;
};

class BatchPrintTest : public CupsTest {};

}  // namespace

TEST_F(BatchPdfTest, APdfOfASlideGroupHoldsItsRowsOnA4Pages) {
  fill_folder(fs::path(dir) / "pics", 40);
  BatchResult r = batch(dir, "build pics --save group.vx1 --pdf group.pdf");
  ASSERT_EQ(r.rc, 0) << r.err;
  int want = expected_pages(ReadFileString(dir + "/group.vx1"), 1122, 1635);
  ASSERT_GT(want, 1);
  FILE* pf = popen(("pdfinfo '" + dir + "/group.pdf'").c_str(), "r");
  ASSERT_NE(pf, nullptr);
  std::string info;
  char buf[256];
  while (fgets(buf, sizeof buf, pf)) info += buf;
  pclose(pf);
  EXPECT_NE(info.find("Pages:           " + std::to_string(want) + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595.28 x 841.89 pts (A4)"), std::string::npos) << info;
  // Every page shows slides: ink across most of the printable width.
  std::vector<Page> pages = RenderPages(dir + "/group.pdf", 20);
  ASSERT_EQ(int(pages.size()), want);
  for (const Page& p : pages) {
    Box b = InkBox(p);
    EXPECT_GT(b.x2 - b.x1, p.cx * 8 / 10);
    EXPECT_GT(b.y2 - b.y1, p.cy / 10);
  }
  // A PDF of the same group opened from its file is the same document.
  r = batch(dir, "open group.vx1 --pdf again.pdf");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(ReadFileString(dir + "/again.pdf"), ReadFileString(dir + "/group.pdf"));
}

TEST_F(BatchPdfTest, AFolderThatCannotHoldThePdfLeavesNothing) {
  fill_folder(fs::path(dir) / "pics", 2);
  BatchResult r = batch(dir, "build pics --pdf missing/group.pdf");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("missing/group.pdf"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir + "/missing"));
}

TEST_F(BatchPrintTest, PrintsOnTheQueueNamedWithTheDitheringAsked) {
  fill_folder(fs::path(sDir) / "pics", 6);

  BatchResult r = batch(sDir, "build pics --save group.vx1");
  ASSERT_EQ(r.rc, 0) << r.err;
  setenv("CUPS_SERVER", (kCupsDir + "/cups.sock").c_str(), 1);
  // This run's job is the one after the newest so far; its pages are read
  // once the scheduler has ended it.
  int idBefore = LastJobId("mono");
  r = batch(sDir, "print group.vx1 --printer mono --dither threshold");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "pmvx-batch: printed on mono\n");
  JobEnd job = WaitJobAfter("mono", idBefore);
  ASSERT_NE(job.id, 0);
  ASSERT_EQ(job.state, IPP_JSTATE_COMPLETED) << SchedulerLog();
  EXPECT_NE(Document(job.id).find("/BitsPerComponent 1"), std::string::npos);
  EXPECT_EQ(int(RenderPages(Output("mono"), 20, true).size()),
            expected_pages(ReadFileString(sDir + "/group.vx1"), 2450, 3200));

  r = batch(sDir, "print pics --printer no-such-queue");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("there is no printer queue \"no-such-queue\""), std::string::npos) << r.err;
  r = batch(sDir, "print pics --dither halftone");
  EXPECT_EQ(r.rc, 2);
}
