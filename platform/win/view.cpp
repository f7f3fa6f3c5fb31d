// The platform's side of the view interface: the installed view table, the
// change notices the services send through it, and the state queries views
// read the windows with.
#include <algorithm>
#include <cstring>
#include <list>

#include "pmvx/view.h"
#include "win/internal.h"

namespace pmvx::win {
namespace {

// What a view leaves out: nothing shown, the default answer.
void null_window(HWND) {}
void null_window_changed(HWND, ULONG) {}
void null_invalidate(HWND, const RECTL*) {}
void null_dialog_shown(HWND, ULONG, BOOL) {}
ULONG null_message_box(HWND, PCSZ, PCSZ, ULONG, ULONG) { return 0; }
BOOL null_file_dialog(const PMVXFILEDLGREQ*, PSZ, ULONG) { return FALSE; }
void null_alarm(ULONG) {}
void null_set_pointer(HPOINTER) {}
void null_notice(void) {}
void null_screen_size(PLONG pcx, PLONG pcy) {
  *pcx = 1024;
  *pcy = 768;
}
BOOL null_is_gui_thread(void) { return FALSE; }
void null_wait_events(LONG) {}
BOOL null_font_dialog(HWND, PFONTDLG) { return FALSE; }
void null_help(HWND, ULONG) {}

// The installed view as the platform calls it: the view's own entries, its
// table read up to its cb (a shorter table of an older view leaves the later
// entries out), and a null default in every entry it leaves NULL.  A view
// without an event wait has no GUI thread of its own.
struct InstalledView {
  const PMVXVIEW* pviewGiven;
  PMVXVIEW filled;
};

InstalledView fill(const PMVXVIEW* pview) {
  InstalledView iv{pview, PMVXVIEW{}};
  PMVXVIEW& f = iv.filled;
  if (pview) memcpy(&f, pview, std::min<size_t>(pview->cb ? pview->cb : sizeof f, sizeof f));
  f.cb = sizeof f;
  if (!f.pszName) f.pszName = "";
  if (!f.pfnWindowCreated) f.pfnWindowCreated = null_window;
  if (!f.pfnWindowDestroyed) f.pfnWindowDestroyed = null_window;
  if (!f.pfnWindowChanged) f.pfnWindowChanged = null_window_changed;
  if (!f.pfnInvalidate) f.pfnInvalidate = null_invalidate;
  if (!f.pfnDialogShown) f.pfnDialogShown = null_dialog_shown;
  if (!f.pfnMessageBox) f.pfnMessageBox = null_message_box;
  if (!f.pfnFileDialog) f.pfnFileDialog = null_file_dialog;
  if (!f.pfnAlarm) f.pfnAlarm = null_alarm;
  if (!f.pfnSetPointer) f.pfnSetPointer = null_set_pointer;
  if (!f.pfnClipboardChanged) f.pfnClipboardChanged = null_notice;
  if (!f.pfnCaptureChanged) f.pfnCaptureChanged = null_window;
  if (!f.pfnQueryScreenSize) f.pfnQueryScreenSize = null_screen_size;
  if (!f.pfnIsGuiThread || !f.pfnWaitEvents) {
    f.pfnIsGuiThread = null_is_gui_thread;
    f.pfnWaitEvents = null_wait_events;
  }
  if (!f.pfnWake) f.pfnWake = null_notice;
  if (!f.pfnFontDialog) f.pfnFontDialog = null_font_dialog;
  if (!f.pfnHelpShow) f.pfnHelpShow = null_help;
  if (!f.pfnHelpClose) f.pfnHelpClose = null_window;
  return iv;
}

const InstalledView g_noView = fill(nullptr);
std::atomic<const InstalledView*> g_view{&g_noView};

// Every table installed during the run stays, so that a thread still calling
// through the one before a change never meets freed memory.  Views are
// installed a few times per run at most.
std::mutex g_installedMutex;
std::list<InstalledView>& installed_views() {
  static auto* views = new std::list<InstalledView>;  // never destroyed: see above
  return *views;
}

}  // namespace

const PMVXVIEW* view_current() { return &g_view.load()->filled; }

void view_window_created(HWND hwnd) { view_current()->pfnWindowCreated(hwnd); }

void view_window_destroyed(HWND hwnd) { view_current()->pfnWindowDestroyed(hwnd); }

void view_window_changed(HWND hwnd, ULONG fl) {
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    if (w && w->no_update) return;
  }
  view_current()->pfnWindowChanged(hwnd, fl);
}

void view_invalidate(HWND hwnd, const RECTL* prcl) { view_current()->pfnInvalidate(hwnd, prcl); }

}  // namespace pmvx::win

using namespace pmvx::win;

void PmvxSetView(const PMVXVIEW* pview) {
  const InstalledView* piv = &g_noView;
  if (pview) {
    std::lock_guard<std::mutex> lock(g_installedMutex);
    piv = &installed_views().emplace_back(fill(pview));
  }
  g_view.store(piv);
  // The calling thread's queue, when it has one already, now waits in the view.
  if (auto q = current_queue(false)) q->use_view_wait = piv->filled.pfnIsGuiThread();
}

const PMVXVIEW* PmvxQueryView(void) { return g_view.load()->pviewGiven; }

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
