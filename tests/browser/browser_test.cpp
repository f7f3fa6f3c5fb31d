// The browser window through the whole program and the headless view: opened
// by switch B and by double clicks, its zoom with the check mark, the scroll
// bars and the pels shown, the negative, Save as in the five forms with Get
// information afterwards, Copy to the clipboard, two browsers side by side,
// closing while the image still decodes, and the parts that stand alone (the
// title of a long path, the negative of a bitmap of more than one bit).
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/bitmaps.h"
#include "core/message_dialog.h"
#include "core/progress.h"
#include "app/program.h"
#include "app/workthread.h"
#include "browser/browser_internal.h"
#include "decoders/table.h"
#include "output/bmpexport.h"
#include "platform/gpi/diagnostics.h"
#include "pmvx/automation.h"
#include "pmvx/dos.h"
#include "pmvx/view.h"
#include "slides/slidedraw.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char szTemplate[] = "/tmp/pmvx-browser-config-XXXXXX";
    if (mkdtemp(szTemplate)) {
      setenv("XDG_CONFIG_HOME", szTemplate, 1);
      fs::create_directories(fs::path(szTemplate) / "pmvx");
      std::ofstream(fs::path(szTemplate) / "pmvx" / "settings.ini") << "[PM_ControlPanel]\nLogoDisplayTime=0\n";
    }
    PmvxHeadlessInstall();
  }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

#define WAIT_MS 20000

// The test pictures: a colour for every pel, with a red last column so that
// the far edge can be recognised.
ULONG pattern(ULONG x, ULONG yTop, ULONG cx) {
  if (x == cx - 1) return 0xFF0000;
  return ((x * 7) & 0xFF) << 16 | ((yTop * 11) & 0xFF) << 8 | ((x + yTop) % 2 ? 0x40 : 0xC0);
}

void put16(std::vector<BYTE>& v, size_t at, ULONG u) {
  v[at] = BYTE(u);
  v[at + 1] = BYTE(u >> 8);
}
void put32(std::vector<BYTE>& v, size_t at, ULONG u) {
  put16(v, at, u & 0xFFFF);
  put16(v, at + 2, u >> 16);
}

// A Windows 3.0 bitmap file of 24 bits per pel painted with pattern().
void write_picture(const fs::path& path, ULONG cx, ULONG cy) {
  ULONG cbRow = (cx * 3 + 3) / 4 * 4;
  std::vector<BYTE> v(54 + size_t(cbRow) * cy, 0);
  v[0] = 'B', v[1] = 'M';
  put32(v, 2, ULONG(v.size()));
  put32(v, 10, 54);
  put32(v, 14, 40);
  put32(v, 18, cx);
  put32(v, 22, cy);
  put16(v, 26, 1);
  put16(v, 28, 24);
  for (ULONG yb = 0; yb < cy; yb++)
    for (ULONG x = 0; x < cx; x++) {
      ULONG rgb = pattern(x, cy - 1 - yb, cx);
      BYTE* p = &v[54 + size_t(yb) * cbRow + x * 3];
      p[0] = BYTE(rgb), p[1] = BYTE(rgb >> 8), p[2] = BYTE(rgb >> 16);
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), (std::streamsize)v.size());
}

// A client window's pels: colour at (x, y), origin bottom left.
struct Pels {
  ULONG cx = 0, cy = 0;
  std::vector<BYTE> bits;
  ULONG at(ULONG x, ULONG y) const {
    const BYTE* p = &bits[size_t(y) * ((cx * 3 + 3) / 4 * 4) + x * 3];
    return ULONG(p[2]) << 16 | ULONG(p[1]) << 8 | p[0];
  }
};

Pels read_pels(HWND hwnd) {
  Pels pels;
  gpi_query_window_pels(hwnd, &pels.cx, &pels.cy, nullptr, 0);
  pels.bits.resize(size_t((pels.cx * 3 + 3) / 4 * 4) * pels.cy);
  gpi_query_window_pels(hwnd, &pels.cx, &pels.cy, pels.bits.data(), ULONG(pels.bits.size()));
  return pels;
}

BOOL wait(const std::function<bool()>& cond) {
  return PmvxAutoWaitFor([](PVOID pv) -> BOOL { return (*static_cast<const std::function<bool()>*>(pv))(); },
                         const_cast<std::function<bool()>*>(&cond), WAIT_MS);
}

HWND client_of(HWND hwndFrame) { return WinWindowFromID(hwndFrame, FID_CLIENT); }
PSTATVAR state_of(HWND hwndFrame) { return static_cast<PSTATVAR>(WinQueryWindowPtr(client_of(hwndFrame), QWL_USER)); }

struct Bar {
  SHORT sPos = 0, sFirst = 0, sLast = 0;
  BOOL fEnabled = FALSE;
};
Bar query_bar(HWND hwndFrame, ULONG id) {
  Bar b;
  HWND hwnd = WinWindowFromID(hwndFrame, id);
  USHORT usVisible, usTotal;
  PmvxViewQueryScrollBar(hwnd, &b.sPos, &b.sFirst, &b.sLast, &usVisible, &usTotal);
  b.fEnabled = WinIsWindowEnabled(hwnd);
  return b;
}

// Where in the main window's client the middle of slide i of the first row
// is: the slide group is drawn from the client's lower left corner.
POINTL slide_point(LONG i) {
  Bar v = query_bar(dsplopts.hwndFrame, FID_VERTSCROLL);
  LONG yBitmap = (LONG)dsplopts.cy - (LONG)dsplopts.hdr.cySlide / 2;
  POINTL ptl = {i * (LONG)dsplopts.hdr.cxSlide + 10, yBitmap - (v.sLast - v.sPos)};
  return ptl;
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    PmvxHeadlessReset();
    char szTemplate[] = "/tmp/pmvx-browser-XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    dir_ = szTemplate;
    old_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directory(dir_ / "pics");
  }
  void TearDown() override {
    EndProgramThread(thread_, done_);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  std::string Pic(const std::string& name) { return (dir_ / "pics" / name).string(); }
  void AddFixture(const char* rel, const std::string& name) {
    fs::copy_file(fs::path(PMVX_TEST_DATA) / rel, dir_ / "pics" / name);
  }

  void Start(std::vector<std::string> words) {
    words_ = std::move(words);
    dsplopts = DSPLOPTS{};
    thread_ = std::thread([this] {
      std::vector<char*> argv{const_cast<char*>("pmvx")};
      for (std::string& w : words_) argv.push_back(w.data());
      ProgramMain((int)argv.size(), argv.data());
      done_ = true;
    });
    ASSERT_TRUE(wait([] { return dsplopts.hwndObject != NULLHANDLE && dsplopts.fWorkerStarted; }));
  }

  // The open browser frames, newest first.
  static std::vector<HWND> Browsers() {
    HWND ahwnd[64];
    ULONG c = PmvxAutoListWindows(ahwnd, 64);
    std::vector<HWND> v;
    for (ULONG i = 0; i < c && i < 64; i++) {
      CHAR sz[16] = "";
      PmvxAutoQueryText(ahwnd[i], 0, sz, sizeof sz);
      if (strncmp(sz, "PM Vexa - ", 10) == 0) v.push_back(ahwnd[i]);
    }
    return v;
  }
  // Waits for the n-th browser to have shown its image; returns its frame.
  HWND WaitBrowser(size_t n = 1) {
    HWND hwnd = NULLHANDLE;
    wait([&] {
      std::vector<HWND> v = Browsers();
      if (v.size() < n) return false;
      PSTATVAR p = state_of(v[0]);
      if (!p || p->fBusy || p->iis.cx == 0) return false;
      hwnd = v[0];
      return true;
    });
    return hwnd;
  }
  static LONG Menu(HWND hwndFrame, USHORT id) { return PmvxAutoQueryMenuItem(hwndFrame, id, nullptr, 0); }
  static bool Enabled(HWND hwndFrame, USHORT id) { return !(Menu(hwndFrame, id) & MIA_DISABLED); }

  void Zoom(HWND hwndFrame, USHORT id) {
    ASSERT_TRUE(PmvxAutoChooseMenuItem(hwndFrame, id)) << id;
    ASSERT_TRUE(wait([&] { return (Menu(hwndFrame, id) & MIA_CHECKED) != 0; })) << id;
  }

  fs::path dir_, old_;
  std::vector<std::string> words_;
  std::thread thread_;
  std::atomic<bool> done_{false};
};

// What the client should show at (tx, ty) for an image of cx x cy at zoom
// exponent z, scrolled as the bars say: the zoomed image's pel under it
// (0xFFFFFFFF outside the image: background).
ULONG expected_pel(HWND hwndFrame, ULONG cx, ULONG cy, LONG z, LONG tx, LONG ty) {
  RECTL rcl;
  WinQueryWindowRect(client_of(hwndFrame), &rcl);
  LONG W = ZoomExtent((LONG)cx, z), H = ZoomExtent((LONG)cy, z);
  if (tx >= std::min(W, rcl.xRight) || ty >= std::min(H, rcl.yTop)) return 0xFFFFFFFF;
  LONG x0 = ScrollPels(query_bar(hwndFrame, FID_HORZSCROLL).sPos, W, rcl.xRight);
  LONG yTop = ScrollPels(query_bar(hwndFrame, FID_VERTSCROLL).sPos, H, rcl.yTop);
  LONG zx = x0 + tx, zy = std::max<LONG>(0, H - rcl.yTop) - yTop + ty;  // zoomed pels from the lower left
  LONG ix = z >= 0 ? zx >> z : zx << -z, iyb = z >= 0 ? zy >> z : zy << -z;
  return pattern((ULONG)ix, cy - 1 - (ULONG)iyb, cx);
}

TEST_F(Browser, SwitchBOpensTheFirstSlideAndEveryZoomLevelCentresTheView) {
  const ULONG cx = 150, cy = 100;
  write_picture(Pic("wide.bmp"), cx, cy);
  Start({"-b", Pic("wide.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  CHAR szTitle[256] = "";
  PmvxAutoQueryText(f, 0, szTitle, sizeof szTitle);
  EXPECT_EQ(std::string(szTitle), "PM Vexa - " + Pic("wide.bmp"));
  EXPECT_FALSE(dsplopts.fBrowseFirst) << "switch B is used once";
  // The image arrived: everything but Negative (not two colours) is on.
  for (USHORT id : {MI_BR_SAVEAS_MENU, MI_BR_SAVE_OS2_11_OPT, MI_BR_PRINT_OPT, MI_BR_GETINFO_OPT, MI_BR_EXIT_OPT,
                    MI_BR_COPY_OPT, MI_BR_ZOOMOUT4_OPT, MI_BR_ZOOMIN16_OPT})
    EXPECT_TRUE(Enabled(f, id)) << id;
  EXPECT_FALSE(Enabled(f, MI_BR_NEGATIVE_OPT));
  EXPECT_TRUE(Menu(f, MI_BR_NORMAL_OPT) & MIA_CHECKED);

  RECTL rcl;
  WinQueryWindowRect(client_of(f), &rcl);
  for (LONG z = BROWSER_ZOOM_MIN; z <= BROWSER_ZOOM_MAX; z++) {
    USHORT id = ZoomMenuItem(z);
    Zoom(f, id);
    for (LONG other = BROWSER_ZOOM_MIN; other <= BROWSER_ZOOM_MAX; other++)
      EXPECT_EQ((Menu(f, ZoomMenuItem(other)) & MIA_CHECKED) != 0, other == z) << "zoom " << z << " item " << other;
    LONG W = ZoomExtent((LONG)cx, z), H = ZoomExtent((LONG)cy, z);
    Bar h = query_bar(f, FID_HORZSCROLL), v = query_bar(f, FID_VERTSCROLL);
    EXPECT_EQ(h.sLast, std::max<LONG>(0, W - rcl.xRight)) << "zoom " << z;
    EXPECT_EQ(v.sLast, std::max<LONG>(0, H - rcl.yTop)) << "zoom " << z;
    EXPECT_EQ(h.sPos, h.sLast / 2) << "zoom " << z;
    EXPECT_EQ(v.sPos, v.sLast / 2) << "zoom " << z;
    EXPECT_EQ(h.fEnabled, h.sLast > 0) << "zoom " << z;
    // The picture is drawn from the lower left, magnified around the centre.
    const LONG aPoints[][2] = {{0, 0}, {1, 1}, {rcl.xRight / 2, rcl.yTop / 2}, {rcl.xRight - 1, rcl.yTop - 1},
                               {W - 1, H - 1}, {W, 0}, {0, H}};
    ASSERT_TRUE(wait([&] {
      Pels pels = read_pels(client_of(f));
      for (const auto& pt : aPoints) {
        if (pt[0] < 0 || pt[1] < 0 || pt[0] >= rcl.xRight || pt[1] >= rcl.yTop) continue;
        ULONG want = expected_pel(f, cx, cy, z, pt[0], pt[1]);
        if (pels.at((ULONG)pt[0], (ULONG)pt[1]) != (want == 0xFFFFFFFF ? 0xFFFFFF : want)) return false;
      }
      return true;
    })) << "zoom " << z;
  }

  // A line step moves the zoomed picture by ten pels.
  Zoom(f, MI_BR_ZOOMIN8_OPT);
  Bar before = query_bar(f, FID_HORZSCROLL);
  ASSERT_TRUE(PmvxAutoSendChar(client_of(f), KC_VIRTUALKEY, 0, VK_RIGHT));
  ASSERT_TRUE(wait([&] { return query_bar(f, FID_HORZSCROLL).sPos == before.sPos + 10; }));
  ASSERT_TRUE(wait([&] {
    Pels pels = read_pels(client_of(f));
    return pels.at(0, 0) == expected_pel(f, cx, cy, 3, 0, 0) && pels.at(5, 0) == expected_pel(f, cx, cy, 3, 5, 0);
  }));
}

TEST_F(Browser, AThreePelImageAtAQuarterDrawsNothingAndFailsNothing) {
  write_picture(Pic("tiny.bmp"), 3, 3);
  Start({"-b", Pic("tiny.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PmvxAutoClearEvents();
  Zoom(f, MI_BR_ZOOMOUT4_OPT);
  for (ULONG id : {FID_HORZSCROLL, FID_VERTSCROLL}) {
    Bar b = query_bar(f, id);
    EXPECT_EQ(b.sLast, 0);
    EXPECT_FALSE(b.fEnabled);
  }
  ASSERT_TRUE(wait([&] {
    Pels pels = read_pels(client_of(f));
    for (ULONG y = 0; y < pels.cy; y += 7)
      for (ULONG x = 0; x < pels.cx; x += 7)
        if (pels.at(x, y) != 0xFFFFFF) return false;
    return pels.cx > 0 && pels.at(0, 0) == 0xFFFFFF;
  }));
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "PMVX.DBG")) << "nothing failed";
}

TEST_F(Browser, AZoomedWidthPastTheScrollRangeStillReachesTheFarEdge) {
  const ULONG cx = 4000, cy = 8;
  write_picture(Pic("long.bmp"), cx, cy);
  Start({"-b", Pic("long.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  Zoom(f, MI_BR_ZOOMIN16_OPT);  // 64,000 pels across
  Bar h = query_bar(f, FID_HORZSCROLL);
  EXPECT_GT(h.sLast, 0);
  EXPECT_EQ(h.sPos, h.sLast / 2);
  ASSERT_TRUE(PmvxAutoScroll(WinWindowFromID(f, FID_HORZSCROLL), SB_SLIDERPOSITION, h.sLast));
  ASSERT_TRUE(wait([&] { return query_bar(f, FID_HORZSCROLL).sPos == h.sLast; }));
  RECTL rcl;
  WinQueryWindowRect(client_of(f), &rcl);
  // At the end of the range the image's last (red) column fills the
  // client's right edge, and the column before it stands left of it.
  ASSERT_TRUE(wait([&] {
    Pels pels = read_pels(client_of(f));
    return pels.at(ULONG(rcl.xRight - 1), 0) == 0xFF0000 && pels.at(ULONG(rcl.xRight - 16), 0) == 0xFF0000 &&
           pels.at(ULONG(rcl.xRight - 17), 0) == pattern(cx - 2, cy - 1, cx);
  }));
}

TEST_F(Browser, NegativeOfATwoColourImageTwiceRestoresItsBits) {
  AddFixture("bmp/im_win1.bmp", "mono.bmp");
  Start({"-b", Pic("mono.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  ASSERT_TRUE(Enabled(f, MI_BR_NEGATIVE_OPT));
  PSTATVAR p = state_of(f);
  Pels before;
  ASSERT_TRUE(wait([&] {
    before = read_pels(client_of(f));
    for (ULONG y = 0; before.cx > 0 && y < p->cy; y++)
      for (ULONG x = 0; x < p->cx; x++)
        if (before.at(x, y) == 0) return true;  // the picture is shown
    return false;
  }));
  auto shown_inverted = [&](bool fInverted) {
    Pels now = read_pels(client_of(f));
    for (ULONG y = 0; y < p->cy; y++)
      for (ULONG x = 0; x < p->cx; x++) {
        ULONG want = fInverted ? 0xFFFFFF ^ before.at(x, y) : before.at(x, y);
        if (now.at(x, y) != want) return false;
      }
    return true;
  };
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_NEGATIVE_OPT));
  EXPECT_TRUE(wait([&] { return shown_inverted(true); }));
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_NEGATIVE_OPT));
  EXPECT_TRUE(wait([&] { return shown_inverted(false); }));
}

TEST(InvertBilevelImage, LeavesABitmapOfMoreBitsAsItIs) {
  HAB hab = WinInitialize(0);
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  USHORT cBits = 8;
  ASSERT_TRUE(CreateBitmap(hab, &hdc, &hps, &hbm, 9, 3, &cBits, NULLHANDLE));
  RECTL rcl = {0, 0, 4, 3};
  WinFillRect(hps, &rcl, CLR_BLUE);
  BYTE abBefore[12 * 3], abAfter[12 * 3];
  std::vector<BYTE> info(sizeof(BITMAPINFO2) + 255 * sizeof(RGB2));
  auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
  auto query = [&](PBYTE pb) {
    memset(pbmi, 0, info.size());
    pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
    pbmi->cx = 9, pbmi->cy = 3, pbmi->cPlanes = 1, pbmi->cBitCount = 8;
    return GpiQueryBitmapBits(hps, 0, 3, pb, pbmi);
  };
  ASSERT_EQ(query(abBefore), 3);
  EXPECT_FALSE(InvertBilevelImage(NULLHANDLE, hps, hbm));
  ASSERT_EQ(query(abAfter), 3);
  EXPECT_EQ(memcmp(abBefore, abAfter, sizeof abBefore), 0);
  DestroyBitmap(&hdc, &hps, &hbm);
}

// Holds a save on the work thread until the test lets it go.
std::atomic<bool> g_saveStarted{false}, g_saveRelease{false};
USHORT held_export(HWND hwndObject, HWND hwndNotify, PIMAGEINFO piis) {
  g_saveStarted = true;
  while (!g_saveRelease) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return StoreBMPFile(hwndObject, hwndNotify, piis);
}

ULONG read32(const std::string& path, size_t at) {
  std::ifstream in(path, std::ios::binary);
  BYTE ab[4] = {0, 0, 0, 0};
  in.seekg((std::streamoff)at);
  in.read(reinterpret_cast<char*>(ab), 4);
  return ULONG(ab[0]) | ULONG(ab[1]) << 8 | ULONG(ab[2]) << 16 | ULONG(ab[3]) << 24;
}

TEST_F(Browser, SaveAsInEveryFormThenGetInformationShowsTheWrittenFile) {
  write_picture(Pic("photo.bmp"), 150, 100);
  Start({"-b", Pic("photo.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PSTATVAR p = state_of(f);
  struct Form {
    USHORT id;
    ULONG cbHeader;  // the info header's length in the file
  };
  const Form aForms[] = {{MI_BR_SAVE_OS2_11_OPT, 12},
                         {MI_BR_SAVE_OS2_20_OPT, 64},
                         {MI_BR_SAVE_OS2_20C_OPT, 64},
                         {MI_BR_SAVE_WIN30_OPT, 40},
                         {MI_BR_SAVE_WIN30C_OPT, 40}};
  std::string sOut;
  for (const Form& form : aForms) {
    sOut = (dir_ / ("out" + std::to_string(form.id) + ".bmp")).string();
    PmvxAutoAnswerFileDialog(sOut.c_str(), nullptr, nullptr);
    ASSERT_TRUE(PmvxAutoChooseMenuItem(f, form.id)) << form.id;
    ASSERT_TRUE(wait([&] { return !p->fBusy && p->hwndSaveDlg == NULLHANDLE && fs::exists(sOut); })) << form.id;
    EXPECT_EQ(read32(sOut, 14), form.cbHeader) << form.id;
  }
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_WRITING), 5u) << "a notice for each save";
  EXPECT_TRUE(Enabled(f, MI_BR_SAVEAS_MENU));

  // Get information: the image's facts, and the file just written.
  auto info = [&]() {
    CHAR sz[4096] = "";
    PmvxAutoSetDialogPolicy(IDD_IMAGE_INFO, PMVX_AUTO_WAIT);
    HWND hwndInfo = NULLHANDLE;
    std::vector<std::string> texts;
    EXPECT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_GETINFO_OPT));
    EXPECT_TRUE(PmvxAutoWaitDialog(IDD_IMAGE_INFO, WAIT_MS, &hwndInfo));
    for (USHORT item : {IDT_INFO_WIDTH, IDT_INFO_HEIGHT, IDT_INFO_NAME, IDT_INFO_SIZE, IDT_INFO_DATE}) {
      PmvxAutoQueryText(hwndInfo, item, sz, sizeof sz);
      texts.push_back(sz);
    }
    PmvxAutoPressButton(hwndInfo, DID_OK);
    wait([&] { return !WinIsWindow(NULLHANDLE, hwndInfo); });
    return texts;
  };
  FILESTATUS3 fs3;
  ASSERT_EQ(DosQueryPathInfo(sOut.c_str(), FIL_STANDARD, &fs3, sizeof fs3), NO_ERROR);
  CHAR szDate[CB_FILE_DATETIME] = "";
  FormatFileDateTime(szDate, &fs3.fdateLastWrite, &fs3.ftimeLastWrite);
  std::vector<std::string> texts = info();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "150");
  EXPECT_EQ(texts[1], "100");
  EXPECT_EQ(texts[2], sOut);
  EXPECT_EQ(texts[3], std::to_string(fs::file_size(sOut)));
  EXPECT_EQ(texts[4], szDate);
  // The file gone: size and date say they cannot be had.
  fs::remove(sOut);
  texts = info();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[3], "Not available");
  EXPECT_EQ(texts[4], "Not available");
}

TEST_F(Browser, WhileASaveRunsOnlyCopyAndGetInformationStay) {
  AddFixture("bmp/im_win1.bmp", "mono.bmp");
  Start({"-b", Pic("mono.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PSTATVAR p = state_of(f);
  WORKWRITERS saved = workWriters;
  workWriters.pfnExport = held_export;
  g_saveStarted = false;
  g_saveRelease = false;
  std::string sOut = (dir_ / "held.bmp").string();
  PmvxAutoAnswerFileDialog(sOut.c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_SAVE_WIN30_OPT));
  ASSERT_TRUE(wait([] { return g_saveStarted.load(); }));
  ASSERT_TRUE(wait([&] { return !Enabled(f, MI_BR_PRINT_OPT); }));
  for (USHORT id : {MI_BR_SAVEAS_MENU, MI_BR_PRINT_OPT, MI_BR_NEGATIVE_OPT, MI_BR_ZOOMOUT4_OPT, MI_BR_NORMAL_OPT,
                    MI_BR_ZOOMIN16_OPT})
    EXPECT_FALSE(Enabled(f, id)) << id;
  for (USHORT id : {MI_BR_COPY_OPT, MI_BR_GETINFO_OPT, MI_BR_EXIT_OPT}) EXPECT_TRUE(Enabled(f, id)) << id;
  g_saveRelease = true;
  ASSERT_TRUE(wait([&] { return !p->fBusy; }));
  for (USHORT id : {MI_BR_SAVEAS_MENU, MI_BR_PRINT_OPT, MI_BR_NEGATIVE_OPT, MI_BR_ZOOMIN16_OPT})
    EXPECT_TRUE(Enabled(f, id)) << id;
  workWriters = saved;
  EXPECT_EQ(read32(sOut, 18), 21u) << "the written width";
}

TEST_F(Browser, PrintSaysItIsNotAvailableYet) {
  write_picture(Pic("photo.bmp"), 20, 10);
  Start({"-b", Pic("photo.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_PRINT_OPT));
  HWND hwndMsg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, WAIT_MS, &hwndMsg));
  CHAR sz[128] = "";
  PmvxAutoQueryText(hwndMsg, IDT_MSG_TEXT, sz, sizeof sz);
  EXPECT_STREQ(sz, "Printing is not available yet.");
  PmvxAutoPressButton(hwndMsg, IDB_MSG_BUTTON1);
  EXPECT_TRUE(wait([&] { return !WinIsWindow(NULLHANDLE, hwndMsg); }));
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_DEFAULT);
}

TEST_F(Browser, CopyPutsTheImageOnTheClipboardAtItsOwnSize) {
  write_picture(Pic("photo.bmp"), 150, 100);
  Start({"-b", Pic("photo.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  Zoom(f, MI_BR_ZOOMIN2_OPT);  // the copy is the image's size, whatever the zoom
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_COPY_OPT));
  ULONG cx = 0, cy = 0;
  ASSERT_TRUE(wait([&] { return PmvxViewQueryClipboardImage(&cx, &cy, nullptr, 0) != FALSE; }));
  EXPECT_EQ(cx, 150u);
  EXPECT_EQ(cy, 100u);
  ULONG cbRow = (cx * 3 + 3) / 4 * 4;
  std::vector<BYTE> rows(size_t(cbRow) * cy);
  ASSERT_TRUE(PmvxViewQueryClipboardImage(&cx, &cy, rows.data(), ULONG(rows.size())));
  for (ULONG yb : {0u, 50u, 99u})
    for (ULONG x : {0u, 75u, 149u}) {
      const BYTE* q = &rows[size_t(yb) * cbRow + x * 3];
      EXPECT_EQ(ULONG(q[2]) << 16 | ULONG(q[1]) << 8 | q[0], pattern(x, cy - 1 - yb, cx)) << x << "," << yb;
    }
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u) << "no palette, no question";
}

TEST_F(Browser, TwoSlidesDoubleClickedGiveTwoIndependentWindows) {
  write_picture(Pic("a.bmp"), 150, 100);
  AddFixture("bmp/im_win1.bmp", "b.bmp");
  Start({(dir_ / "pics").string()});
  ASSERT_TRUE(wait([] { return !dsplopts.fBusy && dsplopts.cSlidesDone == 2; }));
  POINTL ptl = slide_point(0);
  ASSERT_TRUE(PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, 1));
  HWND fa = WaitBrowser(1);
  ptl = slide_point(1);
  ASSERT_TRUE(PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, 1));
  HWND fb = WaitBrowser(2);
  ASSERT_NE(fa, NULLHANDLE);
  ASSERT_NE(fb, NULLHANDLE);
  ASSERT_NE(fa, fb);
  CHAR sz[256] = "";
  PmvxAutoQueryText(fa, 0, sz, sizeof sz);
  EXPECT_EQ(std::string(sz), "PM Vexa - " + Pic("a.bmp"));
  PmvxAutoQueryText(fb, 0, sz, sizeof sz);
  EXPECT_EQ(std::string(sz), "PM Vexa - " + Pic("b.bmp"));
  EXPECT_EQ(state_of(fa)->cx, 150u);
  EXPECT_EQ(state_of(fb)->cx, 21u);
  EXPECT_FALSE(Enabled(fa, MI_BR_NEGATIVE_OPT));
  EXPECT_TRUE(Enabled(fb, MI_BR_NEGATIVE_OPT));

  // Zoom in one leaves the other's view alone; closing one leaves the other.
  Zoom(fa, MI_BR_ZOOMIN8_OPT);
  EXPECT_TRUE(Menu(fb, MI_BR_NORMAL_OPT) & MIA_CHECKED);
  EXPECT_EQ(state_of(fb)->lZoom, 0);
  ASSERT_TRUE(PmvxAutoCloseWindow(fa));
  ASSERT_TRUE(wait([&] { return !WinIsWindow(NULLHANDLE, fa); }));
  ASSERT_TRUE(WinIsWindow(NULLHANDLE, fb));
  Zoom(fb, MI_BR_ZOOMIN2_OPT);
  EXPECT_EQ(state_of(fb)->lZoom, 1);
}

// A decoder that runs until it is told to stop.
std::atomic<bool> g_decodeStarted{false}, g_decodeStopped{false};
USHORT endless_decoder(HWND hwndObject, PIMAGEINFO) {
  g_decodeStarted = true;
  HAB hab = WinQueryAnchorBlock(hwndObject);
  while (!StopRequested(hab, hwndObject)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  g_decodeStopped = true;
  return BMP_STOP_STATUS;
}

TEST_F(Browser, ClosingWhileTheImageDecodesStopsItAndLeavesNothingBehind) {
  write_picture(Pic("slow.bmp"), 30, 20);
  Start({(dir_ / "pics").string()});
  ASSERT_TRUE(wait([] { return !dsplopts.fBusy && dsplopts.cSlidesDone == 1; }));
  ULONG aulBefore[5];
  for (ULONG k = GPI_KIND_DC; k <= GPI_KIND_REGION; k++) aulBefore[k - 1] = gpi_live_objects(k);

  PDECODERENTRY pde = FindDecoderEntry("x.bmp");
  ASSERT_NE(pde, nullptr);
  PFNDECODER pfnSaved = pde->pfnDecoder;
  pde->pfnDecoder = endless_decoder;
  g_decodeStarted = g_decodeStopped = false;
  POINTL ptl = slide_point(0);
  ASSERT_TRUE(PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, 1));
  ASSERT_TRUE(wait([] { return g_decodeStarted.load(); }));
  std::vector<HWND> v = Browsers();
  ASSERT_EQ(v.size(), 1u);
  HWND f = v[0];
  EXPECT_TRUE(state_of(f)->fBusy);
  ASSERT_TRUE(PmvxAutoCloseWindow(f));
  ASSERT_TRUE(wait([&] { return !WinIsWindow(NULLHANDLE, f); }));
  pde->pfnDecoder = pfnSaved;
  EXPECT_TRUE(g_decodeStopped) << "the stop reached the decoder";
  auto counts_back = [&] {
    for (ULONG k = GPI_KIND_DC; k <= GPI_KIND_REGION; k++)
      if (gpi_live_objects(k) != aulBefore[k - 1]) return false;
    return true;
  };
  EXPECT_TRUE(wait(counts_back));
  for (ULONG k = GPI_KIND_DC; k <= GPI_KIND_REGION; k++) EXPECT_EQ(gpi_live_objects(k), aulBefore[k - 1]) << "kind " << k;
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u) << "a stop shows nothing";
}

// --- the parts that stand alone ---------------------------------------------------------

TEST(BrowserTitle, ALongPathLosesItsBeginningNeverHalfACharacter) {
  struct Case {
    const char* name;
    std::string path;
  };
  std::string sDeep;
  for (int i = 0; i < 40; i++) sDeep += "/d\xC3\xA9j\xC3\xA0";  // "/déjà", two-byte characters
  const Case aCases[] = {
      {"short", "/pics/cat.jpg"},
      {"ascii", "/" + std::string(200, 'a') + "/cat.jpg"},
      {"utf8", sDeep + "/\xE5\x86\x99\xE7\x9C\x9F.jpg"},  // a name of three-byte characters
  };
  for (const Case& c : aCases) {
    for (size_t cb : {size_t(132), size_t(133), size_t(134)}) {
      CHAR sz[134];
      BuildBrowserTitle(sz, cb, "PM Vexa", c.path.c_str());
      std::string s = sz;
      EXPECT_LT(s.size(), cb) << c.name;
      EXPECT_EQ(s.rfind("PM Vexa - ", 0), 0u) << c.name;
      std::string sName = c.path.substr(c.path.rfind('/'));
      EXPECT_EQ(s.substr(s.size() - sName.size()), sName) << c.name << ": the file's name stays";
      if (c.path.size() + 10 < cb) {
        EXPECT_EQ(s, "PM Vexa - " + c.path) << c.name;
        continue;
      }
      EXPECT_EQ(s.substr(10, 3), "...") << c.name;
      EXPECT_NE((unsigned char)s[13] & 0xC0, 0x80) << c.name << " cb " << cb << ": cut inside a character";
      EXPECT_EQ(c.path.substr(c.path.size() - (s.size() - 13)), s.substr(13)) << c.name;
    }
  }
}

}  // namespace
