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

struct EntryModel : Model {
  ULONG limit = 32;
  bool changed = false;
  SHORT sel_first = 0, sel_last = 0;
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

MRESULT entry_set_text(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* pwp = static_cast<PWNDPARAMS>(mp1);
  if (!pwp || !(pwp->fsStatus & WPM_TEXT)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  ULONG limit = 32;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    EntryModel* m = model_locked<EntryModel>(hwnd);
    if (m) limit = m->limit;
  }
  // The field holds at most its limit, cut on a character boundary.
  std::string text(pwp->pszText ? pwp->pszText : "", pwp->pszText ? strnlen(pwp->pszText, pwp->cchText) : 0);
  std::vector<char> cut(limit + 1);
  copy_text_cut(text, cut.data(), cut.size());
  WNDPARAMS wp = *pwp;
  wp.pszText = cut.data();
  wp.cchText = (ULONG)strlen(cut.data());
  MRESULT r = WinDefWindowProc(hwnd, msg, &wp, mp2);
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    if (EntryModel* m = model_locked<EntryModel>(hwnd)) m->changed = true;
  }
  notify_owner(hwnd, EN_CHANGE);
  return r;
}

MRESULT EXPENTRY entryfield_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      EntryModel* m = make_model_locked<EntryModel>(hwnd);
      Window* w = find_window_locked(hwnd);
      // The template's text may be longer than the default limit.
      if (m && w && w->text.size() > m->limit) m->limit = (ULONG)w->text.size();
      return nullptr;
    }
    case WM_SETWINDOWPARAMS:
      return entry_set_text(hwnd, msg, mp1, mp2);
    case EM_SETTEXTLIMIT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      EntryModel* m = model_locked<EntryModel>(hwnd);
      if (!m) return MRFROMLONG(FALSE);
      m->limit = SHORT1FROMMP(mp1);
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYCHANGED: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      EntryModel* m = model_locked<EntryModel>(hwnd);
      bool was = m && m->changed;
      if (m) m->changed = false;
      return MRFROMLONG(was);
    }
    case EM_SETSEL: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      if (EntryModel* m = model_locked<EntryModel>(hwnd)) {
        m->sel_first = (SHORT)SHORT1FROMMP(mp1);
        m->sel_last = (SHORT)SHORT2FROMMP(mp1);
      }
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYSEL: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      EntryModel* m = model_locked<EntryModel>(hwnd);
      return m ? MRFROM2SHORT(m->sel_first, m->sel_last) : nullptr;
    }
    case EM_SETREADONLY: {
      bool old = style_of(hwnd) & ES_READONLY;
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? ES_READONLY : 0, ES_READONLY);
      return MRFROMLONG(old);
    }
    case EM_QUERYREADONLY:
      return MRFROMLONG((style_of(hwnd) & ES_READONLY) != 0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP static_class_proc() { return static_proc; }
PFNWP button_class_proc() { return button_proc; }
PFNWP entryfield_class_proc() { return entryfield_proc; }

}  // namespace pmvx::win

namespace pmvx::win {
namespace {

// The multi-line entry field: a text of lines ("\n" between them) within its
// limit, cut on a character when it is longer.
struct MleModel : Model {
  ULONG limit = 4096;
  bool changed = false;
};

std::string mle_text(HWND hwnd) {
  LONG n = WinQueryWindowTextLength(hwnd);
  std::string s((size_t)std::max<LONG>(n, 0) + 1, '\0');
  PmvxViewQueryText(hwnd, (LONG)s.size(), s.data());
  s.resize(strlen(s.c_str()));
  return s;
}

MRESULT mle_set_text(HWND hwnd, const std::string& text) {
  ULONG limit;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    MleModel* m = model_locked<MleModel>(hwnd);
    if (!m) return MRFROMLONG(FALSE);
    limit = m->limit;
    m->changed = true;
  }
  std::vector<char> cut(limit + 1);
  copy_text_cut(text, cut.data(), cut.size());
  WNDPARAMS wp{WPM_TEXT, (ULONG)strlen(cut.data()), cut.data(), 0, nullptr, 0, nullptr};
  WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, &wp, nullptr);
  notify_owner(hwnd, MLN_CHANGE);
  if (text.size() > limit) notify_owner(hwnd, MLN_OVERFLOW);
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY mle_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MleModel* m = make_model_locked<MleModel>(hwnd);
      Window* w = find_window_locked(hwnd);
      if (m && w && w->text.size() > m->limit) m->limit = (ULONG)w->text.size();
      return nullptr;
    }
    case WM_SETWINDOWPARAMS: {
      auto* pwp = static_cast<PWNDPARAMS>(mp1);
      if (!pwp || !(pwp->fsStatus & WPM_TEXT)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      return mle_set_text(hwnd, std::string(pwp->pszText ? pwp->pszText : "",
                                            pwp->pszText ? strnlen(pwp->pszText, pwp->cchText) : 0));
    }
    case MLM_SETTEXTLIMIT: {
      ULONG limit = LONGFROMMP(mp1);
      {
        std::lock_guard<std::mutex> lock(registry_mutex());
        MleModel* m = model_locked<MleModel>(hwnd);
        if (!m) return MRFROMLONG(FALSE);
        m->limit = limit;
      }
      // A text beyond the new limit is cut to it.
      std::string t = mle_text(hwnd);
      if (t.size() > limit) mle_set_text(hwnd, t);
      return MRFROMLONG(TRUE);
    }
    case MLM_QUERYTEXTLIMIT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MleModel* m = model_locked<MleModel>(hwnd);
      return MRFROMLONG(m ? m->limit : 0);
    }
    case MLM_QUERYTEXTLENGTH:
      return MRFROMLONG(WinQueryWindowTextLength(hwnd));
    case MLM_SETREADONLY: {
      bool old = style_of(hwnd) & MLS_READONLY;
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? MLS_READONLY : 0, MLS_READONLY);
      return MRFROMLONG(old);
    }
    case MLM_QUERYREADONLY:
      return MRFROMLONG((style_of(hwnd) & MLS_READONLY) != 0);
    case MLM_QUERYCHANGED:
    case MLM_SETCHANGED: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MleModel* m = model_locked<MleModel>(hwnd);
      if (!m) return MRFROMLONG(FALSE);
      bool was = m->changed;
      if (msg == MLM_SETCHANGED) m->changed = SHORT1FROMMP(mp1) != 0;
      return MRFROMLONG(was);
    }
    case MLM_INSERT:
      return mle_set_text(hwnd, mle_text(hwnd) + (mp1 ? static_cast<PCSZ>(mp1) : ""));
    case MLM_DELETE: {
      std::string t = mle_text(hwnd);
      size_t first = std::min<size_t>(LONGFROMMP(mp1), t.size());
      t.erase(first, std::min<size_t>(LONGFROMMP(mp2), t.size() - first));
      return mle_set_text(hwnd, t);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP mle_class_proc() { return mle_proc; }

}  // namespace pmvx::win
