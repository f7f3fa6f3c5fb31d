// The mouse pointer (system pointers and pointer resources), the mouse
// capture, the alarm and the system values.  What the user sees of them is
// the view's; the platform keeps the state.
#include <map>
#include <vector>

#include "pmvx/view.h"
#include "win/models.h"

namespace pmvx::win {
namespace {

// System pointers have fixed handles; loaded ones get handles of their own.
constexpr HPOINTER kSysPointerBase = 0x0F000000;

// Holds its own copy of the bytes, so a loaded pointer is unaffected when its resource is replaced
// later.
struct PointerData {
  ULONG id;
  std::vector<BYTE> bytes;
};

// Guards the two maps below. The current pointer and the capture are atomics and do without it.
std::mutex g_ptr_mutex;
// Made on first use and never deleted, so it can still be used while other static objects are
// destroyed at exit. Callers hold g_ptr_mutex.
std::map<ULONG, std::vector<BYTE>>& pointer_resources() {
  static auto* m = new std::map<ULONG, std::vector<BYTE>>;
  return *m;
}
// Holds loaded and created pointers only; a system pointer is known by its handle's range and has
// no entry.
std::map<HPOINTER, PointerData>& pointers() {
  static auto* m = new std::map<HPOINTER, PointerData>;
  return *m;
}
std::atomic<HPOINTER> g_pointer{kSysPointerBase + SPTR_ARROW};
std::atomic<HWND> g_capture{NULLHANDLE};

}  // namespace
}  // namespace pmvx::win

using namespace pmvx::win;

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL) {
  if (iptr < SPTR_ARROW || iptr > SPTR_PROGRAM) {
    fail(PMERR_INVALID_PARAMETER, "No such system pointer.");
    return NULLHANDLE;
  }
  return kSysPointerBase + (HPOINTER)iptr;
}

// A null handle is accepted unchecked; any other must be a system pointer or be in the map.
BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
  if (hptrNew) {
    bool known = hptrNew > kSysPointerBase && hptrNew <= kSysPointerBase + SPTR_PROGRAM;
    if (!known) {
      // Held for the lookup only, so the view is called without it.
      std::lock_guard<std::mutex> lock(g_ptr_mutex);
      known = pointers().count(hptrNew) != 0;
    }
    if (!known) {
      fail(PMERR_INVALID_PARAMETER, "The pointer handle is not valid.");
      return FALSE;
    }
  }
  // The exchange yields the former pointer in one step, and the view is told only when it differs.
  HPOINTER old = g_pointer.exchange(hptrNew);
  if (old != hptrNew) view_current()->pfnSetPointer(hptrNew);
  return TRUE;
}

HPOINTER WinQueryPointer(HWND) { return g_pointer.load(); }

// Copies the data, so the caller's table may go afterwards. An id given again replaces the earlier
// bytes, and a null table does nothing.
void WinSetPointerResources(const POINTERRESOURCE* pptrs, ULONG cptrs) {
  std::lock_guard<std::mutex> lock(g_ptr_mutex);
  for (ULONG i = 0; pptrs && i < cptrs; ++i)
    pointer_resources()[pptrs[i].id].assign(pptrs[i].pbData, pptrs[i].pbData + pptrs[i].cbData);
}

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG idres) {
  std::lock_guard<std::mutex> lock(g_ptr_mutex);
  auto it = pointer_resources().find(idres);
  if (it == pointer_resources().end()) {
    fail(PMERR_RESOURCE_NOT_FOUND, "The pointer resource does not exist.");
    return NULLHANDLE;
  }
  HPOINTER h = new_handle();
  // Loading the same id twice gives two handles, each with its own copy and each to be destroyed
  // for itself.
  pointers()[h] = PointerData{idres, it->second};
  return h;
}

HPOINTER PmvxCreatePointer(ULONG id, const BYTE* pb, ULONG cb) {
  if (!pb || cb == 0) {
    fail(PMERR_INVALID_PARAMETER, "A pointer needs its data.");
    return NULLHANDLE;
  }
  std::lock_guard<std::mutex> lock(g_ptr_mutex);
  HPOINTER h = new_handle();
  pointers()[h] = PointerData{id, std::vector<BYTE>(pb, pb + cb)};
  return h;
}

BOOL WinDestroyPointer(HPOINTER hptr) {
  std::lock_guard<std::mutex> lock(g_ptr_mutex);
  // System pointers aren't in the map, so trying to destroy one fails here too.
  if (!pointers().erase(hptr)) {
    fail(PMERR_INVALID_PARAMETER, "The pointer handle is not valid.");
    return FALSE;
  }
  return TRUE;
}

// The bytes stay owned by the map: *ppb is good until that handle is destroyed, and adding other
// pointers doesn't move them. Each output may be null.
BOOL PmvxQueryPointerData(HPOINTER hptr, PULONG pid, const BYTE** ppb, PULONG pcb) {
  if (hptr > kSysPointerBase && hptr <= kSysPointerBase + SPTR_PROGRAM) {
    // A system pointer has an id but no bytes, which is why PmvxViewQueryPointerImage answers
    // FALSE for it.
    if (pid) *pid = hptr - kSysPointerBase;
    if (ppb) *ppb = nullptr;
    if (pcb) *pcb = 0;
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(g_ptr_mutex);
  auto it = pointers().find(hptr);
  // The outputs are left as they were when the handle is unknown.
  if (it == pointers().end()) return FALSE;
  if (pid) *pid = it->second.id;
  if (ppb) *ppb = it->second.bytes.data();
  if (pcb) *pcb = (ULONG)it->second.bytes.size();
  return TRUE;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
  // A null window passes the check, as it releases the capture; any other needs a window
  // procedure, which serves as the test that it exists.
  if (hwnd && !window_proc(hwnd)) {
    fail_hwnd(hwnd);
    return FALSE;
  }
  HWND old = g_capture.exchange(hwnd);
  if (old != hwnd) view_current()->pfnCaptureChanged(hwnd);
  return TRUE;
}

HWND WinQueryCapture(HWND) {
  HWND h = g_capture.load();
  // A captured window that has gone no longer holds the mouse.
  if (h && !window_proc(h)) {
    // Clears the capture only if it is still this window, so one set by another thread in the
    // meantime is kept.
    g_capture.compare_exchange_strong(h, NULLHANDLE);
    return NULLHANDLE;
  }
  return h;
}

BOOL WinAlarm(HWND, ULONG rgfType) {
  if (rgfType > WA_ERROR) {
    fail(PMERR_INVALID_PARAMETER, "No such alarm.");
    return FALSE;
  }
  view_current()->pfnAlarm(rgfType);
  return TRUE;
}

LONG WinQuerySysValue(HWND, LONG iSysValue) {
  LONG cx = 0, cy = 0;
  // Asked for on every call, so a changed screen size shows at once.
  view_current()->pfnQueryScreenSize(&cx, &cy);
  switch (iSysValue) {
    case SV_CXSCREEN: case SV_CXFULLSCREEN: return cx;
    case SV_CYSCREEN: return cy;
    // The full-screen height leaves out the title bar, while the width above is the whole
    // screen's.
    case SV_CYFULLSCREEN: return cy - PMVX_CY_TITLEBAR;
    case SV_CXVSCROLL: return PMVX_CX_VSCROLL;
    case SV_CYHSCROLL: return PMVX_CY_HSCROLL;
    case SV_CYTITLEBAR: return PMVX_CY_TITLEBAR;
    case SV_CYMENU: return PMVX_CY_MENU;
    case SV_CXBORDER: case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME: case SV_CYDLGFRAME: return PMVX_CX_DLGBORDER;
    case SV_CXSIZEBORDER: case SV_CYSIZEBORDER: return PMVX_CX_SIZEBORDER;
    case SV_CXICON: case SV_CYICON: case SV_CXPOINTER: case SV_CYPOINTER: return 32;
    case SV_CMOUSEBUTTONS: return 3;
    case SV_DBLCLKTIME: return 500;
    default:
      // The error tells an unknown value apart from a real 0.
      fail(PMERR_INVALID_PARAMETER, "No such system value.");
      return 0;
  }
}
