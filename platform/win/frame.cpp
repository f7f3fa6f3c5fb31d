// Frame windows: the frame and its parts (title bar, system menu, menu, scroll
// bars, client) as child windows with the frame ids, laid out inside the
// frame whenever its size changes.  WinCreateStdWindow is here too.
#include <algorithm>

#include "help/help_internal.h"
#include "pmvx/view.h"
#include "win/models.h"

namespace pmvx::win {

namespace {

struct Part {
  ULONG id;
  HWND hwnd;
};

// A frame with both a sizing and a dialog border gets the sizing width, because that style is
// tested first.
LONG border_width(ULONG style) {
  if (style & FS_SIZEBORDER) return PMVX_CX_SIZEBORDER;
  if (style & (FS_DLGBORDER | FS_BORDER)) return PMVX_CX_DLGBORDER;
  return 0;
}

}  // namespace

// Copies the size, style and part handles under the registry lock, then moves the parts after
// releasing it, so that no WinSetWindowPos call runs with the mutex held. Windows that are neither
// frames nor dialogs are left alone.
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
    // Parts the frame does not have are left out of the list, and the space computed for the
    // others depends on that.
    for (ULONG id : {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU, FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT})
      if (HWND h = child_from_id_locked(*w, id)) parts.push_back({id, h});
  }
  auto has = [&](ULONG id) {
    return std::any_of(parts.begin(), parts.end(), [id](const Part& p) { return p.id == id; });
  };
  LONG b = border_width(style);
  // y grows upwards from the frame's bottom edge. The title row and then the menu are taken off
  // the top, and what is left goes to the scroll bars and client. If the border were 4 and the
  // title bar 20, a 300 by 200 frame with only those and a client would have title_y = 176 and a
  // client of 292 by 172 at (4, 4).
  LONG top = cy - b, bottom = b, left = b, right = cx - b;
  LONG title_y = top;
  // The system menu sits in the title row, so it reserves that row even without a title bar.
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
      // The vertical bar starts above the horizontal one, and the horizontal one stops short of
      // the vertical. With both present, the bottom right corner, vs by hs, belongs to neither.
      case FID_VERTSCROLL: x = right - vs; y = bottom + hs; w = vs; h = top - bottom - hs; break;
      case FID_HORZSCROLL: x = left; y = bottom; w = right - left - vs; h = hs; break;
      case FID_CLIENT: x = left; y = bottom + hs; w = right - left - vs; h = top - bottom - hs; break;
    }
    // A frame smaller than its borders and bars gives negative sizes, as a new frame of size 0 by
    // 0 does, so they are raised to 0.
    WinSetWindowPos(p.hwnd, NULLHANDLE, x, y, std::max<LONG>(w, 0), std::max<LONG>(h, 0), SWP_MOVE | SWP_SIZE);
  }
}

}  // namespace pmvx::win

namespace pmvx::win {
namespace {

HWND client_of(HWND frame) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(frame);
  return w ? child_from_id_locked(*w, FID_CLIENT) : NULLHANDLE;
}

// Covers a Close that does not come from a menu, which from_disabled_item lets through. A frame
// without a system menu has no item to disable, so its Close counts as enabled.
bool close_disabled(HWND frame) {
  HWND sys = NULLHANDLE;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(frame);
    if (w) sys = child_from_id_locked(*w, FID_SYSMENU);
  }
  return sys && menu_item_disabled(sys, SC_CLOSE);
}

void system_command(HWND hwnd, USHORT cmd) {
  switch (cmd) {
    case SC_CLOSE:
      // A disabled Close item closes nothing, from the menu or a key.
      if (!close_disabled(hwnd)) WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
      break;
    case SC_MINIMIZE:
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
      break;
    case SC_RESTORE:
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
      break;
    case SC_APPMENU:
      // The menu bar takes the keyboard (F10).
      WinSendMsg(WinWindowFromID(hwnd, FID_MENU), MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), nullptr);
      break;
    default:
      break;
  }
}

// A command a menu sent for an item that cannot be chosen (disabled, or in a
// disabled submenu) is not carried out, whoever posted it.
bool from_disabled_item(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // mp2 carries the command's source. Commands from accelerators or push buttons pass here even if
  // a menu item with the same id is disabled.
  if (SHORT1FROMMP(mp2) != CMDSRC_MENU) return false;
  HWND menu = NULLHANDLE;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    // Each kind of command is looked up in the menu that issues it: system commands in the system
    // menu, the rest in the menu bar. The lock ends with this block, before menu_item_disabled is
    // called.
    if (Window* w = find_window_locked(hwnd)) menu = child_from_id_locked(*w, msg == WM_SYSCOMMAND ? FID_SYSMENU : FID_MENU);
  }
  return menu && menu_item_disabled(menu, SHORT1FROMMP(mp1));
}

// Handles what concerns the frame itself (its text, system commands, help) and passes the notices
// and commands of its parts to the client, whose answer becomes the frame's.
MRESULT EXPENTRY frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      // The default procedure runs first and its result is the one returned. The title bar then
      // gets the same message, but only when the text is among the parameters being set, so that
      // both show one title.
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      auto* pwp = static_cast<PWNDPARAMS>(mp1);
      HWND title = NULLHANDLE;
      {
        std::lock_guard<std::mutex> lock(registry_mutex());
        if (Window* w = find_window_locked(hwnd)) title = child_from_id_locked(*w, FID_TITLEBAR);
      }
      if (title && pwp && (pwp->fsStatus & WPM_TEXT)) WinSendMsg(title, msg, mp1, mp2);
      return r;
    }
    case WM_CLOSE: {
      HWND client = client_of(hwnd);
      // With a client, closing is the client's decision, and the frame does nothing more. Only a
      // frame without one posts WM_QUIT itself.
      if (client) return WinSendMsg(client, WM_CLOSE, mp1, mp2);
      WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      return nullptr;
    }
    case WM_SYSCOMMAND:
      if (from_disabled_item(hwnd, msg, mp1, mp2)) return nullptr;
      system_command(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_COMMAND:
      if (from_disabled_item(hwnd, msg, mp1, mp2)) return nullptr;
      // A command that passed the check is forwarded in the same way as the notices below.
      [[fallthrough]];
    case WM_CONTROL:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND: {
      // The frame's parts talk to the frame; the client does the work.
      HWND client = client_of(hwnd);
      // Without a client these messages end here with a null result.
      return client ? WinSendMsg(client, msg, mp1, mp2) : nullptr;
    }
    case WM_CHAR:
      // Accelerators were translated when the key was taken from the queue.
      return MRFROMLONG(FALSE);
    case WM_HELP:
    case PMVX_WM_HELPREQUEST:
      return pmvx::help::frame_help(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      // The frame draws nothing here, but its update region must still be emptied, or WM_PAINT
      // would keep coming back.
      WinValidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY titlebar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Carries over only the flags that have a frame style. Those that ask for child windows, such as
// FCF_MENU, are acted on in add_frame_parts; FCF_ACCELTABLE counts in both places.
ULONG frame_style_from_flags(ULONG fl) {
  ULONG fs = 0;
  if (fl & FCF_ICON) fs |= FS_ICON;
  if (fl & FCF_ACCELTABLE) fs |= FS_ACCELTABLE;
  if (fl & FCF_SHELLPOSITION) fs |= FS_SHELLPOSITION;
  if (fl & FCF_TASKLIST) fs |= FS_TASKLIST;
  if (fl & FCF_DLGBORDER) fs |= FS_DLGBORDER;
  if (fl & FCF_BORDER) fs |= FS_BORDER;
  if (fl & FCF_SIZEBORDER) fs |= FS_SIZEBORDER;
  if (fl & FCF_SYSMODAL) fs |= FS_SYSMODAL;
  return fs;
}

// The part is made with no size, which frame_layout supplies later. The frame is both parent and
// owner, so the part's notices arrive in frame_proc.
HWND add_part(HWND frame, PCSZ cls, ULONG style, ULONG id) {
  return WinCreateWindow(frame, cls, "", style | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, id, nullptr, nullptr);
}

// The minimize and maximize buttons are items of a small menu. Being MIS_SYSCOMMAND items, they
// reach system_command by way of WM_SYSCOMMAND, as the system menu's items do.
HWND add_minmax(HWND frame, ULONG fl) {
  HWND mm = add_part(frame, WC_MENU, 0, FID_MINMAX);
  if (!mm) return NULLHANDLE;
  const USHORT cmds[] = {SC_MINIMIZE, SC_MAXIMIZE};
  for (int i = 0; i < 2; ++i) {
    if (!(fl & (i == 0 ? FCF_MINBUTTON : FCF_MAXBUTTON))) continue;
    MENUITEM mi{MIT_END, MIS_SYSCOMMAND, 0, cmds[i], NULLHANDLE, 0};
    WinSendMsg(mm, MM_INSERTITEM, &mi, const_cast<char*>(i == 0 ? "Minimize" : "Maximize"));
  }
  return mm;
}

// Builds the parts that the flags ask for; false when a resource is missing.
bool add_frame_parts(HWND frame, ULONG fl, ULONG idResources, PCSZ pszTitle) {
  // Stops at the first part that fails and leaves the earlier ones in place; the caller removes
  // them by destroying the frame.
  if ((fl & FCF_SYSMENU) && !create_system_menu(frame)) return false;
  if (fl & FCF_TITLEBAR) {
    HWND t = add_part(frame, WC_TITLEBAR, 0, FID_TITLEBAR);
    if (!t) return false;
    WinSetWindowText(t, pszTitle ? pszTitle : "");
  }
  if ((fl & FCF_MINMAX) && !add_minmax(frame, fl)) return false;
  if ((fl & FCF_MENU) && !load_menu(frame, frame, idResources, FID_MENU)) return false;
  if ((fl & FCF_VERTSCROLL) && !add_part(frame, WC_SCROLLBAR, SBS_VERT, FID_VERTSCROLL)) return false;
  if ((fl & FCF_HORZSCROLL) && !add_part(frame, WC_SCROLLBAR, SBS_HORZ, FID_HORZSCROLL)) return false;
  if (fl & FCF_ACCELTABLE) {
    // The accelerator table shares its resource id with the menu and the icon.
    HACCEL ha = WinLoadAccelTable(current_hab(), NULLHANDLE, idResources);
    if (!ha) return false;
    WinSetAccelTable(current_hab(), ha, frame);
  }
  return true;
}

}  // namespace

PFNWP frame_class_proc() { return frame_proc; }
PFNWP titlebar_class_proc() { return titlebar_proc; }

// Builds two levels: a visible menu with the frame id FID_SYSMENU, holding a single item, and a
// hidden submenu with the actual commands that this item opens.
HWND create_system_menu(HWND hwndFrame) {
  HWND sys = WinCreateWindow(hwndFrame, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP, FID_SYSMENU,
                             nullptr, nullptr);
  if (!sys) return NULLHANDLE;
  HWND pop = WinCreateWindow(sys, WC_MENU, "", 0, 0, 0, 0, 0, sys, HWND_BOTTOM, SC_SYSMENU, nullptr, nullptr);
  struct Item {
    USHORT id;
    const char* text;
  };
  // An entry with a null text becomes a separator. The tilde marks the mnemonic letter.
  static const Item items[] = {{SC_RESTORE, "~Restore"}, {SC_MOVE, "~Move"},         {SC_SIZE, "~Size"},
                               {SC_MINIMIZE, "Mi~nimize"}, {SC_MAXIMIZE, "Ma~ximize"}, {0, nullptr},
                               {SC_CLOSE, "~Close"},     {0, nullptr},               {SC_TASKMANAGER, "~Window list"}};
  for (const Item& it : items) {
    MENUITEM mi{MIT_END, (USHORT)(it.text ? MIS_TEXT | MIS_SYSCOMMAND : MIS_SEPARATOR), 0, it.id, NULLHANDLE, 0};
    WinSendMsg(pop, MM_INSERTITEM, &mi, const_cast<char*>(it.text ? it.text : ""));
  }
  // The submenu's handle goes into the item, which ties the two levels together. The item has the
  // same id as the submenu window, SC_SYSMENU.
  MENUITEM top{MIT_END, MIS_SUBMENU | MIS_SYSCOMMAND, 0, SC_SYSMENU, pop, 0};
  WinSendMsg(sys, MM_INSERTITEM, &top, const_cast<char*>(""));
  return sys;
}

// Returns the window itself if it is a frame or dialog, otherwise its nearest such ancestor. The
// climb gives up after 64 windows, so even a loop of parents would end, with NULLHANDLE.
HWND frame_of(HWND hwnd) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  for (int d = 0; d < 64 && hwnd; ++d) {
    Window* w = find_window_locked(hwnd);
    if (!w) return NULLHANDLE;
    if (w->kind == KIND_FRAME || w->kind == KIND_DIALOG) return hwnd;
    hwnd = w->parent;
  }
  return NULLHANDLE;
}

// Without a FrameModel the handle is silently dropped, so the frame's model has to exist before
// this is called.
void set_frame_accel(HWND frame, HACCEL haccel) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  if (FrameModel* m = model_locked<FrameModel>(frame)) m->haccel = haccel;
}

HACCEL frame_accel(HWND frame) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  FrameModel* m = model_locked<FrameModel>(frame);
  return m ? m->haccel : NULLHANDLE;
}

// An existing model is kept and only these two fields are replaced, so an accelerator table
// already stored in it survives.
void ensure_frame_model(HWND frame, ULONG flCreate, ULONG idIcon) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  FrameModel* m = model_locked<FrameModel>(frame);
  if (!m) m = make_model_locked<FrameModel>(frame);
  if (m) {
    m->flCreate = flCreate;
    m->idIcon = idIcon;
  }
}

}  // namespace pmvx::win

using namespace pmvx::win;

// Builds the frame hidden, then its parts, its position, the client and the task list entry, and
// shows it last. A failure to create a part or the client destroys the frame, and its children
// with it.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE, ULONG idResources, PHWND phwndClient) {
  ULONG fl = pflCreateFlags ? *pflCreateFlags : 0;
  // Cleared before anything can fail, so the caller gets a null client handle on each early return
  // and when no client class is given.
  if (phwndClient) *phwndClient = NULLHANDLE;
  // WS_VISIBLE is held back so that the frame does not appear half built; flStyle is tested again
  // at the end to show it.
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, (flStyle & ~WS_VISIBLE) | frame_style_from_flags(fl),
                               0, 0, 0, 0, NULLHANDLE, HWND_TOP, idResources, nullptr, nullptr);
  if (!frame) return NULLHANDLE;
  ensure_frame_model(frame, fl, (fl & FCF_ICON) ? idResources : 0);
  if (!add_frame_parts(frame, fl, idResources, pszTitle)) {
    WinDestroyWindow(frame);
    fail(PMERR_RESOURCE_NOT_FOUND, "A resource the frame asks for does not exist.");
    return NULLHANDLE;
  }
  // The shell's position comes first, so that a client may move its frame
  // during its WM_CREATE (to a position it saved) and keep that.
  if (fl & FCF_SHELLPOSITION) {
    LONG sx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // A margin of an eighth on each side and three quarters of the screen in between centre the
    // frame: on a 1024 by 768 screen it is 768 by 576 at (128, 96).
    WinSetWindowPos(frame, NULLHANDLE, sx / 8, sy / 8, sx * 3 / 4, sy * 3 / 4, SWP_MOVE | SWP_SIZE);
  }
  if (pszClientClass && *pszClientClass) {
    HWND client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient | WS_VISIBLE, 0, 0, 0, 0, frame,
                                  HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
    if (!client) {
      WinDestroyWindow(frame);
      return NULLHANDLE;
    }
    if (phwndClient) *phwndClient = client;
    // The client was created with no size, after any shell position was applied, so the layout has
    // to run here to give it its place.
    frame_layout(frame);
  }
  if (fl & FCF_TASKLIST) {
    SWCNTRL sw{};
    sw.hwnd = frame;
    WinQueryWindowProcess(frame, &sw.idProcess, nullptr);
    sw.uchVisibility = SWL_VISIBLE;
    sw.fbJump = SWL_JUMPABLE;
    // A title longer than the entry's field is cut to fit, still with its terminating NUL.
    snprintf(sw.szSwtitle, sizeof sw.szSwtitle, "%s", pszTitle ? pszTitle : "");
    WinAddSwitchEntry(&sw);
  }
  if (flStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
  session_frame_made();
  return frame;
}

// Returns the resource id given at creation, or 0 when the frame was made without FCF_ICON or has
// no model.
ULONG PmvxQueryFrameIcon(HWND hwndFrame) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  FrameModel* m = model_locked<FrameModel>(hwndFrame);
  return m ? m->idIcon : 0;
}
