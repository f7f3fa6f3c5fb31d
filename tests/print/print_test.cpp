// PrintBitmap against a real CUPS scheduler: pages of whole slide rows, the
// single image, the monochrome queue's dithered pages, a stopped job, the
// queue services the print dialog reads, and the dialog without a queue.
#include <cups/cups.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/bitmaps.h"
#include "core/message_dialog.h"
#include "output/print.h"
#include "pmvx/automation.h"
#include "print_fixture.h"

namespace {

const ULONG kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

bool near_colour(const BYTE* p, ULONG rgb) {
  int want[3] = {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255};
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(p[c]) - want[c]) > 60) return false;
  return true;
}

std::string rgb_text(const BYTE* p) {
  char sz[16];
  snprintf(sz, sizeof sz, "%02X%02X%02X", p[0], p[1], p[2]);
  return sz;
}

class PrintTest : public CupsTest {};

}  // namespace

TEST_F(PrintTest, ThreeSlideRowsOfWhichTwoFitAPagePrintTwoPages) {
  // 300 x 450 in three rows of 150: red on top, then green, then blue.  On
  // the 2450-pel-wide page a row is 1225 pels high, so two fit its 3200.
  auto bm = MakePrintBitmap(dh.hab, 300, 450, [](ULONG, ULONG y) { return y < 150 ? kRed : y < 300 ? kGreen : kBlue; });
  ASSERT_TRUE(Print("colour", *bm, 150, PRINT_DITHER_ORDERED));
  WaitIdle("colour");
  EXPECT_EQ(NewestJobState("colour"), IPP_JSTATE_COMPLETED);
  std::vector<Page> pages = RenderPages(Output("colour"), 30);
  ASSERT_EQ(pages.size(), 2u);
  Box b1 = InkBox(pages[0]), b2 = InkBox(pages[1]);
  // The first page holds the top two rows, as high as wide; the second the
  // third row, half as high; both stand on the foot of the printable area.
  EXPECT_NEAR(double(b1.y2 - b1.y1) / (b1.x2 - b1.x1), 1.0, 0.05);
  EXPECT_NEAR(double(b2.y2 - b2.y1) / (b2.x2 - b2.x1), 0.5, 0.05);
  EXPECT_NEAR(b1.y2, b2.y2, 1);
  int xm = (b1.x1 + b1.x2) / 2;
  const BYTE* pTop = pages[0].at(xm, b1.y1 + (b1.y2 - b1.y1) / 4);
  const BYTE* pLow = pages[0].at(xm, b1.y1 + 3 * (b1.y2 - b1.y1) / 4);
  const BYTE* pThird = pages[1].at(xm, (b2.y1 + b2.y2) / 2);
  EXPECT_TRUE(near_colour(pTop, kRed)) << rgb_text(pTop);
  EXPECT_TRUE(near_colour(pLow, kGreen)) << rgb_text(pLow);
  EXPECT_TRUE(near_colour(pThird, kBlue)) << rgb_text(pThird);
}

TEST_F(PrintTest, PagesFollowTheRowsThatFit) {
  // On the 2450 x 3200 printable area: a height of exactly two rows that fit
  // ends with the second row's page and no empty one after it; a row taller
  // than the page at the page's width makes the whole bitmap one page.
  struct Case {
    ULONG cx, cy, cySlide;
    size_t cPages;
    double dAspect;  // width / height of the printed ink
  } cases[] = {{300, 300, 150, 1, 1.0}, {300, 600, 150, 2, 1.0}, {100, 300, 300, 1, 1.0 / 3}};
  for (const Case& c : cases) {
    auto bm = MakePrintBitmap(dh.hab, c.cx, c.cy, [](ULONG, ULONG) { return kBlue; });
    ASSERT_TRUE(Print("colour", *bm, c.cySlide, PRINT_DITHER_ORDERED));
    WaitIdle("colour");
    std::vector<Page> pages = RenderPages(Output("colour"), 30);
    ASSERT_EQ(pages.size(), c.cPages) << c.cx << "x" << c.cy << " rows of " << c.cySlide;
    Box b = InkBox(pages.back());
    EXPECT_NEAR(double(b.x2 - b.x1) / (b.y2 - b.y1), c.dAspect, 0.04) << c.cx << "x" << c.cy;
  }
}

TEST_F(PrintTest, ASingleImageIsOnePageWithItsProportions) {
  // 200 x 100, red left and blue right: scaled to the page width it is half
  // as high as wide.
  auto bm = MakePrintBitmap(dh.hab, 200, 100, [](ULONG x, ULONG) { return x < 100 ? kRed : kBlue; });
  ASSERT_TRUE(Print("colour", *bm, 0, PRINT_DITHER_ORDERED));
  WaitIdle("colour");
  std::vector<Page> pages = RenderPages(Output("colour"), 30);
  ASSERT_EQ(pages.size(), 1u);
  Box b = InkBox(pages[0]);
  EXPECT_NEAR(double(b.x2 - b.x1) / (b.y2 - b.y1), 2.0, 0.08);
  int ym = (b.y1 + b.y2) / 2;
  EXPECT_TRUE(near_colour(pages[0].at(b.x1 + (b.x2 - b.x1) / 4, ym), kRed));
  EXPECT_TRUE(near_colour(pages[0].at(b.x1 + 3 * (b.x2 - b.x1) / 4, ym), kBlue));
}

// An 8-bit image whose colour table is its own: a colour between the
// standard table's entries, on every pel.
std::unique_ptr<PrintBitmapFixture> own_colour_bitmap(HAB hab, ULONG cx, ULONG cy, ULONG rgb) {
  auto bm = std::make_unique<PrintBitmapFixture>();
  USHORT c = 8;
  if (!CreateBitmap(hab, &bm->hdc, &bm->hps, &bm->hbm, cx, cy, &c, NULLHANDLE)) return bm;
  bm->aulSize[0] = cx;
  bm->aulSize[1] = cy;
  std::vector<BYTE> info(sizeof(BITMAPINFO2) + 255 * sizeof(RGB2));
  auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
  pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
  pbmi->cx = cx;
  pbmi->cy = cy;
  pbmi->cPlanes = 1;
  pbmi->cBitCount = 8;
  pbmi->argbColor[0] = RGB2{BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0};
  std::vector<BYTE> bits(size_t((cx + 3) / 4 * 4) * cy, 0);
  GpiSetBitmapBits(bm->hps, 0, LONG(cy), bits.data(), pbmi);
  return bm;
}

TEST_F(PrintTest, AnImageOfItsOwnColoursPrintsThem) {
  // 25, 76, 127 lies half a step from the standard colours of 8 bits.
  const ULONG kOwn = 0x194C7F;
  auto bm = own_colour_bitmap(dh.hab, 40, 20, kOwn);
  ASSERT_NE(bm->hbm, NULLHANDLE);
  ASSERT_TRUE(Print("colour", *bm, 0, PRINT_DITHER_ORDERED));
  WaitIdle("colour");
  std::vector<Page> pages = RenderPages(Output("colour"), 30);
  ASSERT_EQ(pages.size(), 1u);
  Box b = InkBox(pages[0]);
  ASSERT_GT(b.x2, b.x1);
  const BYTE* p = pages[0].at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(int(p[i]), int((kOwn >> (16 - 8 * i)) & 255), 6) << rgb_text(p);
}

TEST_F(PrintTest, TheMonochromeQueueGetsDitheredOneBitPages) {
  // Mid grey, 64 x 32: the queue is sent pages of one bit per pel, and the
  // printed image is about half black (threshold puts grey 128 on the light
  // side: nothing black at all).
  auto bm = MakePrintBitmap(dh.hab, 64, 32, [](ULONG, ULONG) { return 0x808080UL; });
  for (USHORT usDither : {PRINT_DITHER_ORDERED, PRINT_DITHER_ERROR_DIFFUSION, PRINT_DITHER_THRESHOLD}) {
    ASSERT_TRUE(Print("mono", *bm, 0, usDither));
    WaitIdle("mono");
    std::string doc = NewestDocument("mono");
    EXPECT_NE(doc.find("/ColorSpace /DeviceGray /BitsPerComponent 1"), std::string::npos) << usDither;
    EXPECT_EQ(doc.find("/DeviceRGB"), std::string::npos) << usDither;
    std::vector<Page> pages = RenderPages(Output("mono"), 30, true);
    ASSERT_EQ(pages.size(), 1u) << usDither;
    Box b = InkBox(pages[0]);
    if (usDither == PRINT_DITHER_THRESHOLD) {
      EXPECT_EQ(b.x2, 0) << "ink on a threshold page of grey 128";
      continue;
    }
    // The image spans the printable width, half as high as wide.
    ASSERT_GT(b.x2 - b.x1, pages[0].cx * 8 / 10) << usDither;
    double dSum = 0;
    size_t c = 0;
    for (int y = b.y1; y < b.y2; ++y)
      for (int x = b.x1; x < b.x2; ++x, ++c) dSum += *pages[0].at(x, y);
    EXPECT_NEAR(dSum / double(c), 127.5, 20) << usDither;
  }
}

TEST_F(PrintTest, AStopCancelsTheJobAndPrintsNothing) {
  int cBefore = JobCount("colour");
  auto bm = MakePrintBitmap(dh.hab, 300, 450, [](ULONG, ULONG) { return kRed; });
  PostStop();
  EXPECT_FALSE(Print("colour", *bm, 150, PRINT_DITHER_ORDERED));
  WaitIdle("colour");
  EXPECT_EQ(JobCount("colour"), cBefore + 1);
  EXPECT_EQ(NewestJobState("colour"), IPP_JSTATE_CANCELED);
  EXPECT_FALSE(std::filesystem::exists(Output("colour")));
}

TEST_F(PrintTest, QueuesDescribeTheirDevicesAndPages) {
  struct Case {
    const char* queue;
    LONG lColors, lBitCount;
  } cases[] = {{"colour", 16777216, 24}, {"mono", 2, 1}};
  for (const Case& c : cases) {
    DEVOPENSTRUC dos{};
    CHAR szPrinter[CCH_PRINT_TEXT], szDevice[CCH_PRINT_TEXT], szDriver[CCH_PRINT_TEXT];
    ASSERT_TRUE(FindPrintQueue(c.queue, &dos, szPrinter, szDevice, szDriver)) << c.queue;
    EXPECT_STREQ(szPrinter, c.queue);
    EXPECT_STREQ(szDevice, "Generic PostScript Printer");
    EXPECT_STREQ(szDriver, "CUPS");
    EXPECT_STREQ(dos.pszLogAddress, c.queue);
    HDC hdc = DevOpenDC(dh.hab, OD_INFO, "*", 7, (PDEVOPENDATA)&dos, NULLHANDLE);
    ASSERT_NE(hdc, NULLHANDLE) << c.queue;
    LONG al[CAPS_COLOR_BITCOUNT + 1] = {};
    ASSERT_TRUE(DevQueryCaps(hdc, 0, CAPS_COLOR_BITCOUNT + 1, al));
    // US Letter less 12-point margins at 300 pels per inch.
    EXPECT_EQ(al[CAPS_WIDTH], 2450) << c.queue;
    EXPECT_EQ(al[CAPS_HEIGHT], 3200) << c.queue;
    EXPECT_EQ(al[CAPS_HORIZONTAL_RESOLUTION], 11811) << c.queue;
    EXPECT_EQ(al[CAPS_COLORS], c.lColors) << c.queue;
    EXPECT_EQ(al[CAPS_COLOR_BITCOUNT], c.lBitCount) << c.queue;
    DevCloseDC(hdc);
    FreePrintData(&dos);
  }
  // The scheduler's default is the application default.
  DEVOPENSTRUC dos{};
  CHAR szPrinter[CCH_PRINT_TEXT];
  ASSERT_TRUE(FindPrintQueue(nullptr, &dos, szPrinter, nullptr, nullptr));
  EXPECT_STREQ(szPrinter, "colour");
  FreePrintData(&dos);
  EXPECT_FALSE(FindPrintQueue("no-such-queue", &dos, nullptr, nullptr, nullptr));
  EXPECT_EQ(dos.pszLogAddress, nullptr);
}

TEST_F(PrintTest, JobPropertiesOfferTheQueuesOptionsAndKeepTheChoice) {
  DEVOPENSTRUC dos{};
  ASSERT_TRUE(FindPrintQueue("colour", &dos, nullptr, nullptr, nullptr));
  PmvxAutoClearEvents();
  PmvxAutoAnswerJobProperties("media=iso_a4_210x297mm\nprint-color-mode=monochrome\n", TRUE);
  EXPECT_EQ(DevPostDeviceModes(dh.hab, dos.pdriv, dos.pszDriverName, dos.pdriv->szDeviceName, "colour",
                               DPDM_POSTJOBPROP),
            DEV_OK);
  std::vector<PMVXEVENT> ev(PmvxAutoQueryEvents(nullptr, 0));
  PmvxAutoQueryEvents(ev.data(), ULONG(ev.size()));
  ASSERT_FALSE(ev.empty());
  EXPECT_STREQ(ev.back().szTitle, "colour");
  EXPECT_NE(strstr(ev.back().szText, "media="), nullptr) << ev.back().szText;
  EXPECT_NE(strstr(ev.back().szText, "iso_a4_210x297mm"), nullptr) << ev.back().szText;
  // A4 at 300 pels per inch, and monochrome, so one-bit pages.
  HDC hdc = DevOpenDC(dh.hab, OD_INFO, "*", 7, (PDEVOPENDATA)&dos, NULLHANDLE);
  ASSERT_NE(hdc, NULLHANDLE);
  LONG al[CAPS_COLOR_BITCOUNT + 1] = {};
  DevQueryCaps(hdc, 0, CAPS_COLOR_BITCOUNT + 1, al);
  EXPECT_NEAR(al[CAPS_WIDTH], (21000 - 846) * 300 / 2540, 2);
  EXPECT_EQ(al[CAPS_COLOR_BITCOUNT], 1);
  DevCloseDC(hdc);
  // Cancel keeps what was chosen before.
  PmvxAutoAnswerJobProperties("media=na_letter_8.5x11in\n", FALSE);
  EXPECT_EQ(DevPostDeviceModes(dh.hab, dos.pdriv, dos.pszDriverName, dos.pdriv->szDeviceName, "colour",
                               DPDM_POSTJOBPROP),
            DEV_ERROR);
  EXPECT_NE(strstr(dos.pdriv->abGeneralData, "media=iso_a4_210x297mm"), nullptr);
  EXPECT_EQ(DevPostDeviceModes(dh.hab, dos.pdriv, "CUPS", "x", "no-such-queue", DPDM_POSTJOBPROP), DPDM_ERROR);
  FreePrintData(&dos);
}

namespace {

struct DialogRun {
  std::atomic<bool> fDone{false};
  ULONG ulResult = 99;
  USHORT usDither = PRINT_DITHER_THRESHOLD;
  HBITMAP hbm = NULLHANDLE;
  DEVOPENSTRUC dos{};
};

// Runs dialog 6300 on a thread of its own, as the main thread would.
std::thread run_print_dialog(DialogRun* pr, const std::string& server) {
  return std::thread([pr, server] {
    setenv("CUPS_SERVER", server.c_str(), 1);
    DECODEHOST host{};
    if (OpenDecodeHost(&host)) {
      DLGPARMS dp{};
      dp.cb = sizeof dp;
      dp.aSlot[DLGSLOT_INDEX(PRINTDLG_SLOT_DITHER)] = reinterpret_cast<DLGSLOT>(&pr->usDither);
      dp.aSlot[DLGSLOT_INDEX(PRINTDLG_SLOT_BITMAP)] = reinterpret_cast<DLGSLOT>(&pr->hbm);
      dp.aSlot[DLGSLOT_INDEX(PRINTDLG_SLOT_PRINT_DATA)] = reinterpret_cast<DLGSLOT>(&pr->dos);
      pr->ulResult = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PrintDlgProc, NULLHANDLE, IDD_PRINT, &dp);
      CloseDecodeHost(&host);
    }
    pr->fDone = true;
  });
}

std::string item_text(HWND hwnd, USHORT id) {
  CHAR sz[256] = "";
  PmvxAutoQueryText(hwnd, id, sz, sizeof sz);
  return sz;
}

}  // namespace

TEST_F(PrintTest, WithoutADefaultQueueTheDialogSaysSoAndCanOnlyBeCancelled) {
  PmvxAutoSetDialogPolicy(IDD_PRINT, PMVX_AUTO_WAIT);
  PmvxAutoSetDialogPolicy(IDD_MESSAGE, PMVX_AUTO_WAIT);
  auto bm = MakePrintBitmap(dh.hab, 8, 8, [](ULONG, ULONG) { return kRed; });
  DialogRun run;
  run.hbm = bm->hbm;
  std::thread t = run_print_dialog(&run, kCupsDir + "/no-scheduler.sock");
  HWND hwndMsg = NULLHANDLE, hwndDlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_MESSAGE, 20000, &hwndMsg));
  EXPECT_EQ(item_text(hwndMsg, IDT_MSG_CAPTION), "Print Dialog Error");
  EXPECT_EQ(item_text(hwndMsg, IDT_MSG_TEXT), "No default printer could be found.");
  PmvxAutoPressButton(hwndMsg, MSGDLG_BUTTON1);
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_PRINT, 20000, &hwndDlg));
  EXPECT_FALSE(PmvxAutoIsEnabled(hwndDlg, IDB_PRINT_PRINT));
  EXPECT_FALSE(PmvxAutoIsEnabled(hwndDlg, IDB_PRINT_PROPERTIES));
  EXPECT_TRUE(PmvxAutoIsEnabled(hwndDlg, IDB_PRINT_CANCEL));
  EXPECT_EQ(item_text(hwndDlg, IDT_PRINT_PRINTER), "?");
  EXPECT_EQ(item_text(hwndDlg, IDT_PRINT_SIMULATED), "?");
  EXPECT_EQ(PmvxAutoQueryState(hwndDlg, PRINT_DITHER_THRESHOLD), 1);
  EXPECT_TRUE(PmvxAutoPressButton(hwndDlg, IDB_PRINT_CANCEL));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return static_cast<DialogRun*>(pv)->fDone; }, &run, 20000));
  t.join();
  EXPECT_EQ(run.ulResult, FALSE);
  EXPECT_EQ(run.dos.pszLogAddress, nullptr);
}

TEST_F(PrintTest, TheDialogShowsTheDefaultQueueAndStoresTheDithering) {
  PmvxAutoSetDialogPolicy(IDD_PRINT, PMVX_AUTO_WAIT);
  auto bm = MakePrintBitmap(dh.hab, 8, 8, [](ULONG, ULONG) { return kRed; });
  DialogRun run;
  run.hbm = bm->hbm;
  std::thread t = run_print_dialog(&run, kCupsDir + "/cups.sock");
  HWND hwndDlg = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_PRINT, 20000, &hwndDlg));
  EXPECT_EQ(item_text(hwndDlg, IDT_PRINT_PRINTER), "colour");
  EXPECT_EQ(item_text(hwndDlg, IDT_PRINT_DEVICE), "Generic PostScript Printer");
  EXPECT_EQ(item_text(hwndDlg, IDT_PRINT_DRIVER), "CUPS");
  EXPECT_EQ(item_text(hwndDlg, IDT_PRINT_SIMULATED), "16777216");
  EXPECT_EQ(item_text(hwndDlg, IDT_PRINT_PHYSICAL), "16777216");
  EXPECT_TRUE(PmvxAutoIsEnabled(hwndDlg, IDB_PRINT_PRINT));
  EXPECT_TRUE(PmvxAutoIsEnabled(hwndDlg, PRINT_DITHER_ORDERED));
  EXPECT_TRUE(PmvxAutoPressButton(hwndDlg, PRINT_DITHER_ERROR_DIFFUSION));  // a click moves the choice
  EXPECT_TRUE(PmvxAutoPressButton(hwndDlg, IDB_PRINT_PRINT));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return static_cast<DialogRun*>(pv)->fDone; }, &run, 20000));
  t.join();
  EXPECT_EQ(run.ulResult, TRUE);
  EXPECT_EQ(run.usDither, PRINT_DITHER_ERROR_DIFFUSION);
  ASSERT_NE(run.dos.pdriv, nullptr);
  EXPECT_STREQ(run.dos.pszLogAddress, "colour");
  EXPECT_STREQ(run.dos.pdriv->szDeviceName, "Generic PostScript Printer");
  FreePrintData(&run.dos);
}
