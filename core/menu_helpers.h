// Small helpers for the frame's menu items and scroll bars, shared by the
// main window, the slide group code and the browser.
#pragma once

#include "pmvx/win.h"

// Act on item usId of the frame's menu, searching its submenus.
VOID SetMenuItemEnabled(HWND hwndFrame, USHORT usId, BOOL fEnable);
VOID SetMenuItemChecked(HWND hwndFrame, USHORT usId, BOOL fCheck);
VOID SetMenuItemText(HWND hwndFrame, USHORT usId, PCSZ pszText);

// The scroll bar's position and the first and last values of its range.
VOID QueryScrollBar(HWND hwndScroll, PSHORT psPos, PSHORT psFirst, PSHORT psLast);
// The same of one of the frame's bars (FID_HORZSCROLL, FID_VERTSCROLL).
typedef struct _SCROLLSTATE {
  SHORT sPos, sFirst, sLast;
} SCROLLSTATE;
SCROLLSTATE QueryFrameScrollBar(HWND hwndFrame, ULONG idBar);
// Makes the range 0..sLast (0 when sLast is below 0); the bar is enabled
// exactly when the range is not empty.  Nothing changes when the last value
// is already sLast.
VOID SetScrollRange(HWND hwndScroll, LONG lLast);
// Fits the frame's scroll bars to content of cx by cy pels shown in the
// client window.
VOID SetScrollBars(HWND hwndClient, LONG cx, LONG cy);
// Moves the scroll bar as the scroll command of a WM_HSCROLL/WM_VSCROLL mp2
// says (a line and a page are lLine and lPage bar values; the slider goes
// where it was dragged), within its range, and repaints hwndClient when it
// moved.
VOID ScrollByCommand(HWND hwndClient, HWND hwndBar, MPARAM mp2, LONG lLine, LONG lPage);
