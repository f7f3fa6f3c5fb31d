// Help instances: finding and reading the help library, the instance's object
// window and its messages, the association of instances with frames, and
// handing pages to the view's help window.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "help/help_internal.h"
#include "pmvx/view.h"
#include "win/internal.h"

#ifndef PMVX_DATADIR
#define PMVX_DATADIR "/usr/local/share/pmvx"
#endif

namespace pmvx::help {
namespace {

// The window class serves every instance; instance_proc tells them apart by window handle, so no
// per-window data is needed.
constexpr const char* kInstanceClass = "PMVXHelpInstance";

std::mutex g_mutex;  // guards the two maps below
// Allocated on first use and never deleted, so no destructor at exit can pull the map from under a
// late call. Hold g_mutex for each use of the returned reference.
std::map<HWND, std::shared_ptr<Instance>>& instances() {
  static auto* m = new std::map<HWND, std::shared_ptr<Instance>>;
  return *m;
}
// Several frames may share one instance, but a frame has at most one. Every key is an application
// window, every value a key of instances().
std::map<HWND, HWND>& associations() {  // frame -> instance
  static auto* m = new std::map<HWND, HWND>;
  return *m;
}

// --- finding the library ---------------------------------------------------------
std::string program_dir() {
  char buf[4096];
  // readlink returns a length and writes no terminator, so one byte of the buffer is kept back for
  // it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  char* slash = strrchr(buf, '/');
  if (!slash) return "";
  *slash = 0;
  // A program directly under the root, such as "/app", leaves an empty string once the slash is
  // cut, and "/" is returned for it.
  return buf[0] ? buf : "/";
}

// Splits at ':' or ';' and drops empty pieces: "/a::/b;" gives "/a" and "/b". A null pointer gives
// an empty list, so the result of getenv can be passed straight in.
std::vector<std::string> split_path(const char* s) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = s; p && *p; ++p) {
    if (*p == ':' || *p == ';') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::mutex g_search_mutex;
bool g_search_set = false;
std::string g_search_path;

std::vector<std::string> search_dirs() {
  {
    std::lock_guard<std::mutex> lock(g_search_mutex);
    // A path that was set replaces the default directories rather than adding to them.
    if (g_search_set) return split_path(g_search_path.c_str());
  }
  std::vector<std::string> dirs;
  std::string exe = program_dir();
  if (!exe.empty()) {
    dirs.push_back(exe);
    // For a program in /opt/x/bin this reaches /opt/x/share/pmvx. The order of the list matters,
    // since find_library takes the first hit.
    dirs.push_back(exe + "/../share/pmvx");
  }
  dirs.push_back(PMVX_DATADIR);
  for (const std::string& d : split_path(getenv("HELP"))) dirs.push_back(d);
  return dirs;
}

// The first readable file of that name; "" when there is none.
std::string find_library(const char* name) {
  // A name holding a slash is taken as a path as it stands and is not searched for.
  if (strchr(name, '/')) return access(name, R_OK) == 0 ? name : "";
  for (const std::string& d : search_dirs()) {
    std::string path = d + "/" + name;
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return "";
}

// --- the view's help window --------------------------------------------------------
void view_show(HWND hwndHelp, ULONG idPage) { pmvx::win::view_current()->pfnHelpShow(hwndHelp, idPage); }

void view_close(HWND hwndHelp) { pmvx::win::view_current()->pfnHelpClose(hwndHelp); }

// --- the instance window ----------------------------------------------------------------
MRESULT display_help(const std::shared_ptr<Instance>& inst, MPARAM mp1, MPARAM mp2) {
  HWND from;
  USHORT id = SHORT1FROMMP(mp1);
  {
    std::lock_guard<std::mutex> lock(inst->m);
    from = inst->active;
    // Id 0 asks for help on using help, which is the library's :using panel unless
    // HM_REPLACE_HELP_FOR_HELP changed it.
    if (id == 0) id = inst->using_panel;
  }
  if (SHORT1FROMMP(mp2) != HM_RESOURCEID || id == 0) {
    // Panels are known by id only; a library without a "Using help" panel has none to show.
    report_error(inst, from, HMERR_HELPITEM_NOT_FOUND);
    return MRFROMLONG(HMERR_HELPITEM_NOT_FOUND);
  }
  return MRFROMLONG(show_page(inst, id, from));
}

MRESULT EXPENTRY instance_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The shared pointer keeps the instance alive until the message is done, even if a handler
  // destroys it meanwhile. While the window is being created or destroyed the map has no entry for
  // it, so those messages take the default path.
  std::shared_ptr<Instance> inst = find_instance(hwnd);
  if (!inst) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  HWND active;
  {
    std::lock_guard<std::mutex> lock(inst->m);
    // Taken as a copy so that the cases which call out below hold no lock.
    active = inst->active;
  }
  switch (msg) {
    case HM_DISPLAY_HELP: return display_help(inst, mp1, mp2);
    case HM_EXT_HELP:
      if (active) help_request(active, HLPM_FRAME, 0);
      return 0;
    case HM_KEYS_HELP:
      if (active) keys_help(active);
      return 0;
    case HM_HELP_INDEX:
    case HM_HELP_CONTENTS: return MRFROMLONG(show_page(inst, PMVX_HELP_INDEX_PAGE, active));
    case HM_DISMISS_WINDOW: view_close(hwnd); return MRFROMLONG(TRUE);
    case HM_SET_ACTIVE_WINDOW: {
      std::lock_guard<std::mutex> lock(inst->m);
      // This is the window that later HM_EXT_HELP and HM_KEYS_HELP messages act for. Each help
      // request that reaches the instance overwrites it too.
      inst->active = HWNDFROMMP(mp1);
      return MRFROMLONG(TRUE);
    }
    case HM_SET_HELP_WINDOW_TITLE: {
      std::lock_guard<std::mutex> lock(inst->m);
      // The text is copied, so the sender's buffer need only last for the call. A null pointer
      // clears the title.
      inst->title = mp1 ? static_cast<const char*>(PVOIDFROMMP(mp1)) : "";
      return MRFROMLONG(TRUE);
    }
    case HM_REPLACE_HELP_FOR_HELP: {
      std::lock_guard<std::mutex> lock(inst->m);
      // The id is not checked against the library here; show_page does that when the panel is
      // asked for. Id 0 leaves the instance without such a panel.
      inst->using_panel = SHORT1FROMMP(mp1);
      return MRFROMLONG(TRUE);
    }
    case HM_LOAD_HELP_TABLE: {
      // Tested before the change, so an unknown id leaves the current table in force.
      if (!table_exists(SHORT1FROMMP(mp1))) return MRFROMLONG(HMERR_HELPTABLE_UNDEFINE);
      std::lock_guard<std::mutex> lock(inst->m);
      inst->idTable = SHORT1FROMMP(mp1);
      return 0;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Returns the full length whatever was copied, so a caller can pass a null buffer to learn the
// size and then allocate one byte more. The cut steps back over UTF-8 continuation bytes: for the
// two bytes C3 A9 and cch 2, n starts at 1, s[1] is a continuation byte, n drops to 0 and the
// result is empty.
ULONG copy_out(const std::string& s, PSZ psz, ULONG cch) {
  if (psz && cch) {
    // Cut at a character boundary so that a UTF-8 text stays whole.
    size_t n = s.size() < cch - 1 ? s.size() : cch - 1;
    while (n > 0 && n < s.size() && ((unsigned char)s[n] & 0xC0) == 0x80) --n;
    memcpy(psz, s.data(), n);
    psz[n] = 0;
  }
  return (ULONG)s.size();
}

}  // namespace

// Hands out a shared pointer, so the caller may go on using the instance after the lock is
// dropped, even if it is destroyed meanwhile.
std::shared_ptr<Instance> find_instance(HWND hwndHelp) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = instances().find(hwndHelp);
  return it == instances().end() ? nullptr : it->second;
}

HWND associated_window(HWND hwnd, HWND* phwndHelp) {
  // The depth limit ends the walk should owners and parents form a loop.
  for (int depth = 0; depth < 64 && hwnd && hwnd != HWND_DESKTOP && hwnd != HWND_OBJECT; ++depth) {
    {
      // Locked for one lookup at a time, so that g_mutex is not held across the window queries
      // below.
      std::lock_guard<std::mutex> lock(g_mutex);
      auto it = associations().find(hwnd);
      if (it != associations().end() && instances().count(it->second)) {
        if (phwndHelp) *phwndHelp = it->second;
        return hwnd;
      }
    }
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    // The owner goes before the parent: a dialog's parent is often the desktop, where the walk
    // would end, while its owner leads to the frame that has the association.
    hwnd = owner && owner != HWND_DESKTOP && owner != HWND_OBJECT ? owner : WinQueryWindow(hwnd, QW_PARENT);
  }
  if (phwndHelp) *phwndHelp = NULLHANDLE;
  return NULLHANDLE;
}

void report_error(const std::shared_ptr<Instance>& inst, HWND hwndFrom, ULONG code) {
  HWND hwndHelp = NULLHANDLE;
  HWND app = hwndFrom ? associated_window(hwndFrom, &hwndHelp) : NULLHANDLE;
  // The window found may be associated with a different instance, and that one must not receive
  // this instance's error.
  if (!app || hwndHelp != inst->hwnd) {
    // Any live window the instance is associated with hears of it.
    app = NULLHANDLE;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& [frame, help] : associations())
      if (help == inst->hwnd && pmvx::win::window_proc(frame)) {
        app = frame;
        break;
      }
  }
  // Sent after the lock's scope has ended, since the handler may call back into functions that
  // take g_mutex. With no associated window left, the error goes nowhere.
  if (app) WinSendMsg(app, HM_ERROR, MPFROMLONG(code), MPVOID);
}

ULONG show_page(const std::shared_ptr<Instance>& inst, ULONG idPanel, HWND hwndFrom) {
  if (idPanel == PMVX_HELP_INDEX_PAGE) {
    view_show(inst->hwnd, idPanel);
    return 0;
  }
  // The range is tested before the cast, because 65537 cut to 16 bits would become 1 and show the
  // wrong panel.
  if (idPanel == 0 || idPanel > 0xffff || !inst->lib.panels.count((USHORT)idPanel)) {
    report_error(inst, hwndFrom, HMERR_HELPITEM_NOT_FOUND);
    return HMERR_HELPITEM_NOT_FOUND;
  }
  view_show(inst->hwnd, idPanel);
  return 0;
}

}  // namespace pmvx::help

using namespace pmvx::help;

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
  if (!phinit) return NULLHANDLE;
  phinit->ulReturnCode = 0;
  const char* name = phinit->pszHelpLibraryName;
  std::string path = name && *name ? find_library(name) : "";
  if (path.empty()) {
    phinit->ulReturnCode = HMERR_OPEN_LIB_FILE;
    return NULLHANDLE;
  }
  auto inst = std::make_shared<Instance>();
  std::string error;
  // The library is read before any window exists, so a failure here leaves nothing to undo.
  LoadStatus st = load_library(path, &inst->lib, &error);
  if (st != LoadStatus::kOk) {
    fprintf(stderr, "pmvx: help library %s\n", error.c_str());
    phinit->ulReturnCode = st == LoadStatus::kOpenFailed  ? HMERR_OPEN_LIB_FILE
                           : st == LoadStatus::kReadFailed ? HMERR_READ_LIB_FILE
                                                           : HMERR_INVALID_LIB_FILE;
    return NULLHANDLE;
  }
  inst->title = phinit->pszHelpWindowTitle ? phinit->pszHelpWindowTitle : "";
  inst->idTable = phinit->idHelpTable;
  inst->using_panel = inst->lib.using_panel;
  WinRegisterClass(hab, kInstanceClass, instance_proc, 0, 0);
  // The object window has no size and shows nothing; it exists to receive the HM_ messages. What
  // the user sees belongs to the view.
  HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0,
                              nullptr, nullptr);
  if (!hwnd) {
    phinit->ulReturnCode = HMERR_NO_MEMORY;
    return NULLHANDLE;
  }
  // Set before the instance enters the map. Until then no other thread can reach it, which is why
  // the fields above are filled without its mutex.
  inst->hwnd = hwnd;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    instances()[hwnd] = inst;
  }
  // An instance without its help table still comes back; the caller decides.
  if (!table_exists(phinit->idHelpTable)) phinit->ulReturnCode = HMERR_HELPTABLE_UNDEFINE;
  return hwnd;
}

// Read when an instance is created, so instances that already exist keep their library. Null
// brings back the default directories.
void PmvxHelpSetSearchPath(PCSZ pszDirs) {
  std::lock_guard<std::mutex> lock(g_search_mutex);
  g_search_set = pszDirs != nullptr;
  g_search_path = pszDirs ? pszDirs : "";
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The map entries go first, so lookups stop finding the instance before its windows are taken
    // down. A second call with the same handle finds nothing and returns FALSE.
    if (!instances().erase(hwndHelpInstance)) return FALSE;
    for (auto it = associations().begin(); it != associations().end();)
      it = it->second == hwndHelpInstance ? associations().erase(it) : std::next(it);
  }
  // Done outside the lock: destroying the window runs instance_proc, whose find_instance takes
  // g_mutex again.
  view_close(hwndHelpInstance);
  WinDestroyWindow(hwndHelpInstance);
  return TRUE;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  if (!hwndApp || !pmvx::win::window_proc(hwndApp)) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  // A null instance removes the association, and FALSE then means that there was none.
  if (!hwndHelpInstance) return associations().erase(hwndApp) ? TRUE : FALSE;
  if (!instances().count(hwndHelpInstance)) return FALSE;
  // Replaces an earlier association of the same window.
  associations()[hwndApp] = hwndHelpInstance;
  return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp) {
  HWND help = NULLHANDLE;
  associated_window(hwndApp, &help);
  return help;
}

ULONG PmvxHelpQueryPage(HWND hwndHelpInstance, ULONG idPanel, PSZ pszTitle, ULONG cchTitle, PSZ pszHtml,
                        ULONG cchHtml) {
  // Both buffers are emptied first, so the early returns of 0 leave terminated strings behind.
  copy_out("", pszTitle, cchTitle);
  copy_out("", pszHtml, cchHtml);
  std::shared_ptr<Instance> inst = find_instance(hwndHelpInstance);
  if (!inst) return 0;
  std::string title, html;
  if (idPanel == PMVX_HELP_INDEX_PAGE) {
    title = "Help index";
    // The library is read without the instance's mutex, as it does not change after creation.
    html = render_index(inst->lib);
  } else {
    auto it = idPanel <= 0xffff ? inst->lib.panels.find((USHORT)idPanel) : inst->lib.panels.end();
    if (it == inst->lib.panels.end()) return 0;
    title = it->second.title;
    html = render_panel(inst->lib, it->second);
  }
  copy_out(title, pszTitle, cchTitle);
  // Only the length of the HTML is returned; a title cut short by cchTitle goes unreported.
  return copy_out(html, pszHtml, cchHtml);
}

ULONG PmvxHelpQueryTitle(HWND hwndHelpInstance, PSZ pszTitle, ULONG cchTitle) {
  std::shared_ptr<Instance> inst = find_instance(hwndHelpInstance);
  if (!inst) return copy_out("", pszTitle, cchTitle);
  std::lock_guard<std::mutex> lock(inst->m);
  return copy_out(inst->title, pszTitle, cchTitle);
}

ULONG PmvxHelpQueryLibrary(HWND hwndHelpInstance, PSZ pszPath, ULONG cchPath) {
  std::shared_ptr<Instance> inst = find_instance(hwndHelpInstance);
  return copy_out(inst ? inst->lib.path : "", pszPath, cchPath);
}

// Runs the same loader as WinCreateHelpInstance but needs no window or instance, and the library
// is dropped on return.
BOOL PmvxHelpCheckLibrary(PCSZ pszPath, PULONG pids, ULONG cMax, PULONG pcPanels, PSZ pszError, ULONG cchError) {
  Library lib;
  std::string error;
  if (pcPanels) *pcPanels = 0;
  LoadStatus st = load_library(pszPath ? pszPath : "", &lib, &error);
  copy_out(error, pszError, cchError);
  if (st != LoadStatus::kOk) return FALSE;
  ULONG i = 0;
  // The ids come out in ascending order. Counting goes on past cMax: with 10 panels and cMax 4,
  // four ids are written and 10 is reported, so the caller can see that the array was too small.
  for (const auto& kv : lib.panels) {
    if (pids && i < cMax) pids[i] = kv.first;
    ++i;
  }
  if (pcPanels) *pcPanels = i;
  return TRUE;
}
