// Timers and the clock they run on.  Each timer belongs to the queue of its
// window's thread; a due timer becomes one WM_TIMER at a time (a timer whose
// message still waits is not queued again).  The clock is the monotonic clock,
// or a manual clock that only moves when a test advances it, so that a ten
// second countdown is tested without waiting ten seconds.
#include <climits>
#include <ctime>

#include "pmvx/automation.h"
#include "win/internal.h"

namespace pmvx::win {
namespace {

std::atomic<bool> g_manual{false};
std::atomic<uint64_t> g_manual_now{0};

uint64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
}

bool timer_matches(const Timer& t, HWND filter) {
  if (!filter || t.hwnd == filter) return true;
  std::lock_guard<std::mutex> lock(registry_mutex());
  return is_descendant_locked(t.hwnd, filter);
}

}  // namespace

uint64_t clock_now_ms() { return g_manual.load() ? g_manual_now.load() : monotonic_ms(); }
bool clock_is_manual() { return g_manual.load(); }

uint64_t next_timer_due(Queue& q, HWND filter, ULONG first, ULONG last) {
  bool in_range = (first == 0 && last == 0) || (first <= last ? (WM_TIMER >= first && WM_TIMER <= last)
                                                              : (WM_TIMER >= first || WM_TIMER <= last));
  uint64_t due = UINT64_MAX;
  if (!in_range) return due;
  // Only timers the caller can take count, or a filtered wait would spin.
  for (const Timer& t : q.timers)
    if (t.due_ms < due && timer_matches(t, filter)) due = t.due_ms;
  return due;
}

bool take_due_timer(Queue& q, HWND filter, ULONG first, ULONG last, bool remove, QMSG* pqmsg) {
  bool in_range = (first == 0 && last == 0) || (first <= last ? (WM_TIMER >= first && WM_TIMER <= last)
                                                              : (WM_TIMER >= first || WM_TIMER <= last));
  if (!in_range) return false;
  uint64_t now = clock_now_ms();
  Timer* best = nullptr;
  for (Timer& t : q.timers)
    if (t.due_ms <= now && timer_matches(t, filter) && (!best || t.due_ms < best->due_ms))
      best = &t;
  if (!best) return false;
  *pqmsg = QMSG{};
  pqmsg->hwnd = best->hwnd;
  pqmsg->msg = WM_TIMER;
  pqmsg->mp1 = MPFROMSHORT(best->id);
  pqmsg->time = (ULONG)now;
  if (remove) best->due_ms = now + best->period_ms;
  return true;
}

void drop_window_timers(Queue& q, HWND hwnd) {
  std::erase_if(q.timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace pmvx::win

using namespace pmvx::win;

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  std::shared_ptr<Queue> q = window_queue(hwnd);
  if (!q) {
    fail_hwnd(hwnd);
    return 0;
  }
  if (idTimer == 0 || idTimer > 0xffff) {
    fail(PMERR_INVALID_PARAMETER, "A timer id is from 1 to 65535.");
    return 0;
  }
  {
    std::lock_guard<std::mutex> lock(q->m);
    uint64_t now = clock_now_ms();
    uint64_t period = dtTimeout ? dtTimeout : 1;
    bool found = false;
    for (Timer& t : q->timers) {
      if (t.hwnd == hwnd && t.id == idTimer) {
        // Starting a running timer again restarts it with the new period.
        t.period_ms = period;
        t.due_ms = now + period;
        found = true;
      }
    }
    if (!found) q->timers.push_back(Timer{hwnd, idTimer, period, now + period});
  }
  q->notify();
  return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  std::shared_ptr<Queue> q = window_queue(hwnd);
  if (!q) {
    fail_hwnd(hwnd);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(q->m);
  size_t n = std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
  if (n == 0) {
    fail(PMERR_INVALID_PARAMETER, "No such timer.");
    return FALSE;
  }
  return TRUE;
}

ULONG WinGetCurrentTime(HAB) { return (ULONG)clock_now_ms(); }

void PmvxClockSetManual(BOOL fManual) {
  if (fManual && !g_manual.load()) g_manual_now.store(monotonic_ms());
  g_manual.store(fManual != 0);
  wake_all_queues();
}

void PmvxClockAdvance(ULONG ms) {
  if (!g_manual.load()) return;
  g_manual_now.fetch_add(ms);
  wake_all_queues();
}

ULONG PmvxClockNow(void) { return (ULONG)clock_now_ms(); }
