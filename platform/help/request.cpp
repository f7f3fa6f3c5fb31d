// Help requests: F1 on a window, a control or a highlighted menu item, a
// dialog's Help button, and the help items (extended help, keys help, help
// index).  A request is resolved on the thread of the frame or dialog it is
// for: its window id finds its help table entry, the item its subtable's
// panel.  An item without a panel goes to the window as
// HM_HELPSUBITEM_NOT_FOUND; a window that does not answer it gets its
// extended help.  A window missing from the table, or a panel missing from
// the library, goes to the program as HM_ERROR.
#include <cstring>

#include "help/help_internal.h"
#include "pmvx/view.h"
#include "win/internal.h"
#include "win/models.h"

namespace pmvx::help {
namespace {

bool alive(const std::shared_ptr<Instance>& inst) { return inst && find_instance(inst->hwnd) == inst; }

// The instance a frame reaches; the frame becomes its active window.
std::shared_ptr<Instance> instance_for(HWND frame, HWND* papp, ULONG* pidTable) {
  HWND hwndHelp = NULLHANDLE;
  HWND app = associated_window(frame, &hwndHelp);
  std::shared_ptr<Instance> inst = app ? find_instance(hwndHelp) : nullptr;
  if (!inst) return nullptr;
  std::lock_guard<std::mutex> lock(inst->m);
  inst->active = frame;
  if (papp) *papp = app;
  if (pidTable) *pidTable = inst->idTable;
  return inst;
}

bool is_frame_part(USHORT id) { return id >= 0x8000 && id <= 0x80ff; }

// The help mode and item of a window that had F1: a control of a dialog or
// frame (or a window inside one), or the frame and its client.
SHORT mode_of(HWND hwnd, HWND frame, USHORT* pid) {
  *pid = 0;
  for (int depth = 0; depth < 64 && hwnd && hwnd != frame; ++depth) {
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    if (parent == frame) {
      USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
      if (is_frame_part(id)) return HLPM_FRAME;
      *pid = id;
      return HLPM_WINDOW;
    }
    hwnd = parent;
  }
  return HLPM_FRAME;
}

}  // namespace

void help_request(HWND frame, SHORT mode, USHORT idItem) {
  ULONG idTable = 0;
  std::shared_ptr<Instance> inst = instance_for(frame, nullptr, &idTable);
  if (!inst) return;
  USHORT idWindow = WinQueryWindowUShort(frame, QWS_ID);
  HELPTABLE entry{};
  if (!find_table_entry(idTable, idWindow, &entry)) {
    report_error(inst, frame, HMERR_HELPITEM_NOT_FOUND);
    return;
  }
  if (mode != HLPM_FRAME) {
    USHORT idPanel = 0;
    if (find_subtable_panel(entry.idSubTable, idItem, &idPanel)) {
      show_page(inst, idPanel, frame);
      return;
    }
    MRESULT handled =
        WinSendMsg(frame, HM_HELPSUBITEM_NOT_FOUND, MPFROMSHORT((USHORT)mode), MPFROM2SHORT(idWindow, idItem));
    if (handled || !alive(inst)) return;
  }
  if (!entry.idExtPanel) {
    WinSendMsg(frame, HM_EXT_HELP_UNDEFINED, MPVOID, MPVOID);
    if (alive(inst)) report_error(inst, frame, HMERR_HELPITEM_NOT_FOUND);
    return;
  }
  show_page(inst, entry.idExtPanel, frame);
}

void keys_help(HWND frame) {
  HWND app = NULLHANDLE;
  std::shared_ptr<Instance> inst = instance_for(frame, &app, nullptr);
  if (!inst) return;
  // A dialog does not know the keys help panel; the window it belongs to does.
  USHORT idPanel = SHORT1FROMMR(WinSendMsg(frame, HM_QUERY_KEYS_HELP, MPVOID, MPVOID));
  if (!idPanel && app != frame && alive(inst)) idPanel = SHORT1FROMMR(WinSendMsg(app, HM_QUERY_KEYS_HELP, MPVOID, MPVOID));
  if (!alive(inst)) return;
  if (!idPanel) {
    report_error(inst, frame, HMERR_HELPITEM_NOT_FOUND);
    return;
  }
  show_page(inst, idPanel, frame);
}

void index_help(HWND frame) {
  std::shared_ptr<Instance> inst = instance_for(frame, nullptr, nullptr);
  if (inst) show_page(inst, PMVX_HELP_INDEX_PAGE, frame);
}

MRESULT frame_help(HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == PMVX_WM_HELPREQUEST) {
    help_request(frame, (SHORT)SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    return 0;
  }
  switch (SHORT1FROMMP(mp1)) {
    case SC_HELPKEYS: keys_help(frame); break;
    case SC_HELPINDEX: index_help(frame); break;
    default:
      // Extended help, a Help button, and any other help command: the
      // window's own panel.
      help_request(frame, HLPM_FRAME, 0);
      break;
  }
  return 0;
}

bool translate_help_key(PQMSG pqmsg) {
  if (!pqmsg || pqmsg->msg != WM_CHAR || !pqmsg->hwnd) return false;
  USHORT fs = SHORT1FROMMP(pqmsg->mp1);
  if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY) || (fs & (KC_SHIFT | KC_CTRL | KC_ALT))) return false;
  USHORT vk = SHORT2FROMMP(pqmsg->mp2);
  USHORT cmd = vk == VK_F2 ? SC_HELPEXTENDED : vk == VK_F9 ? SC_HELPKEYS : vk == VK_F11 ? SC_HELPINDEX : 0;
  if (vk != VK_F1 && !cmd) return false;
  HWND frame = pmvx::win::frame_of(pqmsg->hwnd);
  if (!frame || !WinQueryHelpInstance(frame)) return false;
  if (vk == VK_F1) {
    USHORT id = 0;
    SHORT mode = mode_of(pqmsg->hwnd, frame, &id);
    pqmsg->msg = PMVX_WM_HELPREQUEST;
    pqmsg->mp1 = MPFROM2SHORT((USHORT)mode, id);
    pqmsg->mp2 = MPVOID;
  } else {
    pqmsg->msg = WM_HELP;
    pqmsg->mp1 = MPFROMSHORT(cmd);
    pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
  }
  pqmsg->hwnd = frame;
  return true;
}

}  // namespace pmvx::help

BOOL PmvxHelpForMenuItem(HWND hwndMenu, USHORT idItem) {
  HWND frame = pmvx::win::frame_of(hwndMenu);
  if (!frame) return FALSE;
  return WinPostMsg(frame, PMVX_WM_HELPREQUEST, MPFROM2SHORT((USHORT)HLPM_MENU, idItem), MPVOID);
}
