// Entry fields: one line of text within a limit, edited with the keys a
// person expects of a text field (edit.h), with the selection and clipboard
// messages and their notices (EN_CHANGE, EN_OVERFLOW, EN_SETFOCUS,
// EN_KILLFOCUS).  The window text is the field's text; the model keeps the
// selection.  edit_window, shared with the multi-line field and the spin
// button, runs an edit on a window's text and tells the view and the owner.
#include <cstring>

#include "win/models.h"

namespace pmvx::win {

void notify_control(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if (code && owner && owner != HWND_DESKTOP && owner != HWND_OBJECT)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(hwnd));
}

EditResult edit_window(HWND hwnd, const std::function<EditResult(EditState&)>& op) {
  EditState s;
  USHORT on_change = 0, on_overflow = 0;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    EditModel* m = w ? dynamic_cast<EditModel*>(w->model.get()) : nullptr;
    if (!m) return EDIT_NOT_MINE;
    s = m->edit;
    // The window text is the truth: a text set another way is taken as it
    // is, with the cursor at its end as after any set text.
    if (s.text != w->text) {
      s.text = w->text;
      s.anchor = s.cursor = s.text.size();
    }
    s.readonly = (w->style & m->readonly_style) != 0;
    on_change = m->code_change;
    on_overflow = m->code_overflow;
  }
  // The operation may use the clipboard, which can wait: no lock meanwhile.
  std::string before = s.text;
  EditResult r = op(s);
  if (r == EDIT_NOT_MINE || r == EDIT_REFUSED) return r;
  bool text_changed = s.text != before;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    EditModel* m = w ? dynamic_cast<EditModel*>(w->model.get()) : nullptr;
    if (!m) return r;
    m->edit = s;
    if (text_changed) {
      w->text = s.text;
      m->changed = true;
    }
  }
  view_window_changed(hwnd, PMVX_CHANGED_STATE | (text_changed ? PMVX_CHANGED_TEXT : 0));
  if (text_changed) notify_control(hwnd, on_change);
  if (r == EDIT_OVERFLOW) notify_control(hwnd, on_overflow);
  return r;
}

MRESULT edit_char_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  EditResult r = edit_window(hwnd, [&](EditState& s) { return edit_key(s, fs, ch, vk); });
  if (r == EDIT_NOT_MINE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (r == EDIT_REFUSED) WinAlarm(HWND_DESKTOP, WA_WARNING);
  return MRFROMLONG(TRUE);
}

MRESULT edit_set_text_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* pwp = static_cast<PWNDPARAMS>(mp1);
  if (msg != WM_SETWINDOWPARAMS || !pwp || !(pwp->fsStatus & WPM_TEXT)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  std::string text(pwp->pszText ? pwp->pszText : "", pwp->pszText ? strnlen(pwp->pszText, pwp->cchText) : 0);
  edit_window(hwnd, [&](EditState& s) {
    // A program's text is taken even by a read-only field.
    s.readonly = false;
    size_t want = (s.multiline ? edit_to_lf(text) : text).size();
    edit_set_text(s, text);
    return s.text.size() < want ? EDIT_OVERFLOW : EDIT_CHANGED;
  });
  return MRFROMLONG(TRUE);
}

void edit_create(HWND hwnd, EditModel* m, bool multiline) {
  Window* w = find_window_locked(hwnd);
  if (!m || !w) return;
  m->edit.multiline = multiline;
  m->edit.text = multiline ? edit_to_lf(w->text) : w->text;
  w->text = m->edit.text;
  // The template's text may be longer than the default limit.
  if (m->edit.limit && m->edit.text.size() > m->edit.limit) m->edit.limit = m->edit.text.size();
  m->edit.anchor = m->edit.cursor = 0;
}

BOOL edit_query_selection(HWND hwnd, LONG* pichAnchor, LONG* pichCursor) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  EditModel* m = w ? dynamic_cast<EditModel*>(w->model.get()) : nullptr;
  if (!m) return FALSE;
  const std::string& t = w->text;
  bool same = m->edit.text == t;  // else a text set another way: the cursor at its end
  if (pichAnchor) *pichAnchor = edit_char_of(t, same ? m->edit.anchor : t.size());
  if (pichCursor) *pichCursor = edit_char_of(t, same ? m->edit.cursor : t.size());
  return TRUE;
}

namespace {

struct EntryModel : EditModel {
  EntryModel() {
    readonly_style = ES_READONLY;
    code_change = EN_CHANGE;
    code_overflow = EN_OVERFLOW;
  }
};

ULONG style_of(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

MRESULT set_sel(HWND hwnd, LONG first, LONG last) {
  edit_window(hwnd, [&](EditState& s) {
    s.anchor = edit_byte_of(s.text, first);
    s.cursor = edit_byte_of(s.text, last);
    return EDIT_MOVED;
  });
  return MRFROMLONG(TRUE);
}

MRESULT query_sel(HWND hwnd) {
  LONG a = 0, c = 0;
  if (!edit_query_selection(hwnd, &a, &c)) return nullptr;
  return MRFROM2SHORT(std::min(a, c), std::max(a, c));
}

MRESULT EXPENTRY entryfield_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      edit_create(hwnd, make_model_locked<EntryModel>(hwnd), false);
      return nullptr;
    }
    case WM_SETWINDOWPARAMS:
      return edit_set_text_message(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      return edit_char_message(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
      notify_control(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
      return nullptr;
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case EM_SETTEXTLIMIT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      EntryModel* m = model_locked<EntryModel>(hwnd);
      if (!m) return MRFROMLONG(FALSE);
      m->edit.limit = SHORT1FROMMP(mp1);
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYTEXTLIMIT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      EntryModel* m = model_locked<EntryModel>(hwnd);
      return MRFROMLONG(m ? m->edit.limit : 0);
    }
    case EM_QUERYCHANGED: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      EntryModel* m = model_locked<EntryModel>(hwnd);
      bool was = m && m->changed;
      if (m) m->changed = false;
      return MRFROMLONG(was);
    }
    case EM_SETSEL:
      return set_sel(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case EM_QUERYSEL:
      return query_sel(hwnd);
    case EM_SETREADONLY: {
      bool old = style_of(hwnd) & ES_READONLY;
      WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? ES_READONLY : 0, ES_READONLY);
      return MRFROMLONG(old);
    }
    case EM_QUERYREADONLY:
      return MRFROMLONG((style_of(hwnd) & ES_READONLY) != 0);
    case EM_COPY:
      return MRFROMLONG(edit_window(hwnd, [](EditState& s) { return edit_copy(s) ? EDIT_MOVED : EDIT_REFUSED; }) ==
                        EDIT_MOVED);
    case EM_CUT:
      return MRFROMLONG(edit_window(hwnd, edit_cut) == EDIT_CHANGED);
    case EM_PASTE: {
      EditResult r = edit_window(hwnd, edit_paste);
      return MRFROMLONG(r == EDIT_CHANGED || r == EDIT_OVERFLOW);
    }
    case EM_CLEAR:
      return MRFROMLONG(edit_window(hwnd, edit_clear) == EDIT_CHANGED);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP entryfield_class_proc() { return entryfield_proc; }

}  // namespace pmvx::win

BOOL PmvxViewQuerySelection(HWND hwnd, PLONG pichAnchor, PLONG pichCursor) {
  return pmvx::win::edit_query_selection(hwnd, pichAnchor, pichCursor);
}
