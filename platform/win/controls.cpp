// The simple standard controls: static texts and frames, buttons (push,
// check, radio, three-state) and entry fields.  Each keeps its state in a
// model the views read; a click (BM_CLICK, from a view or a test) does what a
// user's click does: a push button posts WM_COMMAND to its owner, the others
// change their state and send WM_CONTROL.  Other controls (list boxes, spin
// buttons, sliders, the multi-line entry) slot in the same way: a model, a
// procedure, a class entry in classes.cpp and a kind for the views.
#include <cstring>

#include "win/models.h"

namespace pmvx::win {
namespace {

struct ButtonModel : Model {
  USHORT check = 0;
  bool hilite = false;
  void fill_info(PMVXWINDOWINFO* pinfo) const override { pinfo->lState = check; }
};

ULONG style_of(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

void notify_owner(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if (owner && owner != HWND_DESKTOP && owner != HWND_OBJECT)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(hwnd));
}

USHORT set_check(HWND hwnd, USHORT state) {
  USHORT old = 0;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    ButtonModel* m = model_locked<ButtonModel>(hwnd);
    if (!m) return 0;
    old = m->check;
    m->check = state;
  }
  if (old != state) view_window_changed(hwnd, PMVX_CHANGED_STATE);
  return old;
}

USHORT query_check(HWND hwnd) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  ButtonModel* m = model_locked<ButtonModel>(hwnd);
  return m ? m->check : 0;
}

// The auto radio buttons of hwnd's group: its siblings from the WS_GROUP
// item at or before it to the next WS_GROUP item.
std::vector<HWND> radio_group(HWND hwnd) {
  std::vector<HWND> group;
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  Window* p = w ? find_window_locked(w->parent) : nullptr;
  if (!p) return group;
  // Children are kept top first; templates add them bottom-most, so the
  // template order is the child order.
  std::vector<HWND> current;
  bool mine = false;
  for (HWND c : p->children) {
    Window* cw = find_window_locked(c);
    if (!cw) continue;
    if ((cw->style & WS_GROUP) && !current.empty()) {
      if (mine) return current;
      current.clear();
    }
    current.push_back(c);
    if (c == hwnd) mine = true;
  }
  return mine ? current : group;
}

void click(HWND hwnd) {
  ULONG style = style_of(hwnd);
  if (style & WS_DISABLED) return;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  switch (style & BS_PRIMARYSTYLES) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON: {
      ULONG msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : (style & BS_HELP) ? WM_HELP : WM_COMMAND;
      if (owner) WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
      return;
    }
    case BS_AUTOCHECKBOX:
      set_check(hwnd, query_check(hwnd) ? 0 : 1);
      break;
    case BS_AUTO3STATE:
      set_check(hwnd, (USHORT)((query_check(hwnd) + 1) % 3));
      break;
    case BS_AUTORADIOBUTTON:
      for (HWND other : radio_group(hwnd))
        if (other != hwnd && (style_of(other) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON) set_check(other, 0);
      set_check(hwnd, 1);
      break;
    default:
      break;  // plain check boxes and radio buttons leave the state to their owner
  }
  notify_owner(hwnd, BN_CLICKED);
}

MRESULT EXPENTRY button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      make_model_locked<ButtonModel>(hwnd);
      return nullptr;
    }
    case BM_CLICK:
      click(hwnd);
      return nullptr;
    case BM_QUERYCHECK:
      return MRFROMSHORT(query_check(hwnd));
    case BM_SETCHECK:
      return MRFROMSHORT(set_check(hwnd, SHORT1FROMMP(mp1)));
    case BM_QUERYCHECKINDEX: {
      SHORT index = 0;
      for (HWND other : radio_group(hwnd)) {
        if (query_check(other)) return MRFROMSHORT(index);
        ++index;
      }
      return MRFROMSHORT((USHORT)-1);
    }
    case BM_QUERYHILITE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      ButtonModel* m = model_locked<ButtonModel>(hwnd);
      return MRFROMLONG(m && m->hilite);
    }
    case BM_SETHILITE: {
      bool old = false;
      {
        std::lock_guard<std::mutex> lock(registry_mutex());
        ButtonModel* m = model_locked<ButtonModel>(hwnd);
        if (!m) return nullptr;
        old = m->hilite;
        m->hilite = SHORT1FROMMP(mp1) != 0;
      }
      view_window_changed(hwnd, PMVX_CHANGED_STATE);
      return MRFROMLONG(old);
    }
    case BM_SETDEFAULT:
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      click(hwnd);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      // Space presses a button that the keyboard is on.
      if (!(SHORT1FROMMP(mp1) & KC_KEYUP) && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) {
        click(hwnd);
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY static_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
      return MRFROMLONG(FALSE);  // a static text takes no input
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP static_class_proc() { return static_proc; }
PFNWP button_class_proc() { return button_proc; }

}  // namespace pmvx::win
