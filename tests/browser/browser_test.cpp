// The browser window through the whole program and the headless view: opened
// by switch B and by double clicks, its zoom with the check mark, the scroll
// bars and the pels shown, the negative, Save as in the five forms with Get
// information afterwards, Copy to the clipboard, two browsers side by side,
// closing while the image still decodes, and the parts that stand alone (the
// title of a long path, the negative of a bitmap of more than one bit).
#include "browser/browser_fixture.h"

namespace {

// What the client should show at (tx, ty) for an image of cx x cy at zoom
// exponent z, scrolled as the bars say: the zoomed image's pel under it
// (0xFFFFFFFF outside the image: background).
ULONG expected_pel(HWND hwndFrame, ULONG cx, ULONG cy, LONG z, LONG tx, LONG ty) {
  RECTL rcl;
  WinQueryWindowRect(client_of(hwndFrame), &rcl);
  LONG W = ZoomExtent((LONG)cx, z), H = ZoomExtent((LONG)cy, z);
  if (tx >= std::min(W, rcl.xRight) || ty >= std::min(H, rcl.yTop)) return 0xFFFFFFFF;
  // Bar positions are SHORT values, while a zoomed image can be wider than a SHORT holds, so
  // ScrollPels turns the position into pels.
  LONG x0 = ScrollPels(query_bar(hwndFrame, FID_HORZSCROLL).sPos, W, rcl.xRight);
  LONG yTop = ScrollPels(query_bar(hwndFrame, FID_VERTSCROLL).sPos, H, rcl.yTop);
  // The vertical bar counts from the top but pels count from the bottom, hence the subtraction.
  // With H = 800, a client 300 high and a scroll of 200 pels, the lowest visible zoomed row is 500
  // - 200 = 300. An image lower than the client gives 0.
  LONG zx = x0 + tx, zy = std::max<LONG>(0, H - rcl.yTop) - yTop + ty;  // zoomed pels from the lower left
  // The exponent is undone by a shift. At z = 3 zoomed pel 85 comes from image pel 85 >> 3 = 10;
  // at z = -2 zoomed pel 5 comes from 5 << 2 = 20, so a reduced view shows every fourth pel.
  LONG ix = z >= 0 ? zx >> z : zx << -z, iyb = z >= 0 ? zy >> z : zy << -z;
  // pattern() counts rows from the top, so the lowest row of a 100 row image is row 99.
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
  // Each level is reached from the one before it, so the check mark has to leave the old item as
  // well as appear on the new one.
  for (LONG z = BROWSER_ZOOM_MIN; z <= BROWSER_ZOOM_MAX; z++) {
    USHORT id = ZoomMenuItem(z);
    Zoom(f, id);
    for (LONG other = BROWSER_ZOOM_MIN; other <= BROWSER_ZOOM_MAX; other++)
      EXPECT_EQ((Menu(f, ZoomMenuItem(other)) & MIA_CHECKED) != 0, other == z) << "zoom " << z << " item " << other;
    LONG W = ZoomExtent((LONG)cx, z), H = ZoomExtent((LONG)cy, z);
    Bar h = query_bar(f, FID_HORZSCROLL), v = query_bar(f, FID_VERTSCROLL);
    // The range is the part of the image that does not fit. At 16 times, 150 pels become 2400; in
    // a client 600 wide the range would be 1800 and the centred position 900.
    EXPECT_EQ(h.sLast, std::max<LONG>(0, W - rcl.xRight)) << "zoom " << z;
    EXPECT_EQ(v.sLast, std::max<LONG>(0, H - rcl.yTop)) << "zoom " << z;
    EXPECT_EQ(h.sPos, h.sLast / 2) << "zoom " << z;
    EXPECT_EQ(v.sPos, v.sLast / 2) << "zoom " << z;
    EXPECT_EQ(h.fEnabled, h.sLast > 0) << "zoom " << z;
    // The picture is drawn from the lower left, magnified around the centre.
    const LONG aPoints[][2] = {{0, 0}, {1, 1}, {rcl.xRight / 2, rcl.yTop / 2}, {rcl.xRight - 1, rcl.yTop - 1},
                               {W - 1, H - 1}, {W, 0}, {0, H}};
    // Painting follows the menu command at its own time, so the pels are read again until they
    // agree or the wait runs out.
    ASSERT_TRUE(wait([&] {
      Pels pels = read_pels(client_of(f));
      for (const auto& pt : aPoints) {
        // The corner points of the image lie outside the client at high zoom and are skipped. At
        // low zoom {W, 0} and {0, H} are the first pels past the image and must be background.
        if (pt[0] < 0 || pt[1] < 0 || pt[0] >= rcl.xRight || pt[1] >= rcl.yTop) continue;
        ULONG want = expected_pel(f, cx, cy, z, pt[0], pt[1]);
        // pattern() never sets the top byte, so 0xFFFFFFFF cannot be mistaken for a picture
        // colour; here it stands for the white background.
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
  // The bar moves before the picture is necessarily repainted, so the pels get a wait of their
  // own. expected_pel reads the bar's new position by itself.
  ASSERT_TRUE(wait([&] {
    Pels pels = read_pels(client_of(f));
    return pels.at(0, 0) == expected_pel(f, cx, cy, 3, 0, 0) && pels.at(5, 0) == expected_pel(f, cx, cy, 3, 5, 0);
  }));
}

// Three pels at a quarter come to 3 >> 2 = 0 in both directions. Such an empty image must leave
// the background alone and switch both bars off, without an error from the drawing.
TEST_F(Browser, AThreePelImageAtAQuarterDrawsNothingAndFailsNothing) {
  write_picture(Pic("tiny.bmp"), 3, 3);
  Start({"-b", Pic("tiny.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  // Cleared here so that the count of message dialogs below covers the zoom and not the start of
  // the program.
  PmvxAutoClearEvents();
  Zoom(f, MI_BR_ZOOMOUT4_OPT);
  for (ULONG id : {FID_HORZSCROLL, FID_VERTSCROLL}) {
    Bar b = query_bar(f, id);
    EXPECT_EQ(b.sLast, 0);
    EXPECT_FALSE(b.fEnabled);
  }
  ASSERT_TRUE(wait([&] {
    Pels pels = read_pels(client_of(f));
    // Looking at every seventh pel in both directions keeps the check quick.
    for (ULONG y = 0; y < pels.cy; y += 7)
      for (ULONG x = 0; x < pels.cx; x += 7)
        if (pels.at(x, y) != 0xFFFFFF) return false;
    return pels.cx > 0 && pels.at(0, 0) == 0xFFFFFF;
  }));
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "PMVX.DBG")) << "nothing failed";
}

// 4000 * 16 = 64,000 is more than the 32,767 a SHORT can hold, so a bar position can no longer be
// a pel offset. What matters then is that the last position still stands for the true end of the
// image.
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
    // One image column is 16 zoomed pels wide, so the red one covers xRight - 16 to xRight - 1.
    // The pel before it belongs to column 3998 of the bottom row 7: 3998 * 7 leaves 0x52, 7 * 11
    // is 0x4D and the odd sum gives 0x40, so 0x524D40.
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
  // Keeps the last picture read as the reference for both comparisons. A black pel proves that the
  // image is on the screen, as the empty client is white.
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
        // The exclusive or swaps black and white, 0x000000 and 0xFFFFFF, and leaves nothing else
        // to allow for in a two-colour image.
        ULONG want = fInverted ? 0xFFFFFF ^ before.at(x, y) : before.at(x, y);
        if (now.at(x, y) != want) return false;
      }
    return true;
  };
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_NEGATIVE_OPT));
  EXPECT_TRUE(wait([&] { return shown_inverted(true); }));
  // The second choice must give back the very pels of before, which shows that the bits themselves
  // were turned over twice and no other picture was put in their place.
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_NEGATIVE_OPT));
  EXPECT_TRUE(wait([&] { return shown_inverted(false); }));
}

// A binary PPM (P6, maxval 255) as 0xRRGGBB, top row first.
std::vector<ULONG> read_ppm(const fs::path& path, ULONG* pcx, ULONG* pcy) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  unsigned cx = 0, cy = 0, maxval = 0;
  in >> magic >> cx >> cy >> maxval;
  // Takes the single white space character after the maximum value. The pels start right behind
  // it, and a formatted read would swallow pel bytes that happen to look like blanks.
  in.get();
  std::vector<ULONG> v(size_t(cx) * cy);
  for (ULONG& rgb : v) {
    // Cleared for each pel, so a file that ends early gives black pels and not the previous
    // colour.
    unsigned char ab[3] = {0, 0, 0};
    in.read(reinterpret_cast<char*>(ab), 3);
    rgb = ULONG(ab[0]) << 16 | ULONG(ab[1]) << 8 | ab[2];
  }
  *pcx = cx;
  *pcy = cy;
  return v;
}

// Waits until the browser's client shows the cx x cy pels of want (top row
// first) at its bottom left; *psWrong tells the first pel that differed.
bool WaitShows(HWND f, const std::vector<ULONG>& want, ULONG cx, ULONG cy, std::string* psWrong) {
  // Each poll writes the mismatch afresh, so after a failure the text belongs to the latest poll
  // that found one. It stays empty if the client was smaller than the image each time, since no
  // pel is compared then.
  return wait([&] {
    Pels pels = read_pels(client_of(f));
    if (pels.cx < cx || pels.cy < cy) return false;
    for (ULONG y = 0; y < cy; y++)
      for (ULONG x = 0; x < cx; x++)
        if (pels.at(x, cy - 1 - y) != want[size_t(y) * cx + x]) {
          char sz[64];
          snprintf(sz, sizeof sz, "(%lu,%lu) %06lX, want %06lX", (unsigned long)x, (unsigned long)y,
                   (unsigned long)pels.at(x, cy - 1 - y), (unsigned long)want[size_t(y) * cx + x]);
          *psWrong = sz;
          return false;
        }
    return true;
  });
}

TEST_F(Browser, TheImageShowsItsOwnColoursAtEveryDepth) {
  const char* const aFixtures[] = {"bmp/im_win4.bmp", "bmp/im_win8.bmp", "bmp/im_win8rle.bmp", "bmp/im_win24.bmp"};
  std::string sDir = (dir_ / "pics").string();
  for (const char* rel : aFixtures) AddFixture(rel, fs::path(rel).filename().string());
  Start({sDir});
  // The slides must be finished first: their order gives the index into ppszFileList, and their
  // sizes give the point to click.
  ASSERT_TRUE(wait([] { return !dsplopts.fBusy && dsplopts.cSlidesDone == 4; }));
  for (const char* rel : aFixtures) {
    // The slides are sorted by name; open each in a browser of its own.
    LONG i = 0;
    while (i < 4 && fs::path(ppszFileList[i]).filename() != fs::path(rel).filename()) i++;
    ASSERT_LT(i, 4) << rel;
    POINTL ptl = slide_point(i);
    // The browsers of earlier rounds stay open. Waiting for one more than before, with the newest
    // at the front of the list, gives the frame just opened and not an older one.
    size_t cOpen = Browsers().size();
    ASSERT_TRUE(PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, 1)) << rel;
    HWND f = WaitBrowser(cOpen + 1);
    ASSERT_NE(f, NULLHANDLE) << rel;
    ULONG cx = 0, cy = 0;
    fs::path ppm = fs::path(PMVX_TEST_DATA) / rel;
    ppm.replace_extension(".ppm");
    std::vector<ULONG> want = read_ppm(ppm, &cx, &cy);
    ASSERT_EQ(cx, state_of(f)->cx) << rel;
    std::string sWrong;
    EXPECT_TRUE(WaitShows(f, want, cx, cy, &sWrong)) << rel << ": " << sWrong;
    // The clipboard gets the same colours.
    empty_clipboard();
    ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_COPY_OPT));
    // Rows are padded to a multiple of four bytes: a width of 21 needs 63 bytes and takes 64.
    ULONG cbRow = (cx * 3 + 3) / 4 * 4;
    std::vector<BYTE> rows(size_t(cbRow) * cy);
    ASSERT_TRUE(wait([&] {
      ULONG cxClip = 0, cyClip = 0;
      // The width is checked before the pels, so the comparison never reads rows laid out for
      // another size.
      if (!PmvxViewQueryClipboardImage(&cxClip, &cyClip, rows.data(), ULONG(rows.size())) || cxClip != cx) return false;
      for (ULONG y = 0; y < cy; y++)
        for (ULONG x = 0; x < cx; x++) {
          // The clipboard's rows come from the bottom up, with blue first in each pel.
          const BYTE* q = &rows[size_t(cy - 1 - y) * cbRow + x * 3];
          if ((ULONG(q[2]) << 16 | ULONG(q[1]) << 8 | q[0]) != want[size_t(y) * cx + x]) return false;
        }
      return true;
    })) << rel << ": the clipboard's copy";
  }
}

// A two-colour image shows its darker colour black and its lighter white,
// whichever order its colour table has: a fax-style TIFF (white is zero, the
// table white first) and a Windows bitmap (black first).  Expected pixels:
// the picture as PBM (1 = black) or PPM of black and white.
TEST_F(Browser, ATwoColourImageShowsItsDarkPartsBlackWhateverItsTableOrder) {
  struct Fixture {
    const char* rel;
    const char* expected;
  } const aFixtures[] = {{"tiff/ccitt_wiz.tif", "tiff/expected/ccitt_wiz.pbm"}, {"bmp/im_win1.bmp", "bmp/im_win1.ppm"}};
  std::string sDir = (dir_ / "pics").string();
  for (const Fixture& fx : aFixtures) AddFixture(fx.rel, fs::path(fx.rel).filename().string());
  Start({sDir});
  ASSERT_TRUE(wait([] { return !dsplopts.fBusy && dsplopts.cSlidesDone == 2; }));
  for (const Fixture& fx : aFixtures) {
    LONG i = 0;
    while (i < 2 && fs::path(ppszFileList[i]).filename() != fs::path(fx.rel).filename()) i++;
    ASSERT_LT(i, 2) << fx.rel;
    POINTL ptl = slide_point(i);
    size_t cOpen = Browsers().size();
    ASSERT_TRUE(PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, 1)) << fx.rel;
    HWND f = WaitBrowser(cOpen + 1);
    ASSERT_NE(f, NULLHANDLE) << fx.rel;
    ULONG cx = 0, cy = 0;
    fs::path exp = fs::path(PMVX_TEST_DATA) / fx.expected;
    std::vector<ULONG> want;
    // A binary PBM has no maximum value in its header, so only the magic and the two sizes are
    // read before the one white space character.
    if (exp.extension() == ".pbm") {
      std::ifstream in(exp, std::ios::binary);
      std::string magic;
      in >> magic >> cx >> cy;
      in.get();
      // Each row starts on a new byte: 21 pels take (21 + 7) / 8 = 3 bytes. The leftmost pel is
      // the highest bit, so pel 10 is in byte 1 at shift 7 - 2 = 5.
      ULONG cbRow = (cx + 7) / 8;
      std::vector<char> rows(size_t(cbRow) * cy);
      in.read(rows.data(), std::streamsize(rows.size()));
      for (ULONG y = 0; y < cy; y++)
        for (ULONG x = 0; x < cx; x++)
          want.push_back((rows[size_t(y) * cbRow + x / 8] >> (7 - x % 8)) & 1 ? 0x000000 : 0xFFFFFF);
    } else {
      want = read_ppm(exp, &cx, &cy);
    }
    ASSERT_EQ(cx, state_of(f)->cx) << fx.rel;
    std::string sWrong;
    EXPECT_TRUE(WaitShows(f, want, cx, cy, &sWrong)) << fx.rel << ": " << sWrong;
  }
}

// The function must refuse an 8 bit bitmap and report FALSE, with the bits unchanged. Turning over
// palette indices would give arbitrary colours and not a negative.
TEST(InvertBilevelImage, LeavesABitmapOfMoreBitsAsItIs) {
  HAB hab = WinInitialize(0);
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  USHORT cBits = 8;
  ASSERT_TRUE(CreateBitmap(hab, &hdc, &hps, &hbm, 9, 3, &cBits, NULLHANDLE));
  // Filling just the left four columns leaves the rest of the bitmap as it was created, so the
  // bits compared are more than one even area.
  RECTL rcl = {0, 0, 4, 3};
  WinFillRect(hps, &rcl, CLR_BLUE);
  // Nine pels of one byte each are padded to 12 bytes a row, and there are three rows.
  BYTE abBefore[12 * 3], abAfter[12 * 3];
  // BITMAPINFO2 already holds one colour entry; 255 more make room for the 256 of an 8 bit bitmap.
  std::vector<BYTE> info(sizeof(BITMAPINFO2) + 255 * sizeof(RGB2));
  auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
  auto query = [&](PBYTE pb) {
    // The query also writes to the header, so it is filled in again for each call.
    memset(pbmi, 0, info.size());
    pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
    pbmi->cx = 9, pbmi->cy = 3, pbmi->cPlanes = 1, pbmi->cBitCount = 8;
    return GpiQueryBitmapBits(hps, 0, 3, pb, pbmi);
  };
  // The return value is the number of rows copied, so 3 means the whole bitmap was read.
  ASSERT_EQ(query(abBefore), 3);
  EXPECT_FALSE(InvertBilevelImage(NULLHANDLE, hps, hbm));
  ASSERT_EQ(query(abAfter), 3);
  EXPECT_EQ(memcmp(abBefore, abAfter, sizeof abBefore), 0);
  DestroyBitmap(&hdc, &hps, &hbm);
}

// Holds a save on the work thread until the test lets it go.
std::atomic<bool> g_saveStarted{false}, g_saveRelease{false};
// Takes the place of workWriters.pfnExport. It reports that the save has begun, waits for the
// test, and then hands on to StoreBMPFile, so the file really gets written. It runs on the work
// thread while the test reads and sets the flags, hence the atomics.
USHORT held_export(HWND hwndObject, HWND hwndNotify, PIMAGEINFO piis) {
  g_saveStarted = true;
  while (!g_saveRelease) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return StoreBMPFile(hwndObject, hwndNotify, piis);
}

// Puts four bytes together with the lowest first, as bitmap files store their numbers. Past the
// end of the file the bytes count as 0. In a bitmap file offset 14 holds the length of the info
// header and offset 18 starts the width.
ULONG read32(const std::string& path, size_t at) {
  std::ifstream in(path, std::ios::binary);
  BYTE ab[4] = {0, 0, 0, 0};
  in.seekg((std::streamoff)at);
  in.read(reinterpret_cast<char*>(ab), 4);
  return ULONG(ab[0]) | ULONG(ab[1]) << 8 | ULONG(ab[2]) << 16 | ULONG(ab[3]) << 24;
}

// Save as with a name typed without extension writes NAME.BMP, which the
// dialog's list (BMP files) then shows.
TEST_F(Browser, SaveAsGivesANameWithoutExtensionBMP) {
  write_picture(Pic("photo.bmp"), 40, 30);
  Start({"-b", Pic("photo.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PSTATVAR p = state_of(f);
  // The answer is laid down before the command, as the dialog comes up while the command runs.
  PmvxAutoAnswerFileDialog((dir_ / "shot").c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_SAVE_WIN30_OPT));
  // The existence of the file alone would be too early a sign, since it appears before the writing
  // is over; the busy flag and the dialog handle must be clear as well.
  ASSERT_TRUE(wait([&] { return !p->fBusy && p->hwndSaveDlg == NULLHANDLE && fs::exists(dir_ / "shot.BMP"); }));
  EXPECT_FALSE(fs::exists(dir_ / "shot"));
}

TEST_F(Browser, SaveAsInEveryFormKeepsGetInformationOnTheFileShown) {
  write_picture(Pic("photo.bmp"), 150, 100);
  // A date of its own, so that the record of a file just written cannot pass for it.
  fs::last_write_time(Pic("photo.bmp"), fs::file_time_type::clock::now() - std::chrono::hours(48));
  Start({"-b", Pic("photo.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PSTATVAR p = state_of(f);
  struct Form {
    USHORT id;
    ULONG cbHeader;  // the info header's length in the file
  };
  // The header lengths tell the formats apart in the file: 12 for OS/2 1.1, 64 for OS/2 2.0 and 40
  // for Windows 3.0. The compressed forms share the length of their plain ones.
  const Form aForms[] = {{MI_BR_SAVE_OS2_11_OPT, 12},
                         {MI_BR_SAVE_OS2_20_OPT, 64},
                         {MI_BR_SAVE_OS2_20C_OPT, 64},
                         {MI_BR_SAVE_WIN30_OPT, 40},
                         {MI_BR_SAVE_WIN30C_OPT, 40}};
  std::string sOut;
  for (const Form& form : aForms) {
    // The menu id in the name gives each form a file of its own, so the wait for its existence
    // cannot be met by the save before.
    sOut = (dir_ / ("out" + std::to_string(form.id) + ".bmp")).string();
    PmvxAutoAnswerFileDialog(sOut.c_str(), nullptr, nullptr);
    ASSERT_TRUE(PmvxAutoChooseMenuItem(f, form.id)) << form.id;
    ASSERT_TRUE(wait([&] { return !p->fBusy && p->hwndSaveDlg == NULLHANDLE && fs::exists(sOut); })) << form.id;
    EXPECT_EQ(read32(sOut, 14), form.cbHeader) << form.id;
  }
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_WRITING), 5u) << "a notice for each save";
  EXPECT_TRUE(Enabled(f, MI_BR_SAVEAS_MENU));

  // Get information: the image's facts and its own file's, as the title
  // names it, whatever was saved since.
  auto info = [&]() {
    CHAR sz[4096] = "";
    // With this policy the dialog stays open until the test closes it, which gives time to read
    // its fields.
    PmvxAutoSetDialogPolicy(IDD_IMAGE_INFO, PMVX_AUTO_WAIT);
    HWND hwndInfo = NULLHANDLE;
    std::vector<std::string> texts;
    EXPECT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_GETINFO_OPT));
    EXPECT_TRUE(PmvxAutoWaitDialog(IDD_IMAGE_INFO, WAIT_MS, &hwndInfo));
    for (USHORT item : {IDT_INFO_WIDTH, IDT_INFO_HEIGHT, IDT_INFO_NAME, IDT_INFO_TYPE, IDT_INFO_SIZE, IDT_INFO_DATE}) {
      PmvxAutoQueryText(hwndInfo, item, sz, sizeof sz);
      texts.push_back(sz);
    }
    PmvxAutoPressButton(hwndInfo, DID_OK);
    // The dialog must be gone before the lambda returns; otherwise the second call could find the
    // first dialog and read its old texts.
    wait([&] { return !WinIsWindow(NULLHANDLE, hwndInfo); });
    return texts;
  };
  FILESTATUS3 fs3;
  // The expected date is formatted by the program's own function from the file's own record, so
  // the comparison does not depend on the form of the date.
  ASSERT_EQ(DosQueryPathInfo(Pic("photo.bmp").c_str(), FIL_STANDARD, &fs3, sizeof fs3), NO_ERROR);
  CHAR szDate[CB_FILE_DATETIME] = "";
  FormatFileDateTime(szDate, &fs3.fdateLastWrite, &fs3.ftimeLastWrite);
  std::vector<std::string> texts = info();
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], "150");
  EXPECT_EQ(texts[1], "100");
  EXPECT_EQ(texts[2], Pic("photo.bmp"));
  EXPECT_EQ(texts[3], "BM WIN 3.0");
  EXPECT_EQ(texts[4], std::to_string(fs::file_size(Pic("photo.bmp"))));
  EXPECT_EQ(texts[5], szDate);
  CHAR szTitle[4096] = "";
  PmvxAutoQueryText(f, 0, szTitle, sizeof szTitle);
  EXPECT_EQ(std::string(szTitle), "PM Vexa - " + Pic("photo.bmp"));
  // The file gone: size and date say they cannot be had.
  fs::remove(Pic("photo.bmp"));
  // Asked again without the file: the name comes from what the browser remembers, while size and
  // date have to be looked up anew and fail.
  texts = info();
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[2], Pic("photo.bmp"));
  EXPECT_EQ(texts[4], "Not available");
  EXPECT_EQ(texts[5], "Not available");
}

TEST_F(Browser, WhileASaveRunsOnlyCopyAndGetInformationStay) {
  AddFixture("bmp/im_win1.bmp", "mono.bmp");
  Start({"-b", Pic("mono.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PSTATVAR p = state_of(f);
  // workWriters is shared by the whole process, so the original is kept and put back once the save
  // is over.
  WORKWRITERS saved = workWriters;
  workWriters.pfnExport = held_export;
  // Both flags must be down before the save is chosen. A g_saveRelease left at true would let the
  // writer run straight through, and the menu could not be seen in its busy state.
  g_saveStarted = false;
  g_saveRelease = false;
  std::string sOut = (dir_ / "held.bmp").string();
  PmvxAutoAnswerFileDialog(sOut.c_str(), nullptr, nullptr);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_SAVE_WIN30_OPT));
  ASSERT_TRUE(wait([] { return g_saveStarted.load(); }));
  // The writer may start before the menu has been changed, so one item is waited for before the
  // others are looked at.
  ASSERT_TRUE(wait([&] { return !Enabled(f, MI_BR_PRINT_OPT); }));
  for (USHORT id : {MI_BR_SAVEAS_MENU, MI_BR_PRINT_OPT, MI_BR_NEGATIVE_OPT, MI_BR_ZOOMOUT4_OPT, MI_BR_NORMAL_OPT,
                    MI_BR_ZOOMIN16_OPT})
    EXPECT_FALSE(Enabled(f, id)) << id;
  for (USHORT id : {MI_BR_COPY_OPT, MI_BR_GETINFO_OPT, MI_BR_EXIT_OPT}) EXPECT_TRUE(Enabled(f, id)) << id;
  g_saveRelease = true;
  // The work thread finishes the real file after the release; menu, writer table and output are
  // touched only when the browser is no longer busy.
  ASSERT_TRUE(wait([&] { return !p->fBusy; }));
  for (USHORT id : {MI_BR_SAVEAS_MENU, MI_BR_PRINT_OPT, MI_BR_NEGATIVE_OPT, MI_BR_ZOOMIN16_OPT})
    EXPECT_TRUE(Enabled(f, id)) << id;
  workWriters = saved;
  EXPECT_EQ(read32(sOut, 18), 21u) << "the written width";
}

TEST_F(Browser, PrintWithoutAPrinterShowsThePrintDialogThatCanOnlyCancel) {
  // Points the print system at a socket that does not exist, so the outcome does not depend on
  // printers set up on the machine. It is set before the program starts and removed at the end
  // because the environment outlives the test.
  setenv("CUPS_SERVER", (dir_ / "no-scheduler.sock").c_str(), 1);
  write_picture(Pic("photo.bmp"), 20, 10);
  Start({"-b", Pic("photo.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PmvxAutoSetDialogPolicy(IDD_PRINT, PMVX_AUTO_WAIT);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_PRINT_OPT));
  HWND hwndDlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_PRINT, WAIT_MS, &hwndDlg));  // "No default printer" came and went
  PMVXWINDOWINFO info{};
  ASSERT_TRUE(PmvxViewQueryWindow(hwndDlg, &info));
  // The dialog has to belong to this browser's frame, not to the main window.
  EXPECT_EQ(info.hwndOwner, f);
  EXPECT_FALSE(PmvxAutoIsEnabled(hwndDlg, IDB_PRINT_PRINT));
  ASSERT_TRUE(PmvxAutoPressButton(hwndDlg, IDB_PRINT_CANCEL));
  EXPECT_TRUE(wait([&] { return !WinIsWindow(NULLHANDLE, hwndDlg); }));
  PmvxAutoSetDialogPolicy(IDD_PRINT, PMVX_AUTO_DEFAULT);
  // A cancelled print must leave no trace: the browser is not busy, no spooling notice appeared
  // and Print can be chosen again.
  EXPECT_FALSE(state_of(f)->fBusy);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_NOTICE_SPOOLING), 0u);
  EXPECT_TRUE(Enabled(f, MI_BR_PRINT_OPT));
  unsetenv("CUPS_SERVER");
}

TEST_F(Browser, CopyPutsTheImageOnTheClipboardAtItsOwnSize) {
  write_picture(Pic("photo.bmp"), 150, 100);
  Start({"-b", Pic("photo.bmp")});
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  Zoom(f, MI_BR_ZOOMIN2_OPT);  // the copy is the image's size, whatever the zoom
  empty_clipboard();
  ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_COPY_OPT));
  ULONG cx = 0, cy = 0;
  // Without a buffer the call just gives the size, which then sets the length of the buffer for
  // the second call.
  ASSERT_TRUE(wait([&] { return PmvxViewQueryClipboardImage(&cx, &cy, nullptr, 0) != FALSE; }));
  EXPECT_EQ(cx, 150u);
  EXPECT_EQ(cy, 100u);
  ULONG cbRow = (cx * 3 + 3) / 4 * 4;
  std::vector<BYTE> rows(size_t(cbRow) * cy);
  ASSERT_TRUE(PmvxViewQueryClipboardImage(&cx, &cy, rows.data(), ULONG(rows.size())));
  for (ULONG yb : {0u, 50u, 99u})
    for (ULONG x : {0u, 75u, 149u}) {
      const BYTE* q = &rows[size_t(yb) * cbRow + x * 3];
      // yb counts from the bottom, so row 50 is image row 49. At x = 75 that gives 525 and 539,
      // whose low bytes are 0x0D and 0x1B, and an even sum for 0xC0: 0x0D1BC0. At x = 149 the red
      // last column is met.
      EXPECT_EQ(ULONG(q[2]) << 16 | ULONG(q[1]) << 8 | q[0], pattern(x, cy - 1 - yb, cx)) << x << "," << yb;
    }
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u) << "no palette, no question";
}

TEST_F(Browser, WithItsOwnPaletteCopyAsksWhetherThePaletteGoesToo) {
  AddFixture("gif/by_256.gif", "colours.gif");
  Start({(dir_ / "pics").string()});
  ASSERT_TRUE(wait([] { return !dsplopts.fBusy && dsplopts.cSlidesDone == 1; }));
  // Set before the double click, since the new browser takes its palette setting when it opens;
  // the check of fPaletteMgr below confirms that it did.
  dsplopts.fInternalBrowserPaletteMgr = TRUE;
  POINTL ptl = slide_point(0);
  ASSERT_TRUE(PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, 1));
  HWND f = WaitBrowser();
  ASSERT_NE(f, NULLHANDLE);
  PSTATVAR p = state_of(f);
  ASSERT_TRUE(p->fPaletteMgr);
  ASSERT_NE(p->hpal, NULLHANDLE) << "the image brought a palette";
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  for (USHORT idAnswer : {IDB_MSG_BUTTON1, IDB_MSG_BUTTON2}) {  // Yes, then No
    // Clipboard and events are emptied in each round, or the image and question of the Yes round
    // would pass for those of the No round.
    empty_clipboard();
    PmvxAutoClearEvents();
    PmvxAutoAnswerDialog(IDD_MESSAGE, nullptr, 0, idAnswer);
    ASSERT_TRUE(PmvxAutoChooseMenuItem(f, MI_BR_COPY_OPT));
    ASSERT_TRUE(wait([] { return PmvxViewQueryClipboardImage(nullptr, nullptr, nullptr, 0) != FALSE; }));
    PMVXEVENT aev[64];
    ULONG c = PmvxAutoQueryEvents(aev, 64);
    bool fAsked = false;
    // The returned count may be larger than the array, so the loop stops at 64 as well.
    for (ULONG i = 0; i < c && i < 64; i++)
      if (aev[i].ulKind == PMVX_EV_DIALOG_SHOWN && aev[i].id == IDD_MESSAGE) fAsked = true;
    EXPECT_TRUE(fAsked) << idAnswer;
    ULONG fl = 0;
    WinOpenClipbrd(hab);
    // The palette is on the clipboard exactly when the answer was Yes; the image is there in both
    // cases.
    EXPECT_EQ(WinQueryClipbrdFmtInfo(hab, CF_PALETTE, &fl) != FALSE, idAnswer == IDB_MSG_BUTTON1) << idAnswer;
    WinCloseClipbrd(hab);
    // What goes to the clipboard must not be the browser's own handle given away, as the window
    // still draws with it.
    EXPECT_NE(p->hpal, NULLHANDLE) << "the browser's own palette stays";
  }
}

TEST_F(Browser, AFileThatCannotBeDecodedLeavesOnlyExit) {
  write_picture(Pic("good.bmp"), 20, 10);
  std::ofstream(Pic("broken.bmp"), std::ios::binary) << "BM and nothing else";
  Start({(dir_ / "pics").string()});
  ASSERT_TRUE(wait([] { return !dsplopts.fBusy && dsplopts.cSlidesDone == 2; }));
  POINTL ptl = slide_point(0);  // broken.bmp sorts first
  ASSERT_TRUE(PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, 1));
  HWND f = NULLHANDLE;
  // WaitBrowser is no use here, because it waits for a width in iis and no image will arrive.
  // Instead the object window must exist and the busy flag be clear, which means the attempt is
  // over.
  ASSERT_TRUE(wait([&] {
    std::vector<HWND> v = Browsers();
    f = v.empty() ? NULLHANDLE : v[0];
    PSTATVAR p = f ? state_of(f) : nullptr;
    return p && p->hwndObject && !p->fBusy;
  }));
  CHAR sz[256] = "";
  PmvxAutoQueryText(f, 0, sz, sizeof sz);
  ASSERT_EQ(std::string(sz), "PM Vexa - " + Pic("broken.bmp"));
  // Nothing to save, print, copy, zoom or describe: the background bitmap is
  // no image of the file.
  for (USHORT id : {MI_BR_SAVEAS_MENU, MI_BR_PRINT_OPT, MI_BR_GETINFO_OPT, MI_BR_COPY_OPT, MI_BR_NEGATIVE_OPT,
                    MI_BR_ZOOMOUT4_OPT, MI_BR_ZOOMIN16_OPT})
    EXPECT_FALSE(Enabled(f, id)) << id;
  EXPECT_TRUE(Enabled(f, MI_BR_EXIT_OPT));
  // A Save as item reached by its id anyway (an accelerator, a stale menu)
  // asks for no file.
  PmvxAutoClearEvents();
  // A sent message returns after it has been handled, so the counts below can be read at once
  // without a wait.
  WinSendMsg(client_of(f), WM_COMMAND, MPFROMSHORT(MI_BR_SAVE_WIN30_OPT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  WinSendMsg(client_of(f), WM_COMMAND, MPFROMSHORT(MI_BR_PRINT_OPT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_FILE_DIALOG, 0), 0u);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_PRINT), 0u);
}

TEST_F(Browser, TwoSlidesDoubleClickedGiveTwoIndependentWindows) {
  write_picture(Pic("a.bmp"), 150, 100);
  AddFixture("bmp/im_win1.bmp", "b.bmp");
  Start({(dir_ / "pics").string()});
  ASSERT_TRUE(wait([] { return !dsplopts.fBusy && dsplopts.cSlidesDone == 2; }));
  POINTL ptl = slide_point(0);
  ASSERT_TRUE(PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, 1));
  HWND fa = WaitBrowser(1);
  // The point is worked out again for the second slide, which lies one slide width to the right in
  // the same row.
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
  // Each menu follows its own image: the 24 bit picture has no negative, the two-colour one has.
  EXPECT_FALSE(Enabled(fa, MI_BR_NEGATIVE_OPT));
  EXPECT_TRUE(Enabled(fb, MI_BR_NEGATIVE_OPT));

  // Zoom in one leaves the other's view alone; closing one leaves the other.
  Zoom(fa, MI_BR_ZOOMIN8_OPT);
  EXPECT_TRUE(Menu(fb, MI_BR_NORMAL_OPT) & MIA_CHECKED);
  EXPECT_EQ(state_of(fb)->lZoom, 0);
  ASSERT_TRUE(PmvxAutoCloseWindow(fa));
  ASSERT_TRUE(wait([&] { return !WinIsWindow(NULLHANDLE, fa); }));
  // The remaining window must not just exist but still work, so it is zoomed once more; an
  // exponent of 1 means twice the size.
  ASSERT_TRUE(WinIsWindow(NULLHANDLE, fb));
  Zoom(fb, MI_BR_ZOOMIN2_OPT);
  EXPECT_EQ(state_of(fb)->lZoom, 1);
}

// A decoder that runs until it is told to stop.
std::atomic<bool> g_decodeStarted{false}, g_decodeStopped{false};
// Polls for the stop as a real decoder has to, and returns the status that stands for a stop and
// not for an error, so no message is due.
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
  // Counted after the slide is finished, so its own objects belong to the starting point. The
  // index k - 1 needs the kinds to start at 1 and to number no more than five.
  ULONG aulBefore[5];
  for (ULONG k = GPI_KIND_DC; k <= GPI_KIND_REGION; k++) aulBefore[k - 1] = gpi_live_objects(k);

  // No file of this name is created; the entry is found by the name alone. It belongs to the table
  // the program itself uses, so a change to it takes effect at once and must be undone.
  PDECODERENTRY pde = FindDecoderEntry("x.bmp");
  ASSERT_NE(pde, nullptr);
  PFNDECODER pfnSaved = pde->pfnDecoder;
  pde->pfnDecoder = endless_decoder;
  g_decodeStarted = g_decodeStopped = false;
  POINTL ptl = slide_point(0);
  ASSERT_TRUE(PmvxAutoDoubleClick(dsplopts.hwndClient, ptl.x, ptl.y, 1));
  ASSERT_TRUE(wait([] { return g_decodeStarted.load(); }));
  // The list is read directly, as WaitBrowser would wait for the end of a decode that does not end
  // by itself.
  std::vector<HWND> v = Browsers();
  ASSERT_EQ(v.size(), 1u);
  HWND f = v[0];
  EXPECT_TRUE(state_of(f)->fBusy);
  ASSERT_TRUE(PmvxAutoCloseWindow(f));
  ASSERT_TRUE(wait([&] { return !WinIsWindow(NULLHANDLE, f); }));
  // Put back only after the window is gone, when the decoder in use has been told to stop.
  pde->pfnDecoder = pfnSaved;
  EXPECT_TRUE(g_decodeStopped) << "the stop reached the decoder";
  auto counts_back = [&] {
    for (ULONG k = GPI_KIND_DC; k <= GPI_KIND_REGION; k++)
      if (gpi_live_objects(k) != aulBefore[k - 1]) return false;
    return true;
  };
  // Objects may be freed a little after the window disappears, so the counts are polled. The loop
  // after it then names the kind that differs.
  EXPECT_TRUE(wait(counts_back));
  for (ULONG k = GPI_KIND_DC; k <= GPI_KIND_REGION; k++) EXPECT_EQ(gpi_live_objects(k), aulBefore[k - 1]) << "kind " << k;
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u) << "a stop shows nothing";
}

TEST_F(Browser, BrowserToolOptionsOffersThePaletteOnlyWhereThereIsAPaletteManager) {
  Start({});
  struct Case {
    BOOL fAvail;
    bool fEnabled;
    BOOL fAfter;  // fInternalBrowserPaletteMgr after checking the box and OK
  };
  const Case aCases[] = {{TRUE, true, TRUE}, {FALSE, false, FALSE}};
  for (const Case& c : aCases) {
    // The program found its own answer at the start; the test overrides it here, before the dialog
    // opens and reads it.
    dsplopts.fPaletteMgrAvail = c.fAvail;
    dsplopts.fInternalBrowserPaletteMgr = FALSE;
    PmvxAutoSetDialogPolicy(IDD_BROWSER_OPTIONS, PMVX_AUTO_WAIT);
    ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_BROWSER_TOOL_OPT));
    HWND hwndDlg = NULLHANDLE;
    ASSERT_TRUE(PmvxAutoWaitDialog(IDD_BROWSER_OPTIONS, WAIT_MS, &hwndDlg));
    EXPECT_EQ(PmvxAutoIsEnabled(hwndDlg, IDC_BROWSER_PALETTE) != FALSE, c.fEnabled) << c.fAvail;
    EXPECT_EQ(PmvxAutoQueryState(hwndDlg, IDC_BROWSER_PALETTE), 0);
    PmvxAutoSetCheck(hwndDlg, IDC_BROWSER_PALETTE, 1);  // refused while the box is disabled
    PmvxAutoPressButton(hwndDlg, DID_OK);
    ASSERT_TRUE(wait([&] { return !WinIsWindow(NULLHANDLE, hwndDlg); }));
    // With a palette manager the checked box is taken over by OK. Without one the box stays
    // unchecked and the option remains FALSE.
    EXPECT_EQ(dsplopts.fInternalBrowserPaletteMgr, c.fAfter) << c.fAvail;
  }
  PmvxAutoSetDialogPolicy(IDD_BROWSER_OPTIONS, PMVX_AUTO_DEFAULT);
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
    // Three neighbouring sizes move the cut by a byte each. The utf8 path has 291 bytes; at 134
    // there is room for 133 - 13 = 120 of them, which would start at offset 171, the second byte
    // of an é. The cut must then move on and the title comes out shorter.
    for (size_t cb : {size_t(132), size_t(133), size_t(134)}) {
      CHAR sz[134];
      BuildBrowserTitle(sz, cb, "PM Vexa", c.path.c_str());
      std::string s = sz;
      EXPECT_LT(s.size(), cb) << c.name;
      EXPECT_EQ(s.rfind("PM Vexa - ", 0), 0u) << c.name;
      std::string sName = c.path.substr(c.path.rfind('/'));
      EXPECT_EQ(s.substr(s.size() - sName.size()), sName) << c.name << ": the file's name stays";
      // The 10 bytes are the program's name and the separator. A path that fits with them and the
      // closing zero must appear whole: 13 + 10 = 23 for the short one.
      if (c.path.size() + 10 < cb) {
        EXPECT_EQ(s, "PM Vexa - " + c.path) << c.name;
        continue;
      }
      EXPECT_EQ(s.substr(10, 3), "...") << c.name;
      // Index 13 is the first byte after the 10 byte start and the three dots. Continuation bytes
      // in UTF-8 have the form 10xxxxxx, so this byte must not be one.
      EXPECT_NE((unsigned char)s[13] & 0xC0, 0x80) << c.name << " cb " << cb << ": cut inside a character";
      // What follows the dots must be the end of the path, byte for byte, with nothing dropped
      // from its middle.
      EXPECT_EQ(c.path.substr(c.path.size() - (s.size() - 13)), s.substr(13)) << c.name;
    }
  }
}

}  // namespace
