// The platform's side of the view interface: the installed view table, the
// change notices the services send through it, and the state queries views
// read the windows with.
#include <algorithm>
#include <cstring>

#include "pmvx/view.h"
#include "win/internal.h"

namespace pmvx::win {
namespace {
std::atomic<const PMVXVIEW*> g_view{nullptr};
}

const PMVXVIEW* view_current() { return g_view.load(); }

void view_window_created(HWND hwnd) {
  const PMVXVIEW* v = view_current();
  if (v && v->pfnWindowCreated) v->pfnWindowCreated(hwnd);
}

void view_window_destroyed(HWND hwnd) {
  const PMVXVIEW* v = view_current();
  if (v && v->pfnWindowDestroyed) v->pfnWindowDestroyed(hwnd);
}

void view_window_changed(HWND hwnd, ULONG fl) {
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    if (w && w->no_update) return;
  }
  const PMVXVIEW* v = view_current();
  if (v && v->pfnWindowChanged) v->pfnWindowChanged(hwnd, fl);
}

void view_invalidate(HWND hwnd, const RECTL* prcl) {
  const PMVXVIEW* v = view_current();
  if (v && v->pfnInvalidate) v->pfnInvalidate(hwnd, prcl);
}

}  // namespace pmvx::win

using namespace pmvx::win;

void PmvxSetView(const PMVXVIEW* pview) {
  g_view.store(pview);
  // The calling thread's queue, when it has one already, now waits in the view.
  if (auto q = current_queue(false))
    q->use_view_wait = pview && pview->pfnIsGuiThread && pview->pfnIsGuiThread();
}

const PMVXVIEW* PmvxQueryView(void) { return g_view.load(); }

static ULONG view_kind(Kind k) {
  switch (k) {
    case KIND_PLAIN: return PMVX_KIND_WINDOW;
    case KIND_OBJECT: return PMVX_KIND_OBJECT;
    case KIND_FRAME: return PMVX_KIND_FRAME;
    case KIND_DIALOG: return PMVX_KIND_DIALOG;
    case KIND_TITLEBAR: return PMVX_KIND_TITLEBAR;
    case KIND_MENU: return PMVX_KIND_MENU;
    case KIND_SCROLLBAR: return PMVX_KIND_SCROLLBAR;
    case KIND_STATIC: return PMVX_KIND_STATIC;
    case KIND_BUTTON: return PMVX_KIND_BUTTON;
    case KIND_ENTRYFIELD: return PMVX_KIND_ENTRYFIELD;
    case KIND_CONTROL: return PMVX_KIND_CONTROL;
    case KIND_LISTBOX: return PMVX_KIND_LISTBOX;
    case KIND_COMBOBOX: return PMVX_KIND_COMBOBOX;
    case KIND_SPINBUTTON: return PMVX_KIND_SPINBUTTON;
    case KIND_SLIDER: return PMVX_KIND_SLIDER;
    case KIND_MLE: return PMVX_KIND_MLE;
  }
  return PMVX_KIND_WINDOW;
}

BOOL PmvxViewQueryWindow(HWND hwnd, PPMVXWINDOWINFO pinfo) {
  if (!pinfo) return FALSE;
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  if (!w) return FALSE;
  memset(pinfo, 0, sizeof *pinfo);
  pinfo->cb = sizeof *pinfo;
  pinfo->hwnd = hwnd;
  pinfo->ulKind = view_kind(w->kind);
  snprintf(pinfo->szClass, sizeof pinfo->szClass, "%s", w->cls.c_str());
  pinfo->hwndParent = w->parent;
  pinfo->hwndOwner = w->owner;
  pinfo->id = w->id;
  pinfo->flStyle = w->style;
  pinfo->x = w->x;
  pinfo->y = w->y;
  pinfo->cx = w->cx;
  pinfo->cy = w->cy;
  pinfo->fVisible = is_visible_locked(*w);
  pinfo->fEnabled = !(w->style & WS_DISABLED);
  pinfo->tid = w->tid;
  if (w->model) w->model->fill_info(pinfo);
  return TRUE;
}

LONG PmvxViewQueryText(HWND hwnd, LONG cchMax, PSZ psz) {
  if (!psz || cchMax <= 0) return 0;
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  psz[0] = 0;
  if (!w) return 0;
  snprintf(psz, (size_t)cchMax, "%s", w->text.c_str());
  return (LONG)strlen(psz);
}

ULONG PmvxViewQueryChildren(HWND hwndParent, PHWND phwnd, ULONG cMax) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  std::vector<HWND> v;
  if (hwndParent == HWND_DESKTOP || hwndParent == HWND_OBJECT) {
    for (HWND h : all_windows_locked()) {
      Window* w = find_window_locked(h);
      if (w && w->parent == hwndParent) v.push_back(h);
    }
    std::sort(v.begin(), v.end());
  } else if (Window* p = find_window_locked(hwndParent)) {
    v = p->children;
  }
  for (ULONG i = 0; i < v.size() && i < cMax && phwnd; ++i) phwnd[i] = v[i];
  return (ULONG)v.size();
}

void PmvxViewCallOnThread(TID tid, void (*fn)(void*), void* pv) {
  if (!fn) return;
  std::shared_ptr<Queue> q = queue_from_tid(tid);
  call_on_queue(q, [fn, pv] { fn(pv); });
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    if (!w) {
      fail_hwnd(hwnd);
      return FALSE;
    }
    w->no_update = !fEnable;
  }
  // Everything may have changed meanwhile.
  if (fEnable) view_window_changed(hwnd, PMVX_CHANGED_TEXT | PMVX_CHANGED_STATE | PMVX_CHANGED_ITEMS);
  return TRUE;
}
