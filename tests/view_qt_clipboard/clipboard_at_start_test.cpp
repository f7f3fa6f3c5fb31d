// Text that another program put on the desktop's clipboard before the view
// started: no change is announced for it, yet Paste must find it.  The view is
// installed after the text is there, so this binary has one test of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/view/qt/qtview.h"
#include "pmvx/win.h"
#include "support/test_files.h"

namespace {

const char kText[] = "/pics/copied before the start.bmp";

class ClipboardAtStart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_view_qt_clipboard";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A private runtime folder, removed at the end of the suite.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
      runtime_ = new TempDir("pmvx-qtclip");
      if (!runtime_->path.empty()) setenv("XDG_RUNTIME_DIR", runtime_->path.c_str(), 1);
    }
    app_ = new QApplication(argc, argv);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(kText));
    QCoreApplication::processEvents();
    installed_ = PmvxQtInstall(&argc, argv);
  }
  static void TearDownTestSuite() {
    PmvxQtShutdown();
    delete app_;
    app_ = nullptr;
    delete runtime_;
    runtime_ = nullptr;
  }

  static QApplication* app_;
  static TempDir* runtime_;
  static BOOL installed_;
};
QApplication* ClipboardAtStart::app_ = nullptr;
TempDir* ClipboardAtStart::runtime_ = nullptr;
BOOL ClipboardAtStart::installed_ = FALSE;

std::string platform_text(HAB hab) {
  std::string t;
  if (!WinOpenClipbrd(hab)) return t;
  if (uintptr_t d = WinQueryClipbrdData(hab, CF_TEXT)) t = reinterpret_cast<const char*>(d);
  WinCloseClipbrd(hab);
  return t;
}

TEST_F(ClipboardAtStart, TextCopiedBeforeTheStartIsPasted) {
  ASSERT_TRUE(installed_);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  // The bound only ends a broken run.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (platform_text(hab) != kText && std::chrono::steady_clock::now() < until)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(platform_text(hab), kText);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
