// The program's help in use, through the headless view: with its library
// found, F1 on the main window, on a menu item and in a dialog, and the help
// menu's items reach the panels of help table 3.  (Starting with and without
// the library is tested with the program's start-up, tests/app_main.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/menu_ids.h"
#include "core/message_dialog.h"
#include "app/program.h"
#include "pmvx/automation.h"
#include "support/program_run.h"
#include "support/headless_environment.h"
#include "pmvx/help.h"

namespace fs = std::filesystem;

namespace {

#define WAIT_MS 20000

const auto* const g_env = AddHeadlessEnvironment(HEADLESS_VIEW);

struct PanelWait {
  ULONG id;
};
BOOL panel_shown(PVOID pv) { return PmvxAutoCountEvents(PMVX_EV_HELP_PANEL, static_cast<PanelWait*>(pv)->id) > 0; }

class ProgramHelp : public ProgramFolderTest {
 protected:
  void TearDown() override {
    ProgramFolderTest::TearDown();
    PmvxHelpSetSearchPath(nullptr);
  }
  void Start(const std::string& helpDirs) {
    PmvxHelpSetSearchPath(helpDirs.c_str());
    ASSERT_TRUE(run_.Start({}, WAIT_MS));
  }
  bool WaitPanel(ULONG id) {
    PanelWait w{id};
    return PmvxAutoWaitFor(panel_shown, &w, WAIT_MS);
  }
  bool Enabled(USHORT id) {
    LONG a = PmvxAutoQueryMenuItem(dsplopts.hwndFrame, id, nullptr, 0);
    return a >= 0 && !(a & MIA_DISABLED);
  }
};

TEST_F(ProgramHelp, StartsWithItsHelpAndAnswersF1) {
  Start(std::string(PMVX_SOURCE_DIR) + "/resources/data");
  EXPECT_EQ(PmvxAutoCountEvents(PMVX_EV_MESSAGE_BOX, 0), 0u);
  EXPECT_NE(hwndHelpInstance, NULLHANDLE);
  for (USHORT id : {MI_USINGHELP_OPT, MI_GENERALHELP_OPT, MI_KEYSHELP_OPT, MI_HELPINDEX_OPT})
    EXPECT_TRUE(Enabled(id)) << id;

  ASSERT_TRUE(PmvxAutoSendChar(dsplopts.hwndClient, KC_VIRTUALKEY, 0, VK_F1));
  EXPECT_TRUE(WaitPanel(10)) << "F1 on the main window";
  ASSERT_TRUE(PmvxAutoMenuItemHelp(dsplopts.hwndFrame, MI_NEW_OPT));
  EXPECT_TRUE(WaitPanel(110)) << "F1 on New";
  ASSERT_TRUE(PmvxAutoMenuItemHelp(dsplopts.hwndFrame, MI_SAVEOPTIONS_OPT));
  EXPECT_TRUE(WaitPanel(390)) << "F1 on Save current option settings";
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_USINGHELP_OPT));
  EXPECT_TRUE(WaitPanel(30)) << "Using help";
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_KEYSHELP_OPT));
  EXPECT_TRUE(WaitPanel(20)) << "Keys help, the panel the main window names";

  // In a dialog: the About box (dialog 2000) has its table entry.
  PmvxAutoSetDialogPolicy(2000, PMVX_AUTO_WAIT);
  ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, MI_ABOUT_OPT));
  HWND hwndAbout = NULLHANDLE;
  ASSERT_TRUE(PmvxAutoWaitDialog(2000, WAIT_MS, &hwndAbout));
  PmvxAutoClearEvents();
  ASSERT_TRUE(PmvxAutoSendChar(hwndAbout, KC_VIRTUALKEY, 0, VK_F1));
  EXPECT_TRUE(WaitPanel(10)) << "F1 in the About box";
  EXPECT_TRUE(PmvxAutoPressButton(hwndAbout, DID_OK));
  PmvxAutoSetDialogPolicy(2000, PMVX_AUTO_DEFAULT);
}

// The Help button of each option dialog shows the dialog's panel.
TEST_F(ProgramHelp, TheOptionDialogsHelpButtonsShowTheirPanels) {
  Start(std::string(PMVX_SOURCE_DIR) + "/resources/data");
  struct Case {
    USHORT idItem;
    ULONG idDialog, idPanel;
  };
  for (Case c : {Case{MI_PRIORITY_OPT, 4900, 860}, Case{MI_PROGRESS_OPT, 5000, 870}, Case{MI_GROUP_OPT, 4800, 850},
                 Case{MI_SLIDE_OPT, 5500, 900}, Case{MI_QUALITY_OPT, 5600, 920}}) {
    SCOPED_TRACE(c.idDialog);
    PmvxAutoSetDialogPolicy(c.idDialog, PMVX_AUTO_WAIT);
    ASSERT_TRUE(PmvxAutoChooseMenuItem(dsplopts.hwndFrame, c.idItem));
    HWND hwnd = NULLHANDLE;
    ASSERT_TRUE(PmvxAutoWaitDialog(c.idDialog, WAIT_MS, &hwnd));
    PmvxAutoClearEvents();
    ASSERT_TRUE(PmvxAutoPressButton(hwnd, 3));  // Help
    EXPECT_TRUE(WaitPanel(c.idPanel));
    ASSERT_TRUE(PmvxAutoPressButton(hwnd, DID_CANCEL));
    ASSERT_TRUE(PmvxAutoWaitFor([](PVOID pv) -> BOOL { return !WinIsWindow(NULLHANDLE, *static_cast<HWND*>(pv)); },
                                &hwnd, WAIT_MS));
    PmvxAutoSetDialogPolicy(c.idDialog, PMVX_AUTO_DEFAULT);
  }
}

}  // namespace
