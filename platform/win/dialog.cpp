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
  pfnDlgProc(dlg, WM_INITDLG, nullptr, params);
  bool show = false;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    DialogModel* m = dialog_locked(dlg);
    show = m && m->visible_style && !m->dismissed;
  }
  if (show) WinShowWindow(dlg, TRUE);
  return dlg;
}

// The push button that Enter presses: BS_DEFAULT, shown and enabled.
HWND default_button(HWND dlg) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(dlg);
  if (!w) return NULLHANDLE;
  for (HWND c : w->children) {
    Window* b = find_window_locked(c);
    if (b && b->kind == KIND_BUTTON && (b->style & BS_DEFAULT) && (b->style & BS_PRIMARYSTYLES) == BS_PUSHBUTTON &&
        (b->style & WS_VISIBLE) && !(b->style & WS_DISABLED))
      return c;
  }
  return NULLHANDLE;
}

// The button whose "~" mnemonic is the letter ch, shown and enabled.
HWND mnemonic_button(HWND dlg, USHORT ch) {
  if (ch == 0 || ch > 127 || !std::isalnum(ch)) return NULLHANDLE;
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(dlg);
  if (!w) return NULLHANDLE;
  for (HWND c : w->children) {
    Window* b = find_window_locked(c);
    if (!b || b->kind != KIND_BUTTON || !(b->style & WS_VISIBLE) || (b->style & WS_DISABLED)) continue;
    size_t t = b->text.find('~');
    if (t != std::string::npos && t + 1 < b->text.size() &&
        std::tolower(static_cast<unsigned char>(b->text[t + 1])) == std::tolower(ch))
      return c;
  }
  return NULLHANDLE;
}

MRESULT dialog_char(HWND dlg, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return MRFROMLONG(FALSE);
  USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
  if (vk == VK_ENTER || vk == VK_NEWLINE) {
    HWND b = default_button(dlg);
    if (b) WinPostMsg(b, BM_CLICK, MPFROMSHORT(TRUE), nullptr);
    return MRFROMLONG(b != NULLHANDLE);
  }
  if (vk == VK_ESC) {
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    return MRFROMLONG(TRUE);
  }
  if ((fs & KC_CHAR) && !(fs & KC_CTRL)) {
    HWND b = mnemonic_button(dlg, SHORT1FROMMP(mp2));
    if (b) {
      WinPostMsg(b, BM_CLICK, MPFROMSHORT(TRUE), nullptr);
      return MRFROMLONG(TRUE);
    }
  }
  return MRFROMLONG(FALSE);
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
  bool disabled_owner = false;
  if (!done) {
    if (owner && owner != HWND_DESKTOP && owner != HWND_OBJECT && WinIsWindowEnabled(owner)) {
      WinEnableWindow(owner, FALSE);
      disabled_owner = true;
    }
    WinShowWindow(hwndDlg, TRUE);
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
