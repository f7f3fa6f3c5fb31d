// Accelerator tables: registered as resources, loaded into handles, set on a
// frame (or a queue), and applied to every WM_CHAR that WinGetMsg or
// WinPeekMsg removes, before it is dispatched.
#include <cctype>
#include <map>

#include "help/help_internal.h"
#include "win/models.h"

namespace pmvx::win {
namespace {

std::mutex g_accel_mutex;
std::map<ULONG, std::vector<ACCEL>>& accel_resources() {
  static auto* m = new std::map<ULONG, std::vector<ACCEL>>;
  return *m;
}
std::map<HACCEL, std::vector<ACCEL>>& accel_tables() {
  static auto* m = new std::map<HACCEL, std::vector<ACCEL>>;
  return *m;
}
thread_local HACCEL t_queue_accel = NULLHANDLE;

bool lookup(HACCEL h, std::vector<ACCEL>* out) {
  std::lock_guard<std::mutex> lock(g_accel_mutex);
  auto it = accel_tables().find(h);
  if (it == accel_tables().end()) return false;
  *out = it->second;
  return true;
}

bool key_matches(const ACCEL& a, USHORT fs, USHORT ch, USHORT vk) {
  USHORT want = a.fs & (AF_SHIFT | AF_CONTROL | AF_ALT);
  USHORT have = (USHORT)(((fs & KC_SHIFT) ? AF_SHIFT : 0) | ((fs & KC_CTRL) ? AF_CONTROL : 0) |
                         ((fs & KC_ALT) ? AF_ALT : 0));
  if (a.fs & AF_VIRTUALKEY) return (fs & KC_VIRTUALKEY) && vk == a.key && want == have;
  if (!(a.fs & AF_CHAR)) return false;
  if (want & (AF_CONTROL | AF_ALT)) {
    // Ctrl and Alt letters match in either case; Shift then does not matter.
    if ((want & ~AF_SHIFT) != (have & ~AF_SHIFT)) return false;
    return ch < 256 && a.key < 256 && std::tolower(ch) == std::tolower(a.key);
  }
  return (fs & KC_CHAR) && ch == a.key && (want & AF_SHIFT) == (have & AF_SHIFT);
}

}  // namespace

// The frame in which Alt went down with no other key pressed since.
thread_local HWND t_alt_alone = NULLHANDLE;

void translate_accelerators(PQMSG pqmsg) {
  if (pqmsg->msg != WM_CHAR || !pqmsg->hwnd) return;
  HWND frame = frame_of(pqmsg->hwnd);
  USHORT fs = SHORT1FROMMP(pqmsg->mp1);
  // Alt pressed and let go with no other key between is the menu bar's key,
  // as F10 is.
  bool alt = (fs & KC_VIRTUALKEY) && SHORT2FROMMP(pqmsg->mp2) == VK_ALT, alt_alone = false;
  if (alt && !(fs & KC_KEYUP)) {
    if (!(fs & KC_PREVDOWN)) t_alt_alone = frame;
  } else if (alt) {
    alt_alone = frame && t_alt_alone == frame;
    t_alt_alone = NULLHANDLE;
  } else if (!(fs & KC_KEYUP)) {
    t_alt_alone = NULLHANDLE;
  }
  HACCEL h = frame ? frame_accel(frame) : NULLHANDLE;
  if (!h) h = t_queue_accel;
  if (h && WinTranslateAccel(current_hab(), frame ? frame : pqmsg->hwnd, h, pqmsg)) return;
  // The help keys, when the window has help.
  if (pmvx::help::translate_help_key(pqmsg)) return;
  // The desktop's own keys: F10 (or Alt alone) takes the keyboard to a frame's menu bar.
  bool f10 = !(fs & (KC_KEYUP | KC_SHIFT | KC_CTRL | KC_ALT)) && (fs & KC_VIRTUALKEY) &&
             SHORT2FROMMP(pqmsg->mp2) == VK_F10;
  if (!frame || !(f10 || alt_alone)) return;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(frame);
    if (!w || !child_from_id_locked(*w, FID_MENU)) return;
  }
  pqmsg->hwnd = frame;
  pqmsg->msg = WM_SYSCOMMAND;
  pqmsg->mp1 = MPFROMSHORT(SC_APPMENU);
  pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
}

}  // namespace pmvx::win

using namespace pmvx::win;

void WinSetAcceleratorResources(const ACCELRESOURCE* ptables, ULONG ctables) {
  std::lock_guard<std::mutex> lock(g_accel_mutex);
  for (ULONG i = 0; ptables && i < ctables; ++i)
    accel_resources()[ptables[i].id].assign(ptables[i].paccel, ptables[i].paccel + ptables[i].caccel);
}

HACCEL WinLoadAccelTable(HAB, HMODULE, ULONG idAccelTable) {
  std::lock_guard<std::mutex> lock(g_accel_mutex);
  auto it = accel_resources().find(idAccelTable);
  if (it == accel_resources().end()) {
    fail(PMERR_RESOURCE_NOT_FOUND, "The accelerator table resource does not exist.");
    return NULLHANDLE;
  }
  HACCEL h = new_handle();
  accel_tables()[h] = it->second;
  return h;
}

BOOL WinSetAccelTable(HAB, HACCEL haccel, HWND hwndFrame) {
  if (haccel) {
    std::lock_guard<std::mutex> lock(g_accel_mutex);
    if (!accel_tables().count(haccel)) {
      fail(PMERR_INVALID_PARAMETER, "The accelerator table handle is not valid.");
      return FALSE;
    }
  }
  if (!hwndFrame) {
    t_queue_accel = haccel;
    return TRUE;
  }
  if (!window_proc(hwndFrame)) {
    fail_hwnd(hwndFrame);
    return FALSE;
  }
  set_frame_accel(hwndFrame, haccel);
  return TRUE;
}

HACCEL WinQueryAccelTable(HAB, HWND hwndFrame) { return hwndFrame ? frame_accel(hwndFrame) : t_queue_accel; }

BOOL WinDestroyAccelTable(HACCEL haccel) {
  std::lock_guard<std::mutex> lock(g_accel_mutex);
  if (!accel_tables().erase(haccel)) {
    fail(PMERR_INVALID_PARAMETER, "The accelerator table handle is not valid.");
    return FALSE;
  }
  return TRUE;
}

BOOL WinTranslateAccel(HAB, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
  if (!pqmsg || pqmsg->msg != WM_CHAR) return FALSE;
  USHORT fs = SHORT1FROMMP(pqmsg->mp1);
  if (fs & KC_KEYUP) return FALSE;
  USHORT ch = SHORT1FROMMP(pqmsg->mp2), vk = SHORT2FROMMP(pqmsg->mp2);
  std::vector<ACCEL> table;
  if (!lookup(haccel, &table)) return FALSE;
  for (const ACCEL& a : table) {
    if (!key_matches(a, fs, ch, vk)) continue;
    HWND frame = frame_of(hwnd);
    HWND target = frame ? frame : hwnd;
    ULONG msg = (a.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (a.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
    // An accelerator of a disabled menu item does nothing.
    HWND menu = NULLHANDLE;
    if (frame) {
      std::lock_guard<std::mutex> lock(registry_mutex());
      if (Window* w = find_window_locked(frame))
        menu = child_from_id_locked(*w, msg == WM_SYSCOMMAND ? FID_SYSMENU : FID_MENU);
    }
    bool disabled = menu && menu_item_disabled(menu, a.cmd);
    pqmsg->hwnd = target;
    pqmsg->msg = disabled ? WM_NULL : msg;
    pqmsg->mp1 = MPFROMSHORT(a.cmd);
    pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return TRUE;
  }
  return FALSE;
}
