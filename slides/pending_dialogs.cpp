// Stand-ins for the procedures of the progress window and the "Now loading
// from file" notice, which belong to the frame's dialogs (app/progress.cpp).
// They are weak, so that the frame's own procedures take their place as soon
// as they exist; this file goes once they have landed.
#include "slides/slidegroup.h"

__attribute__((weak)) MRESULT EXPENTRY ProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

__attribute__((weak)) MRESULT EXPENTRY LoadingNoticeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
