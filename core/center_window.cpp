/*
 * Halves the space the screen leaves around a window and moves it there unless that is negative.
 */
#include "core/center_window.h"

VOID CenterWindow(HWND hwnd) {
  SWP swp;
  if (!WinQueryWindowPos(hwnd, &swp)) return;
  LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2;
  LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
  if (x >= 0 && y >= 0) WinSetWindowPos(hwnd, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}
