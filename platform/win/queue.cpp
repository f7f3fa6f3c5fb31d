// Anchor blocks and message queues: one queue per thread, posted messages in
// order, messages sent across threads (the sender waits and meanwhile answers
// messages sent to its own windows, so two threads that send to each other
// never deadlock), WinGetMsg/WinPeekMsg with their filters, synthesised
// WM_PAINT and WM_TIMER, and dispatch.  Window bookkeeping is in window.cpp.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "pmvx/view.h"
#include "win/models.h"

namespace pmvx::win {
namespace {

struct ThreadState {
  HAB hab = NULLHANDLE;
  std::shared_ptr<Queue> queue;     // the real queue, made by WinCreateMsgQueue
  std::shared_ptr<Queue> implicit;  // for a thread that sends without a queue
  // A thread that ends without destroying its queue leaves no sender waiting.
  ~ThreadState() {
    if (queue) abandon_queue(*queue);
    if (implicit) abandon_queue(*implicit);
  }
};

thread_local ThreadState t_state;

std::mutex g_queues_mutex;
std::vector<std::weak_ptr<Queue>>& all_queues() {
  static auto* v = new std::vector<std::weak_ptr<Queue>>;  // never destroyed: threads may post to the end
  return *v;
}

void remember_queue(const std::shared_ptr<Queue>& q) {
  std::lock_guard<std::mutex> lock(g_queues_mutex);
  auto& v = all_queues();
  v.erase(std::remove_if(v.begin(), v.end(), [](const std::weak_ptr<Queue>& w) { return w.expired(); }),
          v.end());
  v.push_back(q);
}

// Filter test.  A range whose first is above its last wraps round: it admits
// first and above, and 1 to last; so WM_USER..0 means "WM_USER and above".
bool msg_in_range(ULONG msg, ULONG first, ULONG last) {
  if (first == 0 && last == 0) return true;
  if (first <= last) return msg >= first && msg <= last;
  return msg >= first || (msg != 0 && msg <= last);
}

uint64_t msg_time() { return clock_now_ms() & 0xffffffffu; }

void fill_qmsg(QMSG* pq, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  memset(pq, 0, sizeof *pq);
  pq->hwnd = hwnd;
  pq->msg = msg;
  pq->mp1 = mp1;
  pq->mp2 = mp2;
  pq->time = (ULONG)msg_time();
}

// Runs one sent message and answers its sender.
void run_one_sent(const std::shared_ptr<SentMsg>& s) {
  MRESULT r = nullptr;
  if (s->call) {
    s->call();
  } else {
    PFNWP pfn = window_proc(s->hwnd);
    if (pfn) r = pfn(s->hwnd, s->msg, s->mp1, s->mp2);
  }
  std::shared_ptr<Queue> sender = s->sender;
  {
    std::lock_guard<std::mutex> lock(sender->m);
    s->result = r;
    s->done = true;
  }
  sender->notify();
}

// Waits on q until woken or the deadline (clock ms) passes.  q.m is held by
// lock on entry and on return.
void wait_on_queue(Queue& q, std::unique_lock<std::mutex>& lock, uint64_t due) {
  ++q.waits;
  if (q.use_view_wait) {
    // A notice since the last look (the flag is cleared here, before the
    // next look) sends the caller round again; otherwise the toolkit waits,
    // and a later notice reaches it through pfnWake.
    if (q.woken.exchange(false)) return;
    lock.unlock();
    LONG ms = -1;
    if (due != UINT64_MAX && !clock_is_manual()) {
      uint64_t now = clock_now_ms();
      ms = due > now ? (LONG)std::min<uint64_t>(due - now, INT32_MAX) : 0;
    }
    view_current()->pfnWaitEvents(ms);
    lock.lock();
    return;
  }
  if (q.woken.exchange(false)) return;
  if (due == UINT64_MAX || clock_is_manual()) {
    q.cv.wait(lock, [&] { return q.woken.load(); });
  } else {
    uint64_t now = clock_now_ms();
    if (due > now) {
      q.cv.wait_for(lock, std::chrono::milliseconds(due - now), [&] { return q.woken.load(); });
    }
  }
  q.woken.store(false);
}

std::shared_ptr<Queue> make_queue(TID tid, HAB hab, HMQ hmq) {
  auto q = std::make_shared<Queue>();
  q->tid = tid;
  q->hab = hab;
  q->hmq = hmq;
  q->use_view_wait = hmq && view_current()->pfnIsGuiThread();
  remember_queue(q);
  return q;
}

// A key a view posted to a top-level window goes to the window that has
// the keyboard now.
void route_view_key(QMSG* pqmsg) {
  HWND top = pqmsg->hwnd, to = top;
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(top);
    if (focus && (focus == top || is_descendant_locked(focus, top))) {
      to = focus;
    } else if (w && w->kind == KIND_FRAME) {
      if (HWND client = child_from_id_locked(*w, FID_CLIENT)) to = client;
    }
  }
  pqmsg->hwnd = to;
  pqmsg->msg = WM_CHAR;
}

// Takes the next posted message that passes the filter.
bool take_posted(Queue& q, HWND filter, ULONG first, ULONG last, bool remove, QMSG* pqmsg) {
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!msg_in_range(it->msg, first, last)) continue;
    if (filter && it->hwnd != filter) {
      std::lock_guard<std::mutex> lock(registry_mutex());
      if (!is_descendant_locked(it->hwnd, filter)) continue;
    }
    *pqmsg = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  return false;
}

// One look at the queue: sent messages are run, then a posted message, a
// WM_PAINT or a WM_TIMER is taken.  Returns true with *pqmsg filled.
bool look_once(Queue& q, HWND filter, ULONG first, ULONG last, bool remove, QMSG* pqmsg) {
  run_sent_messages(q);
  bool taken;
  {
    std::lock_guard<std::mutex> lock(q.m);
    taken = take_posted(q, filter, first, last, remove, pqmsg);
  }
  if (taken) {
    if (pqmsg->msg == PMVX_WM_VIEWKEY) route_view_key(pqmsg);
    if (remove && pqmsg->msg == WM_CHAR) translate_accelerators(pqmsg);
    return true;
  }
  if (msg_in_range(WM_PAINT, first, last)) {
    HWND h = next_paint_window(q.tid, filter);
    if (h) {
      fill_qmsg(pqmsg, h, WM_PAINT, nullptr, nullptr);
      if (remove) begin_paint_cycle(h);
      return true;
    }
  }
  std::lock_guard<std::mutex> lock(q.m);
  return take_due_timer(q, filter, first, last, remove, pqmsg);
}

}  // namespace

void Queue::notify() {
  {
    std::lock_guard<std::mutex> lock(m);
    woken.store(true);
  }
  cv.notify_all();
  if (use_view_wait) view_current()->pfnWake();
}

TID current_tid() { return dos_current_tid(); }

HAB current_hab() { return t_state.hab; }

std::shared_ptr<Queue> current_queue(bool make_implicit) {
  if (t_state.queue) return t_state.queue;
  if (!make_implicit) return nullptr;
  if (!t_state.implicit) t_state.implicit = make_queue(current_tid(), t_state.hab, NULLHANDLE);
  return t_state.implicit;
}

void run_sent_messages(Queue& q) {
  for (;;) {
    std::shared_ptr<SentMsg> s;
    {
      std::lock_guard<std::mutex> lock(q.m);
      if (q.sent.empty()) return;
      s = q.sent.front();
      q.sent.pop_front();
    }
    run_one_sent(s);
  }
}

void abandon_queue(Queue& q) {
  std::deque<std::shared_ptr<SentMsg>> pending;
  {
    std::lock_guard<std::mutex> lock(q.m);
    q.alive = false;
    pending.swap(q.sent);
    q.posted.clear();
    q.timers.clear();
  }
  for (auto& s : pending) {
    {
      std::lock_guard<std::mutex> lock(s->sender->m);
      s->result = nullptr;
      s->done = true;
    }
    s->sender->notify();
  }
}

void wake_all_queues() {
  std::vector<std::shared_ptr<Queue>> qs;
  {
    std::lock_guard<std::mutex> lock(g_queues_mutex);
    for (auto& w : all_queues())
      if (auto q = w.lock()) qs.push_back(q);
  }
  for (auto& q : qs) q->notify();
}

// Hands s to the target queue and waits for its answer, running what is sent
// to the calling thread meanwhile.
static MRESULT send_and_wait(const std::shared_ptr<Queue>& target, std::shared_ptr<SentMsg> s,
                             bool* delivered = nullptr) {
  std::shared_ptr<Queue> self = current_queue(true);
  s->sender = self;
  {
    std::lock_guard<std::mutex> lock(target->m);
    if (!target->alive) {
      if (delivered) *delivered = false;
      return nullptr;
    }
    target->sent.push_back(s);
  }
  if (delivered) *delivered = true;
  target->notify();
  for (;;) {
    run_sent_messages(*self);
    std::unique_lock<std::mutex> lock(self->m);
    if (s->done) return s->result;
    if (!self->sent.empty()) continue;
    // A wait on a view's GUI thread keeps the toolkit's events flowing too.
    wait_on_queue(*self, lock, UINT64_MAX);
    if (s->done) return s->result;
  }
}

MRESULT send_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<Queue> target;
  PFNWP pfn = nullptr;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    if (!w) {
      fail_hwnd(hwnd);
      return nullptr;
    }
    target = w->queue;
    pfn = w->pfn;
  }
  if (!target || target->tid == current_tid()) return pfn ? pfn(hwnd, msg, mp1, mp2) : nullptr;
  auto s = std::make_shared<SentMsg>();
  s->hwnd = hwnd;
  s->msg = msg;
  s->mp1 = mp1;
  s->mp2 = mp2;
  return send_and_wait(target, s);
}

void call_on_queue(const std::shared_ptr<Queue>& q, std::function<void()> fn) {
  if (!q || q->tid == current_tid()) {
    fn();
    return;
  }
  auto s = std::make_shared<SentMsg>();
  s->call = fn;
  bool delivered = false;
  send_and_wait(q, s, &delivered);
  if (!delivered) fn();
}

BOOL post_to_queue(const std::shared_ptr<Queue>& q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  {
    std::lock_guard<std::mutex> lock(q->m);
    if (!q->alive) return FALSE;
    QMSG qm;
    fill_qmsg(&qm, hwnd, msg, mp1, mp2);
    q->posted.push_back(qm);
  }
  q->notify();
  return TRUE;
}

}  // namespace pmvx::win

using namespace pmvx::win;

HAB WinInitialize(ULONG) {
  current_tid();
  if (t_state.hab == NULLHANDLE) t_state.hab = new_handle();
  register_standard_classes();
  return t_state.hab;
}

BOOL WinTerminate(HAB hab) {
  if (hab == NULLHANDLE || hab != t_state.hab) {
    fail(PMERR_INVALID_PARAMETER, "The anchor block is not the calling thread's.");
    return FALSE;
  }
  if (t_state.queue) WinDestroyMsgQueue(t_state.queue->hmq);
  t_state.hab = NULLHANDLE;
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
  if (hab == NULLHANDLE || hab != t_state.hab) {
    fail(PMERR_INVALID_PARAMETER, "WinInitialize was not called on this thread.");
    return NULLHANDLE;
  }
  if (t_state.queue) {
    fail(PMERR_INVALID_HMQ, "The thread already has a message queue.");
    return NULLHANDLE;
  }
  t_state.queue = make_queue(current_tid(), hab, new_handle());
  // Sends that waited on the implicit queue are all answered by now.
  t_state.implicit.reset();
  return t_state.queue->hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  if (!t_state.queue || t_state.queue->hmq != hmq || hmq == NULLHANDLE) {
    fail(PMERR_INVALID_HMQ, "The message queue is not the calling thread's.");
    return FALSE;
  }
  destroy_thread_windows(current_tid());
  abandon_queue(*t_state.queue);
  t_state.queue.reset();
  return TRUE;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<Queue> q;
  if (hwnd == NULLHANDLE) {
    q = current_queue(false);
    if (!q) {
      fail(PMERR_NO_MSG_QUEUE, "The calling thread has no message queue.");
      return FALSE;
    }
  } else {
    q = window_queue(hwnd);
    if (!q) {
      fail_hwnd(hwnd);
      return FALSE;
    }
  }
  if (!post_to_queue(q, hwnd, msg, mp1, mp2)) {
    fail(PMERR_INVALID_HMQ, "The window's message queue has gone.");
    return FALSE;
  }
  return TRUE;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<Queue> q = queue_from_hmq(hmq);
  if (!q || !post_to_queue(q, NULLHANDLE, msg, mp1, mp2)) {
    fail(PMERR_INVALID_HMQ, "The message queue is not valid.");
    return FALSE;
  }
  return TRUE;
}

void pmvx::win::wait_for_queue_activity(ULONG ms) {
  std::shared_ptr<Queue> q = current_queue(false);
  auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  if (!q || q->use_view_wait) {
    std::this_thread::sleep_until(due);
    return;
  }
  std::unique_lock<std::mutex> lock(q->m);
  if (!clock_is_manual()) {
    uint64_t timer = next_timer_due(*q, NULLHANDLE, 0, 0), now = clock_now_ms();
    if (timer != UINT64_MAX) due = std::min(due, std::chrono::steady_clock::now() +
                                                     std::chrono::milliseconds(timer > now ? timer - now : 0));
  }
  if (!q->posted.empty() || !q->sent.empty()) return;
  q->cv.wait_until(lock, due, [&] { return q->woken.load(); });
  q->woken.store(false);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return send_message(hwnd, msg, mp1, mp2); }

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last, ULONG fl) {
  std::shared_ptr<Queue> q = current_queue(false);
  if (!q || !pqmsg) {
    fail(PMERR_NO_MSG_QUEUE, "The calling thread has no message queue.");
    return FALSE;
  }
  return look_once(*q, hwndFilter, first, last, (fl & PM_REMOVE) != 0, pqmsg) ? TRUE : FALSE;
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last) {
  std::shared_ptr<Queue> q = current_queue(false);
  if (!q || !pqmsg) {
    fail(PMERR_NO_MSG_QUEUE, "The calling thread has no message queue.");
    return FALSE;
  }
  for (;;) {
    if (look_once(*q, hwndFilter, first, last, true, pqmsg)) return pqmsg->msg != WM_QUIT;
    std::unique_lock<std::mutex> lock(q->m);
    if (!q->sent.empty()) continue;
    wait_on_queue(*q, lock, next_timer_due(*q, hwndFilter, first, last));
  }
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!pqmsg || pqmsg->hwnd == NULLHANDLE) return nullptr;
  PFNWP pfn = nullptr;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(pqmsg->hwnd);
    // A handle gone stale while its message waited is dropped.
    if (!w || w->tid != current_tid()) return nullptr;
    pfn = w->pfn;
  }
  MRESULT r = pfn ? pfn(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2) : nullptr;
  if (pqmsg->msg == WM_PAINT) end_paint_cycle(pqmsg->hwnd);
  return r;
}

BOOL WinInSendMsg(HAB) {
  // Not tracked separately: a procedure can always reply by returning.
  return FALSE;
}

HMQ WinQueueFromID(HAB, PID, TID tid) {
  std::shared_ptr<Queue> q = queue_from_tid(tid);
  return q ? q->hmq : NULLHANDLE;
}

namespace pmvx::win {

std::shared_ptr<Queue> queue_from_hmq(HMQ hmq) {
  std::lock_guard<std::mutex> lock(g_queues_mutex);
  for (auto& w : all_queues())
    if (auto q = w.lock())
      if (q->hmq == hmq && hmq != NULLHANDLE && q->alive) return q;
  return nullptr;
}

std::shared_ptr<Queue> queue_from_tid(TID tid) {
  std::lock_guard<std::mutex> lock(g_queues_mutex);
  for (auto& w : all_queues())
    if (auto q = w.lock())
      if (q->tid == tid && q->hmq != NULLHANDLE && q->alive) return q;
  return nullptr;
}

}  // namespace pmvx::win

ULONG win_queue_waits(HWND hwnd) {
  auto q = pmvx::win::window_queue(hwnd);
  return q ? q->waits.load() : 0;
}
