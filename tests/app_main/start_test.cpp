// Start-up and the orderly end, the menu states, the tools' check mark, the
// help items with and without the library, the icon and About box, the logo's
// time, a maximised start and the saved window position.
#include "program_fixture.h"

namespace {

TEST_F(Program, StartsShowsItsMenuAndEndsInOrder) {
  Start({});
  HWND hwndFrame = dsplopts.hwndFrame;
  CHAR szTitle[64] = "";
  PmvxAutoQueryText(hwndFrame, 0, szTitle, sizeof szTitle);
  EXPECT_STREQ(szTitle, "PM Vexa");
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, 2000), 1u) << "the logo";
  EXPECT_EQ(dsplopts.cx, 100u);
  EXPECT_EQ(dsplopts.cy, 100u);
  EXPECT_TRUE(dsplopts.fSlidesActive);
  EXPECT_FALSE(dsplopts.fBusy);

  // Idle with no slides: build commands on, output commands off.
  for (USHORT id : {MI_NEW_OPT, MI_NEW_CURDIR_OPT, MI_OPEN_OPT, MI_EXIT_OPT, MI_SAVEOPTIONS_OPT, MI_BROWSER_OPT})
    EXPECT_TRUE(Enabled(id)) << id;
  for (USHORT id : {MI_SAVEAS_OPT, MI_EXPORT_OPT, MI_PRINT_OPT}) EXPECT_FALSE(Enabled(id)) << id;
  // The selected tool carries the check mark; the external tools show their titles.
  EXPECT_TRUE(Menu(MI_BROWSER_OPT) & MIA_CHECKED);
  CHAR szText[128] = "";
  PmvxAutoQueryMenuItem(hwndFrame, MI_EXTPROG1_OPT, szText, sizeof szText);
  EXPECT_STREQ(szText, "External tool 1: Image Viewer");

  Close();
  EXPECT_EQ(run_.rc, 0);
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, hwndFrame));
}

TEST_F(Program, ToolSelectionMovesTheCheckMark) {
  Start({});
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_DELETER_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.usToolSelected == MI_DELETER_OPT; }, nullptr,
                              WAIT_MS));
  EXPECT_TRUE(Menu(MI_DELETER_OPT) & MIA_CHECKED);
  EXPECT_FALSE(Menu(MI_BROWSER_OPT) & MIA_CHECKED);
}

TEST_F(Program, CtrlTTurnsOnThePaletteOfTheMainWindow) {
  Start({});
  dsplopts.fMainWindowPaletteMgr = FALSE;
  ASSERT_TRUE(PmvxAutoSendChar(dsplopts.hwndClient, KC_CHAR | KC_CTRL, 't', 0));
  EXPECT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return dsplopts.fMainWindowPaletteMgr; }, nullptr, WAIT_MS));
}

class ProgramHelp : public Program {
 protected:
  void TearDown() override {
    Program::TearDown();
    PmvxHelpSetSearchPath(nullptr);
  }
};

TEST_F(ProgramHelp, WithItsLibraryTheHelpItemsAreOn) {
  PmvxHelpSetSearchPath((std::string(PMVX_SOURCE_DIR) + "/resources/data").c_str());
  Start({});
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return hwndHelpInstance != NULLHANDLE; }, nullptr, WAIT_MS));
  for (USHORT id : {MI_USINGHELP_OPT, MI_GENERALHELP_OPT, MI_KEYSHELP_OPT, MI_HELPINDEX_OPT})
    EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_MESSAGE_BOX, 0), 0u);
  EXPECT_EQ(WinQueryHelpInstance(dsplopts.hwndFrame), hwndHelpInstance);
}

TEST_F(ProgramHelp, WithoutItsLibraryOneWarningAndNoHelp) {
  PmvxHelpSetSearchPath(dir_.c_str());
  Start({});
  PMVXEVENT ev[64];
  ULONG c = std::min<ULONG>(PmvxAutoQueryEvents(ev, 64), 64);
  int cBoxes = 0;
  for (ULONG i = 0; i < c; i++)
    if (ev[i].ulKind == PMVX_EV_MESSAGE_BOX) {
      cBoxes++;
      EXPECT_STREQ(ev[i].szText, "The user help cannot be started. The .HLP file may be missing.");
      EXPECT_STREQ(ev[i].szTitle, "PM Vexa");
    }
  EXPECT_EQ(cBoxes, 1);
  EXPECT_EQ(hwndHelpInstance, NULLHANDLE);
  EXPECT_FALSE(Enabled(MI_USINGHELP_OPT));
}

TEST_F(Program, TheFrameCarriesTheIconAndAboutShowsTheBoxInItsMode) {
  Start({});
  EXPECT_EQ(PmvxQueryFrameIcon(dsplopts.hwndFrame), (ULONG)ID_MAIN_RESOURCES);
  HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ID_MAIN_RESOURCES);
  ULONG id = 0, cb = 0;
  const BYTE* pb = nullptr;
  ASSERT_TRUE(PmvxQueryPointerData(hptr, &id, &pb, &cb));
  ASSERT_GT(cb, 26u);
  EXPECT_EQ(memcmp(pb, "CI", 2), 0);
  WinDestroyPointer(hptr);

  // The About item is a picture; it opens dialog 2000, which waits for OK.
  PmvxAutoSetDialogPolicy(2000, PMVX_AUTO_WAIT);
  PmvxAutoClearEvents();
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_ABOUT_OPT));
  HWND hwndAbout = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(2000, WAIT_MS, &hwndAbout));
  PmvxClockSetManual(TRUE);
  PmvxClockAdvance(60000);  // no logo timer in About mode
  EXPECT_TRUE(WinIsWindow(NULLHANDLE, hwndAbout));
  PmvxClockSetManual(FALSE);
  PmvxAutoPressButton(hwndAbout, 1);
  PmvxAutoSetDialogPolicy(2000, PMVX_AUTO_DEFAULT);
}

TEST(ProgramPictures, TheAboutBitmapIsARaisedButton) {
  RegisterProgramResources();
  HAB hab = WinInitialize(0);
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizl = {0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, IDB_PROGRAM_INFO, 0, 0);
  ASSERT_NE(hbm, NULLHANDLE);
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = sizeof bmih;
  GpiQueryBitmapInfoHeader(hbm, &bmih);
  EXPECT_EQ(bmih.cy, 21u);
  EXPECT_GT(bmih.cx, 100u);
  GpiSetBitmap(hps, hbm);
  POINTL ptlTopLeft = {0, (LONG)bmih.cy - 1}, ptlBottomRight = {(LONG)bmih.cx - 1, 0};
  EXPECT_NE(GpiQueryPel(hps, &ptlTopLeft), GpiQueryPel(hps, &ptlBottomRight)) << "light and dark edges";
  // The text shows no mnemonic: the "g"s hang below the line that the "P"
  // stands on, rather than ending on it as an underline would.
  LONG lText = GpiQueryPel(hps, &ptlBottomRight);  // the black of the edge and the text
  auto lowest_dark_row = [&](LONG xFrom, LONG xTo) {
    for (LONG y = 2; y < (LONG)bmih.cy - 2; ++y)
      for (LONG x = xFrom; x < xTo; ++x) {
        POINTL ptl = {x, y};
        if (GpiQueryPel(hps, &ptl) == lText) return y;
      }
    return -1;
  };
  LONG yP = lowest_dark_row(2, 14), yAll = lowest_dark_row(2, (LONG)bmih.cx - 2);
  ASSERT_GT(yP, 0);
  EXPECT_LT(yAll, yP);
  GpiSetBitmap(hps, NULLHANDLE);
  GpiDeleteBitmap(hbm);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
  WinTerminate(hab);
}

TEST_F(Program, SwitchFMaximisesTheWindow) {
  Start({"-f"});
  PMVXWINDOWINFO info;
  ASSERT_TRUE(PmvxViewQueryWindow(dsplopts.hwndFrame, &info));
  EXPECT_TRUE(info.flStyle & WS_MAXIMIZED);
}

// --- the logo's time -----------------------------------------------------------------------

struct LogoCase {
  const char* name;
  const char* pszTime;  // LogoDisplayTime of the user profile, NULL for none
  ULONG msAdvance;      // the manual clock moves this far
  bool fEndsByItself;   // with result 0; otherwise it waits for OK (result 1)
  bool fShown;
};

const LogoCase kLogos[] = {
    {"timed", "250", 250, true, true},
    {"zero", "0", 0, true, false},
    {"system_default", nullptr, 1500, true, true},  // the platform answers 1,500 ms
    {"negative", "-1", 60000, false, true},
    {"beyond_16_bits", "40000", 60000, false, true},
};

TEST(Logo, StaysForTheSystemsLogoTime) {
  RegisterProgramResources();
  for (const LogoCase& c : kLogos) {
    SCOPED_TRACE(c.name);
    PmvxHeadlessReset();
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_ControlPanel", "LogoDisplayTime", c.pszTime) ||
                !c.pszTime);
    PmvxAutoSetDialogPolicy(IDD_LOGO, PMVX_AUTO_WAIT);
    PmvxClockSetManual(TRUE);
    std::atomic<LONG> lResult{-1};
    std::thread t([&] {
      HAB hab = WinInitialize(0);
      HMQ hmq = WinCreateMsgQueue(hab, 0);
      lResult = (LONG)ShowLogo(HWND_DESKTOP, LOGO_MODE_LOGO);
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
    });
    HWND hwndLogo = NULLHANDLE;
    if (c.fShown) {
      ASSERT_TRUE(PmvxAutoWaitDialog(IDD_LOGO, WAIT_MS, &hwndLogo));
      PmvxClockAdvance(c.msAdvance);
      if (!c.fEndsByItself) {
        PmvxAutoWaitFor([](PVOID pv) -> BOOL { return *static_cast<std::atomic<LONG>*>(pv) != -1; }, &lResult, 300);
        EXPECT_EQ(lResult, -1) << "still waiting for OK";
        PmvxAutoPressButton(hwndLogo, IDB_LOGO_OK);
      }
    }
    t.join();
    PmvxClockSetManual(FALSE);
    EXPECT_EQ(lResult, c.fEndsByItself ? 0 : 1);
    EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_LOGO), c.fShown ? 1u : 0u);
  }
  PrfWriteProfileString(HINI_USERPROFILE, "PM_ControlPanel", "LogoDisplayTime", nullptr);
  PmvxAutoSetDialogPolicy(IDD_LOGO, PMVX_AUTO_DEFAULT);
}

// The saved window position of the options file is applied when the window
// is first shown.
TEST_F(Program, TheSavedWindowPositionIsApplied) {
  const LONG aFields[9] = {SWP_SIZE | SWP_MOVE, 400, 500, 50, 60, 0, 0, 0, 0};  // fl, cy, cx, y, x, ...
  std::string hex;
  for (LONG l : aFields)
    for (int b = 0; b < 4; b++) {
      char sz[3];
      snprintf(sz, sizeof sz, "%02x", (unsigned)((ULONG)l >> (8 * b)) & 0xFF);
      hex += sz;
    }
  std::ofstream(dir_ / "PMVX.INI") << "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00  (4/24/95)\n"
                                   << "PV_MainWindowProperties:hex=" << hex << "\n";
  Start({});
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(dsplopts.hwndFrame, &swp));
  EXPECT_EQ(swp.x, 60);
  EXPECT_EQ(swp.y, 50);
  EXPECT_EQ(swp.cx, 500);
  EXPECT_EQ(swp.cy, 400);
}

}  // namespace
