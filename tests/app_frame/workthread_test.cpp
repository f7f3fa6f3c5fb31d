// The work thread's protocol as message sequences: a real work thread with
// its object window, a notify window on the test thread that records what it
// is sent and posted, and a test decoder put into every row of the decoder
// table.  The test decoder acts by the file's name:
//   fail<N>.ext   returns status N
//   stop.ext      returns the row's stop status
//   poll.ext      tells the test it runs, then polls for a stop as a decoder does
//   handles.ext   makes a device context, presentation space, bitmap and palette,
//                 then fails with status 7
//   anything else succeeds; every call notes whether it found handles left over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/message_dialog.h"
#include "core/state.h"
#include "app/workthread.h"
#include "decoders/table.h"
#include "pmvx/automation.h"
#include "pmvx/dos.h"
#include "pmvx/gpi.h"
#include "platform/gpi/diagnostics.h"

namespace {

#define UM_TEST_DECODER_RUNS (WM_USER + 100)
#define WAIT_MS 20000

std::vector<std::string> g_events;  // touched on the test thread only
size_t g_iRunStart = 0;             // where the events of the running request begin
HWND g_hwndNotify = NULLHANDLE;
HWND g_hwndObject = NULLHANDLE;
std::mutex g_mutex;
std::vector<std::string> g_decoded;  // written by the work thread

std::string base_name(PCSZ psz) {
  PCSZ p = strrchr(psz, '/');
  return p ? p + 1 : psz;
}

HBITMAP g_hbmMade = NULLHANDLE;
HPAL g_hpalMade = NULLHANDLE;

USHORT make_handles(HWND hwndObject, PIMAGEINFO piis) {
  HAB hab = WinQueryAnchorBlock(hwndObject);
  piis->hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizel = {8, 8};
  piis->hps = GpiCreatePS(hab, piis->hdc, &sizel, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = sizeof bmih;
  bmih.cx = 8;
  bmih.cy = 8;
  bmih.cPlanes = 1;
  bmih.cBitCount = 8;
  piis->hbm = GpiCreateBitmap(piis->hps, &bmih, 0, nullptr, nullptr);
  GpiSetBitmap(piis->hps, piis->hbm);
  ULONG aul[4] = {0, 0xFF0000, 0x00FF00, 0x0000FF};
  piis->hpal = GpiCreatePalette(hab, LCOL_PURECOLOR, LCOLF_CONSECRGB, 4, aul);
  GpiSelectPalette(piis->hps, piis->hpal);
  g_hbmMade = piis->hbm;
  g_hpalMade = piis->hpal;
  return 7;
}

USHORT poll_for_stop(HWND hwndObject, const DECODERENTRY* pde) {
  HAB hab = WinQueryAnchorBlock(hwndObject);
  WinPostMsg(g_hwndNotify, UM_TEST_DECODER_RUNS, MPVOID, MPVOID);
  for (int i = 0; i < WAIT_MS; ++i) {
    if (StopRequested(hab, hwndObject)) return pde->usStop;
    DosSleep(1);
  }
  return 0;
}

USHORT EXPENTRY test_decoder(HWND hwndObject, PIMAGEINFO piis) {
  std::string name = base_name(piis->szFileName);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    bool fLeftOver = piis->hdc || piis->hps || piis->hbm || piis->hpal;
    g_decoded.push_back(name + (fLeftOver ? " (handles left over)" : ""));
  }
  const DECODERENTRY* pde = FindDecoderEntry(piis->szFileName);
  if (name.rfind("fail", 0) == 0) return (USHORT)atoi(name.c_str() + 4);
  if (name.rfind("stop.", 0) == 0) return pde->usStop;
  if (name.rfind("poll.", 0) == 0) return poll_for_stop(hwndObject, pde);
  if (name.rfind("handles.", 0) == 0) return make_handles(hwndObject, piis);
  if (name.rfind("hpoll", 0) == 0) {
    // Handles made, then a stop awaited: a decoder stopped part way leaves
    // its handles in the record for the work thread to release.
    make_handles(hwndObject, piis);
    return poll_for_stop(hwndObject, pde);
  }
  return 0;
}

MRESULT EXPENTRY notify_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  char sz[512];
  switch (msg) {
    case UM_WORKER_READY:
      g_hwndObject = HWNDFROMMP(mp2);
      return 0;
    case UM_FILE_BEGIN:
      snprintf(sz, sizeof sz, "begin %lu %s", (unsigned long)LONGFROMMP(mp1), (PCSZ)mp2);
      g_events.push_back(sz);
      return 0;
    case UM_FILE_END: {
      auto* piis = static_cast<PIMAGEINFO>(PVOIDFROMMP(mp1));
      snprintf(sz, sizeof sz, "end %u%s%s", piis->usStatus, mp2 ? " " : "", mp2 ? (PCSZ)mp2 : "");
      g_events.push_back(sz);
      return 0;
    }
    case UM_LOAD_IMAGES_DONE:
    case UM_LOAD_GROUP_DONE:
    case UM_SAVE_GROUP_DONE:
    case UM_EXPORT_BMP_DONE:
    case UM_PRINT_DONE: {
      PCSZ apsz[] = {"done", "", "load done", "", "save done", "", "export done", "", "", "", "", "", "",
                     "", "print done"};
      snprintf(sz, sizeof sz, "%s %lu %lu", apsz[msg - UM_LOAD_IMAGES_DONE], (unsigned long)LONGFROMMP(mp1),
               (unsigned long)LONGFROMMP(mp2));
      g_events.push_back(sz);
      return 0;
    }
    case UM_TEST_DECODER_RUNS:
      g_events.push_back("stop posted");
      WinPostMsg(g_hwndObject, UM_STOP, MPVOID, MPVOID);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// How the test answers each message dialog that the work thread shows.
enum Answer { OK, STOP, COUNTDOWN };

BOOL object_ready(PVOID) { return g_hwndObject != NULLHANDLE; }

struct DialogWait {
  HWND hwndOld;
  HWND hwndFound;
};
BOOL done_or_dialog(PVOID pv) {
  auto* pw = static_cast<DialogWait*>(pv);
  HWND hwnd = PmvxAutoFindDialog(IDD_MESSAGE);
  if (hwnd && hwnd != pw->hwndOld) {
    pw->hwndFound = hwnd;
    return TRUE;
  }
  for (size_t i = g_iRunStart; i < g_events.size(); ++i)
    if (g_events[i].find("done ") != std::string::npos) return TRUE;
  return FALSE;
}

struct CountdownWait {
  HWND hwnd;
  std::string sBefore;
};
BOOL countdown_moved(PVOID pv) {
  auto* pw = static_cast<CountdownWait*>(pv);
  if (PmvxAutoFindDialog(IDD_MESSAGE) != pw->hwnd) return TRUE;
  char sz[16] = "";
  PmvxAutoQueryText(pw->hwnd, IDT_MSG_COUNTDOWN, sz, sizeof sz);
  return pw->sBefore != sz;
}

std::string item_text(HWND hwndDlg, USHORT id) {
  char sz[512] = "";
  PmvxAutoQueryText(hwndDlg, id, sz, sizeof sz);
  return sz;
}

// Each case runs with the files decoded one at a time on the work thread and
// with four decoder threads ahead of it: the work thread's messages are the
// same.
class WorkThreadTest : public ::testing::TestWithParam<USHORT> {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    memcpy(aSaved_, aDecoderTable, sizeof aSaved_);
    for (DECODERENTRY& de : aDecoderTable) de.pfnDecoder = test_decoder;
    g_events.clear();
    g_decoded.clear();
    g_hwndObject = NULLHANDLE;
    PmvxHeadlessReset();
    PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
    WinRegisterClass(hab_, "PMVXTestNotify", notify_proc, 0, 0);
    g_hwndNotify = WinCreateWindow(HWND_DESKTOP, "PMVXTestNotify", "", 0, 0, 0, 100, 100, NULLHANDLE, HWND_TOP,
                                   0, nullptr, nullptr);
    ASSERT_NE(g_hwndNotify, NULLHANDLE);
    stack_.resize(WORK_THREAD_STACK);
    ASSERT_EQ(DosCreateThread(&tid_, WorkThread, &g_hwndNotify, stack_.data(), WORK_THREAD_STACK), NO_ERROR);
    ASSERT_TRUE(PmvxAutoWaitFor(object_ready, nullptr, WAIT_MS));
  }
  void TearDown() override {
    WinPostMsg(g_hwndObject, WM_QUIT, MPVOID, MPVOID);
    DosWaitThread(&tid_, DCWW_WAIT);
    PmvxClockSetManual(FALSE);
    PmvxHeadlessReset();
    WinDestroyWindow(g_hwndNotify);
    memcpy(aDecoderTable, aSaved_, sizeof aSaved_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // Posts a request and answers the dialogs it brings until its completion
  // arrives; every dialog is noted with its caption line, message and
  // countdown text.
  void Run(ULONG msg, MPARAM mp1, MPARAM mp2, std::vector<Answer> answers) {
    g_iRunStart = g_events.size();
    WinPostMsg(g_hwndObject, msg, mp1, mp2);
    DialogWait wait{NULLHANDLE, NULLHANDLE};
    size_t iAnswer = 0;
    for (;;) {
      wait.hwndFound = NULLHANDLE;
      ASSERT_TRUE(PmvxAutoWaitFor(done_or_dialog, &wait, WAIT_MS)) << "no completion";
      if (!wait.hwndFound) break;
      HWND hwndDlg = wait.hwndFound;
      wait.hwndOld = hwndDlg;
      g_events.push_back("dialog " + item_text(hwndDlg, IDT_MSG_CAPTION) + " | " +
                         item_text(hwndDlg, IDT_MSG_TEXT) + " | " + item_text(hwndDlg, IDT_MSG_COUNTDOWN));
      EXPECT_FALSE(WinIsWindowEnabled(g_hwndNotify)) << "the dialog disables its owner";
      Answer answer = iAnswer < answers.size() ? answers[iAnswer++] : OK;
      if (answer == COUNTDOWN) {
        RunOutCountdown(hwndDlg);
      } else {
        ASSERT_TRUE(PmvxAutoPressButton(hwndDlg, answer == OK ? IDB_MSG_BUTTON1 : IDB_MSG_BUTTON2));
      }
    }
  }

  // Advances the test clock a second at a time; the dialog counts down and
  // ends by itself.
  void RunOutCountdown(HWND hwndDlg) {
    std::string sSeen;
    for (int i = 0; i < 12 && PmvxAutoFindDialog(IDD_MESSAGE) == hwndDlg; ++i) {
      CountdownWait cw{hwndDlg, item_text(hwndDlg, IDT_MSG_COUNTDOWN)};
      sSeen += cw.sBefore + " ";
      PmvxClockAdvance(1000);
      ASSERT_TRUE(PmvxAutoWaitFor(countdown_moved, &cw, WAIT_MS));
    }
    g_events.push_back("countdown " + sSeen);
  }

  void LoadImages(const std::vector<std::string>& files, std::vector<Answer> answers = {}) {
    apszFiles_.assign(FILELIST_SLOTS, nullptr);
    names_ = files;
    for (size_t i = 0; i < names_.size(); ++i) apszFiles_[i] = names_[i].data();
    ir_ = IMAGEREQ{};
    ir_.cb = sizeof ir_;
    ir_.ppszFiles = apszFiles_.data();
    ir_.hwndNotify = g_hwndNotify;
    ir_.usDisplayBitCount = 24;
    ir_.lBackgroundRGB = 0xFFFFFF;
    ir_.cDecoders = GetParam();
    Run(UM_LOAD_IMAGES, MPVOID, MPFROMP(&ir_), answers);
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  TID tid_ = 0;
  std::vector<BYTE> stack_;
  DECODERENTRY aSaved_[DECODER_TABLE_ENTRIES];
  std::vector<std::string> names_;
  std::vector<char*> apszFiles_;
  IMAGEREQ ir_{};
  bool Parallel() const { return GetParam() > 1; }
};

#define UNSUPPORTED "This image file type is not supported by this program."

struct LoadCase {
  const char* pszName;
  std::vector<std::string> files;
  std::vector<Answer> answers;
  std::vector<std::string> events;
  std::vector<std::string> decoded;
};

const LoadCase aLoadCases[] = {
    {"unsupported file in the middle",
     {"/pics/a.gif", "/pics/b.wmf", "/pics/c.jpg"},
     {},
     {"begin 1 /pics/a.gif", "end 0", "begin 2 /pics/b.wmf", "end 2 /pics/b.wmf",
      "dialog /pics/b.wmf | " UNSUPPORTED " | 10", "begin 3 /pics/c.jpg", "end 0", "done 1 3"},
     {"a.gif", "c.jpg"}},
    {"stop in the error dialog",
     {"/pics/a.gif", "/pics/b.wmf", "/pics/c.jpg"},
     {STOP},
     {"begin 1 /pics/a.gif", "end 0", "begin 2 /pics/b.wmf", "end 2 /pics/b.wmf",
      "dialog /pics/b.wmf | " UNSUPPORTED " | 10", "done 0 2"},
     {"a.gif"}},
    {"extension rule",
     {"/p/PHOTO.jpeg", "/p/PHOTO.tiff", "/p/NODOT", "/p.gif/x", "/p/lower.gif", "/p/four.GIFF", "/p/a.jpe"},
     {},
     {"begin 1 /p/PHOTO.jpeg", "end 0", "begin 2 /p/PHOTO.tiff", "end 0", "begin 3 /p/NODOT", "end 2 /p/NODOT",
      "dialog /p/NODOT | " UNSUPPORTED " | 10", "begin 4 /p.gif/x", "end 2 /p.gif/x",
      "dialog /p.gif/x | " UNSUPPORTED " | 10", "begin 5 /p/lower.gif", "end 0", "begin 6 /p/four.GIFF",
      "end 0", "begin 7 /p/a.jpe", "end 2 /p/a.jpe", "dialog /p/a.jpe | " UNSUPPORTED " | 10", "done 1 7"},
     {"PHOTO.jpeg", "PHOTO.tiff", "lower.gif", "four.GIFF"}},
    {"decoder failure shows base + status and goes on",
     {"/p/fail3.gif", "/p/fail12.pcx", "/p/ok.tif"},
     {},
     {"begin 1 /p/fail3.gif", "end 3", "dialog /p/fail3.gif | Erroneous data was found in the GIF image file. | 10",
      "begin 2 /p/fail12.pcx", "end 12",
      "dialog /p/fail12.pcx | An unsupported image data compression type found. | 10", "begin 3 /p/ok.tif",
      "end 0", "done 1 3"},
     {"fail3.gif", "fail12.pcx", "ok.tif"}},
    {"a decoder's stop status ends the request without a dialog",
     {"/p/a.bmp", "/p/stop.bmp", "/p/c.bmp"},
     {},
     {"begin 1 /p/a.bmp", "end 0", "begin 2 /p/stop.bmp", "end 15", "done 0 2"},
     {"a.bmp", "stop.bmp"}},
    {"handles a failed decoder left are released before the next file",
     {"/p/handles.gif", "/p/next.gif"},
     {},
     {"begin 1 /p/handles.gif", "end 7",
      "dialog /p/handles.gif | Internal error - unable to open device context. | 10", "begin 2 /p/next.gif",
      "end 0", "done 1 2"},
     {"handles.gif", "next.gif"}},
    {"empty list", {}, {}, {"done 1 0"}, {}},
};

TEST_P(WorkThreadTest, LoadImagesSequences) {
  for (const LoadCase& c : aLoadCases) {
    SCOPED_TRACE(c.pszName);
    g_events.clear();
    g_decoded.clear();
    LoadImages(c.files, c.answers);
    EXPECT_EQ(g_events, c.events);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!Parallel()) {
      EXPECT_EQ(g_decoded, c.decoded);
    } else {
      // Files after a stop may have been decoded ahead, and none twice.
      std::set<std::string> decoded(g_decoded.begin(), g_decoded.end());
      EXPECT_EQ(decoded.size(), g_decoded.size());
      for (const std::string& name : c.decoded) EXPECT_TRUE(decoded.count(name)) << name;
    }
    if (g_hbmMade) {
      BITMAPINFOHEADER2 bmih{};
      bmih.cbFix = sizeof bmih;
      EXPECT_FALSE(GpiQueryBitmapInfoHeader(g_hbmMade, &bmih)) << "the bitmap was released";
      EXPECT_FALSE(GpiDeletePalette(g_hpalMade)) << "the palette was released";
      g_hbmMade = NULLHANDLE;
      g_hpalMade = NULLHANDLE;
    }
  }
}

// A name longer than the record holds is never cut to another name: the
// decoder is given none and fails to open it.
TEST_P(WorkThreadTest, OverlongNameReachesTheDecoderAsNoName) {
  std::string sLong = "/p/" + std::string(sizeof(((IMAGEINFO*)nullptr)->szFileName), 'x') + ".gif";
  LoadImages({sLong, "/p/short.gif"});
  std::lock_guard<std::mutex> lock(g_mutex);
  std::sort(g_decoded.begin(), g_decoded.end());
  EXPECT_EQ(g_decoded, (std::vector<std::string>{"", "short.gif"}));
}

TEST_P(WorkThreadTest, CountdownEndingByItselfGoesOnWithTheNextFile) {
  PmvxClockSetManual(TRUE);
  LoadImages({"/p/a.gif", "/p/b.wmf", "/p/c.jpg"}, {COUNTDOWN});
  std::vector<std::string> want = {"begin 1 /p/a.gif",
                                   "end 0",
                                   "begin 2 /p/b.wmf",
                                   "end 2 /p/b.wmf",
                                   "dialog /p/b.wmf | " UNSUPPORTED " | 10",
                                   "countdown 10 9 8 7 6 5 4 3 2 1 ",
                                   "begin 3 /p/c.jpg",
                                   "end 0",
                                   "done 1 3"};
  EXPECT_EQ(g_events, want);
}

TEST_P(WorkThreadTest, StopWhileADecoderPolls) {
  LoadImages({"/p/a.gif", "/p/poll.jpg", "/p/c.gif"});
  std::vector<std::string> want = {"begin 1 /p/a.gif", "end 0",  "begin 2 /p/poll.jpg",
                                   "stop posted",      "end 13", "done 0 2"};
  // A decoder ahead of the list starts polling before its file is begun.
  if (Parallel()) {
    for (auto* pv : {&want, &g_events}) pv->erase(std::remove(pv->begin(), pv->end(), "stop posted"), pv->end());
  }
  EXPECT_EQ(g_events, want);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);

  // The stop request stayed queued and did nothing when it was dispatched:
  // the next request runs in full.
  g_events.clear();
  LoadImages({"/p/x.gif"});
  std::vector<std::string> want2 = {"begin 1 /p/x.gif", "end 0", "done 1 1"};
  EXPECT_EQ(g_events, want2);
}

// A stop while several decoders hold images: every one of them ends, no
// file after the stop is begun, and no graphics object is left.
TEST_P(WorkThreadTest, AStopLeavesNoDecoderRunningAndNoHandle) {
  std::vector<ULONG> before;
  for (ULONG k : {GPI_KIND_DC, GPI_KIND_PS, GPI_KIND_BITMAP, GPI_KIND_PALETTE}) before.push_back(gpi_live_objects(k));
  LoadImages({"/p/a.gif", "/p/hpoll1.gif", "/p/hpoll2.gif", "/p/hpoll3.gif", "/p/hpoll4.gif", "/p/hpoll5.gif"});
  std::vector<std::string> want = {"begin 1 /p/a.gif", "end 0", "begin 2 /p/hpoll1.gif", "end 21", "done 0 2"};
  g_events.erase(std::remove(g_events.begin(), g_events.end(), "stop posted"), g_events.end());
  EXPECT_EQ(g_events, want);
  std::vector<ULONG> after;
  for (ULONG k : {GPI_KIND_DC, GPI_KIND_PS, GPI_KIND_BITMAP, GPI_KIND_PALETTE}) after.push_back(gpi_live_objects(k));
  EXPECT_EQ(after, before);
  std::lock_guard<std::mutex> lock(g_mutex);
  EXPECT_EQ(std::count(g_decoded.begin(), g_decoded.end(), "hpoll5.gif"), 0) << "begun after the stop";
  g_hbmMade = NULLHANDLE;
  g_hpalMade = NULLHANDLE;
}

TEST_P(WorkThreadTest, StopWhileIdleHasNoEffect) {
  WinPostMsg(g_hwndObject, UM_STOP, MPVOID, MPVOID);
  LoadImages({"/p/a.gif", "/p/b.gif"});
  std::vector<std::string> want = {"begin 1 /p/a.gif", "end 0", "begin 2 /p/b.gif", "end 0", "done 1 2"};
  EXPECT_EQ(g_events, want);
}

// A stop that the error dialog's own loop takes out of the queue still ends
// the request once the dialog is answered.
TEST_P(WorkThreadTest, StopArrivingDuringTheErrorDialogIsKept) {
  apszFiles_.assign(FILELIST_SLOTS, nullptr);
  names_ = {"/p/b.wmf", "/p/c.gif"};
  for (size_t i = 0; i < names_.size(); ++i) apszFiles_[i] = names_[i].data();
  ir_ = IMAGEREQ{sizeof(IMAGEREQ), apszFiles_.data(), g_hwndNotify, FALSE, FALSE, 24, 0xFFFFFF};
  WinPostMsg(g_hwndObject, UM_LOAD_IMAGES, MPVOID, MPFROMP(&ir_));
  HWND hwndDlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndDlg));
  WinPostMsg(g_hwndObject, UM_STOP, MPVOID, MPVOID);
  // The stop is queued before the button's press, so the dialog's loop
  // dispatches it first.
  ASSERT_TRUE(PmvxAutoPressButton(hwndDlg, IDB_MSG_BUTTON1));
  DialogWait wait{hwndDlg, NULLHANDLE};
  ASSERT_TRUE(PmvxAutoWaitFor(done_or_dialog, &wait, WAIT_MS));
  EXPECT_EQ(wait.hwndFound, NULLHANDLE) << "no second dialog";
  std::vector<std::string> want = {"begin 1 /p/b.wmf", "end 2 /p/b.wmf", "done 0 1"};
  EXPECT_EQ(g_events, want);
}

// Another request that arrives while the error dialog is open stops the
// running one and runs in full after it.
TEST_P(WorkThreadTest, RequestArrivingDuringTheErrorDialogRunsAfterwards) {
  apszFiles_.assign(FILELIST_SLOTS, nullptr);
  names_ = {"/p/b.wmf", "/p/c.gif"};
  for (size_t i = 0; i < names_.size(); ++i) apszFiles_[i] = names_[i].data();
  ir_ = IMAGEREQ{sizeof(IMAGEREQ), apszFiles_.data(), g_hwndNotify, FALSE, FALSE, 24, 0xFFFFFF};
  std::string sSecond = "/q/x.gif";
  std::vector<char*> apszSecond(FILELIST_SLOTS, nullptr);
  apszSecond[0] = sSecond.data();
  IMAGEREQ irSecond{sizeof(IMAGEREQ), apszSecond.data(), g_hwndNotify, FALSE, FALSE, 24, 0xFFFFFF};

  g_iRunStart = 0;
  WinPostMsg(g_hwndObject, UM_LOAD_IMAGES, MPVOID, MPFROMP(&ir_));
  HWND hwndDlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndDlg));
  WinPostMsg(g_hwndObject, UM_LOAD_IMAGES, MPVOID, MPFROMP(&irSecond));
  ASSERT_TRUE(PmvxAutoPressButton(hwndDlg, IDB_MSG_BUTTON1));
  struct Twice {
    static BOOL done(PVOID) {
      int c = 0;
      for (const std::string& s : g_events) c += s.rfind("done ", 0) == 0;
      return c == 2;
    }
  };
  ASSERT_TRUE(PmvxAutoWaitFor(Twice::done, nullptr, WAIT_MS));
  // The first completion is posted and the second request's messages are
  // sent, so where "done 0 1" falls among them depends on the threads.
  auto it = std::find(g_events.begin(), g_events.end(), "done 0 1");
  ASSERT_NE(it, g_events.end());
  g_events.erase(it);
  std::vector<std::string> want = {"begin 1 /p/b.wmf", "end 2 /p/b.wmf", "begin 1 /q/x.gif", "end 0", "done 1 1"};
  EXPECT_EQ(g_events, want);
}

// Test writers: each returns the status the case asks for and notes what it
// was given.
USHORT g_usWriterStatus = 0;
std::string g_sWriterCall;

USHORT writer_group(HWND hwndObject, HWND hwndFrame, PDSPLOPTS pdsplopts, char** ppszFiles) {
  g_sWriterCall = std::string(hwndObject == g_hwndObject ? "object" : "?") + (hwndFrame == g_hwndNotify ? " frame" : " ?") +
                  (pdsplopts && pdsplopts->hwndFrame == hwndFrame ? " state" : " ?") + (ppszFiles ? " list" : " ?");
  return g_usWriterStatus;
}
USHORT writer_export(HWND hwndObject, HWND hwndNotify, PIMAGEINFO piis) {
  g_sWriterCall = std::string(hwndObject == g_hwndObject ? "object" : "?") + (hwndNotify == g_hwndNotify ? " notify" : " ?") +
                  (piis && strcmp(piis->szFileName, "/p/out.bmp") == 0 ? " record" : " ?");
  return g_usWriterStatus;
}
BOOL writer_print(HWND hwndObject, HWND hwndNotify, PDEVOPENSTRUC, HPS hps, HBITMAP hbm, ULONG cySlide, PULONG pSize,
                  USHORT usDitherType) {
  g_sWriterCall = std::string(hwndObject == g_hwndObject ? "object" : "?") + (hwndNotify == g_hwndNotify ? " notify" : " ?") +
                  (hps == 11 && hbm == 12 && cySlide == 201 && pSize && pSize[0] == 640 && usDitherType == 80 ? " record" : " ?");
  return g_usWriterStatus != 0;
}

struct WriterCase {
  ULONG msg;
  USHORT usStatus;
  std::vector<std::string> events;
};

const WriterCase aWriterCases[] = {
    {UM_LOAD_GROUP, 0, {"load done 1 0"}},
    {UM_LOAD_GROUP, 17, {"load done 0 0"}},
    {UM_LOAD_GROUP, 5, {"dialog Open | Insufficient memory for loading bitmap data. (1) |  ", "load done 0 0"}},
    {UM_SAVE_GROUP, 0, {"save done 1 0"}},
    {UM_SAVE_GROUP, 10, {"save done 0 0"}},
    {UM_SAVE_GROUP, 3, {"dialog Save | An invalid path and/or file name was specified. |  ", "save done 0 0"}},
    {UM_EXPORT_BMP, 0, {"export done 1 0"}},
    {UM_EXPORT_BMP, 16, {"export done 0 0"}},
    {UM_EXPORT_BMP, 2,
     {"dialog Export | Access was denied to the file with the specified name. |  ", "export done 0 0"}},
    {UM_PRINT, 1, {"print done 1 0"}},
    {UM_PRINT, 0, {"print done 0 0"}},
};

TEST_P(WorkThreadTest, FileRequestsAndTheirMessages) {
  WORKWRITERS saved = workWriters;
  workWriters = {writer_group, writer_group, writer_export, writer_print};
  auto* pdo = static_cast<DSPLOPTS*>(calloc(1, sizeof(DSPLOPTS)));
  pdo->cb = sizeof(DSPLOPTS);
  pdo->hwndFrame = g_hwndNotify;
  std::vector<char*> apsz(FILELIST_SLOTS, nullptr);
  GROUPREQ gr{sizeof(GROUPREQ), apsz.data(), pdo};
  auto* piis = static_cast<IMAGEINFO*>(calloc(1, sizeof(IMAGEINFO)));
  piis->cb = sizeof(IMAGEINFO);
  strcpy(piis->szFileName, "/p/out.bmp");
  ULONG aulSize[2] = {640, 480};
  PRINTREQ pr{sizeof(PRINTREQ), nullptr, 11, 12, aulSize, 201, 80};

  for (const WriterCase& c : aWriterCases) {
    SCOPED_TRACE(testing::Message() << "message " << c.msg - WM_USER << " status " << c.usStatus);
    g_events.clear();
    g_usWriterStatus = c.usStatus;
    g_sWriterCall.clear();
    if (c.msg == UM_LOAD_GROUP || c.msg == UM_SAVE_GROUP)
      Run(c.msg, MPVOID, MPFROMP(&gr), {});
    else if (c.msg == UM_EXPORT_BMP)
      Run(c.msg, MPFROMHWND(g_hwndNotify), MPFROMP(piis), {});
    else
      Run(c.msg, MPFROMHWND(g_hwndNotify), MPFROMP(&pr), {});
    EXPECT_EQ(g_events, c.events);
    EXPECT_EQ(g_sWriterCall, c.msg == UM_LOAD_GROUP || c.msg == UM_SAVE_GROUP ? "object frame state list"
                                                                              : "object notify record");
  }
  workWriters = saved;
  free(piis);
  free(pdo);
}

INSTANTIATE_TEST_SUITE_P(Decoding, WorkThreadTest, ::testing::Values(USHORT(0), USHORT(4)),
                         [](const ::testing::TestParamInfo<USHORT>& info) {
                           return info.param > 1 ? std::string("Parallel") : std::string("OneAtATime");
                         });

}  // namespace
