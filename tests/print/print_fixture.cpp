/*
 * Gives the printing tests a source bitmap, a way onto a CUPS queue and a way to look at what came
 * out. A test paints a bitmap from a pel function, sends it with Print, waits through the polling
 * helpers until the scheduler has finished, then has Ghostscript render the output and measures
 * the ink. The queue queries share list_jobs, which keeps "no answer" apart from "no jobs". SetUp
 * must have run first, since it selects the scheduler, opens the decode host Print needs and moves
 * into a scratch folder.
 */
#include "print_fixture.h"

#include <cups/cups.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/bitmaps.h"
#include "output/print.h"
#include "pmvx/automation.h"
#include "resources/resources.h"

namespace fs = std::filesystem;

const std::string kCupsDir = PMVX_BINARY_DIR "/cupsd";

PrintBitmapFixture::~PrintBitmapFixture() { DestroyBitmap(&hdc, &hps, &hbm); }

// Never returns null: when CreateBitmap fails, the caller gets an object whose aulSize is still
// {0, 0}.
std::unique_ptr<PrintBitmapFixture> MakePrintBitmap(HAB hab, ULONG cx, ULONG cy,
                                                    const std::function<ULONG(ULONG, ULONG)>& pel) {
  auto bm = std::make_unique<PrintBitmapFixture>();
  USHORT c = 24;
  if (!CreateBitmap(hab, &bm->hdc, &bm->hps, &bm->hbm, cx, cy, &c, NULLHANDLE)) return bm;
  bm->aulSize[0] = cx;
  bm->aulSize[1] = cy;
  BITMAPINFO2 bmi{};
  bmi.cbFix = BITMAPINFOHEADER2_SIZE;
  bmi.cx = cx;
  bmi.cy = cy;
  bmi.cPlanes = 1;
  bmi.cBitCount = 24;
  // Rows are padded to a multiple of four bytes: 150 pels take 450 bytes, stored as 452.
  size_t cbRow = (size_t(cx) * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(cbRow * cy);
  for (ULONG y = 0; y < cy; ++y)
    for (ULONG x = 0; x < cx; ++x) {
      // The buffer's first row is the bottom of the image while pel counts from the top, so with
      // cy 100 row 0 asks for y 99.
      ULONG v = pel(x, cy - 1 - y);
      BYTE* p = &bits[y * cbRow + x * 3];
      p[0] = BYTE(v);
      p[1] = BYTE(v >> 8);
      p[2] = BYTE(v >> 16);
    }
  GpiSetBitmapBits(bm->hps, 0, LONG(cy), bits.data(), &bmi);
  return bm;
}

namespace {

bool read_pnm(const std::string& path, Page* pp) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int aHeader[3] = {0, 0, 0};
  f >> magic;
  for (int& v : aHeader) {
    f >> std::ws;
    while (f.peek() == '#') {
      std::string comment;
      std::getline(f, comment);
      f >> std::ws;
    }
    f >> v;
  }
  // Takes exactly one byte, the separator after maxval. Skipping whitespace here would also
  // swallow leading pels whose value happens to be 0x0A or 0x20.
  f.get();
  pp->cx = aHeader[0];
  pp->cy = aHeader[1];
  int maxval = aHeader[2];
  if (!f || (magic != "P6" && magic != "P5") || maxval != 255) return false;
  pp->channels = magic == "P6" ? 3 : 1;
  pp->pels.resize(size_t(pp->cx) * pp->cy * pp->channels);
  f.read(reinterpret_cast<char*>(pp->pels.data()), std::streamsize(pp->pels.size()));
  return bool(f);
}

}  // namespace

std::vector<Page> RenderPages(const std::string& file, int dpi, bool fGray) {
  char sz[] = "/tmp/pmvx-pages-XXXXXX";
  std::vector<Page> pages;
  if (!mkdtemp(sz)) return pages;
  std::string dir = sz;
  std::string cmd = std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=") + (fGray ? "pgmraw" : "ppmraw") +
                    " -r" + std::to_string(dpi) + " -o '" + dir + "/page-%d.pnm' '" + file + "' >/dev/null 2>&1";
  if (system(cmd.c_str()) == 0) {
    // Ghostscript numbers the pages from 1, so the first file that cannot be read ends the list. A
    // failed run leaves the list empty.
    for (int i = 1;; ++i) {
      Page p;
      if (!read_pnm(dir + "/page-" + std::to_string(i) + ".pnm", &p)) break;
      pages.push_back(std::move(p));
    }
  }
  fs::remove_all(dir);
  return pages;
}

Box InkBox(const Page& p) {
  // Starts inside out, so a page without ink returns x2 and y2 as 0 and a negative width. A single
  // inked pel at (5, 7) gives {5, 7, 6, 8}.
  Box b{p.cx, p.cy, 0, 0};
  for (int y = 0; y < p.cy; ++y)
    for (int x = 0; x < p.cx; ++x) {
      const BYTE* q = p.at(x, y);
      bool fWhite = true;
      // Near white counts as white; one channel at 240 or less makes the pel ink.
      for (int c = 0; c < p.channels; ++c) fWhite = fWhite && q[c] > 240;
      if (fWhite) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x + 1);
      b.y2 = std::max(b.y2, y + 1);
    }
  return b;
}

void CupsTest::SetUp() {
  if (!fs::exists(kCupsDir + "/cups.sock")) {
    if (geteuid() == 0) FAIL() << "the private cupsd did not start; see " << kCupsDir << "/log";
    GTEST_SKIP() << "no private cupsd: it runs only as root (scripts/test-cupsd.sh)";
  }
  setenv("CUPS_SERVER", (kCupsDir + "/cups.sock").c_str(), 1);
  // Drops the server libcups remembers, so that it reads CUPS_SERVER again; the variable has to be
  // set before this.
  cupsSetServer(nullptr);
  PmvxHeadlessInstall();
  RegisterProgramResources();
  ASSERT_TRUE(OpenDecodeHost(&dh));
  // Output of an earlier test must not pass for this one's.
  for (const char* q : {"colour", "mono"}) fs::remove(Output(q));
  char sz[] = "/tmp/pmvx-print-XXXXXX";
  ASSERT_NE(mkdtemp(sz), nullptr);
  sDir = sz;
  sOldDir = fs::current_path().string();
  fs::current_path(sDir);  // the debug log of failures stays here
}

// Runs even after SetUp failed or skipped, so each step first checks that its part was set up. The
// working folder is left before it is removed.
void CupsTest::TearDown() {
  if (dh.hmq) CloseDecodeHost(&dh);
  std::error_code ec;
  if (!sOldDir.empty()) fs::current_path(sOldDir, ec);
  if (!sDir.empty()) fs::remove_all(sDir, ec);
}

namespace {

// The polls of a wait: a bound that only stops a broken run, far beyond any
// job of these tests.
constexpr int kPolls = 1800;
// With kPolls this allows 1800 x 100 ms, three minutes of sleeping.
constexpr auto kPoll = std::chrono::milliseconds(100);

struct JobFact {
  int id;
  int state;
};

// The queue's jobs (which: CUPS_WHICHJOBS_...); false when the scheduler
// did not answer.
bool list_jobs(const std::string& queue, int which, std::vector<JobFact>* pv) {
  cups_job_t* jobs = nullptr;
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, which);
  if (n < 0) return false;
  pv->clear();
  for (int i = 0; i < n; ++i) pv->push_back(JobFact{jobs[i].id, int(jobs[i].state)});
  cupsFreeJobs(n, jobs);
  return true;
}

// As list_jobs, asked again while the scheduler does not answer.
std::vector<JobFact> jobs_of(const std::string& queue, int which) {
  // The first answer ends the loop, even one that lists no jobs.
  std::vector<JobFact> v;
  for (int i = 0; i < kPolls && !list_jobs(queue, which, &v); ++i) std::this_thread::sleep_for(kPoll);
  return v;
}

// Ids grow with each job, so the highest is the newest; {0, 0} stands for no job.
JobFact newest(const std::vector<JobFact>& v) {
  JobFact j{0, 0};
  for (const JobFact& f : v)
    if (f.id > j.id) j = f;
  return j;
}

}  // namespace

std::string CupsTest::Document(int id) {
  char sz[32];
  // Job 42's first document is d00042-001. A file that cannot be opened yields an empty string.
  snprintf(sz, sizeof sz, "/spool/d%05d-001", id);
  std::ifstream f(kCupsDir + sz, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string CupsTest::NewestDocument(const std::string& queue) { return Document(LastJobId(queue)); }

int CupsTest::JobCount(const std::string& queue) { return int(jobs_of(queue, CUPS_WHICHJOBS_ALL).size()); }

int CupsTest::LastJobId(const std::string& queue) { return newest(jobs_of(queue, CUPS_WHICHJOBS_ALL)).id; }

void CupsTest::WaitIdle(const std::string& queue) {
  std::vector<JobFact> v;
  for (int i = 0; i < kPolls; ++i) {
    if (list_jobs(queue, CUPS_WHICHJOBS_ACTIVE, &v) && v.empty()) return;
    std::this_thread::sleep_for(kPoll);
  }
  ADD_FAILURE() << "queue " << queue << " never became idle\n" << SchedulerLog();
}

// Take idAfter from LastJobId before submitting, or a quick job may already be counted in it.
CupsTest::JobEnd CupsTest::WaitJobAfter(const std::string& queue, int idAfter) {
  JobFact j{0, 0};
  for (int i = 0; i < kPolls; ++i) {
    std::vector<JobFact> v;
    if (list_jobs(queue, CUPS_WHICHJOBS_ALL, &v)) {
      j = newest(v);
      // The ended states sort last: cancelled 7, aborted 8, completed 9. With idAfter 12, job 13
      // in state 5 (processing) keeps the loop going and in state 9 is returned.
      if (j.id > idAfter && j.state >= IPP_JSTATE_CANCELED) return JobEnd{j.id, j.state};
    }
    std::this_thread::sleep_for(kPoll);
  }
  ADD_FAILURE() << "no job after " << idAfter << " on " << queue << " ended (newest " << j.id << ", state " << j.state
                << ")\n"
                << SchedulerLog();
  return JobEnd{};
}

std::string CupsTest::SchedulerLog() const {
  std::ifstream f(kCupsDir + "/log/error_log");
  std::string s(std::istreambuf_iterator<char>(f), {});
  return s.size() > 4000 ? s.substr(s.size() - 4000) : s;
}

int CupsTest::NewestJobState(const std::string& queue) { return newest(jobs_of(queue, CUPS_WHICHJOBS_ALL)).state; }

BOOL CupsTest::Print(const std::string& queue, const PrintBitmapFixture& bm, ULONG cySlide, USHORT usDither) {
  DEVOPENSTRUC dos{};
  if (!FindPrintQueue(queue.c_str(), &dos, nullptr, nullptr, nullptr)) {
    ADD_FAILURE() << "no queue " << queue;
    return FALSE;
  }
  // PrintBitmap gets a copy of the size, since bm is const.
  ULONG aul[2] = {bm.aulSize[0], bm.aulSize[1]};
  BOOL f = PrintBitmap(dh.hwndObject, dh.hwndObject, &dos, bm.hps, bm.hbm, cySlide, aul, usDither);
  FreePrintData(&dos);
  return f;
}
