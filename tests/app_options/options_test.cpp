/*
 * Exercises loading and saving of the options in PMVX.INI, and the helpers that pick and measure
 * the label font. The fixture gives a test two private folders, a plain window and a zeroed opts_,
 * which the tests copy before a load. One table of numeric fields drives both the check of the
 * defaults and the round trip, so a numeric option added there is covered by both. The current
 * directory and DPATH belong to the whole process, so these tests cannot run side by side in one
 * process.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/options.h"
#include "pmvx/automation.h"
#include "pmvx/prf.h"
#include "resources/resources.h"

namespace fs = std::filesystem;

namespace {

MRESULT EXPENTRY plain_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A main window stand-in, run in a fresh folder with DPATH pointing at a
// second folder, so that the search for PMVX.INI is under the test's control.
class OptionsTest : public ::testing::Test {
 protected:
  // Only cwd_ is created here. dpath_ is just a name until write_ini or a save makes the folder,
  // so a test starts with no options file in either place. The change of directory and DPATH come
  // before the program parts are set up, and the class must be registered before the window is
  // created from it.
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array and not a literal pointer.
    char tmpl[] = "/tmp/pmvx-opt-XXXXXX";
    root_ = mkdtemp(tmpl);
    cwd_ = root_ / "cwd";
    dpath_ = root_ / "dpath";
    fs::create_directories(cwd_);
    old_cwd_ = fs::current_path();
    fs::current_path(cwd_);
    setenv("DPATH", dpath_.c_str(), 1);
    PmvxHeadlessInstall();
    RegisterProgramResources();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "PMVXOptionsTest", plain_proc, 0, 0);
    hwnd_ = WinCreateWindow(HWND_DESKTOP, "PMVXOptionsTest", "", 0, 0, 0, 200, 200, NULLHANDLE, HWND_TOP, 1,
                            nullptr, nullptr);
    // Client and frame are the same window here. The rest of the structure is zero, so a field
    // that a load leaves alone shows up as 0.
    memset(&opts_, 0, sizeof opts_);
    opts_.cb = sizeof opts_;
    opts_.hwndClient = hwnd_;
    opts_.hwndFrame = hwnd_;
  }
  // The window goes before its queue and the queue before the anchor block. The process must leave
  // cwd_ before root_ is removed, as cwd_ lies inside it.
  void TearDown() override {
    WinDestroyWindow(hwnd_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    fs::current_path(old_cwd_);
    unsetenv("DPATH");
    fs::remove_all(root_);
  }
  // Makes the folder if needed and replaces a file that is already there, since the stream opens
  // with truncation.
  void write_ini(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

  fs::path root_, cwd_, dpath_, old_cwd_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND hwnd_ = 0;
  DSPLOPTS opts_;
};

// The numeric options: each with its default and a value that must come
// back from the file as it was set.
struct NumericOption {
  const char* pszName;
  LONG (*get)(const DSPLOPTS&);
  void (*set)(DSPLOPTS&, LONG);
  LONG lDefault, lSet;
};
// #field turns the member's name into the text shown on a failure. The lambdas capture nothing and
// so convert to plain function pointers. The cast in the setter narrows the LONG to the member's
// own type, whatever its width.
#define NUMERIC_OPTION(field, lDefault, lSet)                                                  \
  NumericOption {                                                                             \
    #field, [](const DSPLOPTS& o) { return LONG(o.field); },                                  \
        [](DSPLOPTS& o, LONG l) { o.field = static_cast<decltype(o.field)>(l); }, lDefault, lSet \
  }
// In each row lSet differs from lDefault. Without that, a key lost on the way to the file or back
// would take its default and still pass the round trip.
const NumericOption aNumericOptions[] = {
    NUMERIC_OPTION(usImageBoxWidth, 145, 100),
    NUMERIC_OPTION(usImageBoxHeight, 145, 90),
    NUMERIC_OPTION(usImageDisplayWidth, 800, 1234),
    NUMERIC_OPTION(usWorkThreadPriority, 10, 20),
    NUMERIC_OPTION(usProgressDlgOption, 20, 30),
    NUMERIC_OPTION(fImageScaleKeepAspect, 1, 0),
    NUMERIC_OPTION(usThumbnailQuality, 10, 20),
    NUMERIC_OPTION(usImageLabelOption, 13, 0x1FF),
    NUMERIC_OPTION(usSortOption, 30, 40),
    NUMERIC_OPTION(fSortAscending, 1, 0),
    NUMERIC_OPTION(fSortCaseSensitive, 0, 1),
    NUMERIC_OPTION(lSlideLightColor, CLR_WHITE, CLR_BLACK),
    NUMERIC_OPTION(lSlideMiddleColor, CLR_PALEGRAY, CLR_WHITE),
    NUMERIC_OPTION(lSlideDarkColor, CLR_DARKGRAY, 9),
    NUMERIC_OPTION(lSlideLabelColor, CLR_BLACK, 2),
    NUMERIC_OPTION(lImageBoxHeightAdder, 17, -1),  // stored unsigned
    NUMERIC_OPTION(lImageBoxWidthAdder, 16, 3),
    NUMERIC_OPTION(usToolSelected, 810, 850),
    NUMERIC_OPTION(usPrintDitherType, 70, 90),
};

void expect_defaults(const DSPLOPTS& o) {
  for (const NumericOption& n : aNumericOptions) EXPECT_EQ(n.get(o), n.lDefault) << n.pszName;
  // The two palette flags have no fixed default: they follow whatever the load found out about the
  // palette manager.
  EXPECT_EQ(o.fMainWindowPaletteMgr, o.fPaletteMgrAvail);
  EXPECT_EQ(o.fInternalBrowserPaletteMgr, o.fPaletteMgrAvail);
  EXPECT_STREQ(o.szAnnotationEAName, ".COMMENTS");
  EXPECT_STREQ(o.tool[0].szTitle, "External tool 1: Image Viewer");
  EXPECT_STREQ(o.tool[0].szProgram, "xdg-open");
  EXPECT_STREQ(o.tool[2].szParms, "--select");
  EXPECT_STREQ(o.tool[3].szProgram, "");
  EXPECT_EQ(o.lBackgroundColor, CLR_WHITE);
  EXPECT_STREQ(o.szOptionsVersion, "Version 1.00  (4/24/95)");
  // The comparison is by bytes, so padding would count too; callers pass a structure copied from
  // the zeroed opts_.
  SWP swpZero{};
  EXPECT_EQ(memcmp(&o.swp, &swpZero, sizeof swpZero), 0);
  EXPECT_STREQ(o.fattrs.szFacename, "Helv");
  EXPECT_EQ(o.fattrs.usRecordLength, FATTRS_RECORD_SIZE);
}

// The version text must match to the character, including its two blanks. On a mismatch the whole
// file is passed over, not just the version key: the width of 99 in both files must come out as
// the default 145, and the load still reports success.
TEST_F(OptionsTest, DefaultsWithoutAFileOrWithAnotherVersion) {
  struct Case {
    const char* what;
    const char* ini;  // nullptr: no file at all
  } cases[] = {
      {"no file", nullptr},
      {"older version", "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 0.90\nPV_ImageBoxWidth=99\n"},
      {"one blank instead of two",
       "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00 (4/24/95)\nPV_ImageBoxWidth=99\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dpath_);
    if (c.ini) write_ini(dpath_ / "PMVX.INI", c.ini);
    DSPLOPTS o = opts_;
    ASSERT_TRUE(LoadProgramOptions(hab_, &o));
    expect_defaults(o);
    // The display's own depth (24 bits unless PMVX_DISPLAY_BITS emulates another).
    HDC hdc = DevOpenDC(hab_, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    LONG lBits = 0;
    DevQueryCaps(hdc, CAPS_COLOR_BITCOUNT, 1, &lBits);
    DevCloseDC(hdc);
    EXPECT_EQ(o.usDisplayBitCount, lBits);
  }
}

TEST_F(OptionsTest, EveryKeyRoundTripsAndMissingKeysTakeTheirDefaults) {
  DSPLOPTS o = opts_;
  ASSERT_TRUE(LoadProgramOptions(hab_, &o));
  for (const NumericOption& n : aNumericOptions) n.set(o, n.lSet);
  o.fMainWindowPaletteMgr = 1;
  o.fInternalBrowserPaletteMgr = 1;
  strcpy(o.szAnnotationEAName, ".SUBJECT");
  strcpy(o.tool[2].szTitle, "Viewer");
  strcpy(o.tool[2].szProgram, "/usr/bin/display");
  // The quotation marks inside the value have to survive the file as well.
  strcpy(o.tool[2].szParms, "-geometry \"800x600\"");
  o.fattrs.lMatch = 0x12345678;
  o.fattrs.fsSelection = FATTR_SEL_BOLD;
  ASSERT_TRUE(SaveProgramOptions(hab_, &o));

  // A new file is made in the first directory of the path, not here.
  fs::path ini = dpath_ / "PMVX.INI";
  ASSERT_TRUE(fs::exists(ini));
  EXPECT_FALSE(fs::exists(cwd_ / "PMVX.INI"));
  std::string text = read_text(ini);
  // Colours are written as signed decimals, so CLR_BLACK appears as -1 and CLR_WHITE as -2. The
  // height adder is also set to -1 but goes out unsigned, as 4294967295 (2 to the 32nd less 1);
  // the getter's cast to LONG makes it -1 again after loading.
  EXPECT_NE(text.find("PV_SlideLightColor=-1\n"), std::string::npos);
  EXPECT_NE(text.find("PV_SlideMiddleColor=-2\n"), std::string::npos);
  EXPECT_NE(text.find("PV_ImageBoxHeightAdder=4294967295\n"), std::string::npos);
  // The keys go out in the stated order, the version first and FATTRS last.
  EXPECT_LT(text.find("PV_ProgramOptionsVersion="), text.find("PV_ImageBoxWidth="));
  EXPECT_LT(text.find("PV_ImageBoxWidthAdder="), text.find("PV_MainWindowPaletteMgr="));
  EXPECT_LT(text.find("PV_MainWindowProperties:hex="), text.find("PV_ToolSelected="));
  EXPECT_LT(text.find("PV_PrintDitherType="), text.find("PV_FATTRS:hex="));

  DSPLOPTS back = opts_;
  ASSERT_TRUE(LoadProgramOptions(hab_, &back));
  for (const NumericOption& n : aNumericOptions) EXPECT_EQ(n.get(back), n.lSet) << n.pszName;
  EXPECT_EQ(back.fMainWindowPaletteMgr, 1u);
  EXPECT_EQ(back.fInternalBrowserPaletteMgr, 1u);
  EXPECT_STREQ(back.szAnnotationEAName, ".SUBJECT");
  EXPECT_STREQ(back.tool[2].szTitle, "Viewer");
  EXPECT_STREQ(back.tool[2].szProgram, "/usr/bin/display");
  EXPECT_STREQ(back.tool[2].szParms, "-geometry \"800x600\"");
  // Font attributes and window position are compared in their packed record form, so that padding
  // or stray bytes in the structures cannot decide the result.
  BYTE abWant[FATTRS_RECORD_SIZE], abHave[FATTRS_RECORD_SIZE];
  PackFattrs(&o.fattrs, abWant);
  PackFattrs(&back.fattrs, abHave);
  EXPECT_EQ(memcmp(abWant, abHave, sizeof abWant), 0);
  BYTE abSwpWant[SWP_RECORD_SIZE], abSwpHave[SWP_RECORD_SIZE];
  PackSwp(&o.swp, abSwpWant);
  PackSwp(&back.swp, abSwpHave);
  EXPECT_EQ(memcmp(abSwpWant, abSwpHave, sizeof abSwpWant), 0);

  // Take two keys out of the matching file: they come back as defaults.
  std::string cut = text;
  // The equals sign belongs to the key: without it the search for PV_ImageBoxWidth could also hit
  // PV_ImageBoxWidthAdder.
  for (const char* key : {"PV_ImageBoxWidth=", "PV_SlideLabelColor="}) {
    size_t at = cut.find(key);
    // Removes the line with its newline. For "PV_ImageBoxWidth=100" the newline is 20 characters
    // after the start, so 21 are erased and no empty line stays behind.
    cut.erase(at, cut.find('\n', at) - at + 1);
  }
  write_ini(ini, cut);
  DSPLOPTS partial = opts_;
  ASSERT_TRUE(LoadProgramOptions(hab_, &partial));
  EXPECT_EQ(partial.usImageBoxWidth, 145);
  EXPECT_EQ(partial.lSlideLabelColor, CLR_BLACK);
  // A neighbouring key still gives its saved 90, so the missing ones do not throw the file away.
  EXPECT_EQ(partial.usImageBoxHeight, 90);
}

TEST_F(OptionsTest, TheCurrentDirectoryIsSearchedFirst) {
  write_ini(cwd_ / "PMVX.INI",
            "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00  (4/24/95)\nPV_ImageBoxWidth=77\n");
  write_ini(dpath_ / "PMVX.INI",
            "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00  (4/24/95)\nPV_ImageBoxWidth=88\n");
  DSPLOPTS o = opts_;
  LoadProgramOptions(hab_, &o);
  EXPECT_EQ(o.usImageBoxWidth, 77);
  // The save must go to the file that the search finds, here the one in the current directory; the
  // 88 in the DPATH folder stays untouched.
  o.usImageBoxWidth = 66;
  SaveProgramOptions(hab_, &o);
  EXPECT_NE(read_text(cwd_ / "PMVX.INI").find("PV_ImageBoxWidth=66\n"), std::string::npos);
  EXPECT_NE(read_text(dpath_ / "PMVX.INI").find("PV_ImageBoxWidth=88\n"), std::string::npos);
}

TEST_F(OptionsTest, AFailedSaveIsLoggedAndKeepsTheOldFile) {
  DSPLOPTS o = opts_;
  LoadProgramOptions(hab_, &o);
  SaveProgramOptions(hab_, &o);
  fs::path ini = dpath_ / "PMVX.INI";
  std::string before = read_text(ini);

  // A changed value makes the new contents differ from the old, so a save that got through would
  // show in the comparison below.
  o.usImageBoxWidth = 123;
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // Big enough for the debug log entry, too small for the options file.
  struct rlimit tiny = {1024, old.rlim_max};
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the save can report.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tiny);
  SaveProgramOptions(hab_, &o);
  // The limit covers every file the process writes, so it is lifted before the checks begin.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(read_text(ini), before);
  std::string log = read_text(cwd_ / "PMVX.DBG");
  EXPECT_NE(log.find("WM_COMMAND(MI_SAVEOPTIONS_OPT): PrfWriteProfileData PV_ProgramOptionsVersion"),
            std::string::npos)
      << log;
  // The failure is also shown, in the message dialog.
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, 4700), 1u);
}

// The height is the line height times the number of bits set in the low byte. 13 is binary 1101,
// three bits, so 3 * 12 = 36; 0x10D has the same low byte and gives the same. 0xFF00 has no low
// bits and gives 0.
TEST(LabelHeight, CountsTheLowEightLabelBits) {
  struct {
    USHORT usBits;
    LONG lLine;
    USHORT usWant;
  } cases[] = {{13, 12, 36}, {0x10D, 12, 36}, {0xFF, 10, 80}, {0, 14, 0}, {0xFF00, 14, 0}};
  for (const auto& c : cases) {
    // Starting from 999 proves that a height of 0 is really stored and not just left over.
    USHORT cy = 999;
    ComputeLabelHeight(&cy, c.lLine, c.usBits);
    EXPECT_EQ(cy, c.usWant) << "bits " << c.usBits;
  }
}

TEST_F(OptionsTest, TheLabelFontIsTheLargestHelvBitmapSizeUpToTheLimit) {
  FATTRS fat{};
  ASSERT_TRUE(FindLabelFont(hwnd_, "Helv", 18, 0, &fat));
  EXPECT_STREQ(fat.szFacename, "Helv");
  EXPECT_LE(fat.lMaxBaselineExt, 18);
  EXPECT_EQ(fat.fsFontUse, 0);
  // No bitmap size of the face is larger and still fits.
  HPS hps = WinGetPS(hwnd_);
  LONG cFonts = 0;
  // Asked for 0 fonts, the call returns how many there are. The assignment happens after the call
  // has written to cFonts, so the count is what remains for the second call.
  cFonts = GpiQueryFonts(hps, QF_PUBLIC, "Helv", &cFonts, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> afm(cFonts);
  GpiQueryFonts(hps, QF_PUBLIC, "Helv", &cFonts, sizeof(FONTMETRICS), afm.data());
  for (const auto& fm : afm) {
    // Outline fonts are passed over because they scale and have no fixed size to compare with the
    // limit.
    if (!(fm.fsDefn & FM_DEFN_OUTLINE) && fm.lMaxBaselineExt <= 18) {
      EXPECT_LE(fm.lMaxBaselineExt, fat.lMaxBaselineExt);
    }
  }
  WinReleasePS(hps);
  // A limit below every bitmap size finds nothing.
  EXPECT_FALSE(FindLabelFont(hwnd_, "Helv", 1, 0, &fat));
}

TEST_F(OptionsTest, CreatingTheLabelFontGivesItsLineHeight) {
  HAB hab = hab_;
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizl = {100, 100};
  HPS hps = GpiCreatePS(hab, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  FATTRS outline{};
  outline.usRecordLength = FATTRS_RECORD_SIZE;
  strcpy(outline.szFacename, "Helv");
  outline.lMaxBaselineExt = 18;
  outline.lAveCharWidth = 18;
  outline.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
  LONG lHeight = 0;
  ASSERT_TRUE(CreateLabelFont(hps, 1, &lHeight, &outline));
  // The outline font is asked for at 18 but its line height is 14, so the height has to come from
  // the font created and not from the request.
  EXPECT_EQ(lHeight, 14);

  FATTRS bitmap{};
  ASSERT_TRUE(FindLabelFont(hwnd_, "Helv", 18, 0, &bitmap));
  // Set id 1 is still taken by the outline font and has to be freed before it can name the bitmap
  // font.
  GpiDeleteSetId(hps, 1);
  ASSERT_TRUE(CreateLabelFont(hps, 1, &lHeight, &bitmap));
  EXPECT_EQ(lHeight, bitmap.lMaxBaselineExt);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
}

}  // namespace
