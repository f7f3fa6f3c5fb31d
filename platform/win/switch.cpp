// The switch list: one entry per program window that asked for one (the
// frames made with FCF_TASKLIST, and WinAddSwitchEntry), with its title.
#include <cstring>
#include <map>

#include "pmvx/view.h"
#include "win/models.h"

namespace {

// Keeps a process-wide table of switch entries by handle, guarded by one mutex. Entries are copied
// in and out whole, so callers hold no pointer into the table. Changing, querying and removing
// return 0 on success and 1 for an unknown handle.
std::mutex g_switch_mutex;
std::map<HSWITCH, SWCNTRL>& entries() {
  static auto* m = new std::map<HSWITCH, SWCNTRL>;
  return *m;
}

}  // namespace

HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl) {
  if (!pswctl) {
    pmvx::win::fail(PMERR_INVALID_PARAMETER, "No switch entry.");
    return NULLHANDLE;
  }
  SWCNTRL e = *pswctl;
  // Ends a title that fills the whole array, at the cost of its last character.
  e.szSwtitle[sizeof e.szSwtitle - 1] = 0;
  HSWITCH h = pmvx::win::new_handle();
  std::lock_guard<std::mutex> lock(g_switch_mutex);
  entries()[h] = e;
  return h;
}

ULONG WinChangeSwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl) {
  std::lock_guard<std::mutex> lock(g_switch_mutex);
  auto it = entries().find(hswitch);
  if (it == entries().end() || !pswctl) return 1;
  it->second = *pswctl;
  it->second.szSwtitle[sizeof it->second.szSwtitle - 1] = 0;
  return 0;
}

ULONG WinQuerySwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl) {
  std::lock_guard<std::mutex> lock(g_switch_mutex);
  auto it = entries().find(hswitch);
  if (it == entries().end() || !pswctl) return 1;
  *pswctl = it->second;
  return 0;
}

// The pid counts only when hwnd is null. Of several matches the lowest handle wins, as the map is
// ordered.
HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid) {
  std::lock_guard<std::mutex> lock(g_switch_mutex);
  for (auto& [h, e] : entries())
    if ((hwnd && e.hwnd == hwnd) || (!hwnd && e.idProcess == pid)) return h;
  return NULLHANDLE;
}

ULONG WinRemoveSwitchEntry(HSWITCH hswitch) {
  std::lock_guard<std::mutex> lock(g_switch_mutex);
  return entries().erase(hswitch) ? 0 : 1;
}
