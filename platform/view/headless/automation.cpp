// The automation calls that act on windows and read them, and the waits.
// They act the way a person would: through posted messages to the thread
// that owns the window, refusing what a person could not do (a hidden or
// disabled control, a disabled menu item, a Close item that is disabled).
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "pmvx/dos.h"
#include "view/headless/headless_state.h"
#include "win/internal.h"

using namespace pmvx::headless;

namespace {

// An id of 0 means the window itself, so callers can pass a control's handle in place of a dialog
// and an id.
HWND item_of(HWND hwnd, USHORT id) { return id ? WinWindowFromID(hwnd, id) : hwnd; }

// A window a user can act on: it and its parents are shown and enabled.
bool usable(HWND hwnd, PMVXWINDOWINFO* pinfo) {
  PMVXWINDOWINFO info;
  if (!PmvxViewQueryWindow(hwnd, &info) || !info.fVisible) return false;
  if (pinfo) *pinfo = info;
  // The walk begins at the window itself and stops at the desktop, the object window or a null
  // parent, so a disabled dialog makes its controls unusable too. *pinfo is already filled here,
  // even if the answer turns out false.
  for (HWND h = hwnd; h && h != HWND_DESKTOP && h != HWND_OBJECT;) {
    PMVXWINDOWINFO up;
    if (!PmvxViewQueryWindow(h, &up) || !up.fEnabled) return false;
    h = up.hwndParent;
  }
  return true;
}

// Finds a menu item below a menu window (submenus searched).
bool find_menu_item(HWND menu, USHORT id, PMVXMENUITEM* out, int depth = 0) {
  // The depth limit ends the search if submenus refer back to each other. A menu's own items are
  // compared before its submenus are entered, and at most 128 items per menu are looked at.
  if (!menu || depth > 16) return false;
  PMVXMENUITEM items[128];
  ULONG n = std::min<ULONG>(PmvxViewQueryMenu(menu, items, 128), 128);
  for (ULONG i = 0; i < n; ++i) {
    if (items[i].id == id && !(items[i].afStyle & MIS_SEPARATOR)) {
      *out = items[i];
      return true;
    }
  }
  for (ULONG i = 0; i < n; ++i)
    if (items[i].hwndSubMenu && find_menu_item(items[i].hwndSubMenu, id, out, depth + 1)) return true;
  return false;
}

HWND frame_child(HWND frame, ULONG id) {
  HWND kids[64];
  ULONG n = std::min<ULONG>(PmvxViewQueryChildren(frame, kids, 64), 64);
  for (ULONG i = 0; i < n; ++i) {
    PMVXWINDOWINFO info;
    if (PmvxViewQueryWindow(kids[i], &info) && info.id == id) return kids[i];
  }
  return NULLHANDLE;
}

bool thread_has_queue() { return WinQueueFromID(NULLHANDLE, 0, DosQueryThreadId()) != NULLHANDLE; }

}  // namespace

// TRUE means the click was posted, not handled; its effect has to be waited for, for example with
// PmvxAutoWaitFor.
BOOL PmvxAutoPressButton(HWND hwndDlg, USHORT idButton) {
  HWND b = item_of(hwndDlg, idButton);
  PMVXWINDOWINFO info;
  if (!b || !usable(b, &info) || info.ulKind != PMVX_KIND_BUTTON) return FALSE;
  return WinPostMsg(b, BM_CLICK, MPFROMSHORT(TRUE), nullptr);
}

BOOL PmvxAutoSetText(HWND hwndDlg, USHORT idItem, PCSZ pszText) {
  HWND h = item_of(hwndDlg, idItem);
  PMVXWINDOWINFO info;
  if (!h || !usable(h, &info)) return FALSE;
  if (info.ulKind == PMVX_KIND_ENTRYFIELD && (info.flStyle & ES_READONLY)) return FALSE;
  // Typing is answered by the owning thread; this waits for it.
  return WinSetWindowText(h, pszText ? pszText : "");
}

// The check is sent first and the notice posted after it, so the owner's WM_CONTROL handler
// already finds the new state.
BOOL PmvxAutoSetCheck(HWND hwndDlg, USHORT idItem, USHORT usCheck) {
  HWND h = item_of(hwndDlg, idItem);
  PMVXWINDOWINFO info;
  if (!h || !usable(h, &info) || info.ulKind != PMVX_KIND_BUTTON) return FALSE;
  WinSendMsg(h, BM_SETCHECK, MPFROMSHORT(usCheck), nullptr);
  return WinPostMsg(info.hwndOwner, WM_CONTROL, MPFROM2SHORT(info.id, BN_CLICKED), MPFROMHWND(h));
}

BOOL PmvxAutoSetValue(HWND hwndDlg, USHORT idItem, LONG lValue) {
  HWND h = item_of(hwndDlg, idItem);
  return h && usable(h, nullptr) && set_value(h, lValue);
}

BOOL PmvxAutoSelectListItem(HWND hwndDlg, USHORT idItem, LONG lIndex, BOOL fSelect) {
  HWND h = item_of(hwndDlg, idItem);
  PMVXWINDOWINFO info;
  if (!h || !usable(h, &info) || (info.ulKind != PMVX_KIND_LISTBOX && info.ulKind != PMVX_KIND_COMBOBOX)) return FALSE;
  return LONGFROMMR(WinSendMsg(h, LM_SELECTITEM, MPFROMSHORT(lIndex), MPFROMSHORT(fSelect))) != 0;
}

BOOL PmvxAutoSendChar(HWND hwnd, USHORT fsKC, USHORT usChar, USHORT usVKey) {
  if (!usable(hwnd, nullptr)) return FALSE;
  return WinPostMsg(hwnd, WM_CHAR, MPFROMSH2CH(fsKC, 1, 0), MPFROM2SHORT(usChar, usVKey));
}

BOOL PmvxAutoTypeText(HWND hwnd, PCSZ pszText) {
  if (!pszText || !usable(hwnd, nullptr)) return FALSE;
  const auto* p = reinterpret_cast<const unsigned char*>(pszText);
  while (*p) {
    // One character of UTF-8; what lies outside the basic plane is left out.
    unsigned c = *p++;
    // The lead byte tells how many bytes follow, and the mask keeps its payload: for C3 A9, more
    // is 1, the mask 1F leaves 3, and the loop makes (3 << 6) | 0x29 = E9, the letter é.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    // A byte that is not a continuation stops this, the closing zero included, so a cut sequence
    // does not run past the end of the text; more is then above 0 and the character is dropped.
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    if (more || c > 0xFFFF) continue;
    USHORT fs = KC_CHAR, vk = 0;
    if (c == '\n') c = '\r', vk = VK_NEWLINE;
    if (c == '\t') vk = VK_TAB;
    if (c == ' ') vk = VK_SPACE;
    if (vk) fs |= KC_VIRTUALKEY;
    if (!WinPostMsg(hwnd, WM_CHAR, MPFROMSH2CH(fs, 1, 0), MPFROM2SHORT(c, vk))) return FALSE;
  }
  return TRUE;
}

BOOL PmvxAutoMouse(HWND hwnd, ULONG msg, LONG x, LONG y, USHORT fsKC) {
  if (!usable(hwnd, nullptr)) return FALSE;
  return WinPostMsg(hwnd, msg, MPFROM2SHORT(x, y), MPFROM2SHORT(0, fsKC));
}

// Relies on the message numbers: for both buttons, up is down + 1 and double click is down + 2. A
// number other than 2 means button 1. The chain stops at the first message refused.
BOOL PmvxAutoClick(HWND hwnd, LONG x, LONG y, ULONG ulButton) {
  ULONG down = ulButton == 2 ? WM_BUTTON2DOWN : WM_BUTTON1DOWN;
  return PmvxAutoMouse(hwnd, WM_MOUSEMOVE, x, y, 0) && PmvxAutoMouse(hwnd, down, x, y, 0) &&
         PmvxAutoMouse(hwnd, down + 1, x, y, 0);
}

BOOL PmvxAutoDoubleClick(HWND hwnd, LONG x, LONG y, ULONG ulButton) {
  ULONG down = ulButton == 2 ? WM_BUTTON2DOWN : WM_BUTTON1DOWN;
  // The platform's sequence: down, up, double click, up.
  return PmvxAutoClick(hwnd, x, y, ulButton) && PmvxAutoMouse(hwnd, down + 2, x, y, 0) &&
         PmvxAutoMouse(hwnd, down + 1, x, y, 0);
}

// The menu bar is searched before the system menu, so an id found in both is taken from the bar.
BOOL PmvxAutoChooseMenuItem(HWND hwndFrame, USHORT idItem) {
  if (!usable(hwndFrame, nullptr)) return FALSE;
  PMVXMENUITEM it;
  HWND menu = frame_child(hwndFrame, FID_MENU);
  bool sys = false;
  if (!find_menu_item(menu, idItem, &it)) {
    if (!find_menu_item(frame_child(hwndFrame, FID_SYSMENU), idItem, &it)) return FALSE;
    sys = true;
  }
  if ((it.afAttribute & MIA_DISABLED) || it.hwndSubMenu) return FALSE;
  ULONG msg = (sys || (it.afStyle & MIS_SYSCOMMAND)) ? WM_SYSCOMMAND : (it.afStyle & MIS_HELP) ? WM_HELP : WM_COMMAND;
  return WinPostMsg(hwndFrame, msg, MPFROMSHORT(idItem), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

BOOL PmvxAutoCloseWindow(HWND hwndFrame) {
  if (!usable(hwndFrame, nullptr)) return FALSE;
  HWND sys = frame_child(hwndFrame, FID_SYSMENU);
  // With a system menu the close takes the route of its Close item, so a menu that lacks the item
  // or has it disabled refuses; a frame without a system menu gets WM_CLOSE directly.
  if (!sys) return WinPostMsg(hwndFrame, WM_CLOSE, nullptr, nullptr);
  PMVXMENUITEM it;
  if (!find_menu_item(sys, SC_CLOSE, &it) || (it.afAttribute & MIA_DISABLED)) return FALSE;
  return WinPostMsg(hwndFrame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

// Tells the bar's owner what a user's scroll would tell it; the bar gets no message, so this call
// does not move its slider.
BOOL PmvxAutoScroll(HWND hwndScrollBar, USHORT usCmd, SHORT sSliderPos) {
  PMVXWINDOWINFO info;
  if (!usable(hwndScrollBar, &info) || info.ulKind != PMVX_KIND_SCROLLBAR) return FALSE;
  ULONG msg = (info.flStyle & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  return WinPostMsg(info.hwndOwner, msg, MPFROMSHORT(info.id), MPFROM2SHORT(sSliderPos, usCmd));
}

// The buffer is emptied first, so an item that is not found reads as empty text. Unlike the acting
// calls, this one does not ask whether the item is usable.
LONG PmvxAutoQueryText(HWND hwndDlg, USHORT idItem, PSZ pszBuf, ULONG cchBuf) {
  if (pszBuf && cchBuf) pszBuf[0] = 0;
  HWND h = item_of(hwndDlg, idItem);
  return h ? PmvxViewQueryText(h, (LONG)cchBuf, pszBuf) : 0;
}

LONG PmvxAutoQueryState(HWND hwndDlg, USHORT idItem) {
  HWND h = item_of(hwndDlg, idItem);
  PMVXWINDOWINFO info;
  if (!h || !PmvxViewQueryWindow(h, &info)) return -1;
  return info.lState;
}

// Looks at the item's own flag; unlike usable, it does not ask whether a parent is disabled.
BOOL PmvxAutoIsEnabled(HWND hwndDlg, USHORT idItem) {
  HWND h = item_of(hwndDlg, idItem);
  PMVXWINDOWINFO info;
  return h && PmvxViewQueryWindow(h, &info) && info.fEnabled;
}

BOOL PmvxAutoIsVisible(HWND hwndDlg, USHORT idItem) {
  HWND h = item_of(hwndDlg, idItem);
  PMVXWINDOWINFO info;
  return h && PmvxViewQueryWindow(h, &info) && info.fVisible;
}

LONG PmvxAutoQueryMenuItem(HWND hwndFrame, USHORT idItem, PSZ pszText, ULONG cchText) {
  PMVXMENUITEM it;
  if (!find_menu_item(frame_child(hwndFrame, FID_MENU), idItem, &it) &&
      !find_menu_item(frame_child(hwndFrame, FID_SYSMENU), idItem, &it))
    return -1;
  if (pszText && cchText) snprintf(pszText, cchText, "%s", it.szText);
  return (LONG)it.afAttribute;
}

// Of several visible dialogs with the id, the one with the highest handle is returned.
HWND PmvxAutoFindDialog(ULONG idDialog) {
  HWND tops[512];
  ULONG n = std::min<ULONG>(PmvxViewQueryChildren(HWND_DESKTOP, tops, 512), 512);
  HWND best = NULLHANDLE;
  for (ULONG i = 0; i < n; ++i) {
    PMVXWINDOWINFO info;
    if (PmvxViewQueryWindow(tops[i], &info) && info.ulKind == PMVX_KIND_DIALOG && info.fVisible &&
        info.idDialog == idDialog && tops[i] > best)
      best = tops[i];
  }
  return best;
}

// The result counts the windows found even beyond cMax, so a call with a null phwnd gives the size
// to allocate. The highest handle comes first.
ULONG PmvxAutoListWindows(PHWND phwnd, ULONG cMax) {
  HWND tops[512];
  ULONG n = std::min<ULONG>(PmvxViewQueryChildren(HWND_DESKTOP, tops, 512), 512);
  std::vector<HWND> shown;
  for (ULONG i = 0; i < n; ++i) {
    PMVXWINDOWINFO info;
    if (PmvxViewQueryWindow(tops[i], &info) && info.fVisible &&
        (info.ulKind == PMVX_KIND_FRAME || info.ulKind == PMVX_KIND_DIALOG))
      shown.push_back(tops[i]);
  }
  std::sort(shown.begin(), shown.end(), [](HWND a, HWND b) { return a > b; });
  for (ULONG i = 0; phwnd && i < shown.size() && i < cMax; ++i) phwnd[i] = shown[i];
  return (ULONG)shown.size();
}

// Tests the condition before looking at the clock, so a timeout of 0 still tests it. pfnCond runs
// on the calling thread without s.m held.
BOOL PmvxAutoWaitFor(BOOL (*pfnCond)(PVOID pv), PVOID pv, ULONG msTimeout) {
  if (!pfnCond) return FALSE;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
  // A thread with a queue must go on dispatching while it waits, or messages sent to its windows
  // would stay unanswered; one without can just sleep.
  bool pump = thread_has_queue();
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  State& s = state();
  // Lists this thread in s.waiters while the wait lasts; the destructor takes it off however the
  // function returns. It erases one entry, so a wait nested inside a dispatched message leaves the
  // outer wait's entry in place.
  struct Waiter {
    State& s;
    TID tid;
    Waiter(State& st, bool fOn) : s(st), tid(fOn ? DosQueryThreadId() : 0) {
      if (!tid) return;
      std::lock_guard<std::mutex> lock(s.m);
      s.waiters.push_back(tid);
    }
    ~Waiter() {
      if (!tid) return;
      std::lock_guard<std::mutex> lock(s.m);
      s.waiters.erase(std::find(s.waiters.begin(), s.waiters.end(), tid));
    }
  } waiter(s, pump);
  for (;;) {
    if (pfnCond(pv)) return TRUE;
    if (pump) {
      QMSG q;
      while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
        if (q.msg == WM_QUIT) {
          // Leave the quit for the loop that owns it.
          WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
          // The quit is in the queue again, so going on would peek it over and over.
          break;
        }
        WinDispatchMsg(hab, &q);
      }
      if (pfnCond(pv)) return TRUE;
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= until) return FALSE;
    if (pump) {
      // What the caller waits for follows from messages to this thread (a
      // program's flags change in its window procedures), and every
      // recorded event wakes the queue too; the slice covers a change made
      // by another thread without a word to this one.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
      // If nothing wakes them, the waits with 120 ms left last about 50, 50 and 20 ms.
      pmvx::win::wait_for_queue_activity((ULONG)std::min<long long>(left, 50));
      continue;
    }
    // Events wake the wait at once; the short slice covers changes the
    // view is not told of (a window of another thread, a program flag).
    std::unique_lock<std::mutex> lock(s.m);
    // An early or spurious wakeup does no harm, as the loop tests again; the lock is released
    // before pfnCond is called.
    s.cv.wait_for(lock, std::chrono::milliseconds(2));
  }
}

// A lambda without captures can be passed as a plain function pointer, so the id and the result
// travel through pv. The context may live on this stack because the wait runs pfnCond before it
// returns. After a timeout *phwnd is NULLHANDLE.
BOOL PmvxAutoWaitDialog(ULONG idDialog, ULONG msTimeout, PHWND phwnd) {
  struct Ctx {
    ULONG id;
    HWND found;
  } ctx{idDialog, NULLHANDLE};
  BOOL ok = PmvxAutoWaitFor(
      [](PVOID pv) -> BOOL {
        auto* c = static_cast<Ctx*>(pv);
        c->found = PmvxAutoFindDialog(c->id);
        return c->found != NULLHANDLE;
      },
      &ctx, msTimeout);
  if (phwnd) *phwnd = ctx.found;
  return ok;
}
