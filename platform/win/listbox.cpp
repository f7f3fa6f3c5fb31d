// List boxes and combo boxes: the list model (items with a text, a handle and
// a selection mark; one selected item or, with LS_MULTIPLESEL/LS_EXTENDEDSEL,
// any number), the LM_ messages, and the combo box, which is a list with the
// text of its field (a selection puts the item's text there).  A selection
// change is reported to the owner with LN_SELECT (CBN_LBSELECT for combo
// boxes), whether a user or the program made it.
#include <algorithm>
#include <cctype>
#include <strings.h>

#include "win/models.h"

namespace pmvx::win {
namespace {

struct ListItem {
  std::string text;
  // A value the program attaches with LM_SETITEMHANDLE and gets back from LM_QUERYITEMHANDLE; the
  // list itself does not interpret it.
  ULONG handle = 0;
  bool selected = false;
};

// State of one list or combo box, read and changed under the registry mutex. The index in items is
// the index the LM_ messages use, so an insert or a delete renumbers the items behind it.
struct ListModel : Model {
  std::vector<ListItem> items;
  bool multiple = false;
  bool combo = false;
  LONG top = 0;
  // Stays -1 until a key is handled. Inserts and deletes do not adjust it, so list_key checks it
  // against the item count before relying on it.
  LONG caret = -1;  // the item the keyboard is on
  // Gives the view the index of the first selected item, or -1 when none is; further selected
  // items of a multiple list are not told here.
  void fill_info(PMVXWINDOWINFO* pinfo) const override {
    pinfo->lState = -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].selected) {
        pinfo->lState = (LONG)i;
        break;
      }
  }
};

// Sends WM_CONTROL with the window id in the low word and the notice code in the high word. The
// send runs the owner's procedure before it returns, so the registry mutex must not be held here.
// A control without a real owner window reports nothing.
void notify(HWND hwnd, bool combo, USHORT code_list, USHORT code_combo) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if (owner && owner != HWND_DESKTOP && owner != HWND_OBJECT)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, combo ? code_combo : code_list), MPFROMHWND(hwnd));
}

// The sign is tested before the cast, since a negative index would turn into a huge size_t.
bool in_range(const ListModel& m, LONG i) { return i >= 0 && (size_t)i < m.items.size(); }

// Orders without regard to case first and breaks ties by exact bytes, so only identical texts
// compare as 0: "Apple" comes before "apple", and both come before "Banana".
int compare(const std::string& a, const std::string& b) {
  int c = strcasecmp(a.c_str(), b.c_str());
  return c ? c : a.compare(b);
}

// Adds an item and returns the index it landed on, which the caller needs when the position was
// chosen by sorting. A null text is stored as an empty one.
MRESULT insert(HWND hwnd, SHORT where, PCSZ text) {
  LONG at;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    ListModel* m = model_locked<ListModel>(hwnd);
    if (!m) return MRFROMSHORT(LIT_ERROR);
    ListItem it;
    it.text = text ? text : "";
    size_t n = m->items.size();
    // The new item goes before the first one that must follow it, hence behind its equals: "b" put
    // ascending into a, b, c gets index 2. This relies on the items being in that order already;
    // nothing is sorted again.
    if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
      bool up = where == LIT_SORTASCENDING;
      auto pos = std::find_if(m->items.begin(), m->items.end(), [&](const ListItem& x) {
        int c = compare(it.text, x.text);
        return up ? c < 0 : c > 0;
      });
      at = (LONG)(pos - m->items.begin());
    } else if (where == LIT_END || where < 0 || (size_t)where > n) {
      at = (LONG)n;
    } else {
      at = where;
    }
    // The position is at most the item count here, so the iterator is valid; at the count itself
    // the item is appended.
    m->items.insert(m->items.begin() + at, std::move(it));
  }
  view_window_changed(hwnd, PMVX_CHANGED_ITEMS);
  return MRFROMSHORT(at);
}

// Sets or drops the mark of one item, or drops all marks for LIT_NONE. The model is changed under
// the lock; the field text, the view and the owner follow after it is released, because they run
// code that may take the registry mutex again.
MRESULT select(HWND hwnd, SHORT index, bool on) {
  bool combo = false, changed = false;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    ListModel* m = model_locked<ListModel>(hwnd);
    if (!m) return MRFROMLONG(FALSE);
    combo = m->combo;
    if (index == LIT_NONE) {
      for (ListItem& it : m->items) {
        changed |= it.selected;
        it.selected = false;
      }
    } else {
      if (!in_range(*m, index)) return MRFROMLONG(FALSE);
      // A single-choice list drops its old mark before setting the new one, which keeps at most
      // one item selected. Dropping a mark (on is false) touches the given item alone.
      if (on && !m->multiple)
        for (ListItem& it : m->items) {
          changed |= it.selected;
          it.selected = false;
        }
      changed |= m->items[(size_t)index].selected != on;
      m->items[(size_t)index].selected = on;
      // Copied while locked: another thread may change or delete the item before the combo box's
      // field is set below.
      text = m->items[(size_t)index].text;
    }
  }
  if (combo && on && index != LIT_NONE) {
    // The field takes the item's text through the default text handling.
    WNDPARAMS wp{WPM_TEXT, (ULONG)text.size(), text.data(), 0, nullptr, 0, nullptr};
    // Calls the default handling directly instead of sending the message, so combobox_proc does
    // not see it and the owner gets CBN_LBSELECT without a CBN_EFCHANGE.
    WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, &wp, nullptr);
  }
  view_window_changed(hwnd, PMVX_CHANGED_STATE);
  // Choosing is reported even when the item was selected already; dropping a mark is reported only
  // if there was one to drop.
  if (changed || on) notify(hwnd, combo, LN_SELECT, CBN_LBSELECT);
  return MRFROMLONG(TRUE);
}

// Returns the first selected item behind the given index, so a caller can walk a multiple
// selection by passing each result back until LIT_NONE comes. With items 1 and 4 selected,
// LIT_FIRST gives 1, then 1 gives 4, then 4 gives LIT_NONE.
MRESULT query_selection(HWND hwnd, SHORT after) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  ListModel* m = model_locked<ListModel>(hwnd);
  if (!m) return MRFROMSHORT(LIT_NONE);
  size_t from = after == LIT_FIRST ? 0 : (size_t)std::max<LONG>(after + 1, 0);
  for (size_t i = from; i < m->items.size(); ++i)
    if (m->items[i].selected) return MRFROMSHORT(i);
  return MRFROMSHORT(LIT_NONE);
}

// Looks at every item at most once, beginning behind start and ending with start itself. With four
// items and start 1 the order is 2, 3, 0, 1. An empty list never enters the loop, so the remainder
// by n is not taken with n at 0.
MRESULT search(HWND hwnd, USHORT flags, SHORT start, PCSZ text) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  ListModel* m = model_locked<ListModel>(hwnd);
  if (!m || !text) return MRFROMSHORT(LIT_ERROR);
  std::string want(text);
  // Both sides are folded the same way unless case counts. The cast to unsigned char matters
  // because tolower is undefined for negative values other than EOF.
  auto fold = [&](std::string s) {
    if (!(flags & LSS_CASESENSITIVE))
      for (char& c : s) c = (char)tolower(static_cast<unsigned char>(c));
    return s;
  };
  std::string w = fold(want);
  size_t n = m->items.size();
  size_t first = start == LIT_FIRST ? 0 : (size_t)std::max<LONG>(start + 1, 0);
  for (size_t k = 0; k < n; ++k) {
    size_t i = (first + k) % n;  // the search wraps round to the start
    std::string t = fold(m->items[i].text);
    // LSS_SUBSTRING wins over LSS_PREFIX when both are set; with neither, the whole text must
    // match.
    bool hit = (flags & LSS_SUBSTRING) ? t.find(w) != std::string::npos
               : (flags & LSS_PREFIX)  ? t.compare(0, w.size(), w) == 0
                                       : t == w;
    if (hit) return MRFROMSHORT(i);
  }
  return MRFROMSHORT(LIT_NONE);
}

template <typename F>
MRESULT with_item(HWND hwnd, SHORT index, F f, MRESULT fallback) {
  // The function f runs with the registry mutex held, so it may touch the model only; callers tell
  // the view after with_item has returned. A window without a list model and an index out of range
  // both give the fallback.
  std::lock_guard<std::mutex> lock(registry_mutex());
  ListModel* m = model_locked<ListModel>(hwnd);
  if (!m || !in_range(*m, index)) return fallback;
  return f(*m, m->items[(size_t)index]);
}

MRESULT list_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The cast to SHORT lets the negative LIT_ codes through as negative numbers. LM_SEARCHSTRING
  // has its flags in this word and the start index in the high one.
  SHORT index = (SHORT)SHORT1FROMMP(mp1);
  switch (msg) {
    case LM_QUERYITEMCOUNT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      ListModel* m = model_locked<ListModel>(hwnd);
      return MRFROMSHORT(m ? m->items.size() : 0);
    }
    case LM_INSERTITEM:
      return insert(hwnd, index, static_cast<PCSZ>(mp2));
    case LM_DELETEITEM: {
      MRESULT r = with_item(
          hwnd, index,
          [&](ListModel& m, ListItem&) {
            // The selection mark goes with the item, and no LN_SELECT is sent for it. The reply is
            // the number of items left.
            m.items.erase(m.items.begin() + index);
            return MRFROMSHORT(m.items.size());
          },
          MRFROMSHORT(LIT_ERROR));
      view_window_changed(hwnd, PMVX_CHANGED_ITEMS);
      return r;
    }
    case LM_DELETEALL: {
      {
        std::lock_guard<std::mutex> lock(registry_mutex());
        ListModel* m = model_locked<ListModel>(hwnd);
        if (!m) return MRFROMLONG(FALSE);
        m->items.clear();
        m->top = 0;
      }
      view_window_changed(hwnd, PMVX_CHANGED_ITEMS);
      return MRFROMLONG(TRUE);
    }
    case LM_SELECTITEM:
      return select(hwnd, index, SHORT1FROMMP(mp2) != 0);
    case LM_QUERYSELECTION:
      return query_selection(hwnd, index);
    case LM_SETITEMTEXT: {
      MRESULT r = with_item(
          hwnd, index,
          [&](ListModel&, ListItem& it) {
            it.text = mp2 ? static_cast<PCSZ>(mp2) : "";
            return MRFROMLONG(TRUE);
          },
          MRFROMLONG(FALSE));
      view_window_changed(hwnd, PMVX_CHANGED_ITEMS);
      return r;
    }
    case LM_QUERYITEMTEXTLENGTH:
      return with_item(hwnd, index, [](ListModel&, ListItem& it) { return MRFROMSHORT(it.text.size()); },
                       MRFROMSHORT(LIT_ERROR));
    case LM_QUERYITEMTEXT:
      return with_item(
          hwnd, index,
          [&](ListModel&, ListItem& it) {
            return MRFROMSHORT(copy_text_cut(it.text, static_cast<PSZ>(mp2), SHORT2FROMMP(mp1)));
          },
          MRFROMSHORT(0));
    case LM_SETITEMHANDLE:
      return with_item(
          hwnd, index,
          [&](ListModel&, ListItem& it) {
            it.handle = LONGFROMMP(mp2);
            return MRFROMLONG(TRUE);
          },
          MRFROMLONG(FALSE));
    case LM_QUERYITEMHANDLE:
      return with_item(hwnd, index, [](ListModel&, ListItem& it) { return MRFROMLONG(it.handle); }, nullptr);
    case LM_SEARCHSTRING:
      return search(hwnd, SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1), static_cast<PCSZ>(mp2));
    case LM_SETTOPINDEX: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      ListModel* m = model_locked<ListModel>(hwnd);
      if (!m || !in_range(*m, index)) return MRFROMLONG(FALSE);
      m->top = index;
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYTOPINDEX: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      ListModel* m = model_locked<ListModel>(hwnd);
      return MRFROMSHORT(m && !m->items.empty() ? m->top : LIT_NONE);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Keys of a list: Up, Down, Page Up, Page Down, Home and End move the
// keyboard's item (choosing it, unless the list takes several), Space
// chooses or drops it in a list of several, a letter goes to the next item
// that starts with it.  Other keys go on to the owner.
MRESULT list_key(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // A virtual key sits in the high word of mp2 and a character in the low word. A vk of 0 means
  // the key has no virtual code, which leads to the character case below.
  USHORT fs = SHORT1FROMMP(mp1), vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0, ch = SHORT1FROMMP(mp2);
  if (fs & (KC_KEYUP | KC_ALT | KC_CTRL)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  LONG caret, n, target;
  bool multiple, selected = false;
  {
    // The default handling looks the window up again: the keys the list
    // leaves go on only once the registry is unlocked.
    std::unique_lock<std::mutex> lock(registry_mutex());
    auto pass = [&] {
      lock.unlock();
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
    ListModel* m = model_locked<ListModel>(hwnd);
    if (!m) return pass();
    n = (LONG)m->items.size();
    caret = m->caret;
    // Without a usable caret the first selected item serves as the starting point, so keys go on
    // from a selection the program made.
    if (caret < 0 || caret >= n)
      for (LONG i = 0; i < n; ++i)
        if (m->items[(size_t)i].selected) {
          caret = i;
          break;
        }
    multiple = m->multiple;
    target = caret;
    switch (vk) {
      // The moves may leave the list at either end; the clamp below brings them back. With 10
      // items, Page Down from 5 aims at 13 and lands on 9.
      case VK_UP: target = caret - 1; break;
      case VK_DOWN: target = caret + 1; break;
      case VK_PAGEUP: target = caret - 8; break;
      case VK_PAGEDOWN: target = caret + 8; break;
      case VK_HOME: target = 0; break;
      case VK_END: target = n - 1; break;
      case VK_SPACE: break;
      case 0:
        if (!(fs & KC_CHAR) || ch <= ' ' || ch > 127) return pass();
        // Starts behind the caret and reaches the caret's own item last, so repeating a letter
        // steps through all items beginning with it. With four items and the caret on 2, the order
        // is 3, 0, 1, 2.
        for (LONG k = 1; k <= n; ++k) {
          LONG i = ((caret < 0 ? -1 : caret) + k) % n;
          const std::string& t = m->items[(size_t)i].text;
          if (!t.empty() && std::tolower((unsigned char)t[0]) == std::tolower(ch)) {
            target = i;
            break;
          }
        }
        break;
      default:
        return pass();
    }
    // Must come before the clamp: with no items its upper bound would be -1, below the lower one,
    // which std::clamp does not allow, and there is no item to index.
    if (n == 0) return MRFROMLONG(TRUE);
    target = std::clamp<LONG>(target, 0, n - 1);
    m->caret = target;
    selected = m->items[(size_t)target].selected;
  }
  // The lock is released by now; select takes it itself and checks the index again. Space flips
  // the mark in a multiple list, but in a single one it only selects.
  if (vk == VK_SPACE) {
    if (multiple || !selected) select(hwnd, (SHORT)target, multiple ? !selected : true);
  } else if (!multiple && (target != caret || !selected)) {
    // In a single list the selection follows the caret. Pressing Down on a last item that is
    // already selected skips this, so the owner gets no further LN_SELECT.
    select(hwnd, (SHORT)target, true);
  } else {
    view_window_changed(hwnd, PMVX_CHANGED_STATE);
  }
  return MRFROMLONG(TRUE);
}

void create_model(HWND hwnd, bool combo) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  ListModel* m = make_model_locked<ListModel>(hwnd);
  if (!w || !m) return;
  m->combo = combo;
  // A combo box stays single-choice whatever its style bits say, as its field shows the text of
  // one item.
  m->multiple = !combo && (w->style & (LS_MULTIPLESEL | LS_EXTENDEDSEL));
}

MRESULT EXPENTRY listbox_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    create_model(hwnd, false);
    return nullptr;
  }
  // Enter has to be caught ahead of list_key, which would hand it to the default handling as a key
  // the list does not use. Key releases are not caught and take that way.
  if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP) && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) &&
      (SHORT2FROMMP(mp2) == VK_ENTER || SHORT2FROMMP(mp2) == VK_NEWLINE)) {
    notify(hwnd, false, LN_ENTER, CBN_ENTER);
    return MRFROMLONG(TRUE);
  }
  if (msg == WM_CHAR) return list_key(hwnd, msg, mp1, mp2);
  if (msg == WM_BUTTON1DOWN) {
    WinSetFocus(HWND_DESKTOP, hwnd);
    return MRFROMLONG(TRUE);
  }
  return list_message(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY combobox_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      create_model(hwnd, true);
      return nullptr;
    case WM_SETWINDOWPARAMS: {
      // The text is stored first, so an owner that reads the field while handling CBN_EFCHANGE
      // finds the new text.
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      notify(hwnd, true, 0, CBN_EFCHANGE);
      return r;
    }
    case WM_CHAR:
      return list_key(hwnd, msg, mp1, mp2);
    default:
      return list_message(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP listbox_class_proc() { return listbox_proc; }
PFNWP combobox_class_proc() { return combobox_proc; }

}  // namespace pmvx::win

using namespace pmvx::win;

// Returns the item count whether or not index is in range, so the view can learn the count and
// fetch an item in one call. Out of range, both outputs stay untouched; either pointer may be
// null.
ULONG PmvxViewQueryListItem(HWND hwnd, ULONG index, PSZ pszText, ULONG cchText, PBOOL pfSelected) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  ListModel* m = model_locked<ListModel>(hwnd);
  if (!m) return 0;
  if (index < m->items.size()) {
    if (pszText) copy_text_cut(m->items[index].text, pszText, cchText);
    if (pfSelected) *pfSelected = m->items[index].selected;
  }
  return (ULONG)m->items.size();
}
