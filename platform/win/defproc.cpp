// The default window procedure, the error helper every service uses, and the
// registration of the platform's own window classes.
#include <cstring>
#include <mutex>

#include "pmvx/view.h"
#include "win/internal.h"

namespace pmvx::win {

void fail(ULONG error, const char* text) { set_thread_error(MAKEERRORID(SEVERITY_ERROR, error), text); }

// Text of a window through WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS.
MRESULT default_window_params(HWND hwnd, ULONG msg, PWNDPARAMS pwp) {
  if (!pwp) return MRFROMLONG(FALSE);
  if (msg == WM_SETWINDOWPARAMS) {
    if (!(pwp->fsStatus & WPM_TEXT)) return MRFROMLONG(FALSE);
    {
      std::lock_guard<std::mutex> lock(registry_mutex());
      Window* w = find_window_locked(hwnd);
      if (!w) return MRFROMLONG(FALSE);
      w->text.assign(pwp->pszText ? pwp->pszText : "", pwp->pszText ? strnlen(pwp->pszText, pwp->cchText) : 0);
    }
    view_window_changed(hwnd, PMVX_CHANGED_TEXT);
    return MRFROMLONG(TRUE);
  }
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  if (!w) return MRFROMLONG(FALSE);
  if (pwp->fsStatus & WPM_CCHTEXT) pwp->cchText = (ULONG)w->text.size();
  if ((pwp->fsStatus & WPM_TEXT) && pwp->pszText && pwp->cchText > 0) {
    // Cut to the buffer without splitting a UTF-8 character.
    size_t n = std::min<size_t>(w->text.size(), pwp->cchText - 1);
    while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
    memcpy(pwp->pszText, w->text.data(), n);
    pwp->pszText[n] = 0;
  }
  return MRFROMLONG(TRUE);
}

}  // namespace pmvx::win

using namespace pmvx::win;

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SETWINDOWPARAMS:
    case WM_QUERYWINDOWPARAMS:
      return default_window_params(hwnd, msg, static_cast<PWNDPARAMS>(mp1));
    case WM_CLOSE:
      // A window that does not handle its closing ends its thread's loop.
      WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      return nullptr;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_CLOSE) WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
      return nullptr;
    case WM_PAINT:
      WinValidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case PMVX_WM_VIEWFOCUS:
      WinSetFocus(HWND_DESKTOP, hwnd);
      return nullptr;
    case PMVX_WM_VIEWACTIVATE:
      view_activated(hwnd);
      return nullptr;
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(FALSE);
    case WM_CONTROLPOINTER:
      return mp2;
    case PMVX_WM_VIEWPOS:
      WinSetWindowPos(hwnd, NULLHANDLE, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1), SHORT1FROMMP(mp2),
                      SHORT2FROMMP(mp2), SWP_MOVE | SWP_SIZE);
      return nullptr;
    case WM_HELP:
    case WM_CHAR: {
      // Keys and help a window does not want go to its owner, as a frame's
      // client passes them to the frame.
      HWND owner = WinQueryWindow(hwnd, QW_OWNER);
      if (owner && owner != HWND_DESKTOP && owner != HWND_OBJECT) return WinSendMsg(owner, msg, mp1, mp2);
      return MRFROMLONG(FALSE);
    }
    default:
      return nullptr;
  }
}

namespace pmvx::win {

void register_standard_classes() {
  static std::once_flag once;
  std::call_once(once, [] { register_platform_classes(); });
}

}  // namespace pmvx::win
