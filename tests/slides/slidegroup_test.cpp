// The slide group's layout and creation, its sort and hit test, and a
// whole build through the real work thread with the slides placed cell by
// cell as the files arrive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/workthread.h"
#include "core/file_list.h"
#include "platform/gpi/diagnostics.h"
#include "pmvx/automation.h"
#include "pmvx/dos.h"
#include "slide_fixture.h"
#include "slides/filelist.h"
#include "slides/slidegroup.h"

namespace fs = std::filesystem;

namespace {

// Dialog id that PmvxAutoCountEvents matches below, so a count of 1u means the message dialog came
// up exactly once.
#define IDD_MESSAGE_DIALOG 4700

// Fills the slots from the front with strdup copies, so the list owns its strings and FreeFileList
// can be given it like any other. There is no bounds check: names must not outnumber the slots.
char** make_list(const std::vector<std::string>& names) {
  char** ppsz = nullptr;
  AllocFileList(&ppsz);
  for (size_t i = 0; i < names.size(); ++i) ppsz[i] = strdup(names[i].c_str());
  return ppsz;
}

// Reads up to the first null slot. The bound on FILELIST_SLOTS comes first in the condition, so a
// completely full list is not read past its end.
std::vector<std::string> list_names(char** ppsz) {
  std::vector<std::string> v;
  for (int i = 0; i < FILELIST_SLOTS && ppsz[i]; ++i) v.push_back(ppsz[i]);
  return v;
}

// Counting from 1000 keeps every number at four digits for the sizes used here, so text order
// equals creation order.
std::vector<std::string> numbered(int c) {
  std::vector<std::string> v;
  for (int i = 0; i < c; ++i) v.push_back("/p/f" + std::to_string(1000 + i) + ".gif");
  return v;
}

// cbFix must be set before the query, since it tells GPI how much of the structure to fill. A
// failed query gives 0, which equals none of the expected widths.
ULONG bitmap_width(HBITMAP hbm) {
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  return GpiQueryBitmapInfoHeader(hbm, &bmih) ? bmih.cx : 0;
}

// CreateSlideGroup without a work thread lays the group out, makes the
// bitmap and stops with message 9093.
TEST(CreateSlideGroup, Layout) {
  // The columns are the whole 161-pel cells that fit the display width, but at least one: 800 /
  // 161 gives 4, so cx is 4 * 161 = 644, while 100 / 161 gives 0 and is raised to 1. The width
  // does not shrink for few files: one file still gets 644 pels. Rows round up, so 9 files in 4
  // columns need 3.
  struct Case {
    const char* what;
    int cFiles;
    USHORT usDisplayWidth;
    USHORT cyLabel;  // 0: three lines of the font
    BOOL fResult;
    ULONG cx, columns, rows;
  } cases[] = {
      {"defaults, 9 files", 9, 800, 0, FALSE, 644, 4, 3},
      {"one file", 1, 800, 0, FALSE, 644, 4, 1},
      {"width below one cell", 5, 100, 0, FALSE, 161, 1, 5},
      {"width of zero", 2, 0, 0, FALSE, 161, 1, 2},
  };
  for (const Case& t : cases) {
    SlideCanvas c;
    c.d.usImageDisplayWidth = t.usDisplayWidth;
    if (t.cyLabel) c.d.cyLabel = t.cyLabel;
    char** ppsz = make_list(numbered(t.cFiles));
    PmvxAutoClearEvents();
    // With no work thread to take the load the result is FALSE, yet the new layout and bitmap stay
    // in place, and they are what the checks below read.
    EXPECT_EQ(CreateSlideGroup(c.hab, NULLHANDLE, ppsz, &c.d), t.fResult) << t.what;
    // Cell height: the label, the 145-pel thumbnail box and 17 pels for the borders and gaps
    // around them.
    ULONG cySlide = c.d.cyLabel + 145 + 17;
    EXPECT_EQ(c.d.cx, t.cx) << t.what;
    EXPECT_EQ(c.d.cy, t.rows * cySlide) << t.what;
    EXPECT_EQ(bitmap_width(c.d.hbmSave), t.cx) << t.what;
    EXPECT_EQ(c.d.hdr.cbHeader, 24u);
    EXPECT_EQ(c.d.hdr.cx, t.cx);
    EXPECT_EQ(c.d.hdr.cy, t.rows * cySlide);
    EXPECT_EQ(c.d.hdr.cxSlide, 161u);
    EXPECT_EQ(c.d.hdr.cySlide, cySlide);
    EXPECT_EQ(c.d.hdr.cSlides, (ULONG)t.cFiles);
    EXPECT_EQ(c.d.cSlides, t.cFiles);
    EXPECT_EQ(c.d.cSlidesDone, 0);
    EXPECT_EQ(ptlNextSlide.x, 0);
    // Bitmap y runs upwards, so the first slide, at the top left, starts (rows - 1) cells above
    // the bottom. With 3 rows that is 2 * cySlide.
    EXPECT_EQ(ptlNextSlide.y, (LONG)((t.rows - 1) * cySlide));
    // Two opposite corners stand for the whole bitmap having been cleared to white.
    EXPECT_EQ(c.Pel(5, 5), "FFFFFF") << t.what;
    EXPECT_EQ(c.Pel(t.cx - 1, t.rows * cySlide - 1), "FFFFFF") << t.what;
    EXPECT_FALSE(c.d.fBusy);
    EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE_DIALOG), 1u) << t.what;  // 9093
    FreeFileList(&ppsz);
  }
}

// Too large (1,000 files with a 39-pel label: 250 rows of 201 pels) and no
// names at all: one message, and the slide group stays as it was.
TEST(CreateSlideGroup, RefusedListsChangeNothing) {
  struct Case {
    const char* what;
    int cFiles;
  } cases[] = {{"too large", 1000}, {"no names", 0}};
  for (const Case& t : cases) {
    SlideCanvas c;
    c.d.cyLabel = 39;
    // An existing group of one slide. Its cSlides must still be 1 after the refusal, whereas
    // cSlidesDone must drop from 1 to 0.
    c.d.hdr = {24, 200, 306, 161, 306, 1};
    c.d.cSlidesDone = 1;
    // Taken before the call: an unchanged handle shows that the old bitmap was not replaced by a
    // new one.
    HBITMAP hbm = c.d.hbmSave;
    ULONG cx = c.d.cx, cy = c.d.cy;
    char** ppsz = make_list(numbered(t.cFiles));
    PmvxAutoClearEvents();
    EXPECT_FALSE(CreateSlideGroup(c.hab, NULLHANDLE, ppsz, &c.d)) << t.what;
    EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE_DIALOG), 1u) << t.what;
    EXPECT_EQ(c.d.hbmSave, hbm) << t.what;
    EXPECT_EQ(c.d.cx, cx);
    EXPECT_EQ(c.d.cy, cy);
    EXPECT_EQ(c.d.hdr.cSlides, 1u);
    EXPECT_EQ(c.d.cSlidesDone, 0) << t.what;  // the old slides no longer answer the mouse
    FreeFileList(&ppsz);
  }
}

// The options behave as 10 for no sorting, 20 for the whole path, 30 for the file name and 40 for
// the extension. Equal extensions fall back to the name, and descending order reverses that too:
// a.jpg, c.gif, b.gif. The dot in "/y.d/a.gif" belongs to the folder and must not count as an
// extension, and a name without an extension sorts first. Extensions compare as short forms, so
// jpeg and jpgs tie with jpg and their names decide.
TEST(SortFileList, Table) {
  // Folder order and name order differ on purpose, so a mix-up of the path and name options shows.
  // The capital B tells the case rules apart: it precedes a small a only when case counts.
  const std::vector<std::string> fruit = {"/B/apple.gif", "/A/Banana.gif", "/C/cherry.gif"};
  struct Case {
    const char* what;
    std::vector<std::string> in;
    USHORT usOption;
    BOOL fAscending, fCase;
    std::vector<std::string> want;
  } cases[] = {
      {"name", fruit, 30, TRUE, FALSE, {"/B/apple.gif", "/A/Banana.gif", "/C/cherry.gif"}},
      {"name descending", fruit, 30, FALSE, FALSE, {"/C/cherry.gif", "/A/Banana.gif", "/B/apple.gif"}},
      {"name case-sensitive", fruit, 30, TRUE, TRUE, {"/A/Banana.gif", "/B/apple.gif", "/C/cherry.gif"}},
      {"unknown option sorts by name", fruit, 99, TRUE, FALSE, {"/B/apple.gif", "/A/Banana.gif", "/C/cherry.gif"}},
      {"path", fruit, 20, TRUE, FALSE, {"/A/Banana.gif", "/B/apple.gif", "/C/cherry.gif"}},
      {"path descending", fruit, 20, FALSE, FALSE, {"/C/cherry.gif", "/B/apple.gif", "/A/Banana.gif"}},
      {"none", fruit, 10, TRUE, FALSE, fruit},
      {"extension", {"a.jpg", "b.gif", "c.gif"}, 40, TRUE, FALSE, {"b.gif", "c.gif", "a.jpg"}},
      {"extension then name", {"/z/b.GIF", "/y.d/a.gif", "x"}, 40, TRUE, FALSE, {"x", "/y.d/a.gif", "/z/b.GIF"}},
      {"extension descending", {"a.jpg", "b.gif", "c.gif"}, 40, FALSE, FALSE, {"a.jpg", "c.gif", "b.gif"}},
      {"long spellings sort as their short forms",
       {"d.tiff", "c.jpeg", "b.tif", "a.jpg", "e.jpgs"}, 40, TRUE, FALSE,
       {"a.jpg", "c.jpeg", "e.jpgs", "b.tif", "d.tiff"}},
  };
  for (const Case& t : cases) {
    char** ppsz = make_list(t.in);
    SortFileList(ppsz, (USHORT)t.in.size(), t.usOption, t.fAscending, t.fCase);
    EXPECT_EQ(list_names(ppsz), t.want) << t.what;
    FreeFileList(&ppsz);
  }
}

TEST(HitTestSlide, Table) {
  // Four columns of 161 pels, three rows of 201, nine slides.
  GROUPHDR hdr = {24, 644, 603, 161, 201, 9};
  struct Case {
    LONG x, y, want;
  } cases[] = {
      {0, 602, 0},    {160, 402, 0},  {161, 602, 1},  {643, 602, 3},  {0, 401, 4},
      {0, 0, 8},      {161, 0, -1},   {643, 0, -1},   {644, 602, -1}, {0, 603, -1},
      {-1, 300, -1},  {300, -1, -1},
  };
  for (const Case& t : cases) EXPECT_EQ(HitTestSlide(t.x, t.y, &hdr), t.want) << t.x << "," << t.y;
  // A header without slides has cell sizes of zero, which must lead to -1 and not to a division by
  // them.
  GROUPHDR empty = {24, 100, 100, 0, 0, 0};
  EXPECT_EQ(HitTestSlide(0, 0, &empty), -1);
}

// --- a build through the work thread ------------------------------------------------------

struct Build {
  SlideCanvas* pc = nullptr;
  bool fDone = false;
  ULONG cBegun = 0;
  BOOL fCompleted = FALSE;
};
// Global because the window procedure and the captureless wait callbacks have no other way to
// reach the running test's state.
Build* g_build = nullptr;

// Plays the main window's part in the build: it passes the work thread's file messages on to the
// slide group code and records the outcome for the test.
MRESULT EXPENTRY build_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Evaluated for every message, even those that go to the default procedure, so g_build and its
  // pc must be valid for the window's whole life.
  DSPLOPTS& d = g_build->pc->d;
  switch (msg) {
    // The test waits for fWorkerStarted before it creates the group, and later posts WM_QUIT to
    // the object window stored here.
    case UM_WORKER_READY:
      d.hwndObject = HWNDFROMMP(mp2);
      d.fWorkerStarted = TRUE;
      return 0;
    case UM_FILE_BEGIN:
      ProcessFileBegin(&d, SHORT1FROMMP(mp1), static_cast<PSZ>(PVOIDFROMMP(mp2)));
      return 0;
    case UM_FILE_END:
      ProcessFileEnd(g_build->pc->hab, &d, static_cast<PIMAGEINFO>(PVOIDFROMMP(mp1)));
      return 0;
    // mp1 tells whether the load ran to its end, mp2 how many files were begun. fDone releases the
    // test's second wait.
    case UM_LOAD_IMAGES_DONE:
      g_build->fCompleted = LONGFROMMP(mp1);
      g_build->cBegun = LONGFROMMP(mp2);
      g_build->fDone = true;
      d.fBusy = FALSE;
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(SlideGroupBuild, SlidesAppearInTheirCells) {
  char tmpl[] = "/tmp/pmvx-build-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  const fs::path data = PMVX_TEST_DATA;
  const char* sources[] = {"bmp/im_win24.bmp", "gif/by_256.gif", "pcx/ega_v5.pcx", "tiff/bilevel_none.tif",
                           "jpeg/ycc420.jpg", "bmp/im_win8.bmp"};
  int i = 0;
  for (const char* s : sources) {
    fs::path src = data / s;
    // The prefixes s0 to s5 make name order equal the order of sources, so slide n is known to
    // come from sources[n]. The extension is kept because the label line is compared with it.
    fs::copy_file(src, dir / ("s" + std::to_string(i++) + src.extension().string()));
  }

  SlideCanvas c;
  Build build;
  build.pc = &c;
  // Must precede WinCreateWindow, which already sends messages to build_proc while it runs.
  g_build = &build;
  WinRegisterClass(c.hab, "PMVXBuildTest", build_proc, 0, 0);
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, "PMVXBuildTest", "", 0, 0, 0, 400, 400, NULLHANDLE, HWND_TOP, 2,
                              nullptr, nullptr);
  c.d.hwndFrame = c.d.hwndClient = hwnd;
  // 500 / 161 gives 3 columns, hence the width of 483, and six files fill two rows.
  c.d.usImageDisplayWidth = 500;  // three columns
  // Created before the thread starts and closed only after it has ended, so the mutex outlasts any
  // use by the worker.
  ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtxSave, 0, FALSE), NO_ERROR);
  TID tid = 0;
  // The thread receives the address of hwnd, a local, which therefore has to stay in scope until
  // DosWaitThread returns.
  ASSERT_EQ(DosCreateThread(&tid, WorkThread, &hwnd, nullptr, 0), NO_ERROR);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return g_build->pc->d.fWorkerStarted; }, nullptr, 10000));

  char** ppsz = nullptr;
  AllocFileList(&ppsz);
  // The name given is the folder itself, not a list file; the six copies in it become the list.
  ASSERT_EQ(ReadListFile(dir.c_str(), "*.VX1", FALSE, ppsz), LISTFILE_OK);
  ASSERT_TRUE(CreateSlideGroup(c.hab, NULLHANDLE, ppsz, &c.d));
  EXPECT_TRUE(c.d.fBusy);
  EXPECT_TRUE(c.d.fSlidesActive);
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return g_build->fDone; }, nullptr, 20000));
  EXPECT_TRUE(build.fCompleted);
  EXPECT_EQ(build.cBegun, 6u);
  EXPECT_EQ(c.d.cSlidesDone, 6);
  EXPECT_EQ(c.d.cx, 483u);
  ULONG cySlide = c.d.hdr.cySlide;
  EXPECT_EQ(c.d.cy, 2 * cySlide);

  // Sorted by name: s0 to s5, row by row from the top left.
  for (int n = 0; n < 6; ++n) {
    // Lower left corner of cell n, counted from the top row in a bitmap whose y runs upwards.
    // Slide 4 is column 1 of the second row: x = 161, y = 2 * cySlide - 2 * cySlide = 0.
    LONG x = (n % 3) * 161, y = (LONG)c.d.cy - (n / 3 + 1) * (LONG)cySlide;
    std::string what = "slide " + std::to_string(n);
    EXPECT_EQ(c.Pel(x, y), "CCCCCC") << what;
    EXPECT_EQ(c.Pel(x, y + 40), "FFFFFF") << what;
    EXPECT_EQ(c.Pel(x + 160, y + 40), "808080") << what;
    EXPECT_NE(c.Pel(x + 80, y + 80), "CCCCCC") << what;  // the thumbnail
    std::string why;
    // The number on the label counts from 1, while the list index and HitTestSlide count from 0.
    EXPECT_TRUE(c.HoldsText(c.LineRect(x, y, 0), std::to_string(n + 1), &why)) << what << ": " << why;
    EXPECT_TRUE(c.HoldsText(c.LineRect(x, y, 1), "s" + std::to_string(n) + fs::path(ppsz[n]).extension().string(),
                            &why))
        << what << ": " << why;
    EXPECT_EQ(HitTestSlide(x + 5, y + 5, &c.d.hdr), n);
  }

  // The worker is ended and waited for first; only then may the list, the mutex and the window it
  // works with go away.
  WinPostMsg(c.d.hwndObject, WM_QUIT, MPVOID, MPVOID);
  DosWaitThread(&tid, DCWW_WAIT);
  FreeFileList(&ppsz);
  DosCloseMutexSem(hmtxSave);
  hmtxSave = NULLHANDLE;
  WinDestroyWindow(hwnd);
  // Cleared after WinDestroyWindow, because destroying the window still sends messages to
  // build_proc.
  g_build = nullptr;
  fs::remove_all(dir);
}

}  // namespace

namespace {

MRESULT EXPENTRY client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Client points become bitmap pels through the scroll positions; only
// slides already handled by the build answer.
TEST(QuerySlideAtPoint, ScrolledClientPoints) {
  SlideCanvas c;
  WinRegisterClass(c.hab, "PMVXPointTest", client_proc, 0, 0);
  ULONG fl = FCF_TITLEBAR | FCF_VERTSCROLL | FCF_HORZSCROLL;
  HWND hwndClient = 0;
  HWND hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "PMVXPointTest", "", 0, NULLHANDLE, 0, &hwndClient);
  ASSERT_NE(hwndFrame, 0u);
  c.d.hwndFrame = hwndFrame;
  c.d.hwndClient = hwndClient;
  c.d.hdr = {24, 644, 603, 161, 201, 9};
  c.d.cSlidesDone = 6;
  // The frame made both scroll bars from the FCF flags; they are found by their standard ids.
  HWND hwndH = WinWindowFromID(hwndFrame, FID_HORZSCROLL), hwndV = WinWindowFromID(hwndFrame, FID_VERTSCROLL);
  struct Case {
    SHORT sHPos, sVPos;
    LONG x, y, want;
  } cases[] = {
      {0, 0, 0, 299, 0},      // the top left of the group at the client's top
      {0, 0, 5, 0, 4},        // 303 pels further down: the second row
      {100, 0, 70, 299, 1},   // scrolled right by 100
      {0, 303, 5, 0, -1},     // the bottom row: slide 8 is not handled yet
      {0, 303, 5, 201, 4},
      {0, 303, 5, 402, 0},
      {0, 0, 650, 10, -1},    // right of the group
  };
  // For a 300-pel view the 644 by 603 group leaves ranges of 344 and 303. Client x gains the
  // horizontal position and client y gains 303 less the vertical one. At 100/0 the point 70,299
  // becomes 170,602, which is slide 1; at 0/303 the point 5,0 stays 5,0, which is slide 8 and
  // beyond the six handled.
  for (const Case& t : cases) {
    WinSendMsg(hwndH, SBM_SETSCROLLBAR, MPFROMSHORT(t.sHPos), MPFROM2SHORT(0, 344));
    WinSendMsg(hwndV, SBM_SETSCROLLBAR, MPFROMSHORT(t.sVPos), MPFROM2SHORT(0, 303));
    EXPECT_EQ(QuerySlideAtPoint(&c.d, t.x, t.y), t.want) << t.sHPos << "/" << t.sVPos << " at " << t.x << "," << t.y;
  }
  WinDestroyWindow(hwndFrame);
}

}  // namespace

namespace {

// IC or CI counts only at the very start or directly after "BA (", so "WCI WIN 3.0" is no icon.
// "BA (", "BA" and the empty string end before the two letters, and must give FALSE.
TEST(IsIconImageType, Table) {
  struct Case {
    const char* type;
    BOOL want;
  } cases[] = {
      {"IC PM 1.1", TRUE}, {"CI PM 1.2", TRUE},  {"BA (IC PM 1.1)", TRUE}, {"BA (CI PM 1.2) 1/M", TRUE},
      {"BA (BM PM 2.0)", FALSE}, {"BM WIN 3.0", FALSE}, {"WCI WIN 3.0", FALSE}, {"BA (", FALSE},
      {"BA", FALSE}, {"", FALSE},
  };
  for (const Case& t : cases) EXPECT_EQ(IsIconImageType(t.type), t.want) << "\"" << t.type << "\"";
}

// An Open starts from an empty list and an empty 100 x 100 group and hands
// the load to the work thread.
TEST(OpenSlideGroup, EmptyGroupAndLoadRequest) {
  SlideCanvas c(13, 644, 400);
  // Leftovers of an earlier group: a name in the global list, a finished slide and the unsaved
  // mark. All of them must be gone after the call.
  AllocFileList(&ppszFileList);
  ppszFileList[0] = strdup("/old/a.gif");
  c.d.cSlides = c.d.cSlidesDone = 1;
  c.d.fUnsaved = TRUE;
  strcpy(c.d.szGroupFile, "/groups/g.vx1");
  EXPECT_TRUE(OpenSlideGroup(c.hab, &c.d));
  EXPECT_EQ(c.d.cx, 100u);
  EXPECT_EQ(c.d.cy, 100u);
  EXPECT_EQ(bitmap_width(c.d.hbmSave), 100u);
  EXPECT_EQ(c.Pel(99, 99), "FFFFFF");
  EXPECT_EQ(c.d.cSlides, 0);
  EXPECT_EQ(c.d.cSlidesDone, 0);
  EXPECT_FALSE(c.d.fUnsaved);
  EXPECT_TRUE(c.d.fBusy);
  ASSERT_NE(ppszFileList, nullptr);
  EXPECT_EQ(ppszFileList[0], nullptr);
  // The request is a global that must carry the new, empty list and these same options, since the
  // load fills them later.
  EXPECT_EQ(groupreq.cb, sizeof groupreq);
  EXPECT_EQ(groupreq.ppszFiles, ppszFileList);
  EXPECT_EQ(groupreq.pdsplopts, &c.d);
  // The loading window may still be up, and both globals are reset so that later tests start
  // without them.
  if (hwndLoading) WinDestroyWindow(hwndLoading);
  hwndLoading = NULLHANDLE;
  FreeFileList(&ppszFileList);
}

}  // namespace


namespace {

// On a palette display the new slide group bitmap has the display's bits
// and, with palette management in the main window, the window gets a fresh
// copy of the system palette.
TEST(CreateSlideGroup, DisplayBitsAndWindowPalette) {
  struct Case {
    USHORT cDisplayBits;
    BOOL fPaletteMgr;
    bool fWantPalette;
  } cases[] = {{8, TRUE, true}, {8, FALSE, false}, {24, TRUE, false}};
  for (const Case& t : cases) {
    // Set before the canvas and the window's device context are created, so that both are made at
    // the depth under test.
    gpi_override_display_bits(t.cDisplayBits);
    SlideCanvas c;
    c.d.hdcWindow = DevOpenDC(c.hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL sizl = {100, 100};
    c.d.hpsWindow = GpiCreatePS(c.hab, c.d.hdcWindow, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    c.d.usDisplayBitCount = t.cDisplayBits;
    c.d.fMainWindowPaletteMgr = t.fPaletteMgr;
    char** ppsz = make_list(numbered(3));
    CreateSlideGroup(c.hab, NULLHANDLE, ppsz, &c.d);
    BITMAPINFOHEADER2 bmih{};
    bmih.cbFix = BITMAPINFOHEADER2_SIZE;
    ASSERT_TRUE(GpiQueryBitmapInfoHeader(c.d.hbmSave, &bmih));
    EXPECT_EQ(bmih.cBitCount, t.cDisplayBits);
    // A palette needs both conditions: 8 bits without palette management has none, nor has 24 bits
    // with it.
    EXPECT_EQ(c.d.hpal != NULLHANDLE, t.fWantPalette) << t.cDisplayBits << " bits";
    EXPECT_EQ(c.Pel(10, 10), "FFFFFF");
    if (c.d.hpal) {
      // A palette cannot be deleted while it is selected into a presentation space, so it is
      // deselected first.
      GpiSelectPalette(c.d.hpsWindow, NULLHANDLE);
      GpiDeletePalette(c.d.hpal);
    }
    // The presentation space lets go of the device context before that is closed, as a context
    // still associated cannot be closed.
    GpiAssociate(c.d.hpsWindow, NULLHANDLE);
    GpiDestroyPS(c.d.hpsWindow);
    DevCloseDC(c.d.hdcWindow);
    FreeFileList(&ppsz);
  }
  gpi_override_display_bits(0);
}

}  // namespace
