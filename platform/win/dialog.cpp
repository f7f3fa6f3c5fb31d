// Dialogs from templates: the template registry, creation of the dialog
// window (a frame whose procedure is the dialog's) and its controls,
// WM_INITDLG, the modal loop with its disabled owner, dismissal, the default
// dialog procedure and the dialog item calls.  A dialog belongs to the thread
// that made it, which runs its procedure; the view only shows it.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "pmvx/view.h"
#include "win/models.h"

namespace pmvx::win {
namespace {

struct ItemCopy {
  std::string cls, text;
  DLGITEMDEF def;
};
struct TemplateCopy {
  std::string title;
  DLGTEMPLATEDEF def;
  std::vector<ItemCopy> items;
};

std::mutex g_dlg_mutex;
std::map<ULONG, std::shared_ptr<TemplateCopy>>& templates() {
  static auto* m = new std::map<ULONG, std::shared_ptr<TemplateCopy>>;
  return *m;
}

std::shared_ptr<TemplateCopy> copy_template(const DLGTEMPLATEDEF& d) {
  auto t = std::make_shared<TemplateCopy>();
  t->def = d;
  t->title = d.pszTitle ? d.pszTitle : "";
  for (ULONG i = 0; d.pItems && i < d.cItems; ++i) {
    ItemCopy c;
    c.def = d.pItems[i];
    c.cls = c.def.pszClass ? c.def.pszClass : "";
    c.text = c.def.pszText ? c.def.pszText : "";
    t->items.push_back(std::move(c));
  }
  return t;
}

LONG du_x(LONG v) { return v * PMVX_DLGUNIT_CX_NUM / PMVX_DLGUNIT_CX_DEN; }
LONG du_y(LONG v) { return v * PMVX_DLGUNIT_CY; }

DialogModel* dialog_locked(HWND hwnd) { return model_locked<DialogModel>(hwnd); }

// --- the dialog keyboard ---------------------------------------------------------
// Items in dialog order (the template's order is the child order), the
// keyboard's place among them, and the keys a dialog answers: Enter, Esc,
// Tab and Shift+Tab, the arrows within a group, and mnemonics.

struct DlgItem {
  HWND hwnd;
  Kind kind;
  ULONG style;
  ULONG id;
  std::string text;
  bool usable;  // shown and enabled
};

std::vector<DlgItem> dialog_items(HWND dlg) {
  std::vector<DlgItem> out;
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(dlg);
  if (!w) return out;
  for (HWND c : w->children) {
    Window* cw = find_window_locked(c);
    if (!cw || cw->id >= FID_SYSMENU) continue;  // the frame's own parts
    out.push_back({c, cw->kind, cw->style, cw->id, cw->text,
                   (cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED)});
  }
  return out;
}

bool takes_focus(const DlgItem& it) {
  if (!it.usable) return false;
  switch (it.kind) {
    case KIND_BUTTON:
    case KIND_ENTRYFIELD:
    case KIND_LISTBOX:
    case KIND_COMBOBOX:
    case KIND_SPINBUTTON:
    case KIND_SLIDER:
    case KIND_MLE:
      return true;
    case KIND_PLAIN:
      return (it.style & WS_TABSTOP) != 0;
    default:
      return false;
  }
}

bool is_push(const DlgItem& it) {
  return it.kind == KIND_BUTTON && (it.style & BS_PRIMARYSTYLES) == BS_PUSHBUTTON;
}

int index_of(const std::vector<DlgItem>& items, HWND h) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].hwnd == h) return int(i);
  return -1;
}

// The group of item i: from the WS_GROUP item at or before it to the next.
std::pair<int, int> group_of(const std::vector<DlgItem>& items, int i) {
  int first = i, last = i;
  while (first > 0 && !(items[size_t(first)].style & WS_GROUP)) --first;
  while (last + 1 < int(items.size()) && !(items[size_t(last) + 1].style & WS_GROUP)) ++last;
  return {first, last};
}

// The item the keyboard goes to when it comes to a radio button's group:
// the checked one, else the one it came to.
int radio_entry(const std::vector<DlgItem>& items, int i) {
  ULONG prim = items[size_t(i)].style & BS_PRIMARYSTYLES;
  if (items[size_t(i)].kind != KIND_BUTTON || (prim != BS_RADIOBUTTON && prim != BS_AUTORADIOBUTTON)) return i;
  auto [first, last] = group_of(items, i);
  for (int k = first; k <= last; ++k)
    if (takes_focus(items[size_t(k)]) && SHORT1FROMMR(WinSendMsg(items[size_t(k)].hwnd, BM_QUERYCHECK, 0, 0)))
      return k;
  return i;
}

// The next (or previous) item Tab goes to: items with WS_TABSTOP, or every
// item that takes the focus when the dialog marks none.
int tab_target(const std::vector<DlgItem>& items, int from, bool back) {
  bool any_stop = false;
  for (const DlgItem& it : items) any_stop |= takes_focus(it) && (it.style & WS_TABSTOP);
  int n = int(items.size());
  for (int step = 1; step <= n; ++step) {
    int k = ((from < 0 ? (back ? 0 : -1) : from) + (back ? -step : step) % n + n) % n;
    const DlgItem& it = items[size_t(k)];
    if (!takes_focus(it) || (any_stop && !(it.style & WS_TABSTOP))) continue;
    int entry = radio_entry(items, k);
    if (entry != from) return entry;  // not back into the radio group it leaves
  }
  return -1;
}

void focus_item(const DlgItem& it) {
  WinSetFocus(HWND_DESKTOP, it.hwnd);
  // Coming to an entry field with the keyboard selects its text.
  if (it.kind == KIND_ENTRYFIELD) WinSendMsg(it.hwnd, EM_SETSEL, MPFROM2SHORT(0, 0x7fff), nullptr);
}

void press(const DlgItem& it) { WinPostMsg(it.hwnd, BM_CLICK, MPFROMSHORT(TRUE), nullptr); }

// Up, Left, Down, Right: the item before or after within the group; an
// automatic radio button the keyboard comes to is chosen.
bool arrow(const std::vector<DlgItem>& items, int from, bool back) {
  if (from < 0) return false;
  auto [first, last] = group_of(items, from);
  int span = last - first + 1;
  for (int step = 1; step < span; ++step) {
    int k = first + ((from - first) + (back ? -step : step) % span + span) % span;
    const DlgItem& it = items[size_t(k)];
    if (!takes_focus(it)) continue;
    focus_item(it);
    if (it.kind == KIND_BUTTON && (it.style & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON &&
        !(it.style & BS_NOCURSORSELECT))
      press(it);
    return true;
  }
  return false;
}

// The first character after "~", as typed: lower-case ASCII, else its UTF-8.
std::string mnemonic_of(const std::string& text) {
  size_t t = text.find('~');
  if (t == std::string::npos || t + 1 >= text.size()) return std::string();
  std::string m = text.substr(t + 1, edit_byte_of(text.substr(t + 1), 1));
  if (m.size() == 1) m[0] = char(std::tolower(static_cast<unsigned char>(m[0])));
  return m;
}

// A mnemonic presses its button, or puts the keyboard on the item after
// its static text.
bool mnemonic(const std::vector<DlgItem>& items, USHORT ch) {
  std::string key = edit_utf8(ch);
  if (key.empty() || ch <= ' ') return false;
  if (key.size() == 1) key[0] = char(std::tolower(static_cast<unsigned char>(key[0])));
  for (size_t i = 0; i < items.size(); ++i) {
    const DlgItem& it = items[i];
    if (!it.usable || mnemonic_of(it.text) != key) continue;
    if (it.kind == KIND_BUTTON) {
      if (!is_push(it)) WinSetFocus(HWND_DESKTOP, it.hwnd);
      press(it);
      return true;
    }
    if (it.kind == KIND_STATIC) {
      for (size_t k = i + 1; k < items.size(); ++k)
        if (takes_focus(items[k])) {
          focus_item(items[k]);
          return true;
        }
    }
  }
  return false;
}

MRESULT dialog_char(HWND dlg, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return MRFROMLONG(FALSE);
  USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
  std::vector<DlgItem> items = dialog_items(dlg);
  int at = index_of(items, WinQueryFocus(HWND_DESKTOP));
  bool plain = !(fs & (KC_CTRL | KC_ALT));
  switch (plain || (fs & KC_CTRL) ? vk : 0) {
    case VK_ENTER:
    case VK_NEWLINE: {
      // The default button; without one, the push button the keyboard is on.
      for (const DlgItem& it : items)
        if (is_push(it) && it.usable && (it.style & BS_DEFAULT)) {
          press(it);
          return MRFROMLONG(TRUE);
        }
      if (at >= 0 && is_push(items[size_t(at)]) && items[size_t(at)].usable) {
        press(items[size_t(at)]);
        return MRFROMLONG(TRUE);
      }
      return MRFROMLONG(FALSE);
    }
    case VK_ESC: {
      // The Cancel button when it is there to press; in a dialog of one
      // button (help aside), that button; else nothing.
      const DlgItem* only = nullptr;
      int pushes = 0;
      for (const DlgItem& it : items) {
        if (!is_push(it) || !(it.style & WS_VISIBLE) || (it.style & BS_HELP)) continue;
        if (it.id == DID_CANCEL) {
          if (!it.usable) return MRFROMLONG(FALSE);
          press(it);
          return MRFROMLONG(TRUE);
        }
        ++pushes;
        only = &it;
      }
      if (pushes == 1 && only->usable) {
        press(*only);
        return MRFROMLONG(TRUE);
      }
      return MRFROMLONG(FALSE);
    }
    case VK_TAB:
    case VK_BACKTAB: {
      if (!plain && !(fs & KC_SHIFT) && vk != VK_BACKTAB) return MRFROMLONG(FALSE);
      int k = tab_target(items, at, vk == VK_BACKTAB || (fs & KC_SHIFT));
      if (k >= 0) focus_item(items[size_t(k)]);
      return MRFROMLONG(k >= 0);
    }
    case VK_UP:
    case VK_LEFT:
    case VK_DOWN:
    case VK_RIGHT:
      if (!plain) return MRFROMLONG(FALSE);
      return MRFROMLONG(arrow(items, at, vk == VK_UP || vk == VK_LEFT));
    default:
      break;
  }
  // Mnemonics: with Alt, or the bare letter when the item with the keyboard
  // did not take it.
  if ((fs & KC_CHAR) && !(fs & KC_CTRL) && mnemonic(items, SHORT1FROMMP(mp2))) return MRFROMLONG(TRUE);
  return MRFROMLONG(FALSE);
}

// Makes the dialog window and its controls; WM_INITDLG follows.
HWND build_dialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const TemplateCopy& t) {
  const DLGTEMPLATEDEF& d = t.def;
  ULONG fl = d.flCreateFlags;
  ULONG fs = (d.flStyle & ~WS_VISIBLE) | ((fl & FCF_DLGBORDER) ? FS_DLGBORDER : 0) |
             ((fl & FCF_SIZEBORDER) ? FS_SIZEBORDER : 0) | ((fl & FCF_BORDER) ? FS_BORDER : 0);
  HWND dlg = WinCreateWindow(hwndParent, WC_FRAME, t.title.c_str(), fs, du_x(d.x), du_y(d.y), du_x(d.cx),
                             du_y(d.cy), hwndOwner, HWND_TOP, d.idDialog, nullptr, nullptr);
  if (!dlg) return NULLHANDLE;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(dlg);
    auto m = std::make_shared<DialogModel>();
    m->flCreate = fl;
    m->idDialog = d.idDialog;
    m->visible_style = (d.flStyle & WS_VISIBLE) != 0;
    w->kind = KIND_DIALOG;
    w->model = m;
  }
  if (fl & FCF_SYSMENU) create_system_menu(dlg);
  if (fl & FCF_TITLEBAR) {
    HWND title = WinCreateWindow(dlg, WC_TITLEBAR, t.title.c_str(), WS_VISIBLE, 0, 0, 0, 0, dlg, HWND_TOP,
                                 FID_TITLEBAR, nullptr, nullptr);
    if (!title) {
      WinDestroyWindow(dlg);
      return NULLHANDLE;
    }
  }
  for (const ItemCopy& it : t.items) {
    const DLGITEMDEF& c = it.def;
    HWND h = WinCreateWindow(dlg, it.cls.c_str(), it.text.c_str(), c.flStyle, du_x(c.x), du_y(c.y), du_x(c.cx),
                             du_y(c.cy), dlg, HWND_BOTTOM, c.id, c.pCtlData, nullptr);
    if (!h) {
      WinDestroyWindow(dlg);
      return NULLHANDLE;
    }
  }
  frame_layout(dlg);
  // From here on the dialog's own procedure answers.
  WinSubclassWindow(dlg, pfnDlgProc);
  return dlg;
}

// Puts the keyboard on the item chosen at WM_INITDLG once the dialog shows.
void take_first_focus(HWND dlg) {
  HWND h = NULLHANDLE;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    DialogModel* m = dialog_locked(dlg);
    if (!m) return;
    h = m->first_focus;
    m->first_focus = NULLHANDLE;
  }
  if (h && WinIsWindowEnabled(h) && WinIsWindowVisible(h)) WinSetFocus(HWND_DESKTOP, h);
}

HWND create_dialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const TemplateCopy& t, PVOID params,
                   const std::function<void(HWND)>& prepare = {}) {
  if (!pfnDlgProc) {
    fail(PMERR_INVALID_PARAMETER, "A dialog needs a dialog procedure.");
    return NULLHANDLE;
  }
  if (hwndParent == NULLHANDLE) hwndParent = HWND_DESKTOP;
  HWND dlg = build_dialog(hwndParent, hwndOwner, pfnDlgProc, t);
  if (!dlg) return NULLHANDLE;
  if (prepare) prepare(dlg);
  // The keyboard starts on the first item Tab would come to, unless the
  // procedure puts it somewhere itself (and answers TRUE).
  std::vector<DlgItem> items = dialog_items(dlg);
  int first = tab_target(items, -1, false);
  HWND hwndFirst = first >= 0 ? items[size_t(first)].hwnd : NULLHANDLE;
  bool placed = LONGFROMMR(pfnDlgProc(dlg, WM_INITDLG, MPFROMHWND(hwndFirst), params)) != 0;
  bool show = false;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    DialogModel* m = dialog_locked(dlg);
    if (m && !placed) m->first_focus = hwndFirst;
    show = m && m->visible_style && !m->dismissed;
  }
  if (show) {
    WinShowWindow(dlg, TRUE);
    take_first_focus(dlg);
  }
  return dlg;
}

bool parse_short(const char* s, bool fSigned, SHORT* out) {
  while (*s == ' ' || *s == '\t') ++s;
  if (!*s) return false;
  errno = 0;
  char* end = nullptr;
  long v = strtol(s, &end, 10);
  if (errno != 0 || end == s) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return false;
  if (fSigned ? (v < SHRT_MIN || v > SHRT_MAX) : (v < 0 || v > USHRT_MAX)) return false;
  *out = (SHORT)v;
  return true;
}

}  // namespace

PFNWP dialog_class_proc() { return WinDefDlgProc; }

HWND create_dialog_from(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATEDEF& d, PVOID params,
                        const std::function<void(HWND)>& prepare) {
  return create_dialog(hwndParent, hwndOwner, pfnDlgProc, *copy_template(d), params, prepare);
}

bool is_dialog(HWND hwnd, bool* modal, ULONG* id) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  DialogModel* m = dialog_locked(hwnd);
  if (!m) return false;
  if (modal) *modal = m->modal;
  if (id) *id = m->idDialog;
  return true;
}

void dialog_item_disabled(HWND hwnd) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (!focus || (focus != hwnd && !WinIsChild(focus, hwnd))) return;
  // The dialog the item is in, and the dialog's own child that holds it.
  HWND item = hwnd, dlg = WinQueryWindow(hwnd, QW_PARENT);
  while (dlg && dlg != HWND_DESKTOP && !is_dialog(dlg, nullptr, nullptr)) {
    item = dlg;
    dlg = WinQueryWindow(dlg, QW_PARENT);
  }
  if (!dlg || dlg == HWND_DESKTOP) return;
  std::vector<DlgItem> items = dialog_items(dlg);
  int k = tab_target(items, index_of(items, item), false);
  // A default button that can be pressed is among the items Tab comes to.
  if (k >= 0)
    focus_item(items[size_t(k)]);
  else
    WinSetFocus(HWND_DESKTOP, dlg);
}

}  // namespace pmvx::win

using namespace pmvx::win;

void WinSetDialogResources(const DLGTEMPLATEDEF* pdlgs, ULONG cdlgs) {
  std::lock_guard<std::mutex> lock(g_dlg_mutex);
  for (ULONG i = 0; pdlgs && i < cdlgs; ++i) templates()[pdlgs[i].idDialog] = copy_template(pdlgs[i]);
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg, PVOID pCreateParams) {
  std::shared_ptr<TemplateCopy> t;
  {
    std::lock_guard<std::mutex> lock(g_dlg_mutex);
    auto it = templates().find(idDlg);
    if (it != templates().end()) t = it->second;
  }
  if (!t) {
    fail(PMERR_RESOURCE_NOT_FOUND, "The dialog template does not exist.");
    return NULLHANDLE;
  }
  return create_dialog(hwndParent, hwndOwner, pfnDlgProc, *t, pCreateParams);
}

HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATEDEF* pdlgt,
                  PVOID pCreateParams) {
  if (!pdlgt) {
    fail(PMERR_INVALID_PARAMETER, "No dialog template.");
    return NULLHANDLE;
  }
  return create_dialog(hwndParent, hwndOwner, pfnDlgProc, *copy_template(*pdlgt), pCreateParams);
}

ULONG WinProcessDlg(HWND hwndDlg) {
  HWND owner = NULLHANDLE;
  bool done = false;
  ULONG id = 0;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwndDlg);
    DialogModel* m = dialog_locked(hwndDlg);
    if (!w || !m || w->tid != current_tid()) {
      fail_hwnd(hwndDlg);
      return DID_ERROR;
    }
    m->modal = true;
    done = m->dismissed;
    id = m->idDialog;
    owner = w->owner;
  }
  // A dialog ended in WM_INITDLG is never shown.
  HWND focus_before = WinQueryFocus(HWND_DESKTOP);
  bool disabled_owner = false;
  if (!done) {
    if (owner && owner != HWND_DESKTOP && owner != HWND_OBJECT && WinIsWindowEnabled(owner)) {
      WinEnableWindow(owner, FALSE);
      disabled_owner = true;
    }
    WinShowWindow(hwndDlg, TRUE);
    take_first_focus(hwndDlg);
  }
  HAB hab = current_hab();
  bool quit = false;
  QMSG q;
  while (!done) {
    if (!WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
      quit = true;
      break;
    }
    WinDispatchMsg(hab, &q);
    std::lock_guard<std::mutex> lock(registry_mutex());
    DialogModel* m = dialog_locked(hwndDlg);
    done = !m || m->dismissed;
  }
  if (disabled_owner) WinEnableWindow(owner, TRUE);
  // The keyboard goes back where it was before the dialog.
  if (focus_before && WinIsWindow(NULLHANDLE, focus_before) && WinQueryFocus(HWND_DESKTOP) != focus_before &&
      WinIsChild(WinQueryFocus(HWND_DESKTOP), hwndDlg))
    WinSetFocus(HWND_DESKTOP, focus_before);
  ULONG result = DID_ERROR;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    if (DialogModel* m = dialog_locked(hwndDlg)) {
      result = quit ? DID_ERROR : m->result;
      m->modal = false;
    }
  }
  if (quit) WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
  (void)id;
  return result;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!dlg) return DID_ERROR;
  ULONG r = WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  return r;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  std::shared_ptr<Queue> q;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    DialogModel* m = dialog_locked(hwndDlg);
    if (!m) {
      fail_hwnd(hwndDlg);
      return FALSE;
    }
    m->dismissed = true;
    m->result = usResult & 0xffff;
    q = find_window_locked(hwndDlg)->queue;
  }
  WinShowWindow(hwndDlg, FALSE);
  // A dismissal from another thread wakes the modal loop, which may be
  // waiting for its next message; on the dialog's own thread the loop looks
  // again after the message that dismissed it.
  if (q && q->tid != current_tid()) post_to_queue(q, NULLHANDLE, WM_NULL, nullptr, nullptr);
  return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return nullptr;
    case WM_CHAR:
      return dialog_char(hwndDlg, mp1, mp2);
    case WM_CONTROL:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return nullptr;
    default:
      return frame_class_proc()(hwndDlg, msg, mp1, mp2);
  }
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND h = WinWindowFromID(hwndDlg, idItem);
  return h ? WinSendMsg(h, msg, mp1, mp2) : nullptr;
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND h = WinWindowFromID(hwndDlg, idItem);
  return h ? WinSetWindowText(h, pszText) : FALSE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = 0;
  HWND h = WinWindowFromID(hwndDlg, idItem);
  return h ? (ULONG)WinQueryWindowText(h, cchBufferMax, pchBuffer) : 0;
}

BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  if (!pResult) return FALSE;
  *pResult = 0;
  char buf[64];
  HWND h = WinWindowFromID(hwndDlg, idItem);
  if (!h) return FALSE;
  WinQueryWindowText(h, sizeof buf, buf);
  SHORT v = 0;
  if (!parse_short(buf, fSigned != 0, &v)) return FALSE;
  *pResult = v;
  return TRUE;
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  char buf[16];
  if (fSigned)
    snprintf(buf, sizeof buf, "%d", (int)(SHORT)usValue);
  else
    snprintf(buf, sizeof buf, "%u", (unsigned)usValue);
  return WinSetDlgItemText(hwndDlg, idItem, buf);
}

BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
  if (!prgwptl) return FALSE;
  for (ULONG i = 0; i < cwpt; ++i) {
    if (fCalcWindowCoords) {
      prgwptl[i].x = du_x(prgwptl[i].x);
      prgwptl[i].y = du_y(prgwptl[i].y);
    } else {
      prgwptl[i].x = prgwptl[i].x * PMVX_DLGUNIT_CX_DEN / PMVX_DLGUNIT_CX_NUM;
      prgwptl[i].y = prgwptl[i].y / PMVX_DLGUNIT_CY;
    }
  }
  (void)hwndDlg;
  return TRUE;
}
