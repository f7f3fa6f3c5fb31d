// Windows and classes: the handle table, class registration, creation and
// destruction (children first get WM_DESTROY after their parent, as the
// platform does), window words, the window tree queries and the owning
// process and thread.  Positions, texts and visibility are in winpos.cpp.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "pmvx/view.h"
#include "win/models.h"

namespace pmvx::win {
namespace {

// Keeps the process-wide table of windows and classes, and creates, links, queries and destroys
// windows through it. One mutex, handed out by registry_mutex, guards all of it: functions ending
// in _locked expect the caller to hold it, while others such as window_proc take it themselves and
// must not be called under it. The table owns each Window, and windows refer to one another by
// handle, so a handle is looked up again after the lock was released. Window procedures and the
// view are called outside the lock, because they may call back in.
struct Registry {
  std::mutex m;
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::map<std::string, ClassInfo> classes;
  std::vector<HWND> desktop;  // the top-level windows, top of the z-order first
};

Registry& reg() {
  static Registry* r = new Registry;  // lives to the end of the process
  return *r;
}

std::atomic<ULONG> g_next_handle{0x00010000};

// Room every window has for QWL_USER and a pointer beside it, whatever the
// class asked for.
constexpr size_t kMinWords = 2 * sizeof(void*);

// Does nothing when the parent has no list, as with HWND_OBJECT or a parent already out of the
// table.
void unlink_child_locked(HWND parent, HWND child) {
  std::vector<HWND>* c = siblings_locked(parent);
  if (c) c->erase(std::remove(c->begin(), c->end(), child), c->end());
}

bool valid_parent_locked(HWND parent) {
  return parent == HWND_DESKTOP || parent == HWND_OBJECT || find_window_locked(parent) != nullptr;
}

// Destroys one window and its children on the owning thread.
void destroy_here(HWND hwnd);

}  // namespace

std::mutex& registry_mutex() { return reg().m; }

// The pointer holds only while the lock is held; once it is released, another thread may destroy
// the window.
Window* find_window_locked(HWND hwnd) {
  auto it = reg().windows.find(hwnd);
  return it == reg().windows.end() ? nullptr : it->second.get();
}

// The order is that of the hash table and says nothing of age or z-order; a caller that needs an
// order has to sort.
std::vector<HWND> all_windows_locked() {
  std::vector<HWND> v;
  v.reserve(reg().windows.size());
  for (auto& [h, w] : reg().windows) v.push_back(h);
  return v;
}

std::vector<HWND> top_level_windows_locked() { return reg().desktop; }

// Gives the list itself, topmost window first, for changing in place. The desktop's list lives in
// the registry; HWND_OBJECT has none, so object windows are found only by going through the whole
// table.
std::vector<HWND>* siblings_locked(HWND parent) {
  if (parent == HWND_DESKTOP) return &reg().desktop;
  Window* p = find_window_locked(parent);
  return p ? &p->children : nullptr;
}

// One atomic counter serves windows and switch entries alike, so this needs no lock and may be
// called while one is held.
ULONG new_handle() { return g_next_handle.fetch_add(1); }

PFNWP window_proc(HWND hwnd) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  return w ? w->pfn : nullptr;
}

std::shared_ptr<Queue> window_queue(HWND hwnd) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  return w ? w->queue : nullptr;
}

bool is_window_locked(HWND hwnd) { return find_window_locked(hwnd) != nullptr; }

// A window counts as its own descendant, which WinIsChild rules out separately and WinSetParent
// relies on. The walk gives up after 64 steps, so a loop of parents cannot hang it.
bool is_descendant_locked(HWND hwnd, HWND ancestor) {
  for (int depth = 0; depth < 64 && hwnd; ++depth) {
    if (hwnd == ancestor) return true;
    Window* w = find_window_locked(hwnd);
    if (!w) return false;
    hwnd = w->parent;
  }
  return false;
}

// Looks at direct children only; when two share an id, the one higher in the z-order is found.
HWND child_from_id_locked(const Window& parent, ULONG id) {
  for (HWND h : parent.children) {
    Window* c = find_window_locked(h);
    if (c && c->id == id) return h;
  }
  return NULLHANDLE;
}

ClassInfo* find_class_locked(const std::string& name) {
  auto it = reg().classes.find(name);
  return it == reg().classes.end() ? nullptr : &it->second;
}

// Registering a name again replaces the class for later windows. Existing windows keep the
// procedure and style they copied when they were created.
void register_class_kind(const char* name, PFNWP pfn, ULONG style, ULONG cb, Kind kind) {
  std::lock_guard<std::mutex> lock(reg().m);
  reg().classes[name] = ClassInfo{pfn, style, cb, kind};
}

std::vector<HWND> windows_of_thread(TID tid) {
  std::vector<HWND> v;
  std::lock_guard<std::mutex> lock(reg().m);
  for (auto& [h, w] : reg().windows)
    if (w->tid == tid) v.push_back(h);
  return v;
}

// The first pass destroys the thread's topmost windows, which take their children with them; the
// second catches the rest, such as children of another thread's window. Both go through a snapshot
// of handles, since the table shrinks meanwhile, and destroy_here ignores a handle that is already
// gone.
void destroy_thread_windows(TID tid) {
  for (HWND h : windows_of_thread(tid)) {
    bool top = false;
    {
      std::lock_guard<std::mutex> lock(reg().m);
      Window* w = find_window_locked(h);
      // A window whose parent is no longer in the table counts as topmost too.
      top = w && !(w->parent != HWND_DESKTOP && w->parent != HWND_OBJECT && find_window_locked(w->parent));
    }
    if (top) destroy_here(h);
  }
  for (HWND h : windows_of_thread(tid)) destroy_here(h);
}

namespace {

// Works in stages and releases the lock between them. The window stays in the table during
// WM_DESTROY and while its children go, so their procedures can still query it; only then are its
// entry, its parent's link and its timers removed.
void destroy_here(HWND hwnd) {
  std::vector<HWND> children;
  PFNWP pfn = nullptr;
  {
    std::lock_guard<std::mutex> lock(reg().m);
    Window* w = find_window_locked(hwnd);
    // The flag turns a second call, such as WinDestroyWindow from within WM_DESTROY, into a no-op
    // instead of a recursion. WinIsWindow answers FALSE from here on.
    if (!w || w->destroying) return;
    w->destroying = true;
    pfn = w->pfn;
  }
  if (pfn) pfn(hwnd, WM_DESTROY, nullptr, nullptr);
  {
    std::lock_guard<std::mutex> lock(reg().m);
    Window* w = find_window_locked(hwnd);
    // Read after WM_DESTROY, so that children the handler itself added or destroyed are accounted
    // for.
    if (w) children = w->children;
  }
  for (HWND c : children) {
    // A child may have been made on another thread, so it is destroyed through its own queue.
    std::shared_ptr<Queue> q = window_queue(c);
    call_on_queue(q, [c] { destroy_here(c); });
  }
  view_window_destroyed(hwnd);
  // Takes the record over from the table, because its parent, owner and queue are still needed
  // after the entry is erased.
  std::unique_ptr<Window> gone;
  {
    std::lock_guard<std::mutex> lock(reg().m);
    auto it = reg().windows.find(hwnd);
    if (it == reg().windows.end()) return;
    gone = std::move(it->second);
    reg().windows.erase(it);
    unlink_child_locked(gone->parent, hwnd);
  }
  window_left(hwnd, gone->parent, gone->owner);
  if (gone->queue) {
    // The queue's own lock guards its timers. It is taken after the registry lock is released, so
    // the two are not nested here.
    std::lock_guard<std::mutex> lock(gone->queue->m);
    drop_window_timers(*gone->queue, hwnd);
  }
  // gone (and the control model with it) is freed outside the lock.
}

}  // namespace

}  // namespace pmvx::win

using namespace pmvx::win;

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
  if (!pszClassName || !*pszClassName || !pfnWndProc) {
    fail(PMERR_INVALID_PARAMETER, "A class needs a name and a window procedure.");
    return FALSE;
  }
  register_class_kind(pszClassName, pfnWndProc, flStyle, cbWindowData, KIND_PLAIN);
  return TRUE;
}

BOOL WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  if (!w || !pch || cchMax <= 0) {
    fail_hwnd(hwnd);
    return FALSE;
  }
  snprintf(pch, (size_t)cchMax, "%s", w->cls.c_str());
  return TRUE;
}

namespace {

// The new window's record in the table, linked under its parent; 0 with the
// error set when the class or the parent is unknown.  Caller holds the lock.
HWND insert_window_locked(const std::shared_ptr<Queue>& q, HWND hwndParent, PCSZ pszClass, PCSZ pszName,
                          ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                          ULONG id) {
  ClassInfo* ci = pszClass ? find_class_locked(pszClass) : nullptr;
  if (!ci) {
    fail(PMERR_INVALID_CLASS, "The window class is not registered.");
    return NULLHANDLE;
  }
  if (!valid_parent_locked(hwndParent)) {
    fail_hwnd(hwndParent);
    return NULLHANDLE;
  }
  auto w = std::make_unique<Window>();
  HWND hwnd = new_handle();
  w->hwnd = hwnd;
  w->cls = pszClass;
  w->pfn = ci->pfn;
  w->class_style = ci->style;
  // Only a plain class becomes an object window under HWND_OBJECT; a control class keeps its kind
  // there.
  w->kind = hwndParent == HWND_OBJECT && ci->kind == KIND_PLAIN ? KIND_OBJECT : ci->kind;
  w->parent = hwndParent;
  // An unknown owner is dropped and creation goes on, whereas an unknown parent makes it fail.
  bool owner_ok = hwndOwner == HWND_OBJECT || hwndOwner == HWND_DESKTOP || find_window_locked(hwndOwner);
  w->owner = owner_ok ? hwndOwner : NULLHANDLE;
  w->id = id;
  // The class's CS_ bits that windows inherit share the WS_ positions.
  w->style = flStyle | (ci->style & (WS_CLIPCHILDREN | WS_SYNCPAINT));
  w->text = pszName ? pszName : "";
  w->x = x;
  w->y = y;
  w->cx = cx;
  w->cy = cy;
  // The words start as zeros. A class that asked for 0 bytes still gets 16 where pointers take 8.
  w->words.assign(std::max<size_t>(ci->cb_words, kMinWords), 0);
  w->queue = q;
  w->tid = q->tid;
  // Frames and dialogs have their model before the first message arrives; spin buttons and sliders
  // make theirs while handling WM_CREATE.
  if (w->kind == KIND_FRAME || w->kind == KIND_DIALOG) w->model = std::make_shared<FrameModel>();
  if (std::vector<HWND>* c = siblings_locked(hwndParent)) {
    // HWND_BOTTOM puts the window at the back of the list; any other value puts it in front, the
    // top of the z-order.
    if (hwndInsertBehind == HWND_BOTTOM)
      c->push_back(hwnd);
    else
      c->insert(c->begin(), hwnd);
  }
  reg().windows.emplace(hwnd, std::move(w));
  return hwnd;
}

}  // namespace

// The record is in the table and linked under its parent before WM_CREATE is sent, so the handler
// can already use the handle. The calling thread must have a queue, which becomes the window's
// queue and decides where it is later destroyed.
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams) {
  std::shared_ptr<Queue> q = current_queue(false);
  if (!q) {
    fail(PMERR_NO_MSG_QUEUE, "A window needs a message queue on the creating thread.");
    return NULLHANDLE;
  }
  HWND hwnd;
  {
    std::lock_guard<std::mutex> lock(reg().m);
    hwnd = insert_window_locked(q, hwndParent, pszClass, pszName, flStyle, x, y, cx, cy, hwndOwner,
                                hwndInsertBehind, id);
  }
  if (!hwnd) return NULLHANDLE;
  // Filled by position, and the struct runs backwards from the parameters, with cy before cx and y
  // before x; swapping two of them would still compile.
  CREATESTRUCT cs{pPresParams, pCtlData,  id, hwndInsertBehind, hwndOwner, cy, cx, y, x, flStyle, pszName,
                  pszClass,    hwndParent};
  if (send_message(hwnd, WM_CREATE, pCtlData, &cs)) {
    // The procedure refused its creation.
    WinDestroyWindow(hwnd);
    // Set after the destruction, so that an error raised during the cleanup does not take its
    // place.
    fail(PMERR_INVALID_PARAMETER, "The window procedure refused WM_CREATE.");
    return NULLHANDLE;
  }
  if (!window_proc(hwnd)) return NULLHANDLE;  // destroyed during creation
  // The view hears of the window only once WM_CREATE has accepted it, so the control's model is in
  // place when the view asks for its state.
  view_window_created(hwnd);
  if (cx || cy) send_message(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
  if (flStyle & WS_VISIBLE) {
    std::lock_guard<std::mutex> lock(reg().m);
    // Looked up again because the WM_SIZE handler may have destroyed the window.
    if (Window* w = find_window_locked(hwnd)) invalidate_locked(*w, nullptr);
  }
  return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd) {
  std::shared_ptr<Queue> q = window_queue(hwnd);
  if (!q) {
    fail_hwnd(hwnd);
    return FALSE;
  }
  // Runs through the window's own queue, so that WM_DESTROY reaches the procedure on the thread
  // that made the window.
  call_on_queue(q, [hwnd] { destroy_here(hwnd); });
  return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  return w && !w->destroying;
}

// --- window words ----------------------------------------------------------------
namespace {

template <typename T>
bool word_at(HWND hwnd, LONG index, T* value, bool set) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  if (!w) {
    fail_hwnd(hwnd);
    return false;
  }
  // The whole value must fit: with 16 bytes of words, an 8-byte pointer may start at 8 but not at
  // 9. The sign is tested first, because -1 converted to size_t plus 8 wraps round to 7 and would
  // pass.
  if (index < 0 || (size_t)index + sizeof(T) > w->words.size()) {
    fail(PMERR_INVALID_PARAMETER, "The window word index is outside the window's words.");
    return false;
  }
  if (set)
    memcpy(w->words.data() + index, value, sizeof(T));
  else
    memcpy(value, w->words.data() + index, sizeof(T));
  return true;
}

// The reserved words at negative indices.
bool reserved_word(HWND hwnd, LONG index, ULONG* value, bool set) {
  PFNWP old = nullptr;
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  if (!w) {
    fail_hwnd(hwnd);
    return false;
  }
  switch (index) {
    case QWS_ID:
      // Ids keep 16 bits, so setting 0x12345 stores 0x2345.
      if (set) w->id = *value & 0xffff; else *value = w->id;
      return true;
    case QWL_STYLE:
      if (set) w->style = *value; else *value = w->style;
      return true;
    case QWL_HMQ:
      // The queue handle can be read but not set; an attempt to set it ends in the error below.
      if (set) break;
      *value = w->queue ? w->queue->hmq : 0;
      return true;
    default:
      break;
  }
  (void)old;
  fail(PMERR_INVALID_PARAMETER, "The window word index is not valid.");
  return false;
}

}  // namespace

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  if (index < 0) {
    if (!reserved_word(hwnd, index, &ul, true)) return FALSE;
    // Told only after reserved_word has released the lock, which view_window_changed takes itself.
    if (index == QWL_STYLE) view_window_changed(hwnd, PMVX_CHANGED_STYLE);
    return TRUE;
  }
  return word_at(hwnd, index, &ul, true);
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  ULONG ul = 0;
  if (index < 0) return reserved_word(hwnd, index, &ul, false) ? ul : 0;
  // A failed read also gives 0; only the error set by word_at tells it from a stored 0.
  return word_at(hwnd, index, &ul, false) ? ul : 0;
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  if (index < 0) {
    ULONG ul = us;
    return reserved_word(hwnd, index, &ul, true);
  }
  return word_at(hwnd, index, &us, true);
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  if (index < 0) {
    ULONG ul = 0;
    return reserved_word(hwnd, index, &ul, false) ? (USHORT)ul : 0;
  }
  USHORT us = 0;
  return word_at(hwnd, index, &us, false) ? us : 0;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  // The procedure is not kept among the window words, so setting it is a subclassing. Any other
  // negative index is refused by word_at.
  if (index == QWP_PFNWP) return WinSubclassWindow(hwnd, reinterpret_cast<PFNWP>(p)) != nullptr;
  return word_at(hwnd, index, &p, true);
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  if (index == QWP_PFNWP) {
    PFNWP pfn = window_proc(hwnd);
    if (!pfn) fail_hwnd(hwnd);
    return reinterpret_cast<PVOID>(pfn);
  }
  PVOID p = nullptr;
  return word_at(hwnd, index, &p, false) ? p : nullptr;
}

// Read and replaced under one lock, so each caller gets exactly the procedure it displaced and can
// pass messages on to it.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  if (!w || !pfnwp) {
    fail_hwnd(hwnd);
    return nullptr;
  }
  PFNWP old = w->pfn;
  w->pfn = pfnwp;
  return old;
}

// --- the window tree ---------------------------------------------------------------
HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  if (!w) {
    fail_hwnd(hwnd);
    return NULLHANDLE;
  }
  auto siblings = [&]() -> const std::vector<HWND>* { return siblings_locked(w->parent); };
  switch (cmd) {
    case QW_PARENT:
      return w->parent;
    case QW_OWNER:
      return w->owner;
    case QW_TOP:
      return w->children.empty() ? NULLHANDLE : w->children.front();
    case QW_BOTTOM:
      return w->children.empty() ? NULLHANDLE : w->children.back();
    case QW_NEXT:
    case QW_PREV: {
      const std::vector<HWND>* s = siblings();
      if (!s) return NULLHANDLE;
      auto it = std::find(s->begin(), s->end(), hwnd);
      if (it == s->end()) return NULLHANDLE;
      // Next goes towards the bottom of the z-order and previous towards the top; at either end
      // the answer is NULLHANDLE, with no error set.
      if (cmd == QW_NEXT) return (it + 1) == s->end() ? NULLHANDLE : *(it + 1);
      return it == s->begin() ? NULLHANDLE : *(it - 1);
    }
    case QW_FRAMEOWNER: {
      // A top-level window's parent has no record in the table, so its own owner is given instead.
      Window* p = find_window_locked(w->parent);
      return p ? p->owner : w->owner;
    }
    default:
      fail(PMERR_INVALID_PARAMETER, "The WinQueryWindow command is not valid.");
      return NULLHANDLE;
  }
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* p = find_window_locked(hwndParent);
  if (!p) {
    fail_hwnd(hwndParent);
    return NULLHANDLE;
  }
  HWND h = child_from_id_locked(*p, id);
  // Asking for a child that may not be there is common; it is only a warning.
  if (!h) set_thread_error(MAKEERRORID(SEVERITY_WARNING, PMERR_INVALID_PARAMETER), "No child window has that id.");
  return h;
}

BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  if (!w) {
    fail_hwnd(hwnd);
    return FALSE;
  }
  if (ppid) *ppid = (PID)getpid();
  if (ptid) *ptid = w->tid;
  return TRUE;
}

HAB WinQueryAnchorBlock(HWND hwnd) {
  // These two have no record and no queue of their own, so the calling thread's anchor block
  // stands for them.
  if (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return current_hab();
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  if (!w) {
    fail_hwnd(hwnd);
    return NULLHANDLE;
  }
  return w->queue ? w->queue->hab : NULLHANDLE;
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  // A window cannot go under itself or one of its descendants, as that would close a loop of
  // parents.
  if (!w || !valid_parent_locked(hwndNewParent) || is_descendant_locked(hwndNewParent, hwnd)) {
    fail_hwnd(hwnd);
    return FALSE;
  }
  // Has to come before the parent changes; otherwise the new parent's list would be searched and
  // the old one would keep the handle.
  unlink_child_locked(w->parent, hwnd);
  w->parent = hwndNewParent;
  // The window arrives on top of its new siblings. Under HWND_OBJECT there is no list to join.
  if (std::vector<HWND>* c = siblings_locked(hwndNewParent)) c->insert(c->begin(), hwnd);
  return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  std::lock_guard<std::mutex> lock(reg().m);
  Window* w = find_window_locked(hwnd);
  if (!w) {
    fail_hwnd(hwnd);
    return FALSE;
  }
  w->owner = hwndNewOwner;
  return TRUE;
}

BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
  std::lock_guard<std::mutex> lock(reg().m);
  return hwnd != hwndParent && is_descendant_locked(hwnd, hwndParent);
}
