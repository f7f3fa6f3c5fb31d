// The system message box.  The view shows it; a view that gives no answer
// (the headless view without a queued answer) takes the default button.
#include "pmvx/view.h"
#include "win/internal.h"

namespace {

// The buttons of each button set, in order.
ULONG button_of(ULONG set, int index) {
  static const ULONG sets[][3] = {
      {MBID_OK, 0, 0},                        // MB_OK
      {MBID_OK, MBID_CANCEL, 0},              // MB_OKCANCEL
      {MBID_RETRY, MBID_CANCEL, 0},           // MB_RETRYCANCEL
      {MBID_ABORT, MBID_RETRY, MBID_IGNORE},  // MB_ABORTRETRYIGNORE
      {MBID_YES, MBID_NO, 0},                 // MB_YESNO
      {MBID_YES, MBID_NO, MBID_CANCEL},       // MB_YESNOCANCEL
      {MBID_CANCEL, 0, 0},                    // MB_CANCEL
      {MBID_ENTER, 0, 0},                     // MB_ENTER
      {MBID_ENTER, MBID_CANCEL, 0},           // MB_ENTERCANCEL
  };
  if (set > MB_ENTERCANCEL) return 0;
  ULONG b = sets[set][index];
  return b ? b : sets[set][0];  // a default past the last button falls back to the first
}

}  // namespace

ULONG PmvxMessageBoxDefault(ULONG flStyle) {
  int index = (flStyle & MB_DEFBUTTON3) ? 2 : (flStyle & MB_DEFBUTTON2) ? 1 : 0;
  return button_of(flStyle & 0x000f, index);
}

ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle) {
  if ((flStyle & 0x000f) > MB_ENTERCANCEL) {
    pmvx::win::fail(PMERR_INVALID_PARAMETER, "The message box style is not valid.");
    return MBID_ERROR;
  }
  ULONG answer = pmvx::win::view_current()->pfnMessageBox(hwndOwner, pszText ? pszText : "",
                                                          pszCaption ? pszCaption : "", idWindow, flStyle);
  return answer ? answer : PmvxMessageBoxDefault(flStyle);
}
