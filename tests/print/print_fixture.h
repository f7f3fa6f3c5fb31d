// What the printing tests share: the private CUPS scheduler that ctest
// starts (scripts/test-cupsd.sh) with its queues "colour" (the default) and
// "mono", a work-thread stand-in on the test's thread, bitmaps made from a
// pel function, the jobs CUPS holds, and the printed pages rendered by
// Ghostscript.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/decode_host.h"

// The scheduler's folder; its socket is kCupsDir + "/cups.sock".
extern const std::string kCupsDir;

// A 24-bit memory bitmap; pel(x, y) gives 0xRRGGBB, y counted from the top.
struct PrintBitmapFixture {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  ULONG aulSize[2] = {0, 0};
  ~PrintBitmapFixture();
};
std::unique_ptr<PrintBitmapFixture> MakePrintBitmap(HAB hab, ULONG cx, ULONG cy,
                                                    const std::function<ULONG(ULONG x, ULONG yTop)>& pel);

// One rendered page, top row first.
struct Page {
  int cx = 0, cy = 0;
  int channels = 3;
  std::vector<BYTE> pels;
  const BYTE* at(int x, int y) const { return &pels[(size_t(y) * cx + x) * channels]; }
};
// Renders a PostScript or PDF file with Ghostscript at dpi pels per inch,
// in colour (ppmraw) or grey (pgmraw).
std::vector<Page> RenderPages(const std::string& file, int dpi, bool fGray = false);

// The bounding box of the pels that are not white: x1, y1 included, x2, y2 not.
struct Box {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
Box InkBox(const Page& p);

// Uses the scheduler: skips (not root) or fails (root, who can run it) when
// it is not there.
class CupsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Waits until the queue has no job left to do.  A scheduler that does not
  // answer is asked again, never taken for an idle queue.
  void WaitIdle(const std::string& queue);
  // The state (IPP_JSTATE_...) of the queue's newest job, 0 when it has none.
  int NewestJobState(const std::string& queue);
  int JobCount(const std::string& queue);
  // The newest job's id, 0 when the queue has none.
  int LastJobId(const std::string& queue);
  // Waits until the queue's newest job after idAfter has ended (completed,
  // cancelled or aborted); its id and state, or {0, 0} (and a failure that
  // shows the scheduler's log) when none ends.
  struct JobEnd {
    int id = 0;
    int state = 0;
  };
  JobEnd WaitJobAfter(const std::string& queue, int idAfter);
  // The scheduler's error log, for failure messages.
  std::string SchedulerLog() const;
  // The document the queue's newest job was sent, as the scheduler keeps it.
  std::string NewestDocument(const std::string& queue);
  // The document of the job with that id.
  std::string Document(int id);
  std::string Output(const std::string& queue) const { return kCupsDir + "/out/" + queue + ".ps"; }
  // Prints the bitmap on the queue through PrintBitmap as the work thread does.
  BOOL Print(const std::string& queue, const PrintBitmapFixture& bm, ULONG cySlide, USHORT usDither);
  void PostStop() { WinPostMsg(dh.hwndObject, WM_USER + 12, MPVOID, MPVOID); }

  DECODEHOST dh{};
  std::string sDir, sOldDir;
};
