// The activation in the Qt view: a window that leaves the screen gives the
// activation back to the frame it came from (so that the menus' mnemonics,
// which Qt gives only to the active window, keep working); a frame that waits for a modal dialog
// hands a desktop's activation on to the dialog, which keeps the keys; and
// what the desktop activates is on top of the platform's z-order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOption>
#include <QWidget>

#include <chrono>
#include <functional>

#include "pmvx/view.h"
#include "pmvx/win.h"

namespace {

MRESULT EXPENTRY client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY dlg_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

const DLGITEMDEF kNoticeItems[] = {
    {WC_STATIC, 10, "Now writing to file", WS_VISIBLE | SS_TEXT | DT_CENTER, 6, 18, 188, 8, nullptr},
    {WC_STATIC, 20, "/tmp/a.bmp", WS_VISIBLE | SS_TEXT | DT_CENTER, 6, 6, 188, 8, nullptr},
};
const DLGITEMDEF kAskItems[] = {
    {WC_STATIC, 10, "Go on?", WS_VISIBLE | SS_TEXT, 6, 24, 188, 8, nullptr},
    {WC_BUTTON, DID_OK, "~OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 40, 12, nullptr},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 6, 40, 12, nullptr},
};
const MENUITEMDEF kMenu[] = {
    {0, 400, "~File", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, 410, "~New...", MIS_TEXT, 0, 0},
    {0, 900, "~Help", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, 901, "~Using help", MIS_TEXT, 0, 0},
};
const MENURESOURCE kMenus[] = {{1, kMenu, 4}};

const DLGTEMPLATEDEF kDialogs[] = {
    {4760, "Notice", FCF_DLGBORDER, 0, 20, 20, 200, 30, kNoticeItems, 2},
    {4761, "Ask", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 40, 40, 200, 40, kAskItems, 3},
};

class QtActivation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PmvxQueryView() && PmvxQueryView()->pfnIsGuiThread && PmvxQueryView()->pfnIsGuiThread());
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "QtActivationClient", client_proc, 0, 0);
    WinSetDialogResources(kDialogs, 2);
    WinSetMenuResources(kMenus, 1);
    main_ = frame("Main", 100);
    ASSERT_TRUE(pump_until([&] { return (main_top_ = find_top(QStringLiteral("Main"))) != nullptr; }));
    main_top_->activateWindow();
    ASSERT_TRUE(pump_until([&] { return QApplication::activeWindow() == main_top_; }));
  }
  void TearDown() override {
    for (HWND h : {other_, main_})
      if (h && WinIsWindow(hab_, h)) WinDestroyWindow(h);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  HWND frame(const char* title, LONG x) {
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MENU;
    HWND client = NULLHANDLE;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "QtActivationClient", title, 0, NULLHANDLE, 1, &client);
    WinSetWindowPos(f, NULLHANDLE, x, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    return f;
  }

  // Runs the loop until cond holds; the limit only keeps a broken test from hanging.
  bool pump_until(const std::function<bool()>& cond) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    HWND timer = WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0, nullptr, nullptr);
    WinStartTimer(hab_, timer, 1, 10);
    QMSG q;
    while (!cond() && std::chrono::steady_clock::now() < until && WinGetMsg(hab_, &q, NULLHANDLE, 0, 0))
      WinDispatchMsg(hab_, &q);
    WinDestroyWindow(timer);
    return cond();
  }
  // Lets what is under way settle: the view's posted work and the platform's messages.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      int n = 0;
      pump_until([&n] { return ++n > 3; });
      QCoreApplication::processEvents();
    }
  }
  static QWidget* find_top(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
  }

  HAB hab_{};
  HMQ hmq_{};
  HWND main_{}, other_{};
  QWidget* main_top_ = nullptr;
};

TEST_F(QtActivation, AWindowThatLeavesGivesTheActivationBackToItsFrame) {
  struct Case {
    const char* what;
    ULONG id;
    bool hide;  // hidden instead of destroyed
  } const cases[] = {
      {"a notice destroyed", 4760, false},
      {"a notice hidden", 4760, true},
      {"a dialog with buttons destroyed", 4761, false},
      {"a dialog with buttons hidden", 4761, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND dlg = WinLoadDlg(HWND_DESKTOP, main_, dlg_proc, NULLHANDLE, c.id, nullptr);
    ASSERT_TRUE(dlg);
    WinShowWindow(dlg, TRUE);
    QWidget* top = nullptr;
    QString title = c.id == 4760 ? QStringLiteral("Notice") : QStringLiteral("Ask");
    ASSERT_TRUE(pump_until([&] { return (top = find_top(title)) != nullptr; }));
    // As the desktop gives a new window the keyboard (a real desktop leaves
    // a notice without it; this plug-in activates every window it shows).
    top->activateWindow();
    ASSERT_TRUE(pump_until([&] { return QApplication::activeWindow() == top; }));
    if (c.hide)
      WinShowWindow(dlg, FALSE);
    else
      WinDestroyWindow(dlg);
    pump_until([&] { return !find_top(title) && QApplication::activeWindow() == main_top_; });
    EXPECT_EQ(QApplication::activeWindow(), main_top_);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main_);
    if (WinIsWindow(hab_, dlg)) WinDestroyWindow(dlg);
    settle();
  }
}

TEST_F(QtActivation, AFrameWaitingForAModalDialogPassesTheActivationAndTheKeysOn) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, main_, dlg_proc, NULLHANDLE, 4761, nullptr);
  ASSERT_TRUE(dlg);
  WinEnableWindow(main_, FALSE);
  WinShowWindow(dlg, TRUE);
  QWidget* top = nullptr;
  ASSERT_TRUE(pump_until([&] { return (top = find_top(QStringLiteral("Ask"))) != nullptr; }));
  top->activateWindow();
  ASSERT_TRUE(pump_until([&] { return QApplication::activeWindow() == top; }));
  // A click on the disabled frame: the desktop activates it.
  main_top_->activateWindow();
  settle();
  EXPECT_TRUE(pump_until([&] { return QApplication::activeWindow() == top; })) << "the dialog did not come forward";
  EXPECT_NE(WinQueryActiveWindow(HWND_DESKTOP), main_);
  // Esc, where the desktop sends it: to the active window's keyboard.
  QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  ASSERT_TRUE(to);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(to, &press);
  EXPECT_TRUE(pump_until([&] { return !WinIsWindowVisible(dlg); })) << "Esc did not reach the dialog";
  WinEnableWindow(main_, TRUE);
  WinDestroyWindow(dlg);
}

TEST_F(QtActivation, TheWindowTheDesktopActivatesIsOnTopUnderThePointer) {
  other_ = frame("Other", 150);  // newer, over the main window's right part
  QWidget* other_top = nullptr;
  ASSERT_TRUE(pump_until([&] { return (other_top = find_top(QStringLiteral("Other"))) != nullptr; }));
  POINTL p{200, 200};
  auto frame_at = [&] { return WinWindowFromPoint(HWND_DESKTOP, &p, FALSE); };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    main_top_->activateWindow();
    EXPECT_TRUE(pump_until([&] { return frame_at() == main_; }));
    other_top->activateWindow();
    EXPECT_TRUE(pump_until([&] { return frame_at() == other_; }));
  }
}

TEST_F(QtActivation, AltAloneOpensTheFirstMenu) {
  auto* bar = main_top_->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(main_top_, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(main_top_, &release);
  EXPECT_TRUE(pump_until([&] { return bar->activeAction() && bar->activeAction()->menu() &&
                                      bar->activeAction()->menu()->isVisible(); }));
  ASSERT_TRUE(bar->activeAction());
  EXPECT_EQ(bar->activeAction()->text(), QStringLiteral("&File"));
  bar->activeAction()->menu()->close();
}

TEST_F(QtActivation, F10OpensTheFirstMenu) {
  auto* bar = main_top_->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  QApplication::sendEvent(main_top_, &press);
  EXPECT_TRUE(pump_until([&] { return bar->activeAction() && bar->activeAction()->menu() &&
                                      bar->activeAction()->menu()->isVisible(); }));
  ASSERT_TRUE(bar->activeAction());
  EXPECT_EQ(bar->activeAction()->text(), QStringLiteral("&File"));
  bar->activeAction()->menu()->close();
}

TEST_F(QtActivation, TheKeyboardsPlaceShowsInADialog) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, main_, dlg_proc, NULLHANDLE, 4761, nullptr);
  ASSERT_TRUE(dlg);
  WinShowWindow(dlg, TRUE);
  QWidget* top = nullptr;
  ASSERT_TRUE(pump_until([&] { return (top = find_top(QStringLiteral("Ask"))) != nullptr; }));
  top->activateWindow();
  // As Tab moves it: the keyboard on Cancel.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_CANCEL));
  QPushButton* cancel = nullptr;
  ASSERT_TRUE(pump_until([&] {
    for (QPushButton* b : top->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Cancel") && b->hasFocus()) cancel = b;
    return cancel != nullptr;
  }));
  // The style draws the focus mark only when told the keyboard moved it.
  QStyleOption opt;
  opt.initFrom(cancel);
  EXPECT_TRUE(opt.state & QStyle::State_HasFocus);
  EXPECT_TRUE(opt.state & QStyle::State_KeyboardFocusChange) << "the focus mark is not drawn";
  WinDestroyWindow(dlg);
}

}  // namespace
