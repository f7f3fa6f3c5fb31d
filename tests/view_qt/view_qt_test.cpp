// The Qt view on the offscreen platform: a frame with its menu, accelerator
// table, scroll bars and a client that paints; a work thread with its own
// queue and object window that shows a dialog and a message box of its own.
// The checks look at what Qt shows and act through Qt's widgets as a person
// would, then look at what reached the window procedures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QScreen>
#include <QFontDialog>
#include <QFontInfo>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QWidgetAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <dirent.h>
#include <sys/stat.h>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/view/qt/qtview.h"
#include "pmvx/dos.h"
#include "pmvx/gpi.h"
#include "pmvx/win.h"

namespace {

// Names of the process's threads; Qt's own pool (image conversion) can be
// left out, it ends with the view.
std::vector<std::string> thread_names(bool fWithPool) {
  std::vector<std::string> names;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      char name[64] = "";
      std::string path = std::string("/proc/self/task/") + e->d_name + "/comm";
      if (FILE* f = fopen(path.c_str(), "r")) {
        if (!fgets(name, sizeof name, f)) name[0] = 0;
        fclose(f);
      }
      name[strcspn(name, "\n")] = 0;
      if (fWithPool || strcmp(name, "Thread (pooled)") != 0) names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// A thread that has ended may show in /proc for a moment longer.
std::vector<std::string> threads_settled(bool fWithPool, size_t want) {
  std::vector<std::string> names = thread_names(fWithPool);
  for (int i = 0; i < 200 && names.size() > want; ++i) {
    usleep(10000);
    names = thread_names(fWithPool);
  }
  return names;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& n : v) s += (s.empty() ? "" : ", ") + n;
  return s;
}

bool g_installed = false;

// The offscreen platform needs no display; the runtime folder is our own.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char dir[] = "/tmp/pmvx-view-qt-XXXXXX";
    if (mkdtemp(dir)) {
      runtime_dir_ = dir;
      setenv("XDG_RUNTIME_DIR", dir, 1);
    }
    static int argc = 1;
    static char arg0[] = "test_view_qt";
    static char* argv[] = {arg0, nullptr};
    g_installed = PmvxQtInstall(&argc, argv);
  }
  void TearDown() override {
    PmvxQtShutdown();
    // Nothing of the view or the windows outlives it.
    std::vector<std::string> left = threads_settled(true, 1);
    EXPECT_EQ(left.size(), 1u) << joined(left);
    if (!runtime_dir_.empty()) rmdir(runtime_dir_.c_str());
  }

 private:
  std::string runtime_dir_;
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

const ULONG UM_READY = WM_USER + 1;     // worker -> client: mp2 its object window
const ULONG UM_SHOW_DLG = WM_USER + 2;  // client -> worker: make the dialog
const ULONG UM_ASK = WM_USER + 3;       // client -> worker: a message box
const ULONG UM_ANSWER = WM_USER + 4;    // worker -> client: mp1 the answer

const MENUITEMDEF kMenu[] = {
    {0, 400, "~File", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, 410, "~New...\tCtrl+N", MIS_TEXT, 0, 0},
    {1, 0, nullptr, MIS_SEPARATOR, 0, 0},
    {1, 445, "E~xit\tF3", MIS_TEXT, MIA_DISABLED, 0},
    {0, 900, "~Help", MIS_TEXT | MIS_SUBMENU, 0, 0},
    {1, 901, "Using ~help", MIS_TEXT, MIA_CHECKED, 0},
    {1, 905, nullptr, MIS_BITMAP, 0, 20},
    {1, 906, "~More", MIS_TEXT | MIS_SUBMENU, MIA_DISABLED, 0},
    {2, 907, "~Tips", MIS_TEXT, 0, 0},
};
// Bitmap 20: 6 x 4 pels of blue, rows of 20 bytes.
const BYTE kBlueBits[4 * 20] = {
#define BLUE_ROW 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0, 0
    BLUE_ROW, BLUE_ROW, BLUE_ROW, BLUE_ROW
#undef BLUE_ROW
};
const BITMAPRESOURCE kBitmaps[] = {{20, 6, 4, 24, nullptr, kBlueBits}};
const MENURESOURCE kMenus[] = {{1, kMenu, sizeof kMenu / sizeof kMenu[0]}};
const ACCEL kAccel[] = {{AF_CHAR | AF_CONTROL, 'n', 410}, {AF_VIRTUALKEY, VK_F3, 445}};
const ACCELRESOURCE kAccels[] = {{1, kAccel, 2}};

const DLGITEMDEF kDlgItems[] = {
    {WC_STATIC, 10, "Made by the work thread", WS_VISIBLE | SS_TEXT | DT_CENTER, 6, 30, 188, 8, nullptr},
    {WC_BUTTON, 1, "~OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 75, 6, 50, 12, nullptr},
};
const DLGTEMPLATEDEF kDlg = {4711, "Worker dialog", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 0, 0, 200, 50,
                             kDlgItems, 2};

// What reached the client, read by the test on the same thread.
struct Seen {
  std::vector<USHORT> commands;
  std::vector<ULONG> mouse;  // message, x, y triples
  std::vector<USHORT> chars;  // virtual keys of key-down WM_CHARs
  std::vector<ULONG> scrolls;  // message, scroll bar id, command triples
  HWND hwndObject = NULLHANDLE;
  ULONG answer = 0;
  int paints = 0;
  bool closed = false;
} g_seen;

MRESULT EXPENTRY client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      WinQueryWindowRect(hwnd, &r);
      WinFillRect(hps, &r, CLR_RED);
      WinEndPaint(hps);
      ++g_seen.paints;
      return nullptr;
    }
    case WM_COMMAND:
      g_seen.commands.push_back(SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CHAR:
      if (!(SHORT1FROMMP(mp1) & KC_KEYUP) && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY))
        g_seen.chars.push_back(SHORT2FROMMP(mp2));
      return MRFROMLONG(FALSE);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
      g_seen.mouse.insert(g_seen.mouse.end(), {msg, ULONG(SHORT1FROMMP(mp1)), ULONG(SHORT2FROMMP(mp1))});
      return MRFROMLONG(TRUE);
    case WM_VSCROLL:
    case WM_HSCROLL:
      g_seen.scrolls.insert(g_seen.scrolls.end(), {msg, ULONG(SHORT1FROMMP(mp1)), ULONG(SHORT2FROMMP(mp2))});
      return nullptr;
    case UM_READY:
      g_seen.hwndObject = HWNDFROMMP(mp2);
      return nullptr;
    case UM_ANSWER:
      g_seen.answer = LONGFROMMP(mp1);
      return nullptr;
    case WM_CLOSE:
      g_seen.closed = true;
      WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND g_client = NULLHANDLE;

MRESULT EXPENTRY worker_dlg_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY object_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_SHOW_DLG: {
      // Modeless, owned by the main frame, run by this thread.
      HWND dlg = WinLoadDlg(HWND_DESKTOP, HWNDFROMMP(mp1), worker_dlg_proc, NULLHANDLE, 4711, nullptr);
      WinShowWindow(dlg, TRUE);
      return nullptr;
    }
    case UM_ASK: {
      ULONG a = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Go on?", "PM Vexa", 0, MB_YESNO | MB_ICONQUESTION);
      WinPostMsg(g_client, UM_ANSWER, MPFROMLONG(a), nullptr);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

VOID worker(PVOID) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "ViewQtTestObject", object_proc, 0, 0);
  HWND obj = WinCreateWindow(HWND_OBJECT, "ViewQtTestObject", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 1,
                             nullptr, nullptr);
  WinPostMsg(g_client, UM_READY, nullptr, MPFROMHWND(obj));
  QMSG q;
  while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

class QtView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_installed);
    // Widgets of an earlier test's windows are gone before this one looks.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    threads_before_ = thread_names(false).size();
    g_seen = Seen{};
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinSetMenuResources(kMenus, 1);
    WinSetAcceleratorResources(kAccels, 1);
    WinSetDialogResources(&kDlg, 1);
    GpiSetBitmapResources(kBitmaps, 1);
    WinRegisterClass(hab_, "ViewQtTestClient", client_proc, CS_SIZEREDRAW, 0);
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_VERTSCROLL |
               FCF_HORZSCROLL | FCF_ACCELTABLE | FCF_TASKLIST;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "ViewQtTestClient", "PM Vexa", 0, NULLHANDLE, 1, &g_client);
    ASSERT_TRUE(frame_);
    WinSetWindowPos(frame_, NULLHANDLE, 40, 60, 400, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    ASSERT_EQ(DosCreateThread(&worker_tid_, worker, nullptr, nullptr, 65536), 0u);
    ASSERT_TRUE(pump_until([this] {
      top_ = find_top(QStringLiteral("PM Vexa"));
      return g_seen.hwndObject != NULLHANDLE && g_seen.paints > 0 && top_;
    }));
  }

  void TearDown() override {
    if (g_seen.hwndObject) WinPostMsg(g_seen.hwndObject, WM_QUIT, nullptr, nullptr);
    if (worker_tid_) DosWaitThread(&worker_tid_, DCWW_WAIT);
    if (WinIsWindow(hab_, frame_)) WinDestroyWindow(frame_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    GpiSetBitmapResources(nullptr, 0);
    // Widgets of gone windows go at the next look at the events.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Runs the thread's loop until cond holds (a timer bounds each wait).
  bool pump_until(const std::function<bool()>& cond, int ms = 60000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    WinStartTimer(hab_, g_client, 77, 10);
    QMSG q;
    while (!cond() && std::chrono::steady_clock::now() < until) {
      if (!WinGetMsg(hab_, &q, NULLHANDLE, 0, 0)) {
        quit_ = true;
        break;
      }
      WinDispatchMsg(hab_, &q);
    }
    if (WinIsWindow(hab_, g_client)) WinStopTimer(hab_, g_client, 77);
    return cond();
  }

  static QWidget* find_top(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
  }

  static QMenu* menu_named(QMenuBar* bar, const QString& text) {
    for (QAction* a : bar->actions())
      if (a->text() == text) return a->menu();
    return nullptr;
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND frame_ = NULLHANDLE;
  TID worker_tid_ = 0;
  QWidget* top_ = nullptr;
  bool quit_ = false;
  size_t threads_before_ = 0;
};

TEST_F(QtView, ShowsTheFrameWithTitleMenuAndPaintedClient) {
  EXPECT_EQ(top_->windowTitle(), QStringLiteral("PM Vexa"));
  auto* bar = top_->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  QStringList tops;
  for (QAction* a : bar->actions()) tops << a->text();
  EXPECT_EQ(tops, (QStringList{QStringLiteral("&File"), QStringLiteral("&Help")}));
  QMenu* file = menu_named(bar, QStringLiteral("&File"));
  ASSERT_TRUE(file);
  QList<QAction*> items = file->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), QStringLiteral("&New...\tCtrl+N"));
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), QStringLiteral("E&xit\tF3"));
  EXPECT_FALSE(items[2]->isEnabled());
  QMenu* help = menu_named(bar, QStringLiteral("&Help"));
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->actions().value(0)->isChecked());
  // The bitmap item shows its picture.
  auto* wa = qobject_cast<QWidgetAction*>(help->actions().value(1));
  ASSERT_TRUE(wa);
  auto* label = qobject_cast<QLabel*>(wa->defaultWidget());
  ASSERT_TRUE(label);
  QImage pic = label->pixmap().toImage();
  EXPECT_EQ(pic.size(), QSize(6, 4));
  EXPECT_EQ(pic.pixelColor(2, 1), QColor(0, 0, 255));
  EXPECT_EQ(top_->findChildren<QScrollBar*>().size(), 2);

  // The content is the frame without the desktop's border and title band.
  EXPECT_EQ(top_->width(), 400 - 2 * PMVX_CX_SIZEBORDER);
  EXPECT_EQ(top_->height(), 300 - 2 * PMVX_CX_SIZEBORDER - PMVX_CY_TITLEBAR);
  // Below the menu bar and left of the vertical scroll bar the client shows red.
  QImage shot = top_->grab().toImage();
  QColor c = shot.pixelColor(shot.width() / 2 / int(shot.devicePixelRatio()), shot.height() / 2);
  EXPECT_EQ(c, QColor(255, 0, 0));
}

TEST_F(QtView, MenuChoicesAndEnabledAcceleratorsBecomeCommands) {
  QMenu* file = menu_named(top_->findChild<QMenuBar*>(), QStringLiteral("&File"));
  ASSERT_TRUE(file);
  file->actions()[0]->trigger();
  menu_named(top_->findChild<QMenuBar*>(), QStringLiteral("&Help"))->actions().value(1)->trigger();
  pump_until([] { return g_seen.commands.size() == 2; });
  ASSERT_EQ(g_seen.commands, (std::vector<USHORT>{410, 905}));
  g_seen.commands.clear();

  // Ctrl+N gives New; F3 is Exit's, whose item is disabled: nothing.
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  QApplication::sendEvent(top_, &f3);
  QKeyEvent ctrln(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
  QApplication::sendEvent(top_, &ctrln);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(top_, &down);
  ASSERT_TRUE(pump_until([] { return !g_seen.chars.empty(); }));
  EXPECT_EQ(g_seen.commands, (std::vector<USHORT>{410}));
  EXPECT_EQ(g_seen.chars, (std::vector<USHORT>{VK_PAGEDOWN}));
}

TEST_F(QtView, ADisabledSubmenuStaysShutAfterItsWindowWasDisabledAndEnabled) {
  // A modal dialog disables its owner and enables it again at its end; Qt
  // then enables the menus of the menu bar with it.
  QMenu* help = menu_named(top_->findChild<QMenuBar*>(), QStringLiteral("&Help"));
  ASSERT_TRUE(help);
  QAction* more = help->actions().value(2);
  ASSERT_TRUE(more && more->menu());
  EXPECT_FALSE(more->isEnabled());
  WinEnableWindow(frame_, FALSE);
  ASSERT_TRUE(pump_until([this] { return !top_->isEnabled(); }));
  WinEnableWindow(frame_, TRUE);
  ASSERT_TRUE(pump_until([this] { return top_->isEnabled(); }));
  EXPECT_FALSE(more->isEnabled());
  EXPECT_FALSE(more->menu()->isEnabled());
  // Were the view to offer its item anyway, no command comes of it.
  more->menu()->actions().value(0)->trigger();
  help->actions().value(0)->trigger();
  ASSERT_TRUE(pump_until([] { return !g_seen.commands.empty(); }));
  EXPECT_EQ(g_seen.commands, (std::vector<USHORT>{901}));
}

TEST_F(QtView, MouseReachesTheClientWithTheOriginBottomLeft) {
  QWidget* client = top_->childAt(top_->width() / 2, top_->height() / 2);
  ASSERT_TRUE(client);
  QPointF at(5, client->height() - 1 - 7);
  QMouseEvent press(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(client, &press);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, client->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                  Qt::NoModifier);
  QApplication::sendEvent(client, &dbl);
  ASSERT_TRUE(pump_until([] { return g_seen.mouse.size() == 6; }));
  EXPECT_EQ(g_seen.mouse, (std::vector<ULONG>{WM_BUTTON1DOWN, 5, 7, WM_BUTTON2DBLCLK, 5, 7}));
}

TEST_F(QtView, ScrollBarsPostTheirCommandsAndCaptureHoldsTheMouse) {
  WinSendMsg(WinWindowFromID(frame_, FID_VERTSCROLL), SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 100));
  QScrollBar* vert = nullptr;
  ASSERT_TRUE(pump_until([&] {
    for (QScrollBar* b : top_->findChildren<QScrollBar*>())
      if (b->orientation() == Qt::Vertical && b->maximum() == 100) vert = b;
    return vert != nullptr;
  }));
  vert->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_TRUE(pump_until([] { return g_seen.scrolls.size() >= 6; }));
  EXPECT_EQ(g_seen.scrolls, (std::vector<ULONG>{WM_VSCROLL, FID_VERTSCROLL, SB_PAGEDOWN, WM_VSCROLL,
                                                FID_VERTSCROLL, SB_ENDSCROLL}));
  // The window's procedure moves the slider; the view shows where it is.
  EXPECT_EQ(vert->value(), 0);

  WinSetCapture(HWND_DESKTOP, g_client);
  ASSERT_TRUE(pump_until([&] { return QWidget::mouseGrabber() != nullptr; }));
  EXPECT_EQ(QWidget::mouseGrabber(), top_->childAt(top_->width() / 2, top_->height() / 2));
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  EXPECT_TRUE(pump_until([] { return QWidget::mouseGrabber() == nullptr; }));
}

TEST_F(QtView, PositionsAndMaximisingTheProgramAsksForAreShown) {
  // A saved position: bottom left 100, 50 on the desktop, 300 x 200.
  WinSetWindowPos(frame_, NULLHANDLE, 100, 50, 300, 200, SWP_MOVE | SWP_SIZE);
  int screen = QGuiApplication::primaryScreen()->geometry().height();
  ASSERT_TRUE(pump_until([&] { return top_->width() == 300 - 2 * PMVX_CX_SIZEBORDER; }));
  EXPECT_EQ(top_->height(), 200 - 2 * PMVX_CX_SIZEBORDER - PMVX_CY_TITLEBAR);
  EXPECT_EQ(top_->pos(), QPoint(100, screen - (50 + 200)));
  WinSetWindowPos(frame_, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
  EXPECT_TRUE(pump_until([&] { return top_->isMaximized(); }));
  WinSetWindowPos(frame_, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
  EXPECT_TRUE(pump_until([&] { return !top_->isMaximized(); }));
}

TEST_F(QtView, UserSizingReachesTheFrame) {
  top_->resize(top_->width() + 50, top_->height() + 20);
  ASSERT_TRUE(pump_until([&] {
    SWP swp;
    WinQueryWindowPos(frame_, &swp);
    return swp.cx == 450 && swp.cy == 320;
  }));
  RECTL r;
  WinQueryWindowRect(g_client, &r);
  EXPECT_EQ(r.xRight, 450 - 2 * PMVX_CX_SIZEBORDER - PMVX_CX_VSCROLL);
}

TEST_F(QtView, DialogOfTheWorkThreadShowsAndAnswers) {
  WinPostMsg(g_seen.hwndObject, UM_SHOW_DLG, MPFROMHWND(frame_), nullptr);
  QWidget* dlg = nullptr;
  ASSERT_TRUE(pump_until([&] { return (dlg = find_top(QStringLiteral("Worker dialog"))) != nullptr; }));
  auto* ok = dlg->findChild<QPushButton*>();
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
  EXPECT_TRUE(ok->isDefault());
  // The main window keeps painting while the dialog is up.
  int paints = g_seen.paints;
  WinInvalidateRect(g_client, nullptr, FALSE);
  ASSERT_TRUE(pump_until([&] { return g_seen.paints > paints; }));
  ok->click();
  EXPECT_TRUE(pump_until([] { return find_top(QStringLiteral("Worker dialog")) == nullptr; }));
}

TEST_F(QtView, MessageBoxOfTheWorkThreadTakesTheUsersButton) {
  // The box waits inside the GUI thread's loop: the person's click comes
  // from a timer of that loop.
  QString text;
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      text = box->text();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("&No")) b->click();
    }
  });
  clicker.start(10);
  WinPostMsg(g_seen.hwndObject, UM_ASK, nullptr, nullptr);
  ASSERT_TRUE(pump_until([] { return g_seen.answer != 0; }));
  EXPECT_EQ(g_seen.answer, ULONG(MBID_NO));
  EXPECT_EQ(text, QStringLiteral("Go on?"));
}

const DLGITEMDEF kListItems[] = {
    {WC_LISTBOX, 10, "", WS_VISIBLE, 6, 20, 80, 40, nullptr},
    {WC_SPINBUTTON, 20, "", WS_VISIBLE, 100, 20, 40, 12, nullptr},
};
const DLGTEMPLATEDEF kListDlg = {4712, "Lists", FCF_TITLEBAR | FCF_DLGBORDER, 0, 0, 0, 160, 70, kListItems, 2};

TEST_F(QtView, ListsAndSpinButtonsShowTheirModelsAndTakeChoices) {
  HWND dlg = WinCreateDlg(HWND_DESKTOP, frame_, worker_dlg_proc, &kListDlg, nullptr);
  ASSERT_TRUE(dlg);
  for (const char* t : {"Name", "Size", "Date"})
    WinSendDlgItemMsg(dlg, 10, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char*>(t));
  WinSendDlgItemMsg(dlg, 20, SPBM_SETLIMITS, MPFROMLONG(100), MPFROMLONG(0));
  WinSendDlgItemMsg(dlg, 20, SPBM_SETCURRENTVALUE, MPFROMLONG(5), nullptr);
  WinShowWindow(dlg, TRUE);
  QListWidget* list = nullptr;
  QAbstractSpinBox* spin = nullptr;
  ASSERT_TRUE(pump_until([&] {
    QWidget* w = find_top(QStringLiteral("Lists"));
    list = w ? w->findChild<QListWidget*>() : nullptr;
    spin = w ? w->findChild<QAbstractSpinBox*>() : nullptr;
    return list && spin && list->count() == 3 && spin->text() == QStringLiteral("5");
  }));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("Size"));

  // The person picks Date and types 7 over the 5.
  list->item(2)->setSelected(true);
  emit list->itemClicked(list->item(2));
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 20));  // as the person's click into the field would
  for (auto [key, text] : {std::pair{Qt::Key_Backspace, ""}, std::pair{Qt::Key_7, "7"}, std::pair{Qt::Key_Return, "\r"}}) {
    QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
    QApplication::sendEvent(spin, &k);
  }
  auto state = [&](USHORT id) {
    PMVXWINDOWINFO info;
    return PmvxViewQueryWindow(WinWindowFromID(dlg, id), &info) ? info.lState : -100;
  };
  EXPECT_TRUE(pump_until([&] { return state(10) == 2 && state(20) == 7; })) << state(10) << " " << state(20);
  WinDestroyWindow(dlg);
}

// The file dialog's procedure: keeps .vx1 files in the list and refuses the
// first name the person chooses.
std::vector<std::string> g_filtered;
int g_validations = 0;
MRESULT EXPENTRY file_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == FDM_FILTER) {
    std::string name = static_cast<const char*>(mp1);
    g_filtered.push_back(name);
    return MRFROMLONG(name.size() > 4 && name.compare(name.size() - 4, 4, ".vx1") == 0);
  }
  if (msg == FDM_VALIDATE) return MRFROMLONG(++g_validations >= 2);
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(QtView, FileDialogAsksTheProceduresFilterAndValidation) {
  char dir[] = "/tmp/pmvx-filedlg-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string group = std::string(dir) + "/a.vx1", text = std::string(dir) + "/b.txt";
  fclose(fopen(group.c_str(), "w"));
  fclose(fopen(text.c_str(), "w"));
  g_filtered.clear();
  g_validations = 0;
  // The person waits for the dialog to show, then picks the group file
  // twice: the first is refused and the dialog stays; the second is taken.
  // The procedure has been asked about the folder's files by then.
  QTimer person;
  QObject::connect(&person, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QFileDialog*>(w);
      if (!d || !d->isVisible()) continue;
      EXPECT_NE(std::find(g_filtered.begin(), g_filtered.end(), "b.txt"), g_filtered.end());
      // Typed into the name field: selectFile() leaves a field that has
      // the keyboard alone, and whether it has it yet is the desktop's race.
      auto* field = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(field, nullptr);
      field->setText(QString::fromStdString(group));
      QMetaObject::invokeMethod(d, "accept");
    }
  });
  person.start(20);
  FILEDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
  fd.pfnDlgProc = file_proc;
  fd.pszTitle = const_cast<char*>("Open");
  fd.pszOKButton = const_cast<char*>("~Open");
  snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s/*.VX1", dir);
  ASSERT_TRUE(WinFileDlg(HWND_DESKTOP, frame_, &fd));
  person.stop();
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_STREQ(fd.szFullFile, group.c_str());
  EXPECT_EQ(g_validations, 2);
  // Both files of the folder went through the procedure's filter.
  for (const char* name : {"a.vx1", "b.txt"})
    EXPECT_NE(std::find(g_filtered.begin(), g_filtered.end(), name), g_filtered.end()) << name;
  remove(group.c_str());
  remove(text.c_str());
  rmdir(dir);
}

// A procedure that filters by the extension typed in the name field, as
// Add more files does: it names its fields, shows the typed extension as the
// type, and gives a name without extension ".VX1".
MRESULT EXPENTRY typed_filter_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto field = [hwnd] {
    char sz[256] = "";
    WinQueryDlgItemText(hwnd, DID_FILENAME_ED, sizeof sz, sz);
    const char* slash = strrchr(sz, '/');
    return std::string(slash ? slash + 1 : sz);
  };
  switch (msg) {
    case WM_INITDLG:
      WinSetDlgItemText(hwnd, DID_FILENAME_TXT, "Filename extensions:");
      WinSetDlgItemText(hwnd, DID_FILTER_TXT, "Type of file:");
      WinSetDlgItemText(hwnd, DID_FILTER_CB, ("*." + field()).c_str());
      break;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == DID_FILENAME_ED && SHORT2FROMMP(mp1) == EN_CHANGE)
        WinSetDlgItemText(hwnd, DID_FILTER_CB, ("*." + field()).c_str());
      return nullptr;
    case FDM_FILTER: {
      std::string name = static_cast<const char*>(mp1), ext = "." + field();
      return MRFROMLONG(name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0);
    }
    case FDM_VALIDATE: {
      char* name = static_cast<char*>(mp1);
      if (!strchr(strrchr(name, '/'), '.')) strcat(name, ".VX1");
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(QtView, FileDialogShowsTheProceduresFieldsAndFiltersAsThePersonTypes) {
  char dir[] = "/tmp/pmvx-filedlg-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string sub = std::string(dir) + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  for (const char* n : {"a.gif", "b.jpg", "c.bmp"}) fclose(fopen((std::string(dir) + "/" + n).c_str(), "w"));

  // What the person sees: the names the list shows in its folder, the
  // fields' labels and the type text.
  auto listed = [](QFileDialog* d) {
    auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int r = 0; view && r < view->model()->rowCount(view->rootIndex()); ++r)
      names << view->model()->index(r, 0, view->rootIndex()).data().toString();
    names.sort();
    return names.join(QLatin1Char(' '));
  };
  auto label = [](QFileDialog* d, const char* name) {
    auto* l = d->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
  };
  auto type_into = [](QLineEdit* field, const QString& text) {
    field->selectAll();
    for (QChar ch : text) {
      QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(field, &k);
    }
  };
  // The person's steps, each taken once the dialog shows what it waits for.
  int step = 0, ticks = 0;
  QString failure;
  QTimer person;
  QObject::connect(&person, &QTimer::timeout, [&] {
    QFileDialog* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* fd = qobject_cast<QFileDialog*>(w); fd && fd->isVisible()) d = fd;
    if (!d) return;
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* type = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!field || !type) return;
    if (++ticks > 1000) {  // only stops a broken test
      failure = QStringLiteral("stuck at step %1: list '%2', type '%3'").arg(step).arg(listed(d), type->currentText());
      d->reject();
      return;
    }
    switch (step) {
      case 0:  // the procedure's labels and type; files of the typed extension
        if (listed(d) != QLatin1String("a.gif sub")) return;
        EXPECT_EQ(label(d, "fileNameLabel"), QStringLiteral("Filename extensions:"));
        EXPECT_EQ(label(d, "fileTypeLabel"), QStringLiteral("Type of file:"));
        EXPECT_EQ(type->currentText(), QStringLiteral("*.gif"));
        EXPECT_EQ(type->count(), 1);
        EXPECT_EQ(field->text(), QStringLiteral("gif"));
        if (auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
          EXPECT_EQ(box->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Add")) << "with its mnemonic";
        }
        type_into(field, QStringLiteral("jpg"));
        step = 1;
        return;
      case 1: {  // typing another extension redoes the list; its files cannot be picked
        if (listed(d) != QLatin1String("b.jpg sub")) return;
        EXPECT_EQ(type->currentText(), QStringLiteral("*.jpg"));
        auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
          QModelIndex i = view->model()->index(r, 0, view->rootIndex());
          EXPECT_EQ(bool(i.flags() & Qt::ItemIsSelectable), i.data().toString() == QLatin1String("sub"))
              << i.data().toString().toStdString();
        }
        // A folder picked in the list: into it, the field as typed.
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
          QModelIndex i = view->model()->index(r, 0, view->rootIndex());
          if (i.data().toString() == QLatin1String("sub"))
            view->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        QMetaObject::invokeMethod(d, "accept");
        step = 2;
        return;
      }
      case 2:  // a folder typed and Enter: into it, the field as it started
        if (d->directory().absolutePath() != QString::fromStdString(sub)) return;
        EXPECT_EQ(field->text(), QStringLiteral("jpg"));
        type_into(field, QStringLiteral(".."));
        QMetaObject::invokeMethod(d, "accept");
        step = 3;
        return;
      case 3:
        if (d->directory().absolutePath() != QString::fromLatin1(dir)) return;
        EXPECT_EQ(field->text(), QStringLiteral("gif"));
        EXPECT_EQ(type->currentText(), QStringLiteral("*.gif"));
        type_into(field, QStringLiteral("new"));
        QMetaObject::invokeMethod(d, "accept");
        step = 4;
        return;
    }
  });
  person.start(20);
  static FILEDLG fd;
  memset(&fd, 0, sizeof fd);
  fd.cbSize = sizeof fd;
  fd.fl = FDS_SAVEAS_DIALOG | FDS_CENTER;  // no file list to pick from
  fd.pfnDlgProc = typed_filter_proc;
  fd.pszTitle = const_cast<char*>("Add More Files");
  fd.pszOKButton = const_cast<char*>("~Add");
  snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s/gif", dir);
  ASSERT_TRUE(WinFileDlg(HWND_DESKTOP, frame_, &fd));
  person.stop();
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(step, 4);
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), std::string(dir) + "/new.VX1") << "the name as the procedure took it";
  for (const char* n : {"a.gif", "b.jpg", "c.bmp"}) remove((std::string(dir) + "/" + n).c_str());
  rmdir(sub.c_str());
  rmdir(dir);
}

TEST_F(QtView, TextClipboardGoesBothWays) {
  const char kText[] = "/pics/rose.bmp";
  PVOID block = nullptr;
  ASSERT_EQ(DosAllocMem(&block, sizeof kText, PAG_COMMIT | PAG_READ | PAG_WRITE), 0u);
  memcpy(block, kText, sizeof kText);
  ASSERT_TRUE(WinOpenClipbrd(hab_));
  WinEmptyClipbrd(hab_);
  WinSetClipbrdData(hab_, reinterpret_cast<uintptr_t>(block), CF_TEXT, CFI_POINTER);
  WinCloseClipbrd(hab_);
  QClipboard* cb = QGuiApplication::clipboard();
  ASSERT_TRUE(pump_until([&] { return cb->text() == QLatin1String(kText); }));

  // Another program's text replaces the platform's.
  cb->setText(QStringLiteral("from elsewhere"));
  auto platform_text = [this] {
    std::string t;
    WinOpenClipbrd(hab_);
    if (uintptr_t d = WinQueryClipbrdData(hab_, CF_TEXT)) t = reinterpret_cast<const char*>(d);
    WinCloseClipbrd(hab_);
    return t;
  };
  EXPECT_TRUE(pump_until([&] { return platform_text() == "from elsewhere"; }));
}

TEST_F(QtView, ABitmapGoesToTheSystemClipboardAsAnImage) {
  // 9 x 5 pels of 8 bits, white with a red block at the lower left.
  HDC hdc = DevOpenDC(hab_, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL sizl = {32767, 32767};
  HPS hps = GpiCreatePS(hab_, hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 bmih{};
  bmih.cbFix = BITMAPINFOHEADER2_SIZE;
  bmih.cx = 9, bmih.cy = 5, bmih.cPlanes = 1, bmih.cBitCount = 8;
  HBITMAP hbm = GpiCreateBitmap(hps, &bmih, 0, nullptr, nullptr);
  ASSERT_NE(hbm, NULLHANDLE);
  GpiSetBitmap(hps, hbm);
  RECTL rclAll = {0, 0, 9, 5}, rclRed = {0, 0, 4, 2};
  WinFillRect(hps, &rclAll, CLR_WHITE);
  WinFillRect(hps, &rclRed, CLR_RED);
  GpiSetBitmap(hps, NULLHANDLE);
  GpiDestroyPS(hps);
  DevCloseDC(hdc);
  ASSERT_TRUE(WinOpenClipbrd(hab_));
  WinEmptyClipbrd(hab_);
  WinSetClipbrdData(hab_, hbm, CF_BITMAP, CFI_HANDLE);  // the clipboard owns it now
  WinCloseClipbrd(hab_);
  QClipboard* cb = QGuiApplication::clipboard();
  ASSERT_TRUE(pump_until([&] { return cb->image().size() == QSize(9, 5); }));
  QImage image = cb->image();
  EXPECT_EQ(image.pixel(0, 4) & 0xFFFFFF, 0xFF0000u) << "the red block, rows top first";
  EXPECT_EQ(image.pixel(3, 3) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(4, 4) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(0, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_TRUE(cb->text().isEmpty());
}

TEST_F(QtView, FontDialogGivesTheChosenFace) {
  QTimer chooser;
  QString initial;
  QObject::connect(&chooser, &QTimer::timeout, [&initial] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFontDialog*>(w); d && d->isVisible()) {
        QFont f = d->currentFont();
        initial = f.family();
        f.setPointSize(14);
        d->setCurrentFont(f);
        d->accept();
      }
  });
  chooser.start(10);
  char family[FACESIZE] = "Helvetica";
  FONTDLG fd{};
  fd.cbSize = sizeof fd;
  fd.pszFamilyname = family;
  fd.usFamilyBufLen = sizeof family;
  fd.fxPointSize = 10 << 16;
  ASSERT_TRUE(WinFontDlg(HWND_DESKTOP, frame_, &fd));
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_EQ(fd.fxPointSize, FIXED(14 << 16));
  EXPECT_STRNE(family, "");
  EXPECT_STREQ(family, fd.fAttrs.szFacename);
  // It starts on the family the system gives for the program's font.
  EXPECT_EQ(initial, QFontInfo(QFont("Helvetica")).family());
  // Chosen by its size in points, it comes back as an outline font whose
  // character box is that size at 96 pels per inch (14 points: 19 pels).
  EXPECT_NE(fd.fAttrs.fsFontUse & FATTR_FONTUSE_OUTLINE, 0);
  EXPECT_EQ((fd.fAttrs.lMaxBaselineExt * 8 + 2) / 10, 19);
}

TEST_F(QtView, JobPropertiesShowTheOptionsAndKeepTheChoice) {
  // The PDF driver's options need no scheduler: media and colour mode.
  QTimer chooser;
  int cBoxes = -1;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle().contains("Job Properties")) {
        QList<QComboBox*> boxes = d->findChildren<QComboBox*>();
        cBoxes = int(boxes.size());
        if (!boxes.isEmpty()) boxes[0]->setCurrentIndex(boxes[0]->findText(QStringLiteral("US Letter")));
        d->accept();
      }
  });
  chooser.start(10);
  std::vector<BYTE> drv(size_t(DRIVDATA_SIZE), 0);
  PDRIVDATA pdriv = reinterpret_cast<PDRIVDATA>(drv.data());
  pdriv->cb = DRIVDATA_SIZE;
  EXPECT_EQ(DevPostDeviceModes(hab_, pdriv, SPL_PDF_DRIVER, "PDF file", "out.pdf", DPDM_POSTJOBPROP), DEV_OK);
  EXPECT_EQ(cBoxes, 2);
  EXPECT_NE(strstr(pdriv->abGeneralData, "media=na_letter_8.5x11in"), nullptr) << pdriv->abGeneralData;
}

TEST_F(QtView, ClosingTheWindowEndsTheLoopAndEveryThread) {
  top_->close();  // the desktop's Close: the window's procedure decides
  EXPECT_TRUE(pump_until([&] { return quit_; }));
  EXPECT_TRUE(g_seen.closed);
  TearDown();
  worker_tid_ = 0;
  g_seen.hwndObject = NULLHANDLE;
  hmq_ = WinCreateMsgQueue(hab_ = WinInitialize(0), 0);  // for the fixture's own TearDown
  std::vector<std::string> left = threads_settled(false, threads_before_);
  EXPECT_EQ(left.size(), threads_before_) << joined(left);
}

}  // namespace
