// SIGINT and SIGTERM become the program's own Stop, as the progress
// window's Stop button gives it: a build ends after the file it is on, a
// save or an export is dropped and the old file stays.  The signals are
// taken by one thread with sigwait, so no handler runs inside the program's
// code.  A second signal ends the tool at once; a file being written has no
// name yet, so nothing is left behind then either.
#include "cli/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "core/messages.h"

namespace {

std::atomic<bool> g_fStopped{false};
std::atomic<HWND> g_hwndStop{NULLHANDLE};
std::atomic<int> g_iSignal{0};

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

void* wait_for_signals(void*) {
  sigset_t set = stop_signals();
  for (;;) {
    int iSignal = 0;
    if (sigwait(&set, &iSignal) != 0) continue;
    HWND hwnd = g_hwndStop.load();
    if (g_fStopped.exchange(true) || hwnd == NULLHANDLE) _exit(128 + iSignal);
    g_iSignal = iSignal;
    WinPostMsg(hwnd, UM_STOP_REQUEST, MPVOID, MPVOID);
  }
  return nullptr;
}

}  // namespace

void StartSignalStop(void) {
  // A file size limit shows as a failed write ("insufficient disk space"),
  // not as the end of the process.
  signal(SIGXFSZ, SIG_IGN);
  sigset_t set = stop_signals();
  // Blocked before any other thread exists, so every thread inherits it and
  // only the waiting thread takes the signals.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pthread_t thread;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (pthread_create(&thread, &attr, wait_for_signals, nullptr) != 0) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  pthread_attr_destroy(&attr);
}

void SetSignalStopWindow(HWND hwnd) { g_hwndStop = hwnd; }

BOOL SignalStopped(void) { return g_fStopped.load(); }

int SignalStopNumber(void) { return g_iSignal.load(); }
