// The headless view's help window: nothing is shown, but every page asked
// for is recorded (PMVX_EV_HELP_PANEL with the panel id and title), so tests
// see which panel a help request reached.  Also the automation of F1 on a
// highlighted menu item.
#include "view/headless/headless_state.h"
#include "pmvx/help.h"

namespace pmvx::headless {
namespace {

// The menu window (the menu bar or a submenu) that holds the item.
HWND menu_holding(HWND hwndMenu, USHORT idItem, int depth) {
  if (!hwndMenu || depth > 8) return NULLHANDLE;
  PMVXMENUITEM items[64];
  ULONG n = PmvxViewQueryMenu(hwndMenu, items, 64);
  for (ULONG i = 0; i < n && i < 64; ++i)
    if (items[i].id == idItem) return hwndMenu;
  for (ULONG i = 0; i < n && i < 64; ++i)
    if (HWND h = menu_holding(items[i].hwndSubMenu, idItem, depth + 1)) return h;
  return NULLHANDLE;
}

}  // namespace

void help_shown(HWND hwndHelp, ULONG idPage) {
  CHAR szTitle[256] = "";
  PmvxHelpQueryPage(hwndHelp, idPage, szTitle, sizeof szTitle, nullptr, 0);
  record(PMVX_EV_HELP_PANEL, hwndHelp, idPage, 0, szTitle, nullptr);
}

void help_closed(HWND hwndHelp) { record(PMVX_EV_HELP_CLOSED, hwndHelp, 0, 0, nullptr, nullptr); }

}  // namespace pmvx::headless

BOOL PmvxAutoMenuItemHelp(HWND hwndFrame, USHORT idItem) {
  HWND menu = pmvx::headless::menu_holding(WinWindowFromID(hwndFrame, FID_MENU), idItem, 0);
  return menu ? PmvxHelpForMenuItem(menu, idItem) : FALSE;
}
