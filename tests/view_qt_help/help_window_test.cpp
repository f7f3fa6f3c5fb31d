// The Qt view's help window: a panel the help manager shows appears with its
// title and text; a link followed goes through the help instance and shows
// its panel; Back and Forward walk the pages shown; destroying the instance
// closes the window; F1 on a highlighted menu item and the file dialog's
// Help button reach their panels.  (docs/screenshots/help-window.png comes
// from scripts/screenshot-help.sh.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "pmvx/help.h"
#include "resources/resources.h"
#include "platform/view/qt/help_window.h"
#include "support/test_files.h"

namespace {

PMVXVIEW make_view() {
  PMVXVIEW v{};
  v.cb = sizeof v;
  v.pszName = "qt-help-test";
  v.pfnHelpShow = pmvx::qt::help_show;
  v.pfnHelpClose = pmvx::qt::help_close;
  return v;
}
const PMVXVIEW kView = make_view();

class HelpWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_view_qt_help";
    static char* argv[] = {name, nullptr};
    // Offscreen unless told otherwise (the screenshot runs on an X server),
    // with a private runtime folder.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A private runtime folder, removed at the end of the suite.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
      runtime_ = new TempDir("pmvx-qthelp");
      if (!runtime_->path.empty()) setenv("XDG_RUNTIME_DIR", runtime_->path.c_str(), 1);
    }
    app_ = new QApplication(argc, argv);
    PmvxSetView(&kView);
    RegisterProgramResources();
  }
  static void TearDownTestSuite() {
    PmvxSetView(nullptr);
    delete app_;
    app_ = nullptr;
    delete runtime_;
    runtime_ = nullptr;
  }
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    HELPINIT hi{};
    hi.cb = sizeof hi;
    hi.idHelpTable = 3;
    hi.pszHelpWindowTitle = const_cast<PSZ>("PM Vexa");
    std::string lib = std::string(PMVX_SOURCE_DIR) + "/resources/data/PMVX.HLP";
    hi.pszHelpLibraryName = lib.data();
    help_ = WinCreateHelpInstance(hab_, &hi);
    ASSERT_TRUE(help_);
  }
  void TearDown() override {
    if (help_) WinDestroyHelpInstance(help_);
    pump();
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  // Runs the platform's messages and Qt's events until both are quiet.
  void pump() {
    for (int i = 0; i < 50; ++i) {
      QMSG q;
      while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  static QWidget* window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "pmvxHelpWindow" && w->isVisible()) return w;
    return nullptr;
  }
  static QString text() {
    QWidget* w = window();
    auto* b = w ? w->findChild<QTextBrowser*>("pmvxHelpText") : nullptr;
    return b ? b->toPlainText() : QString();
  }
  static void press(const char* label) {
    for (QPushButton* b : window()->findChildren<QPushButton*>())
      if (b->text() == label) b->click();
  }

  static QApplication* app_;
  static TempDir* runtime_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND help_ = NULLHANDLE;
};
QApplication* HelpWindowTest::app_ = nullptr;
TempDir* HelpWindowTest::runtime_ = nullptr;

TEST_F(HelpWindowTest, ShowsPanelsFollowsLinksAndGoesBack) {
  WinSendMsg(help_, HM_DISPLAY_HELP, MPFROMSHORT(110), MPFROMSHORT(HM_RESOURCEID));
  pump();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->windowTitle(), "PM Vexa Help - New");
  EXPECT_TRUE(text().contains("Opens the New dialog")) << text().toStdString();

  auto* browser = window()->findChild<QTextBrowser*>("pmvxHelpText");
  emit browser->anchorClicked(QUrl("panel:800"));
  pump();
  EXPECT_EQ(window()->windowTitle(), "PM Vexa Help - New dialog");

  press("Back");
  pump();
  EXPECT_EQ(window()->windowTitle(), "PM Vexa Help - New");
  press("Forward");
  pump();
  EXPECT_EQ(window()->windowTitle(), "PM Vexa Help - New dialog");

  press("Index");
  pump();
  EXPECT_EQ(window()->windowTitle(), "PM Vexa Help - Help index");
  EXPECT_TRUE(text().contains("negative image"));

  WinDestroyHelpInstance(help_);
  help_ = NULLHANDLE;
  pump();
  EXPECT_EQ(window(), nullptr);
}

const MENUITEMDEF kMenu[] = {
    {0, 400, "~File", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, 445, "E~xit", MIS_TEXT, 0, 0},
};
const MENURESOURCE kMenus[] = {{9902, kMenu, 2}};

MRESULT EXPENTRY client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(HelpWindowTest, F1OnAHighlightedMenuItemShowsItsPanel) {
  WinSetMenuResources(kMenus, 1);
  WinRegisterClass(hab_, "PMVXQtHelpClient", client_proc, 0, 0);
  ULONG fl = FCF_TITLEBAR | FCF_MENU;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "PMVXQtHelpClient", "", 0, NULLHANDLE, 9902, &client);
  ASSERT_TRUE(frame);
  WinSetWindowUShort(frame, QWS_ID, 1);  // the main frame's id in help table 3
  ASSERT_TRUE(WinAssociateHelpInstance(help_, frame));

  // A menu bar as the view builds it: each action knows its item.
  QMenuBar bar;
  QMenu* file = bar.addMenu("File");
  QAction* exit = file->addAction("Exit");
  exit->setProperty(pmvx::qt::kHelpItemProperty, 445u);
  pmvx::qt::watch_help_key(file, WinWindowFromID(frame, FID_MENU));
  file->setActiveAction(exit);
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(file, &f1);
  EXPECT_TRUE(f1.isAccepted());
  pump();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->windowTitle(), "PM Vexa Help - Exit");
  WinDestroyWindow(frame);
}

MRESULT EXPENTRY dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(HelpWindowTest, TheFileDialogsHelpButtonShowsTheDialogsPanelAboveIt) {
  WinRegisterClass(hab_, "PMVXQtHelpClient", client_proc, 0, 0);
  ULONG fl = FCF_TITLEBAR;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "PMVXQtHelpClient", "", 0, NULLHANDLE, 0, &client);
  ASSERT_TRUE(frame);
  ASSERT_TRUE(WinAssociateHelpInstance(help_, frame));
  // The platform's side of the Open file dialog: a dialog window with its help id.
  DLGTEMPLATEDEF t{4100, "Open", FCF_TITLEBAR | FCF_DLGBORDER, 0, 0, 0, 200, 80, nullptr, 0};
  HWND dlg = WinCreateDlg(HWND_DESKTOP, frame, dialog_proc, &t, nullptr);
  ASSERT_TRUE(dlg);

  QFileDialog d;
  d.setOption(QFileDialog::DontUseNativeDialog, true);
  pmvx::qt::add_dialog_help(&d, dlg);
  d.setWindowModality(Qt::ApplicationModal);
  d.show();
  auto* box = d.findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  QPushButton* help = box->button(QDialogButtonBox::Help);
  ASSERT_NE(help, nullptr);
  help->click();
  pump();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->windowTitle(), "PM Vexa Help - Open dialog");
  EXPECT_EQ(window()->parentWidget(), &d);  // not blocked by the modal dialog
  d.hide();
  WinDestroyWindow(dlg);
  WinDestroyWindow(frame);
}

}  // namespace
