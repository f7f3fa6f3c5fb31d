// Save as, Export and Open chosen from the program's own menu, through the
// headless view: the notice while the file is written or read, the unsaved
// state, the file on disk, and the slide group that comes back.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "core/file_list.h"
#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "app/program.h"
#include "output_fixture.h"
#include "pmvx/automation.h"
#include "slides/slidegroup.h"
#include "support/headless_environment.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

const auto* const g_env = AddHeadlessEnvironment(HEADLESS_VIEW);

#define WAIT_MS 20000
#define IDD_NOTICE_WRITING 3500

BOOL built(PVOID) { return !dsplopts.fBusy && dsplopts.cSlides == 3 && dsplopts.cSlidesDone == 3; }

// The request a command started has ended and its notice is gone.
struct Finished {
  ULONG idNotice;
};
BOOL finished(PVOID pv) {
  ULONG id = static_cast<Finished*>(pv)->idNotice;
  return PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, id) > 0 && PmvxAutoFindDialog(id) == NULLHANDLE &&
         !dsplopts.fBusy;
}

class ProgramOutputTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    PmvxHeadlessReset();
    fs::create_directory(Path("pics"));
    for (const char* psz : {"bmp/nb_win24.bmp", "gif/by_256.gif", "bmp/im_win24.bmp"})
      fs::copy_file(fs::path(PMVX_TEST_DATA) / psz, fs::path(Path("pics")) / fs::path(psz).filename());
    ASSERT_TRUE(run_.Start({Path("pics")}, WAIT_MS));
    ASSERT_TRUE(PmvxAutoWaitFor(built, nullptr, WAIT_MS));
  }
  void TearDown() override {
    run_.End();
    OutputTest::TearDown();
  }
  // Chooses a menu item whose file dialog takes pszFile and waits for its
  // notice to come and go.
  void Choose(USHORT idMenu, const std::string& file, ULONG idNotice) {
    PmvxAutoClearEvents();
    PmvxAutoAnswerFileDialog(file.c_str(), nullptr, nullptr);
    ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, idMenu)) << idMenu;
    Finished f{idNotice};
    ASSERT_TRUE(PmvxAutoWaitFor(finished, &f, WAIT_MS)) << idMenu;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (ULONG i = 0; ppszFileList && i < FILELIST_SLOTS && ppszFileList[i]; ++i) v.push_back(ppszFileList[i]);
    return v;
  }

  ProgramRun run_;
};

TEST_F(ProgramOutputTest, SaveAsExportAndOpenFromTheMenu) {
  ASSERT_TRUE(dsplopts.fUnsaved);
  std::vector<BYTE> pels = BitmapRGB(dsplopts.hpsSave, dsplopts.hbmSave);
  ASSERT_EQ(pels.size(), size_t(dsplopts.cx) * dsplopts.cy * 3);
  std::vector<std::string> names = Names();
  GROUPHDR hdr = dsplopts.hdr;

  // A save that fails shows its message and leaves the group unsaved.
  Choose(MI_SAVEAS_OPT, Path("no/such/folder/g.vx1"), IDD_NOTICE_WRITING);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 1u);
  EXPECT_TRUE(dsplopts.fUnsaved);

  Choose(MI_SAVEAS_OPT, Path("g.vx1"), IDD_NOTICE_WRITING);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
  EXPECT_FALSE(dsplopts.fUnsaved);
  std::vector<BYTE> b = ReadFileBytes(Path("g.vx1"));
  ASSERT_GT(b.size(), 78u);
  EXPECT_EQ(U32At(b, 74) >> 24, 0xBDu);

  Choose(MI_EXPORT_OS2_20C_OPT, Path("g.bmp"), IDD_NOTICE_WRITING);
  std::vector<BYTE> got;
  ASSERT_EQ(DecodeBMP(Path("g.bmp"), &got), 0);
  EXPECT_EQ(got, pels) << "the export holds the slide group";

  Choose(MI_OPEN_OPT, Path("g.vx1"), IDD_NOTICE_LOADING);
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_DIALOG_SHOWN, IDD_MESSAGE), 0u);
  EXPECT_EQ(BitmapRGB(dsplopts.hpsSave, dsplopts.hbmSave), pels);
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(memcmp(&dsplopts.hdr, &hdr, sizeof hdr), 0);
  EXPECT_EQ(dsplopts.cSlidesDone, 3);
  EXPECT_FALSE(dsplopts.fUnsaved);
  LONG l = PmvxAutoQueryMenuItem(dsplopts.hwndFrame, MI_SAVEAS_OPT, nullptr, 0);
  EXPECT_FALSE(l & MIA_DISABLED) << "an opened group can be saved again";
}

}  // namespace
