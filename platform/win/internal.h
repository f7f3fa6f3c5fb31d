// Inside of the window services: the handle table of windows, the per-thread
// message queues, the records of sent messages waiting for their answer, and
// the helpers the service files share.  Nothing here is seen by the program;
// the views reach what they need through pmvx/view.h.
//
// Locking: one registry mutex guards the window table and every field of every
// window (including the control models); each queue has its own mutex for its
// messages and timers.  The registry mutex may be taken before a queue's
// mutex, never the other way round, and no lock is held while a window
// procedure or a view function runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "pmvx/win.h"
#include "win/error_info.h"
#include "dos/threads.h"

struct _PMVXVIEW;

namespace pmvx::win {

struct Queue;
struct Model;

// A message sent to a window of another thread, or a closure to run there.
struct SentMsg {
  HWND hwnd = NULLHANDLE;
  ULONG msg = 0;
  MPARAM mp1 = nullptr;
  MPARAM mp2 = nullptr;
  std::function<void()> call;  // runs instead of a window procedure when set
  MRESULT result = nullptr;
  bool done = false;  // guarded by the sender's queue mutex
  std::shared_ptr<Queue> sender;
};

struct Timer {
  HWND hwnd;
  ULONG id;
  uint64_t period_ms;
  uint64_t due_ms;
};

struct Queue {
  std::mutex m;
  std::condition_variable cv;
  std::deque<QMSG> posted;
  std::deque<std::shared_ptr<SentMsg>> sent;
  std::vector<Timer> timers;
  TID tid = 0;
  HMQ hmq = NULLHANDLE;  // 0 for the implicit queue of a thread that made none
  HAB hab = NULLHANDLE;
  bool alive = true;
  std::atomic<bool> use_view_wait{false};  // the view's GUI thread: wait in the toolkit
  std::atomic<bool> woken{false};
  std::atomic<ULONG> waits{0};  // times the thread has gone into its wait

  void notify();  // wakes the thread waiting on this queue (caller holds no lock)
};

// Kinds of windows the platform itself knows; program windows are KIND_PLAIN.
enum Kind : ULONG {
  KIND_PLAIN = 0,
  KIND_OBJECT,
  KIND_FRAME,
  KIND_DIALOG,
  KIND_TITLEBAR,
  KIND_MENU,
  KIND_SCROLLBAR,
  KIND_STATIC,
  KIND_BUTTON,
  KIND_ENTRYFIELD,
  KIND_CONTROL,  // another standard control class with its own model
  KIND_LISTBOX,
  KIND_COMBOBOX,
  KIND_SPINBUTTON,
  KIND_SLIDER,
  KIND_MLE,
};

struct Window {
  HWND hwnd = NULLHANDLE;
  std::string cls;
  PFNWP pfn = nullptr;
  ULONG class_style = 0;
  Kind kind = KIND_PLAIN;
  HWND parent = NULLHANDLE;  // HWND_DESKTOP, HWND_OBJECT or a window
  HWND owner = NULLHANDLE;
  HWND last_focus = NULLHANDLE;  // top-level windows: where the keyboard was last in it
  std::vector<HWND> children;  // top of the z-order first
  ULONG id = 0;
  ULONG style = 0;
  std::string text;
  LONG x = 0, y = 0, cx = 0, cy = 0;
  RECTL restore{};  // x, y, cx, cy to restore after maximised or minimised
  std::vector<BYTE> words;
  std::shared_ptr<Queue> queue;
  TID tid = 0;
  bool destroying = false;
  bool has_update = false;  // part of the window waits for WM_PAINT
  RECTL update{};
  bool in_paint = false;
  bool no_update = false;  // WinEnableWindowUpdate(FALSE): the view hears of it later
  RECTL paint{};
  std::shared_ptr<Model> model;  // control, menu, frame or dialog state
};

// The registry: windows, classes, the handle counter.
struct ClassInfo {
  PFNWP pfn;
  ULONG style;
  ULONG cb_words;
  Kind kind;
};

std::mutex& registry_mutex();
// Looks a window up; the caller holds the registry mutex.
Window* find_window_locked(HWND hwnd);
// A handle that is not in use and was never used before.
ULONG new_handle();

// The queue of the calling thread: its real queue, or an implicit one made on
// first need (a thread that only sends) when make_implicit is set.
std::shared_ptr<Queue> current_queue(bool make_implicit);
TID current_tid();
HAB current_hab();

// Sends to a window of any thread; runs the procedure directly on its own.
MRESULT send_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Runs fn on the thread of queue q and waits for it the way a send waits;
// when that thread's queue has gone, fn runs on the calling thread.
void call_on_queue(const std::shared_ptr<Queue>& q, std::function<void()> fn);
// Posts; FALSE when the window or queue is gone.
BOOL post_to_queue(const std::shared_ptr<Queue>& q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Runs every message sent to the calling thread that waits.
void run_sent_messages(Queue& q);
// Waits until the calling thread's queue is woken (a message posted or sent
// to it, a timer due, a notice) or ms milliseconds of real time pass; runs
// no message.  A thread without a queue, or one that waits in a view's
// toolkit, just sleeps for the time.
void wait_for_queue_activity(ULONG ms);
// Called when a queue goes away: pending sends are answered with 0.
void abandon_queue(Queue& q);
// Wakes every queue (the test clock moved).
void wake_all_queues();

// The window procedure of a window, NULL when the handle is stale.
PFNWP window_proc(HWND hwnd);
std::shared_ptr<Queue> window_queue(HWND hwnd);
bool is_window_locked(HWND hwnd);
bool is_descendant_locked(HWND hwnd, HWND ancestor);
bool is_visible_locked(const Window& w);
// Marks a window for WM_PAINT (caller holds the registry mutex).
void invalidate_locked(Window& w, const RECTL* prcl);
// A window of this thread waiting for WM_PAINT, or 0.
HWND next_paint_window(TID tid, HWND filter);
// Moves a window's pending update into its paint rectangle.
void begin_paint_cycle(HWND hwnd);

// Timers of a queue: the next deadline, and turning due timers into WM_TIMER.
uint64_t clock_now_ms();
bool clock_is_manual();
bool take_due_timer(Queue& q, HWND filter, ULONG first, ULONG last, bool remove, QMSG* pqmsg);
// The next deadline of a timer that passes the filter; UINT64_MAX when none; q.m held.
uint64_t next_timer_due(Queue& q, HWND filter, ULONG first, ULONG last);
void drop_window_timers(Queue& q, HWND hwnd);

// Standard window classes of the platform (registered on first use).
void register_standard_classes();
void register_platform_classes();  // classes.cpp: the list
// Models of the standard controls; each control file defines its own.
struct Model {
  virtual ~Model() = default;
  // Adds what the view should know of the model (dialog id, check state).
  virtual void fill_info(struct _PMVXWINDOWINFO* pinfo) const { (void)pinfo; }
};

// Every window handle, and the windows whose parent is the desktop
// (the caller holds the registry mutex).
std::vector<HWND> all_windows_locked();
// The top-level windows, top of the desktop's z-order first.
std::vector<HWND> top_level_windows_locked();
// The children list of a window, or the desktop's list of top-level windows
// for HWND_DESKTOP (top first); NULL for others.
std::vector<HWND>* siblings_locked(HWND parent);
// Puts a top-level window at the top of the desktop's z-order with the
// windows it owns above it, in their order (winpos.cpp).
void raise_top_level_locked(HWND hwnd);
// The focus and the activation leave a window that went or was hidden
// (winpos.cpp): a child's focus to its parent, a top-level window's to its
// owner's frame or the top shown frame.  No lock held.
void window_left(HWND hwnd, HWND parent, HWND owner);
// A person activated the window (the view told): it is the active window
// and goes to the top of the z-order, without a notice back to the view.
void view_activated(HWND hwnd);
// The class of a name; registers the platform's own classes.
void register_class_kind(const char* name, PFNWP pfn, ULONG style, ULONG cb, Kind kind);
// Lays out a frame's children after its size changed (no-op for others).
void frame_layout(HWND hwnd);

// Frame children ids and their windows.
HWND child_from_id_locked(const Window& parent, ULONG id);

// The view, for change notices from the services.
const struct _PMVXVIEW* view_current();
void view_window_created(HWND hwnd);
void view_window_destroyed(HWND hwnd);
void view_window_changed(HWND hwnd, ULONG fl);
void view_invalidate(HWND hwnd, const RECTL* prcl);

std::shared_ptr<Queue> queue_from_hmq(HMQ hmq);
std::shared_ptr<Queue> queue_from_tid(TID tid);
// Destroys every window of a thread (its queue is going away).
void destroy_thread_windows(TID tid);
void end_paint_cycle(HWND hwnd);

// Error helpers.
void fail(ULONG error, const char* text);
inline void fail_hwnd(HWND hwnd) {
  (void)hwnd;
  fail(PMERR_INVALID_HWND, "The window handle is not valid.");
}

}  // namespace pmvx::win
