// The annotator in the running program: Annotator tool options (690), a
// double click with the Annotator tool on a slide, its help, and the
// annotation line of a slide group built after annotating.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "annotator_fixture.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "core/annotation.h"
#include "core/menu_ids.h"
#include "pmvx/automation.h"
#include "pmvx/gpi.h"
#include "pmvx/help.h"
#include "slides/slidegroup.h"
#include "support/program_run.h"
#include "tools/annotator.h"

namespace fs = std::filesystem;

namespace {

#define WAIT_MS 20000

BOOL built(PVOID pv) {
  return !dsplopts.fBusy && dsplopts.cSlides != 0 && dsplopts.cSlidesDone == *static_cast<USHORT*>(pv);
}

class AnnotatorProgram : public AnnotatorFiles {
 protected:
  void SetUp() override {
    AnnotatorFiles::SetUp();
    if (IsSkipped()) return;
    PmvxHeadlessReset();
    old_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directory(dir_ + "/pics");
    fs::copy_file(fs::path(PMVX_TEST_DATA) / "bmp/nb_win24.bmp", dir_ + "/pics/a.bmp");
    fs::copy_file(fs::path(PMVX_TEST_DATA) / "gif/by_256.gif", dir_ + "/pics/b.gif");
    // Label lines: the file name (0x04) and the annotation (0x80); the
    // Annotator is the selected tool.
    std::ofstream(dir_ + "/PMVX.INI") << "[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00  (4/24/95)\n"
                                      << "PV_ImageLabelOption=132\nPV_ToolSelected=820\n";
  }
  void TearDown() override {
    // A dialog a failed check left open is cancelled, so that the program
    // can be closed.
    PmvxAutoSetDialogPolicy(IDD_ANNOTATOR, PMVX_AUTO_DEFAULT);
    PmvxAutoSetDialogPolicy(IDD_ANNOTATOR_OPTIONS, PMVX_AUTO_DEFAULT);
    for (ULONG id : {IDD_ANNOTATOR, IDD_ANNOTATOR_OPTIONS})
      if (HWND hwnd = PmvxAutoFindDialog(id)) PmvxAutoPressButton(hwnd, DID_CANCEL);
    run_.End();
    PmvxHelpSetSearchPath(nullptr);
    if (!old_.empty()) fs::current_path(old_);
    AnnotatorFiles::TearDown();
  }
  void Start() {
    PmvxHelpSetSearchPath(PMVX_SOURCE_DIR "/resources/data");
    ASSERT_TRUE(run_.Start({dir_ + "/pics"}, WAIT_MS));
    USHORT c = 2;
    ASSERT_TRUE(PmvxAutoWaitFor(built, &c, WAIT_MS));
  }
  // The slide of the file, or -1.
  LONG SlideOf(const std::string& name) {
    for (LONG i = 0; i < dsplopts.cSlides; ++i)
      if (fs::path(ppszFileList[i]).filename() == name) return i;
    return -1;
  }
  // Pels of label line k of slide i that are not the face colour.
  int InkOnLine(LONG i, LONG k) {
    const GROUPHDR& h = dsplopts.hdr;
    LONG cols = (LONG)(h.cx / h.cxSlide);
    LONG x0 = (i % cols) * (LONG)h.cxSlide, y0 = (LONG)h.cy - (i / cols + 1) * (LONG)h.cySlide;
    LONG yTop = y0 + dsplopts.usImageBoxHeight + dsplopts.cyLabel + 14 - k * dsplopts.cyLabelLine;
    POINTL ptlFace = {x0 + 4, y0 + 4};
    LONG face = GpiQueryPel(dsplopts.hpsSave, &ptlFace);
    int c = 0;
    for (LONG y = yTop - dsplopts.cyLabelLine; y < yTop; ++y)
      for (LONG x = x0 + 3; x <= x0 + dsplopts.usImageBoxWidth + 8; ++x) {
        POINTL ptl = {x, y};
        if (GpiQueryPel(dsplopts.hpsSave, &ptl) != face) ++c;
      }
    return c;
  }

  fs::path old_;
  ProgramRun run_;
};

TEST_F(AnnotatorProgram, ABuildAfterAnnotatingShowsTheAnnotationLine) {
  file_ = dir_ + "/pics/a.bmp";
  PSZ apsz[] = {const_cast<PSZ>("Harbour"), const_cast<PSZ>("at dawn"), nullptr};
  ASSERT_TRUE(WriteAnnotation(file_.c_str(), ".COMMENTS", apsz));
  Start();
  LONG a = SlideOf("a.bmp"), b = SlideOf("b.gif");
  ASSERT_NE(a, -1);
  ASSERT_NE(b, -1);
  EXPECT_GT(InkOnLine(a, 0), 0) << "the name";
  EXPECT_GT(InkOnLine(b, 0), 0) << "the name";
  EXPECT_GT(InkOnLine(a, 1), 0) << "the annotation";
  EXPECT_EQ(InkOnLine(b, 1), 0) << "no annotation";
}

TEST_F(AnnotatorProgram, ADoubleClickWithTheAnnotatorEditsTheSlidesFile) {
  Start();
  PmvxAutoSetDialogPolicy(IDD_ANNOTATOR, PMVX_AUTO_WAIT);
  RECTL rcl;
  WinQueryWindowRect(dsplopts.hwndClient, &rcl);
  // The top left slide; a slide group lower than the window sits at its
  // bottom.
  LONG cy = (LONG)dsplopts.cy, yTopSlide = cy - (LONG)dsplopts.hdr.cySlide / 2;
  // The dialog may open before the double click's last message is posted;
  // the frame is then disabled and that post refused, as for a person.
  PmvxAutoDoubleClick(dsplopts.hwndClient, (LONG)dsplopts.hdr.cxSlide / 2, yTopSlide - std::max<LONG>(0, cy - rcl.yTop),
                      1);
  HWND hwnd = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(IDD_ANNOTATOR, WAIT_MS, &hwnd));
  CHAR sz[CCHMAXPATH] = "";
  PmvxAutoQueryText(hwnd, IDT_ANNOTATOR_FILE, sz, sizeof sz);
  EXPECT_STREQ(sz, ppszFileList[0]);
  // Its Help button shows the dialog's panel.
  ASSERT_TRUE(PmvxAutoPressButton(hwnd, IDB_ANNOTATOR_HELP));
  EXPECT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return PmvxAutoCountEvents(PMVX_EV_HELP_PANEL, 1100) > 0; },
                              nullptr, WAIT_MS));
  ASSERT_TRUE(PmvxAutoSetText(hwnd, IDM_ANNOTATOR_TEXT, "typed\nin the program"));
  ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_OK));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *static_cast<HWND*>(pv)); },
                              &hwnd, WAIT_MS));
  file_ = ppszFileList[0];
  EXPECT_EQ(Read(".COMMENTS"), (std::vector<std::string>{"typed", "in the program"}));
}

TEST_F(AnnotatorProgram, ToolOptionsSetTheNameTheAnnotatorUses) {
  Start();
  PmvxAutoAnswerDialog(IDD_ANNOTATOR_OPTIONS, std::vector<PMVXDLGSET>{{IDE_ANNOTATOR_EANAME, "my.notes", -1}}.data(), 1,
                       DID_OK);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_ANNOTATOR_TOOL_OPT));
  ASSERT_TRUE(PmvxAutoWaitFor([](PVOID) -> BOOL { return strcmp(dsplopts.szAnnotationEAName, "my.notes") == 0; },
                              nullptr, WAIT_MS));
}

}  // namespace
