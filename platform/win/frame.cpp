// Frame windows: the frame and its parts (title bar, system menu, menu, scroll
// bars, client) as child windows with the frame ids, laid out inside the
// frame whenever its size changes.  WinCreateStdWindow is here too.
#include <algorithm>

#include "pmvx/view.h"
#include "win/internal.h"

namespace pmvx::win {

namespace {

struct Part {
  ULONG id;
  HWND hwnd;
};

LONG border_width(ULONG style) {
  if (style & FS_SIZEBORDER) return PMVX_CX_SIZEBORDER;
  if (style & (FS_DLGBORDER | FS_BORDER)) return PMVX_CX_DLGBORDER;
  return 0;
}

}  // namespace

void frame_layout(HWND hwnd) {
  LONG cx = 0, cy = 0;
  ULONG style = 0;
  std::vector<Part> parts;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    if (!w || (w->kind != KIND_FRAME && w->kind != KIND_DIALOG)) return;
    cx = w->cx;
    cy = w->cy;
    style = w->style;
    for (ULONG id : {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU, FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT})
      if (HWND h = child_from_id_locked(*w, id)) parts.push_back({id, h});
  }
  auto has = [&](ULONG id) {
    return std::any_of(parts.begin(), parts.end(), [id](const Part& p) { return p.id == id; });
  };
  LONG b = border_width(style);
  LONG top = cy - b, bottom = b, left = b, right = cx - b;
  LONG title_y = top;
  if (has(FID_TITLEBAR) || has(FID_SYSMENU)) {
    title_y = top - PMVX_CY_TITLEBAR;
    top = title_y;
  }
  LONG menu_y = top;
  if (has(FID_MENU)) {
    menu_y = top - PMVX_CY_MENU;
    top = menu_y;
  }
  LONG sys_w = has(FID_SYSMENU) ? PMVX_CY_TITLEBAR : 0;
  LONG minmax_w = has(FID_MINMAX) ? 2 * PMVX_CY_TITLEBAR : 0;
  LONG hs = has(FID_HORZSCROLL) ? PMVX_CY_HSCROLL : 0;
  LONG vs = has(FID_VERTSCROLL) ? PMVX_CX_VSCROLL : 0;
  for (const Part& p : parts) {
    LONG x = 0, y = 0, w = 0, h = 0;
    switch (p.id) {
      case FID_SYSMENU: x = left; y = title_y; w = sys_w; h = PMVX_CY_TITLEBAR; break;
      case FID_TITLEBAR: x = left + sys_w; y = title_y; w = right - left - sys_w - minmax_w; h = PMVX_CY_TITLEBAR; break;
      case FID_MINMAX: x = right - minmax_w; y = title_y; w = minmax_w; h = PMVX_CY_TITLEBAR; break;
      case FID_MENU: x = left; y = menu_y; w = right - left; h = PMVX_CY_MENU; break;
      case FID_VERTSCROLL: x = right - vs; y = bottom + hs; w = vs; h = top - bottom - hs; break;
      case FID_HORZSCROLL: x = left; y = bottom; w = right - left - vs; h = hs; break;
      case FID_CLIENT: x = left; y = bottom + hs; w = right - left - vs; h = top - bottom - hs; break;
    }
    WinSetWindowPos(p.hwnd, NULLHANDLE, x, y, std::max<LONG>(w, 0), std::max<LONG>(h, 0), SWP_MOVE | SWP_SIZE);
  }
}

}  // namespace pmvx::win
