// The Qt view's core: the application object, the GUI thread's event wait
// and its wake-up, the platform's notices turned into reconciles of the
// top-level widgets, and the calls that hand work to the GUI thread.
//
// Our message loop is the master: WinGetMsg on the GUI thread waits in
// processEvents(WaitForMoreEvents); a post from any thread wakes it with one
// coalesced event; the next timer of the thread arms one precise single-shot
// QTimer.  exec() is never called, so objects deleted later are flushed after
// each wait.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <dlfcn.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>

#include "pmvx/dos.h"
#include "view/qt/help_window.h"
#include "view/qt/qtview.h"
#include "view/qt/view_qt.h"

namespace pmvx::qt {
namespace {

const QEvent::Type kWakeEvent = QEvent::Type(QEvent::User + 1);
const QEvent::Type kSyncEvent = QEvent::Type(QEvent::User + 2);

struct Dirty {
  ULONG fl = 0;
  std::vector<HWND> painted;
};

// The object that receives the wake-up and reconcile events on the GUI thread.
class Pump : public QObject {
 public:
  bool event(QEvent* e) override;
};

struct Gui {
  QApplication* app = nullptr;
  bool owns_app = false;
  std::thread::id thread;
  TID tid = 0;
  Pump* pump = nullptr;
  QTimer* timer = nullptr;
  std::atomic<bool> woken{false};
  std::atomic<bool> sync_pending{false};
  std::mutex m;  // guards dirty
  std::map<HWND, Dirty> dirty;
  std::map<HWND, TopWindow*> tops;  // GUI thread only
  std::atomic<LONG> screen_cx{1024}, screen_cy{768};
  std::atomic<HWND> capture{NULLHANDLE};
  std::atomic<bool> display_lost{false};  // Qt is not called any more
};

Gui& gui() {
  static Gui* g = new Gui;  // outlives every notice
  return *g;
}

void do_sync();

bool Pump::event(QEvent* e) {
  if (e->type() == kWakeEvent) {
    // Cleared before the loop looks at its queue again, so no post is lost.
    gui().woken.store(false);
    return true;
  }
  if (e->type() == kSyncEvent) {
    do_sync();
    return true;
  }
  return QObject::event(e);
}

}  // namespace

// The top-level window a window belongs to; 0 for object windows.
HWND top_level_of(HWND hwnd) {
  for (int depth = 0; depth < 64 && hwnd; ++depth) {
    PMVXWINDOWINFO info;
    if (!PmvxViewQueryWindow(hwnd, &info)) return NULLHANDLE;
    if (info.hwndParent == HWND_DESKTOP) return hwnd;
    if (info.hwndParent == HWND_OBJECT || info.ulKind == PMVX_KIND_OBJECT) return NULLHANDLE;
    hwnd = info.hwndParent;
  }
  return NULLHANDLE;
}

namespace {

void mark(HWND hwnd, ULONG fl, bool painted) {
  Gui& g = gui();
  if (!g.pump) return;
  HWND top = top_level_of(hwnd);
  if (!top) return;
  {
    std::lock_guard<std::mutex> lock(g.m);
    Dirty& d = g.dirty[top];
    d.fl |= fl;
    if (painted && std::find(d.painted.begin(), d.painted.end(), hwnd) == d.painted.end())
      d.painted.push_back(hwnd);
  }
  if (!g.sync_pending.exchange(true)) QCoreApplication::postEvent(g.pump, new QEvent(kSyncEvent));
}

// A top-level widget whose window went leaves the screen; the activation it
// had goes on.
void take_away(TopWindow* tw) {
  bool active = tw->holds_activation();
  tw->end();
  tw->hide();
  tw->deleteLater();
  if (active) hand_on_activation(tw, tw->owner());
}

void sync_top(HWND top, const Dirty& d) {
  Gui& g = gui();
  PMVXWINDOWINFO info;
  bool exists = PmvxViewQueryWindow(top, &info);
  auto it = g.tops.find(top);
  TopWindow* tw = it == g.tops.end() ? nullptr : it->second;
  if (!exists) {
    if (tw) {
      g.tops.erase(top);
      take_away(tw);
    }
    return;
  }
  if (!tw) {
    if (!info.fVisible) return;
    if (info.ulKind != PMVX_KIND_FRAME && info.ulKind != PMVX_KIND_DIALOG) return;
    tw = new TopWindow(top, info.ulKind);
    g.tops[top] = tw;
    tw->reconcile(0xffffffff);
  } else if (d.fl) {
    tw->reconcile(d.fl);
  }
  for (HWND h : d.painted) tw->repaint_client(h);
}

void do_sync() {
  Gui& g = gui();
  g.sync_pending.store(false);
  std::map<HWND, Dirty> work;
  {
    std::lock_guard<std::mutex> lock(g.m);
    work.swap(g.dirty);
  }
  // Owners first (older handles), so a dialog finds its owner's widget.
  for (auto& [top, d] : work) sync_top(top, d);
}

// --- the view table ---------------------------------------------------------------

void on_created(HWND hwnd) { mark(hwnd, 0xffffffff, false); }
void on_destroyed(HWND hwnd) {
  Gui& g = gui();
  if (on_gui_thread()) {
    // A top-level window of the GUI thread goes from the screen at once.
    auto it = g.tops.find(hwnd);
    if (it != g.tops.end()) {
      TopWindow* tw = it->second;
      g.tops.erase(it);
      take_away(tw);
      return;
    }
  }
  mark(hwnd, 0xffffffff, false);
}
void on_changed(HWND hwnd, ULONG fl) { mark(hwnd, fl, false); }
void on_invalidate(HWND hwnd, const RECTL*) { mark(hwnd, 0, true); }
void on_dialog_shown(HWND hwnd, ULONG, BOOL) { mark(hwnd, PMVX_CHANGED_VISIBLE | PMVX_CHANGED_ACTIVE, false); }

ULONG on_message_box(HWND owner, PCSZ text, PCSZ title, ULONG id, ULONG style) {
  ULONG answer = 0;
  run_on_gui([&] { answer = run_message_box(owner, text, title, id, style); });
  return answer;
}

BOOL on_file_dialog(const PMVXFILEDLGREQ* req, PSZ file, ULONG cch) {
  BOOL ok = FALSE;
  run_on_gui([&] { ok = run_file_dialog(req, file, cch); });
  return ok;
}

void on_alarm(ULONG) {
  queue_on_gui([] { QApplication::beep(); });
}

void on_pointer(HPOINTER hptr) {
  queue_on_gui([hptr] { apply_pointer(hptr); });
}

void on_capture(HWND hwnd) {
  gui().capture.store(hwnd);
  HWND top = hwnd ? top_level_of(hwnd) : NULLHANDLE;
  queue_on_gui([hwnd, top] {
    // The mouse stays with the capturing window wherever it goes.
    if (QWidget* w = QWidget::mouseGrabber()) w->releaseMouse();
    TopWindow* tw = top ? top_window_of(top) : nullptr;
    if (QWidget* w = tw ? tw->widget_of(hwnd) : nullptr; w && gui().capture.load() == hwnd && w->isVisible())
      w->grabMouse();
  });
}

void on_screen_size(PLONG pcx, PLONG pcy) {
  *pcx = gui().screen_cx.load();
  *pcy = gui().screen_cy.load();
}

BOOL on_font_dialog(HWND dlg, PFONTDLG pfd) {
  BOOL ok = FALSE;
  if (pfd) run_on_gui([&] { ok = run_font_dialog(dlg, pfd); });
  return ok;
}

LONG on_job_properties(PSPLJOBPROPS pprops) {
  LONG l = DEV_ERROR;
  if (pprops) run_on_gui([&] { l = run_job_properties(pprops); });
  return l;
}

BOOL on_is_gui_thread() { return on_gui_thread() ? TRUE : FALSE; }

void on_wait(LONG ms) {
  Gui& g = gui();
  if (!g.app || !on_gui_thread()) return;
  if (ms >= 0) g.timer->start(ms);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  if (ms >= 0) g.timer->stop();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void on_wake() {
  Gui& g = gui();
  if (!g.pump) return;
  if (!g.woken.exchange(true)) QCoreApplication::postEvent(g.pump, new QEvent(kWakeEvent));
}

const PMVXVIEW kView = {
    sizeof(PMVXVIEW),
    "qt",
    on_created,
    on_destroyed,
    on_changed,
    on_invalidate,
    on_dialog_shown,
    on_message_box,
    on_file_dialog,
    on_alarm,
    on_pointer,
    clipboard_changed,
    on_capture,
    on_screen_size,
    on_is_gui_thread,
    on_wait,
    on_wake,
    on_font_dialog,
    help_show,    // pfnHelpShow: help_window.cpp
    help_close,   // pfnHelpClose
    on_job_properties,
};

void note_screen() {
  Gui& g = gui();
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return;
  g.screen_cx.store(std::max(1, s->geometry().width()));
  g.screen_cy.store(std::max(1, s->geometry().height()));
}

// --- the end of the display ----------------------------------------------------------
// Qt's X11 plug-in ends the process with exit(1) when the display connection
// breaks, on the GUI thread, while the work threads still run: exit() would
// end this thread's queue and destroy static objects under them.  Qt warns
// first; on that warning, when the connection has indeed broken, the end
// happens here instead: nothing of Qt is called any more, the windows hear
// WM_SESSIONEND, and the program's own loop (run here) ends the work as its
// busy close does (stop the work thread, wait for its completion, end it).
// Then the process ends without destroying anything.  A dialog that opens
// meanwhile takes its default button, as no one can answer it.

void unattended_dialog(HWND dlg, ULONG, BOOL fModal) {
  if (!fModal) return;
  HWND kids[256];
  ULONG n = std::min<ULONG>(PmvxViewQueryChildren(dlg, kids, 256), 256);
  for (ULONG i = 0; i < n; ++i) {
    PMVXWINDOWINFO info;
    if (PmvxViewQueryWindow(kids[i], &info) && info.ulKind == PMVX_KIND_BUTTON && (info.flStyle & BS_DEFAULT) &&
        (info.flStyle & BS_PRIMARYSTYLES) == BS_PUSHBUTTON && info.fVisible && info.fEnabled) {
      WinPostMsg(kids[i], BM_CLICK, MPFROMSHORT(TRUE), nullptr);
      return;
    }
  }
  WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

PMVXVIEW unattended_view() {
  PMVXVIEW v{};
  v.cb = sizeof v;
  v.pszName = "qt-ended";
  v.pfnDialogShown = unattended_dialog;
  return v;
}
const PMVXVIEW kUnattended = unattended_view();

// Whether the X11 connection has broken.  The plug-in's library is loaded
// when the platform is xcb, so its error query is found at run time; the
// view itself does not link X11.
bool display_broken() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  void* conn = x11 ? static_cast<void*>(x11->connection()) : nullptr;
  using HasError = int (*)(void*);
  static auto has_error = reinterpret_cast<HasError>(dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
  return conn && has_error && has_error(conn) != 0;
}

[[noreturn]] void end_without_display() {
  Gui& g = gui();
  PmvxSetView(&kUnattended);  // this thread now waits on its own queue
  // However the end goes, it does not hang: a minute, then the process ends.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::minutes(1));
    fflush(nullptr);
    _exit(1);
  }).detach();
  if (WinQueueFromID(NULLHANDLE, 0, g.tid) && PmvxEndSession() > 0) {
    HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
  }
  fflush(nullptr);
  _exit(1);
}

QtMessageHandler g_prevHandler = nullptr;

void on_qt_message(QtMsgType type, const QMessageLogContext& ctx, const QString& text) {
  if (g_prevHandler) g_prevHandler(type, ctx, text);
  Gui& g = gui();
  if (type != QtDebugMsg && type != QtInfoMsg && g.app && on_gui_thread() && !g.display_lost && display_broken()) {
    g.display_lost = true;
    end_without_display();
  }
}

// An exit() while the windows are shown that the above did not catch: the
// process ends without destroying the objects other threads may still use.
void on_exit_while_shown() {
  Gui& g = gui();
  if (!g.app || g.display_lost.exchange(true)) return;
  fflush(nullptr);
  _exit(1);
}

bool display_available() {
  const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  for (const char* n : names)
    if (const char* v = std::getenv(n); v && *v) return true;
  return false;
}

}  // namespace

bool on_gui_thread() { return gui().app && std::this_thread::get_id() == gui().thread; }

LONG screen_cy() { return gui().screen_cy.load(); }

HWND capture_window() { return gui().capture.load(); }

TopWindow* top_window_of(HWND hwndTop) {
  auto it = gui().tops.find(hwndTop);
  return it == gui().tops.end() ? nullptr : it->second;
}

std::vector<TopWindow*> shown_tops() {
  std::vector<HWND> z(512);
  z.resize(std::min<size_t>(PmvxViewQueryChildren(HWND_DESKTOP, z.data(), ULONG(z.size())), z.size()));
  std::vector<TopWindow*> v;
  for (HWND h : z)
    if (TopWindow* tw = top_window_of(h); tw && tw->isVisible()) v.push_back(tw);
  return v;
}

void forget_top(HWND hwnd, TopWindow* tw) {
  auto it = gui().tops.find(hwnd);
  if (it != gui().tops.end() && it->second == tw) gui().tops.erase(it);
}

void post_to(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hwnd) WinPostMsg(hwnd, msg, mp1, mp2);
}

void queue_on_gui(std::function<void()> fn) {
  Gui& g = gui();
  if (!g.pump) return;
  QMetaObject::invokeMethod(g.pump, std::move(fn), Qt::QueuedConnection);
}

void run_on_gui(const std::function<void()>& fn) {
  Gui& g = gui();
  if (g.display_lost) return;
  if (on_gui_thread()) {
    fn();
    return;
  }
  if (!g.pump) return;
  if (WinQueueFromID(NULLHANDLE, 0, g.tid)) {
    // Waits as a cross-thread send waits, answering sends to this thread.
    PmvxViewCallOnThread(g.tid, [](void* pv) {
      if (!gui().display_lost) (*static_cast<const std::function<void()>*>(pv))();
    }, const_cast<std::function<void()>*>(&fn));
    return;
  }
  // The GUI thread has no queue (start-up or shut-down): a plain hand-over.
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  queue_on_gui([&] {
    fn();
    std::lock_guard<std::mutex> lock(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  cv.wait(lock, [&] { return done; });
}

bool run_nested_loop(const std::function<bool()>& done) {
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  bool has_queue = WinQueueFromID(NULLHANDLE, 0, DosQueryThreadId()) != NULLHANDLE;
  while (!done()) {
    if (!has_queue) {
      on_wait(-1);
      continue;
    }
    QMSG q;
    if (!WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
      WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
      return false;
    }
    WinDispatchMsg(hab, &q);
  }
  return true;
}

void wake_nested_loop() {
  // A WM_NULL makes WinGetMsg return, so the loop looks at its condition.
  if (WinQueueFromID(NULLHANDLE, 0, gui().tid))
    WinPostQueueMsg(WinQueueFromID(NULLHANDLE, 0, gui().tid), WM_NULL, nullptr, nullptr);
  on_wake();
}

QString plain_text(const char* psz) {
  QString s = QString::fromUtf8(psz ? psz : "");
  s.remove(QLatin1Char('~'));
  return s;
}

QString mnemonic_text(const char* psz) {
  QString in = QString::fromUtf8(psz ? psz : ""), out;
  bool marked = false;
  for (QChar c : in) {
    if (c == QLatin1Char('&')) {
      out += QStringLiteral("&&");
    } else if (c == QLatin1Char('~') && !marked) {
      out += QLatin1Char('&');
      marked = true;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace pmvx::qt

using namespace pmvx::qt;

BOOL PmvxQtInstall(int* pargc, char** argv) {
  Gui& g = gui();
  if (g.app) return TRUE;
  if (!QApplication::instance() && !display_available()) return FALSE;
  static int argc_keep = 1;
  static char arg0[] = "pmvx";
  static char* argv_keep[] = {arg0, nullptr};
  int* pa = pargc ? pargc : &argc_keep;
  char** av = argv ? argv : argv_keep;
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    g.app = existing;
  } else {
    g.app = new QApplication(*pa, av);
    g.owns_app = true;
  }
  g.app->setQuitOnLastWindowClosed(false);
  g.app->setApplicationName(QStringLiteral("pmvx"));
  g.app->setApplicationDisplayName(QString());
  g.app->setDesktopFileName(QStringLiteral("pmvx"));
  g.thread = std::this_thread::get_id();
  g.tid = DosQueryThreadId();
  g.pump = new Pump;
  g.timer = new QTimer(g.pump);
  g.timer->setSingleShot(true);
  g.timer->setTimerType(Qt::PreciseTimer);
  note_screen();
  if (QScreen* s = QGuiApplication::primaryScreen())
    QObject::connect(s, &QScreen::geometryChanged, g.pump, [] { note_screen(); });
  watch_clipboard();
  PmvxSetView(&kView);
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(on_exit_while_shown);
    g_prevHandler = qInstallMessageHandler(on_qt_message);
  });
  return TRUE;
}

void PmvxQtShutdown(void) {
  Gui& g = gui();
  if (!g.app || !on_gui_thread()) return;
  // From here on an exit() is the program's own.
  std::map<HWND, TopWindow*> tops;
  tops.swap(g.tops);
  for (auto& [h, tw] : tops) {
    tw->end();
    delete tw;
  }
  QApplication::restoreOverrideCursor();
  if (PmvxQueryView() == &kView) PmvxSetView(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  {
    std::lock_guard<std::mutex> lock(g.m);
    g.dirty.clear();
  }
  Pump* pump = g.pump;
  g.pump = nullptr;
  delete pump;
  g.timer = nullptr;
  // Qt's pool threads (image conversion) end with the view, not 30 s later.
  QThreadPool::globalInstance()->waitForDone();
  if (g.owns_app) delete g.app;
  g.app = nullptr;  // the exit handler has nothing to do now
  g.owns_app = false;
}
