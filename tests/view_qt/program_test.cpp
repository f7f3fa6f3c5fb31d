// The program itself with the Qt view on the offscreen platform: its entry
// runs on the GUI thread as in pmvx; a second thread plays the person.  It
// answers the logo, looks at what Qt shows of the main window once the work
// thread has announced itself, and posts WM_CLOSE; the program must end
// with 0 and leave no thread of its own behind.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "pmvx/dos.h"
#include "pmvx/view.h"

namespace fs = std::filesystem;

namespace {

size_t program_threads() {
  // Qt's own pool threads (image conversion, painting) come and go.
  size_t n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::string comm;
      if (FILE* f = fopen((std::string("/proc/self/task/") + e->d_name + "/comm").c_str(), "r")) {
        char buf[64] = "";
        if (fgets(buf, sizeof buf, f)) comm = buf;
        fclose(f);
      }
      if (comm.rfind("Thread (pooled)", 0) != 0) ++n;
    }
    closedir(d);
  }
  return n;
}

// A shown top-level window of that kind and dialog id (0: any), or 0.
HWND shown_top(ULONG ulKind, ULONG idDialog) {
  HWND tops[256];
  ULONG n = std::min<ULONG>(PmvxViewQueryChildren(HWND_DESKTOP, tops, 256), 256);
  for (ULONG i = 0; i < n; ++i) {
    PMVXWINDOWINFO info;
    if (PmvxViewQueryWindow(tops[i], &info) && info.fVisible && info.ulKind == ulKind &&
        (!idDialog || info.idDialog == idDialog))
      return tops[i];
  }
  return NULLHANDLE;
}

template <typename F>
bool wait_for(F cond, int ms = 20000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Runs f on the GUI thread (the program's main thread), waiting for it.
template <typename F>
void on_gui(TID tid, F f) {
  if (!WinQueueFromID(NULLHANDLE, 0, tid)) return;  // the program has no queue yet
  PmvxViewCallOnThread(tid, [](void* pv) { (*static_cast<F*>(pv))(); }, &f);
}

struct Seen {
  QString title;
  QStringList menus;
  bool logo_pressed = false;
};

TEST(ProgramOnQt, ShowsItsWindowAndMenuAndEndsCleanlyOnClose) {
  char dir[] = "/tmp/pmvx-qt-program-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  fs::path old = fs::current_path();
  fs::current_path(dir);
  size_t before = program_threads();
  TID gui = DosQueryThreadId();
  Seen seen;
  std::atomic<bool> ok_person{false};

  std::thread person([&] {
    // The logo waits for OK unless the system's logo time ends it.
    bool ready = wait_for([&] {
      if (HWND logo = shown_top(PMVX_KIND_DIALOG, 2000)) {
        on_gui(gui, [&] {
          for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->findChild<QMenuBar*>())
              for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("&OK")) {
                  b->click();
                  seen.logo_pressed = true;
                }
        });
        (void)logo;
      }
      return dsplopts.hwndObject != NULLHANDLE && shown_top(PMVX_KIND_FRAME, 0) == dsplopts.hwndFrame;
    });
    if (ready) {
      // What Qt shows: the title and the menu bar of the main window.
      wait_for([&] {
        on_gui(gui, [&] {
          for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* bar = w->findChild<QMenuBar*>(); bar && w->isVisible()) {
              seen.title = w->windowTitle();
              seen.menus.clear();
              for (QAction* a : bar->actions()) seen.menus << a->text();
            }
        });
        return seen.menus.size() >= 4;
      });
      ok_person = true;
    }
    // Ends the program either way, so a failed look never hangs the test.
    while (!WinPostMsg(dsplopts.hwndFrame, WM_CLOSE, nullptr, nullptr) && dsplopts.hwndFrame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!WinIsWindow(NULLHANDLE, dsplopts.hwndFrame)) break;
    }
  });

  char arg0[] = "pmvx";
  char* argv[] = {arg0, nullptr};
  int rc = ProgramMain(1, argv);
  person.join();

  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(ok_person) << "the main window and the work thread's announcement";
  EXPECT_EQ(seen.title, QStringLiteral("PM Vexa"));
  EXPECT_EQ(seen.menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Options"), QStringLiteral("&Tools"),
                                     QStringLiteral("&Help")}));
  // The work thread is gone with the program.
  EXPECT_TRUE(wait_for([&] { return program_threads() == before; }, 2000)) << program_threads() << " threads";
  fs::current_path(old);
  fs::remove_all(dir);
}

}  // namespace
