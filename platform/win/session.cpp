// The end of the session: the display went away, the program was asked to
// terminate (SIGTERM, SIGINT, SIGHUP), or its main window was destroyed from
// outside.  Every frame's client hears WM_SESSIONEND and ends as its own
// close does, without asking; the program's loop ends when it is done.  A
// signal only writes a byte to a pipe; a thread of ours reads it and posts
// the messages, since posting takes locks a signal handler must not.
#include <cerrno>
#include <csignal>
#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "win/models.h"

namespace pmvx::win {
namespace {

int g_signal_pipe[2] = {-1, -1};
std::atomic<bool> g_pending{false};  // the session ended before any frame was there

void on_signal(int) {
  if (g_signal_pipe[1] >= 0) {
    char b = 1;
    ssize_t n = write(g_signal_pipe[1], &b, 1);
    (void)n;  // a full pipe already holds a request
  }
}

void watch_signals() {
  for (;;) {
    char b;
    ssize_t n = read(g_signal_pipe[0], &b, 1);
    if (n == 1) PmvxEndSession();
    else if (n == 0 || (n < 0 && errno != EINTR)) return;
  }
}

}  // namespace

void session_frame_made() {
  if (g_pending.exchange(false)) PmvxEndSession();
}

}  // namespace pmvx::win

using namespace pmvx::win;

ULONG PmvxEndSession(void) {
  // The clients of the frames on the desktop, or the frames themselves.
  std::vector<HWND> to;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    for (HWND h : top_level_windows_locked()) {
      Window* w = find_window_locked(h);
      if (!w || w->kind != KIND_FRAME) continue;
      HWND client = child_from_id_locked(*w, FID_CLIENT);
      to.push_back(client ? client : h);
    }
  }
  ULONG n = 0;
  for (HWND h : to) n += WinPostMsg(h, WM_SESSIONEND, nullptr, nullptr) ? 1 : 0;
  if (n == 0) g_pending = true;
  return n;
}

BOOL PmvxEndSessionOnSignals(void) {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // The reading end waits; only the writing end must never block.
    fcntl(g_signal_pipe[0], F_SETFL, fcntl(g_signal_pipe[0], F_GETFL) & ~O_NONBLOCK);
    std::thread(watch_signals).detach();
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
    ok = true;
  });
  return ok ? TRUE : FALSE;
}
