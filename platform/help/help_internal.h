// Inside of the help manager: the registered tables, the instances, and the
// two hooks the window services call (a frame's default handling of help
// requests, and the help keys that no accelerator took).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "help/library.h"
#include "pmvx/help.h"

namespace pmvx::help {

// tables.cpp
bool table_exists(ULONG idTable);
bool find_table_entry(ULONG idTable, USHORT idWindow, HELPTABLE* entry);
bool find_subtable_panel(ULONG idSubTable, USHORT idItem, USHORT* idPanel);

// instance.cpp.  The library is read once and never changes; the other
// fields are guarded by the instance's mutex.
struct Instance {
  HWND hwnd = NULLHANDLE;
  Library lib;
  std::mutex m;
  std::string title;
  ULONG idTable = 0;
  USHORT using_panel = 0;
  HWND active = NULLHANDLE;  // the window help was last asked for
};
std::shared_ptr<Instance> find_instance(HWND hwndHelp);
// The associated window that hwnd reaches through its parent and owner
// chain (hwnd itself when it is associated), or 0.
HWND associated_window(HWND hwnd, HWND* phwndHelp);
// Shows a panel (PMVX_HELP_INDEX_PAGE: the index) in the help window; a
// panel the library lacks goes to hwndFrom's associated window as HM_ERROR.
// Returns 0 or the HMERR_* code.
ULONG show_page(const std::shared_ptr<Instance>& inst, ULONG idPanel, HWND hwndFrom);
void report_error(const std::shared_ptr<Instance>& inst, HWND hwndFrom, ULONG code);

// request.cpp
// A help request for a frame or dialog (mode HLPM_*, the menu item or
// control id for HLPM_MENU and HLPM_WINDOW).
void help_request(HWND hwndFrame, SHORT mode, USHORT idItem);
void keys_help(HWND hwndFrame);
void index_help(HWND hwndFrame);

// Hooks for platform/win: a frame's default procedure hands WM_HELP and
// PMVX_WM_HELPREQUEST here; WinGetMsg hands the keys no accelerator took
// (TRUE when the message was turned into a help request).
MRESULT frame_help(HWND hwndFrame, ULONG msg, MPARAM mp1, MPARAM mp2);
bool translate_help_key(PQMSG pqmsg);

}  // namespace pmvx::help
