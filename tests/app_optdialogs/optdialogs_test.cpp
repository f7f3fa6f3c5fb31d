// The option dialogs and the slide group information, each run with its
// real procedure on a thread of its own while the test looks at it and
// answers it as a person would: the choice dialogs, the width slider and
// sort of the slide group options, the slide options with their limits,
// label boxes, colour, font and sample slide, and the information dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/optdialogs.h"
#include "app/options.h"
#include "core/bitmaps.h"
#include "core/message_dialog.h"
#include "pmvx/automation.h"
#include "pmvx/gpi.h"
#include "resources/resources.h"
#include "slides/slidedraw.h"

namespace fs = std::filesystem;

namespace {

#define WAIT_MS 20000

// The window of this class only serves as client and frame in DSPLOPTS and as the reference for
// the bitmap, so default handling is enough.
MRESULT EXPENTRY plain_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// One dialog run modally on a thread with its own queue, shown for the test
// until it presses a button.
class DialogRun {
 public:
  // The policy is set before the thread starts, so the dialog already finds it when it opens.
  // pParms is read and written from the other thread and must stay valid until Finish has joined
  // it.
  DialogRun(PFNWP pfn, ULONG idDialog, PVOID pParms) : id_(idDialog) {
    PmvxAutoSetDialogPolicy(idDialog, PMVX_AUTO_WAIT);
    // The thread uses this object through its captured pointer, so a DialogRun must stay where it
    // was built.
    thread_ = std::thread([this, pfn, pParms] {
      HAB hab = WinInitialize(0);
      // A thread needs a message queue of its own before it can create windows; the modal loop of
      // WinDlgBox takes its messages from this one.
      HMQ hmq = WinCreateMsgQueue(hab, 0);
      // Must come before WinDlgBox, since a control can be created only when its window class is
      // already registered.
      RegisterSampleAreaClass(hab);
      result_ = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, pfn, NULLHANDLE, id_, pParms);
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
    });
    // gtest's ASSERT_ macros return from the function and cannot be used in a constructor, so a
    // dialog that does not appear is recorded as a failure and the test body goes on.
    EXPECT_TRUE(PmvxAutoWaitDialog(idDialog, WAIT_MS, &hwnd_));
  }
  // Covers tests that an ASSERT_ leaves early: destroying a std::thread that is still joinable
  // would end the whole process. After a normal Finish the thread is joined and nothing happens
  // here.
  ~DialogRun() {
    if (thread_.joinable()) Finish(DID_CANCEL);
  }
  HWND hwnd() const { return hwnd_; }
  // Presses the button and returns the dialog's result.
  ULONG Finish(USHORT idButton) {
    // A dialog the test could not answer is cancelled, so the run ends.
    if (!PmvxAutoPressButton(hwnd_, idButton)) {
      ADD_FAILURE() << "button " << idButton << " could not be pressed";
      WinPostMsg(hwnd_, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    }
    // Only after the join may the test read result_ and the values behind pParms, because until
    // then the dialog's thread may still write them.
    thread_.join();
    // The policy belongs to the dialog id and not to this run, so it is put back for whatever
    // opens the same dialog next.
    PmvxAutoSetDialogPolicy(id_, PMVX_AUTO_DEFAULT);
    return result_;
  }
  std::string Text(USHORT idItem) {
    CHAR sz[128] = "";
    PmvxAutoQueryText(hwnd_, idItem, sz, sizeof sz);
    return sz;
  }
  // Waits until the item shows the text; returns what it shows.
  std::string WaitText(USHORT idItem, const std::string& want) {
    // The wait takes a plain function pointer, so the lambda cannot capture anything and its
    // inputs travel through this struct.
    struct W {
      DialogRun* run;
      USHORT id;
      const std::string* want;
    } w{this, idItem, &want};
    PmvxAutoWaitFor([](PVOID pv) -> BOOL {
      auto* p = static_cast<W*>(pv);
      return p->run->Text(p->id) == *p->want;
    }, &w, WAIT_MS);
    // Reads the text again rather than reporting success, so after a timeout the caller's
    // EXPECT_EQ prints what the item really showed.
    return Text(idItem);
  }
  // The meaning depends on the control: 0 or 1 for check boxes and radio buttons, the arm position
  // for the slider, the number for the spin button, and the selected index for the colour list,
  // with -1 for no selection.
  LONG State(USHORT idItem) { return PmvxAutoQueryState(hwnd_, idItem); }
  // Presses Select and waits until the font dialog it opens has been
  // answered and the dialog takes input again.
  void ChooseFont() {
    // Earlier font dialogs would otherwise be counted in the wait below, which looks for exactly
    // one.
    PmvxAutoClearEvents();
    ASSERT_TRUE(PmvxAutoPressButton(hwnd_, IDB_SELECT_FONT));
    ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL {
      // The event alone is not enough: a modal dialog disables its owner while it is open, and the
      // next button press needs the owner enabled again.
      return PmvxAutoCountEvents(PMVX_EV_FONT_DIALOG, 0) == 1 && WinIsWindowEnabled(*static_cast<HWND*>(pv));
    }, &hwnd_, WAIT_MS));
  }

 private:
  ULONG id_;
  HWND hwnd_ = NULLHANDLE;
  // Starts as a value that no test expects, so a dialog that never ran cannot pass for one that
  // returned 0 or 1.
  ULONG result_ = DID_ERROR;
  std::thread thread_;
};

class OptionDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/pmvx-optdlg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);  // holds no PMVX.INI: the options are the defaults
    // DPATH is the search path for data files; without it no options file from another directory
    // can take the place of the defaults.
    unsetenv("DPATH");
    PmvxHeadlessInstall();
    PmvxHeadlessReset();
    RegisterProgramResources();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "PMVXOptDlgTest", plain_proc, 0, 0);
    hwnd_ = WinCreateWindow(HWND_DESKTOP, "PMVXOptDlgTest", "", 0, 0, 0, 200, 200, NULLHANDLE, HWND_TOP, 1, nullptr,
                            nullptr);
    // Cleared before loading, so that fields LoadProgramOptions leaves alone are zero and not
    // leftovers.
    memset(&o_, 0, sizeof o_);
    o_.cb = sizeof o_;
    o_.hwndClient = o_.hwndFrame = hwnd_;
    LoadProgramOptions(hab_, &o_);
    // Set after loading, so the slide size is 100 by 100 whatever the options say.
    o_.cx = o_.cy = 100;
    // The next three calls depend on their order: the font is made in the presentation space
    // created here, and the label height needs the line height that comes with the font. The tests
    // expect one line for each label bit, so option 13 with lines of 18 pels stands for 54.
    ASSERT_TRUE(CreateBitmap(hab_, &o_.hdcSave, &o_.hpsSave, &o_.hbmSave, o_.cx, o_.cy, &o_.usDisplayBitCount, hwnd_));
    ASSERT_TRUE(CreateLabelFont(o_.hpsSave, 1, &o_.cyLabelLine, &o_.fattrs));
    ComputeLabelHeight(&o_.cyLabel, o_.cyLabelLine, o_.usImageLabelOption);
  }
  void TearDown() override {
    DestroyBitmap(&o_.hdcSave, &o_.hpsSave, &o_.hbmSave);
    WinDestroyWindow(hwnd_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    // The temporary directory is the current one until here, so the old one is restored before it
    // is removed.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  fs::path dir_, old_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND hwnd_ = 0;
  DSPLOPTS o_;
};

// Builds the parameter block from pairs of slot number and address. The slots keep bare pointers
// to the caller's variables, which must outlive the dialog; slots not named stay zero.
DLGPARMS parms(std::initializer_list<std::pair<int, PVOID>> slots) {
  DLGPARMS dp{};
  dp.cb = sizeof dp;
  // The caller gives slot numbers, which are not array positions; DLGSLOT_INDEX turns one into the
  // other.
  for (auto [n, pv] : slots) dp.aSlot[DLGSLOT_INDEX(n)] = (DLGSLOT)pv;
  return dp;
}

// --- the choice dialogs -------------------------------------------------------------------

struct ChoiceCase {
  ULONG idDialog;
  USHORT usStart;   // the option's value when the dialog opens
  USHORT idChoose;  // the radio button pressed, 0 for none
  USHORT idButton;  // OK or Cancel
  // With Cancel this equals usStart, whatever button was pressed before.
  USHORT usWant;
};

const ChoiceCase kChoices[] = {
    {IDD_PRIORITY_OPTIONS, 10, 20, DID_OK, 20},
    {IDD_PRIORITY_OPTIONS, 20, 10, DID_CANCEL, 20},
    {IDD_PROGRESS_OPTIONS, 20, 30, DID_OK, 30},
    {IDD_PROGRESS_OPTIONS, 30, 0, DID_OK, 30},
    {IDD_QUALITY_OPTIONS, 10, 20, DID_OK, 20},
    {IDD_QUALITY_OPTIONS, 20, 10, DID_OK, 10},
    {IDD_QUALITY_OPTIONS, 10, 30, DID_OK, 30},
    {IDD_QUALITY_OPTIONS, 30, 20, DID_CANCEL, 30},
};

TEST_F(OptionDialogs, ChoiceDialogsCheckTheCurrentValueAndOKStoresTheChosenOne) {
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(std::to_string(c.idDialog) + " from " + std::to_string(c.usStart));
    USHORT us = c.usStart;
    DLGPARMS dp = parms({{CHOICEDLG_SLOT_VALUE, &us}});
    // us and dp are declared before run, so they are destroyed after it. If an ASSERT_ returns
    // early, the destructor still joins the dialog's thread while both exist.
    DialogRun run(ChoiceDlgProc, c.idDialog, &dp);
    const CHOICEDLGDEF* def = QueryChoiceDialog(c.idDialog);
    ASSERT_NE(def, nullptr);
    for (ULONG i = 0; i < def->cChoices; i++) {
      // The id of each radio button is also the option value it stands for, so usStart can be
      // compared with the ids directly, and exactly the matching button must be checked.
      EXPECT_EQ(run.State(def->pChoices[i].id), def->pChoices[i].id == c.usStart ? 1 : 0) << def->pChoices[i].id;
    }
    if (c.idChoose) {
      ASSERT_TRUE(PmvxAutoPressButton(run.hwnd(), c.idChoose));
    }
    EXPECT_EQ(run.Finish(c.idButton), c.idButton == DID_OK ? 1u : 0u);
    EXPECT_EQ(us, c.usWant);
  }
}

// 4900's check box: decoding in parallel, set from its BOOL and stored on OK
// only; the other choice dialogs have none.
TEST_F(OptionDialogs, TheSpeedDialogsCheckBoxSetsParallelDecoding) {
  // fPress toggles the box, so TRUE with a press and OK gives FALSE, while the same press with
  // Cancel leaves TRUE.
  struct Case {
    BOOL fStart;
    bool fPress;
    USHORT idButton;
    BOOL fWant;
  } const aCases[] = {{TRUE, true, DID_OK, FALSE}, {FALSE, true, DID_OK, TRUE}, {TRUE, true, DID_CANCEL, TRUE},
                      {FALSE, false, DID_OK, FALSE}};
  for (const Case& c : aCases) {
    SCOPED_TRACE(testing::Message() << c.fStart << " " << c.fPress << " " << c.idButton);
    USHORT us = 10;
    BOOL f = c.fStart;
    DLGPARMS dp = parms({{CHOICEDLG_SLOT_VALUE, &us}, {CHOICEDLG_SLOT_CHECK, &f}});
    DialogRun run(ChoiceDlgProc, IDD_PRIORITY_OPTIONS, &dp);
    EXPECT_EQ(run.State(IDC_PARALLEL_DECODING), c.fStart ? 1 : 0);
    if (c.fPress) {
      ASSERT_TRUE(PmvxAutoPressButton(run.hwnd(), IDC_PARALLEL_DECODING));
    }
    run.Finish(c.idButton);
    EXPECT_EQ(f, c.fWant);
    // No radio button was pressed, so OK has to write back the same choice and must not mix the
    // check box into it.
    EXPECT_EQ(us, 10);
  }
  EXPECT_EQ(QueryChoiceDialog(IDD_QUALITY_OPTIONS)->idCheck, 0);
}

// --- 4800: slide group options ------------------------------------------------------------

struct GroupSlots {
  // dp holds the addresses of these four members, so a copy of the struct would still point into
  // the original. Build it in place and keep it alive longer than the DialogRun.
  USHORT usWidth, usSort;
  BOOL fAscending, fCase;
  DLGPARMS dp;
  // The defaults are sorting by name (30), ascending, without regard to case, so the width tests
  // need to give a width only.
  explicit GroupSlots(USHORT w, USHORT sort = 30, BOOL asc = TRUE, BOOL cs = FALSE)
      : usWidth(w), usSort(sort), fAscending(asc), fCase(cs) {
    dp = parms({{GROUPDLG_SLOT_WIDTH, &usWidth},
                {GROUPDLG_SLOT_SORT, &usSort},
                {GROUPDLG_SLOT_ASCENDING, &fAscending},
                {GROUPDLG_SLOT_CASE, &fCase}});
  }
};

struct WidthCase {
  USHORT usStored;
  LONG lArm;        // where the arm stands at first
  const char* pszShown;
  LONG lMoveTo;     // -1: left alone
  const char* pszAfterMove;
  USHORT usWant;    // after OK
};

// The slider has positions 0 to 90, each worth 16 pels from 640 on. A stored 800 puts the arm at
// (800 - 640) / 16 = 10, and position 25 shows 640 + 25 * 16 = 1040. 805 lies between two
// positions and falls back to 10, so OK stores 800; 600 lies below the range and starts at 0.
const WidthCase kWidths[] = {
    {800, 10, "800", -1, nullptr, 800},
    {2200, 90, "2080", -1, nullptr, 2080},  // beyond the range: the arm's end, and OK keeps what it shows
    {805, 10, "800", -1, nullptr, 800},
    {600, 0, "640", 25, "1040", 1040},
    {800, 10, "800", 90, "2080", 2080},
};

TEST_F(OptionDialogs, TheWidthSliderShowsTheStoredWidthAndFollowsTheArm) {
  for (const WidthCase& c : kWidths) {
    SCOPED_TRACE(c.usStored);
    GroupSlots s(c.usStored);
    DialogRun run(GroupOptionsDlgProc, IDD_GROUP_OPTIONS, &s.dp);
    EXPECT_EQ(run.State(IDL_GROUP_WIDTH), c.lArm);
    EXPECT_EQ(run.Text(IDT_GROUP_WIDTH), c.pszShown);
    if (c.lMoveTo >= 0) {
      ASSERT_TRUE(PmvxAutoSetValue(run.hwnd(), IDL_GROUP_WIDTH, c.lMoveTo));
      // The text follows the arm on the dialog's thread, so it is waited for instead of being read
      // at once.
      EXPECT_EQ(run.WaitText(IDT_GROUP_WIDTH, c.pszAfterMove), c.pszAfterMove);
    }
    EXPECT_EQ(run.Finish(DID_OK), 1u);
    EXPECT_EQ(s.usWidth, c.usWant);
  }
}

TEST_F(OptionDialogs, TheWidthSliderHasLongLabelledTicksEveryTenPositions) {
  GroupSlots s(800);
  DialogRun run(GroupOptionsDlgProc, IDD_GROUP_OPTIONS, &s.dp);
  HWND hwndSlider = WinWindowFromID(run.hwnd(), IDL_GROUP_WIDTH);
  struct Tick {
    USHORT us;
    SHORT sSize;
    const char* pszText;
  };
  // Both ends and one inner multiple of ten have a tick of size 10 with the width as its text. 1
  // and 45 stand for the positions between, which have size 5 and no text; 45 also shows that
  // multiples of five get nothing special.
  for (Tick t : {Tick{0, 10, "640"}, Tick{1, 5, ""}, Tick{10, 10, "800"}, Tick{45, 5, ""}, Tick{90, 10, "2080"}}) {
    SCOPED_TRACE(t.us);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndSlider, SLM_QUERYTICKSIZE, MPFROMSHORT(t.us), MPVOID)), t.sSize);
    CHAR sz[16] = "";
    // The first parameter carries both the tick position and the size of the buffer, the second
    // the buffer itself.
    WinSendMsg(hwndSlider, SLM_QUERYSCALETEXT, MPFROM2SHORT(t.us, sizeof sz), MPFROMP(sz));
    EXPECT_STREQ(sz, t.pszText);
  }
  run.Finish(DID_CANCEL);
}

TEST_F(OptionDialogs, SortKeyOrderAndCaseGoBackOnOKOnly) {
  {
    // No sorting has no button: none is checked, and OK keeps it.
    GroupSlots s(800, 10, TRUE, FALSE);
    DialogRun run(GroupOptionsDlgProc, IDD_GROUP_OPTIONS, &s.dp);
    for (USHORT id : {IDR_SORT_PATH_NAME, IDR_SORT_NAME, IDR_SORT_EXTENSION}) EXPECT_EQ(run.State(id), 0) << id;
    EXPECT_EQ(run.State(IDC_SORT_ASCENDING), 1);
    EXPECT_EQ(run.State(IDC_SORT_CASE), 0);
    EXPECT_EQ(run.Finish(DID_OK), 1u);
    EXPECT_EQ(s.usSort, 10);
  }
  // Both passes make the same four changes. OK turns sort 30 into 40, ascending into FALSE, case
  // into TRUE and width 1200 into 640; Cancel must leave all four as they were.
  for (USHORT idButton : {DID_OK, DID_CANCEL}) {
    SCOPED_TRACE(idButton);
    GroupSlots s(1200, 30, TRUE, FALSE);
    DialogRun run(GroupOptionsDlgProc, IDD_GROUP_OPTIONS, &s.dp);
    EXPECT_EQ(run.State(IDR_SORT_NAME), 1);
    ASSERT_TRUE(PmvxAutoPressButton(run.hwnd(), IDR_SORT_EXTENSION));
    ASSERT_TRUE(PmvxAutoPressButton(run.hwnd(), IDC_SORT_ASCENDING));
    ASSERT_TRUE(PmvxAutoPressButton(run.hwnd(), IDC_SORT_CASE));
    ASSERT_TRUE(PmvxAutoSetValue(run.hwnd(), IDL_GROUP_WIDTH, 0));
    run.Finish(idButton);
    bool fOK = idButton == DID_OK;
    EXPECT_EQ(s.usSort, fOK ? 40 : 30);
    EXPECT_EQ(s.fAscending, fOK ? FALSE : TRUE);
    EXPECT_EQ(s.fCase, fOK ? TRUE : FALSE);
    EXPECT_EQ(s.usWidth, fOK ? 640 : 1200);
  }
}

// --- 5500: slide options ------------------------------------------------------------------

// The sample area's pels as 0xRRGGBB, read through a memory bitmap.
std::vector<ULONG> sample_pels(HWND hwndDlg, LONG* pcx, LONG* pcy) {
  HWND hwndArea = WinWindowFromID(hwndDlg, IDW_SAMPLE);
  RECTL rcl{};
  WinQueryWindowRect(hwndArea, &rcl);
  // A window rectangle starts at 0,0, so its right and top edges are the width and height.
  LONG cx = rcl.xRight, cy = rcl.yTop;
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  std::vector<ULONG> out;
  USHORT cBits = 24;
  // On failure the result is empty and *pcx and *pcy stay untouched. wait_sample then counts no
  // slide face and tries again.
  if (!CreateBitmap(hab, &hdc, &hps, &hbm, (ULONG)cx, (ULONG)cy, &cBits, NULLHANDLE)) return out;
  HPS hpsArea = WinGetPS(hwndArea);
  // Target lower left, target upper right, source lower left. With three points the blit copies
  // without scaling.
  POINTL aptl[3] = {{0, 0}, {cx, cy}, {0, 0}};
  GpiBitBlt(hps, hpsArea, 3, aptl, ROP_SRCCOPY, BBO_IGNORE);
  WinReleasePS(hpsArea);
  // Bitmap rows are padded to a multiple of four bytes: 5 pels need 15 bytes and take (15 + 3) / 4
  // * 4 = 16. Without the padding each row after the first would be read from a wrong offset.
  ULONG cbRow = ((ULONG)cx * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(cbRow * (ULONG)cy);
  BITMAPINFO2 bmi{};
  // The length of the header only up to cBitCount, which is all that is filled in here: three
  // fields of 4 bytes and two of 2.
  bmi.cbFix = 16;
  bmi.cx = (ULONG)cx;
  bmi.cy = (ULONG)cy;
  bmi.cPlanes = 1;
  bmi.cBitCount = 24;
  GpiQueryBitmapBits(hps, 0, cy, bits.data(), &bmi);
  for (LONG y = 0; y < cy; y++)
    for (LONG x = 0; x < cx; x++) {
      const BYTE* p = &bits[(ULONG)y * cbRow + (ULONG)x * 3];
      // The bytes lie in the order blue, green, red, so 00 00 FF becomes 0xFF0000.
      out.push_back((ULONG)p[2] << 16 | (ULONG)p[1] << 8 | p[0]);
    }
  DestroyBitmap(&hdc, &hps, &hbm);
  *pcx = cx;
  *pcy = cy;
  return out;
}

ULONG count_color(const std::vector<ULONG>& pels, ULONG rgb) {
  ULONG n = 0;
  for (ULONG c : pels) n += c == rgb;
  return n;
}

#define RGB_RED 0xFF0000
#define RGB_PALEGRAY 0xCCCCCC
#define COLOR_INDEX_RED 3  // "Red" in the colour list

// Waits until the sample shows the slide face and then some pels of rgb
// (or none at all when fNone).
bool wait_sample(HWND hwndDlg, ULONG rgb, bool fNone) {
  struct W {
    HWND hwnd;
    ULONG rgb;
    bool fNone;
  } w{hwndDlg, rgb, fNone};
  // The dialog paints on its own thread, so the area is copied and counted again until it fits or
  // the time is up.
  return PmvxAutoWaitFor([](PVOID pv) -> BOOL {
    auto* p = static_cast<W*>(pv);
    LONG cx = 0, cy = 0;
    auto pels = sample_pels(p->hwnd, &cx, &cy);
    // An area not painted yet has no pel of rgb either, so without this test a wait with fNone
    // would succeed too early.
    if (count_color(pels, RGB_PALEGRAY) == 0) return FALSE;  // no slide drawn yet
    return p->fNone ? count_color(pels, p->rgb) == 0 : count_color(pels, p->rgb) > 0;
  }, &w, WAIT_MS);
}

TEST_F(OptionDialogs, TheBoxSizeStopsAtItsLimits) {
  struct Case {
    LONG lAdder, lTry, lWant;
  };
  // The box goes from 64 up to 640 less the adder: with 16 the top is 624, with 100 it is 540. An
  // adder of 700 would put the top below the bottom, and then 64 wins.
  for (Case c : {Case{16, 1000, 624}, Case{16, 10, 64}, Case{16, 300, 300}, Case{100, 600, 540}, Case{700, 100, 64}}) {
    SCOPED_TRACE(std::to_string(c.lAdder) + " " + std::to_string(c.lTry));
    // Set before the dialog opens, since the dialog gets its limits from o_.
    o_.lImageBoxWidthAdder = c.lAdder;
    DialogRun run(SlideOptionsDlgProc, IDD_SLIDE_OPTIONS, &o_);
    ASSERT_TRUE(PmvxAutoSetValue(run.hwnd(), IDN_BOX_SIZE, c.lTry));
    EXPECT_EQ(run.State(IDN_BOX_SIZE), c.lWant);
    EXPECT_EQ(run.Finish(DID_OK), 1u);
    EXPECT_EQ(o_.usImageBoxWidth, c.lWant);
    // The dialog has one size field for a square box, so the height must follow the width.
    EXPECT_EQ(o_.usImageBoxHeight, c.lWant);
  }
}

TEST_F(OptionDialogs, LabelBoxesColourAndAspectGoBackOnOK) {
  // The checks below are worked out from this default: 13 is 8 + 4 + 1, so boxes 0, 2 and 3 start
  // checked.
  ASSERT_EQ(o_.usImageLabelOption, 13);
  DialogRun run(SlideOptionsDlgProc, IDD_SLIDE_OPTIONS, &o_);
  // Label bits 13: number, name and dimensions.
  for (int i = 0; i < CLABEL_BOXES; i++)
    EXPECT_EQ(run.State((USHORT)(IDC_LABEL_FIRST + i * IDC_LABEL_STEP)), (13 >> i) & 1) << i;
  EXPECT_EQ(run.State(IDL_LABEL_COLOR), 1) << "Black";
  EXPECT_EQ(run.State(IDC_KEEP_ASPECT), 1);
  // Number off, type and annotation on; red; no aspect.
  for (USHORT id : {30, 50, 65}) ASSERT_TRUE(PmvxAutoPressButton(run.hwnd(), id));
  ASSERT_TRUE(PmvxAutoPressButton(run.hwnd(), IDC_KEEP_ASPECT));
  ASSERT_TRUE(PmvxAutoSetValue(run.hwnd(), IDL_LABEL_COLOR, COLOR_INDEX_RED));
  EXPECT_EQ(run.Finish(DID_OK), 1u);
  // Box i stands for bit i. Pressing 30 clears 0x01, 50 sets 0x10 and 65 sets 0x80, while 0x04 and
  // 0x08 stay from the start. That makes four bits, hence the four label lines expected next.
  EXPECT_EQ(o_.usImageLabelOption, 0x04 | 0x08 | 0x10 | 0x80);
  EXPECT_EQ(o_.cyLabel, 4 * o_.cyLabelLine);
  EXPECT_EQ(o_.lSlideLabelColor, CLR_RED);
  EXPECT_FALSE(o_.fImageScaleKeepAspect);
}

TEST_F(OptionDialogs, AStoredColourTheListDoesNotOfferSelectsNoneAndStays) {
  o_.lSlideLabelColor = CLR_NEUTRAL;
  DialogRun run(SlideOptionsDlgProc, IDD_SLIDE_OPTIONS, &o_);
  // With nothing selected there is no colour to read back from the list, so OK has to leave the
  // stored one alone.
  EXPECT_EQ(run.State(IDL_LABEL_COLOR), -1);
  EXPECT_EQ(run.Finish(DID_OK), 1u);
  EXPECT_EQ(o_.lSlideLabelColor, CLR_NEUTRAL);
}

TEST_F(OptionDialogs, TheSampleShowsTheLabelInItsColourAndNoneWithAllBoxesOff) {
  o_.lSlideLabelColor = CLR_RED;
  DialogRun run(SlideOptionsDlgProc, IDD_SLIDE_OPTIONS, &o_);
  EXPECT_TRUE(wait_sample(run.hwnd(), RGB_RED, false)) << "the label lines in red";
  for (int i = 0; i < CLABEL_BOXES; i++) {
    USHORT id = (USHORT)(IDC_LABEL_FIRST + i * IDC_LABEL_STEP);
    // A press toggles, so only boxes that are on may be pressed; pressing all of them would switch
    // the others on.
    if (run.State(id)) {
      ASSERT_TRUE(PmvxAutoPressButton(run.hwnd(), id));
    }
  }
  ASSERT_TRUE(PmvxAutoPressButton(run.hwnd(), IDB_PREVIEW));
  EXPECT_TRUE(wait_sample(run.hwnd(), RGB_RED, true)) << "a slide without label";
  EXPECT_EQ(run.Finish(DID_OK), 1u);
  EXPECT_EQ(o_.usImageLabelOption, 0);
  // No label bits means no label lines, so the height drops to 0 and not to one empty line.
  EXPECT_EQ(o_.cyLabel, 0);
}

FATTRS helv_at(HPS hps, LONG lCell) {
  LONG c = 0;
  // Asking for 0 fonts returns how many there are; that number sizes the vector and is the request
  // of the second call.
  c = GpiQueryFonts(hps, QF_PUBLIC, "Helv", &c, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> fm((size_t)c);
  GpiQueryFonts(hps, QF_PUBLIC, "Helv", &c, sizeof(FONTMETRICS), fm.data());
  FATTRS fat{};
  // Takes the bitmap font whose cell height is exactly lCell and skips outline fonts. If several
  // fit, the last one wins; if none does, the result is all zero, so the caller checks the height.
  for (const FONTMETRICS& m : fm)
    if (m.lMaxBaselineExt == lCell && !(m.fsDefn & FM_DEFN_OUTLINE)) {
      fat.usRecordLength = sizeof fat;
      // The match number ties the attributes to this very font and not just to its face name.
      fat.lMatch = m.lMatch;
      strcpy(fat.szFacename, m.szFacename);
      fat.lMaxBaselineExt = m.lMaxBaselineExt;
      fat.lAveCharWidth = m.lAveCharWidth;
    }
  return fat;
}

TEST_F(OptionDialogs, AFontChosenCountsOnlyWithOK) {
  ASSERT_EQ(o_.cyLabelLine, 18);
  const FATTRS fatBefore = o_.fattrs;
  FATTRS fat12 = helv_at(o_.hpsSave, 12);
  ASSERT_EQ(fat12.lMaxBaselineExt, 12);
  // Cancel has to come first: the OK pass changes o_, and the comparison with fatBefore would fail
  // after it.
  for (USHORT idButton : {DID_CANCEL, DID_OK}) {
    SCOPED_TRACE(idButton);
    // Given before the dialog opens, so the answer is ready when Select brings up the font dialog.
    PmvxAutoAnswerFontDialog(&fat12, MAKEFIXED(9, 0));
    DialogRun run(SlideOptionsDlgProc, IDD_SLIDE_OPTIONS, &o_);
    run.ChooseFont();
    run.Finish(idButton);
    if (idButton == DID_CANCEL) {
      EXPECT_EQ(memcmp(&o_.fattrs, &fatBefore, sizeof fatBefore), 0);
      EXPECT_EQ(o_.cyLabelLine, 18);
    } else {
      EXPECT_EQ(o_.fattrs.lMaxBaselineExt, 12);
      EXPECT_EQ(o_.cyLabelLine, 12);
      EXPECT_EQ(o_.cyLabel, 3 * 12) << "three label lines of the new font";
    }
  }
}

TEST_F(OptionDialogs, AFontChosenByPointSizeAloneGetsItsHeight) {
  // A font dialog that answers with a face and a point size only, as a
  // person's choice in a desktop font dialog comes back.
  FATTRS fat{};
  // The height and the match number stay 0, so the dialog has to work out the line height from the
  // point size.
  fat.usRecordLength = sizeof fat;
  strcpy(fat.szFacename, "Helv");
  PmvxAutoAnswerFontDialog(&fat, MAKEFIXED(12, 0));
  DialogRun run(SlideOptionsDlgProc, IDD_SLIDE_OPTIONS, &o_);
  run.ChooseFont();
  run.Finish(DID_OK);
  EXPECT_NE(o_.fattrs.fsFontUse & FATTR_FONTUSE_OUTLINE, 0);
  // A point is 1/72 inch, so 12 * 96 / 72 = 16 pels. The default label has three lines, which
  // makes 48.
  EXPECT_EQ(o_.cyLabelLine, 16) << "12 points at 96 pels per inch";
  EXPECT_EQ(o_.cyLabel, 3 * 16);
}

// --- 4500: slide group information ------------------------------------------------------------

TEST_F(OptionDialogs, InformationWithoutSlidesFillsOnlyTheDisplay) {
  // The bitmap handle is a real one and only the slide count is 0, so the zeros expected below
  // must follow from the count.
  GROUPINFOPARMS gi = {sizeof gi, o_.hdcSave, o_.hbmSave, 0};
  DialogRun run(GroupInfoDlgProc, IDD_GROUP_INFO, &gi);
  EXPECT_EQ(run.Text(IDT_INFO_SLIDES), "0");
  for (USHORT id : {IDT_INFO_GROUP_CX, IDT_INFO_GROUP_CY, IDT_INFO_GROUP_COLORS, IDT_INFO_GROUP_BYTES})
    EXPECT_EQ(run.Text(id), "0") << id;
  // The capabilities are read from index 0 up to and including CAPS_ADDITIONAL_GRAPHICS, hence the
  // + 1.
  LONG al[CAPS_ADDITIONAL_GRAPHICS + 1] = {};
  ASSERT_TRUE(DevQueryCaps(o_.hdcSave, 0, CAPS_ADDITIONAL_GRAPHICS + 1, al));
  EXPECT_EQ(run.Text(IDT_INFO_DISPLAY_CX), std::to_string(al[CAPS_WIDTH]));
  EXPECT_EQ(run.Text(IDT_INFO_DISPLAY_CY), std::to_string(al[CAPS_HEIGHT]));
  EXPECT_EQ(run.Text(IDT_INFO_DISPLAY_COLORS), std::to_string(al[CAPS_COLORS]));
  EXPECT_EQ(run.Text(IDT_INFO_PALETTE_MGR), (al[CAPS_ADDITIONAL_GRAPHICS] & CAPS_PALETTE_MANAGER) ? "Yes" : "No");
  // This dialog changes nothing and returns 0 even with OK, unlike the option dialogs, which
  // return 1.
  EXPECT_EQ(run.Finish(DID_OK), 0u);
}

TEST_F(OptionDialogs, InformationOfTwentyFourAndEightBitGroups) {
  struct Case {
    USHORT cBits;
    ULONG cx, cy;
    // The colours are 2 to the power of the bits. For the bytes, 24 bits give 1932 * 324 = 625968
    // and 8 bits give 644 * 324 + 1024 = 209680; both expected totals are 78 higher. 644 and 1932
    // divide by four, so no row is padded.
    const char *pszColors, *pszBytes;
  };
  // 24 bits: no colour table, rows of 3 x 644 bytes.  8 bits: 1024 bytes of
  // colour table, rows of 644 bytes.
  const Case kCases[] = {
      {24, 644, 324, "16777216", "626046"},
      {8, 644, 324, "256", "209758"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.cBits) + " bits, " + std::to_string(c.cx));
    BITMAPINFOHEADER2 bmih{};
    bmih.cbFix = sizeof bmih;
    bmih.cx = c.cx;
    bmih.cy = c.cy;
    bmih.cPlanes = 1;
    bmih.cBitCount = c.cBits;
    // Created without pel data, because the figures checked below depend only on size and depth.
    HBITMAP hbm = GpiCreateBitmap(o_.hpsSave, &bmih, 0, nullptr, nullptr);
    ASSERT_NE(hbm, NULLHANDLE);
    GROUPINFOPARMS gi = {sizeof gi, o_.hdcSave, hbm, 7};
    DialogRun run(GroupInfoDlgProc, IDD_GROUP_INFO, &gi);
    EXPECT_EQ(run.Text(IDT_INFO_SLIDES), "7");
    EXPECT_EQ(run.Text(IDT_INFO_GROUP_CX), std::to_string(c.cx));
    EXPECT_EQ(run.Text(IDT_INFO_GROUP_CY), std::to_string(c.cy));
    EXPECT_EQ(run.Text(IDT_INFO_GROUP_COLORS), c.pszColors);
    EXPECT_EQ(run.Text(IDT_INFO_GROUP_BYTES), c.pszBytes);
    // Ends the dialog's thread before the bitmap is deleted, since the dialog was given its
    // handle.
    run.Finish(DID_OK);
    GpiDeleteBitmap(hbm);
  }
}

}  // namespace
