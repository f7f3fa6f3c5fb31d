/*
 * Sends the frame's menu and scroll bars their messages and keeps bar values within 16 bits.
 * SetScrollBars derives both ranges from the content and client sizes; ScrollByCommand then moves
 * a bar within the range it finds. Position and range are held by the bars alone and read back
 * through QueryScrollBar.
 */
#include "core/menu_helpers.h"

#include <algorithm>

namespace {

// Scroll bar values are 16-bit signed.
SHORT clamp_short(LONG l) {
  if (l > 32767) return 32767;
  if (l < -32768) return -32768;
  return (SHORT)l;
}

}  // namespace

VOID SetMenuItemEnabled(HWND hwndFrame, USHORT usId, BOOL fEnable) {
  // The first short selects the attribute and the second gives its value, so enabling is a 0 under
  // the MIA_DISABLED mask.
  WinSendMsg(WinWindowFromID(hwndFrame, FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(usId, TRUE),
             MPFROM2SHORT(MIA_DISABLED, fEnable ? 0 : MIA_DISABLED));
}

VOID SetMenuItemChecked(HWND hwndFrame, USHORT usId, BOOL fCheck) {
  WinSendMsg(WinWindowFromID(hwndFrame, FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(usId, TRUE),
             MPFROM2SHORT(MIA_CHECKED, fCheck ? MIA_CHECKED : 0));
}

VOID SetMenuItemText(HWND hwndFrame, USHORT usId, PCSZ pszText) {
  WinSendMsg(WinWindowFromID(hwndFrame, FID_MENU), MM_SETITEMTEXT, MPFROMSHORT(usId), MPFROMP(pszText));
}

VOID QueryScrollBar(HWND hwndScroll, PSHORT psPos, PSHORT psFirst, PSHORT psLast) {
  MRESULT mrRange = WinSendMsg(hwndScroll, SBM_QUERYRANGE, MPVOID, MPVOID);
  *psPos = (SHORT)SHORT1FROMMR(WinSendMsg(hwndScroll, SBM_QUERYPOS, MPVOID, MPVOID));
  *psFirst = (SHORT)SHORT1FROMMR(mrRange);
  *psLast = (SHORT)SHORT2FROMMR(mrRange);
}

SCROLLSTATE QueryFrameScrollBar(HWND hwndFrame, ULONG idBar) {
  SCROLLSTATE st = {0, 0, 0};
  QueryScrollBar(WinWindowFromID(hwndFrame, idBar), &st.sPos, &st.sFirst, &st.sLast);
  return st;
}

VOID SetScrollRange(HWND hwndScroll, LONG lLast) {
  SHORT sPos, sFirst, sLast;
  QueryScrollBar(hwndScroll, &sPos, &sFirst, &sLast);
  SHORT sNewLast = clamp_short(lLast);
  // Content smaller than the client gives a negative value: nothing to scroll, so the position
  // returns to 0.
  if (sNewLast <= 0) {
    sNewLast = 0;
    sPos = 0;
  }
  if (sNewLast == sLast) return;
  WinSendMsg(hwndScroll, SBM_SETSCROLLBAR, MPFROMSHORT(sPos), MPFROM2SHORT(0, sNewLast));
  WinEnableWindow(hwndScroll, sNewLast != 0);
}

VOID SetScrollBars(HWND hwndClient, LONG cx, LONG cy) {
  RECTL rcl;
  WinQueryWindowRect(hwndClient, &rcl);
  LONG cxClient = rcl.xRight - rcl.xLeft;
  LONG cyClient = rcl.yTop - rcl.yBottom;
  HWND hwndFrame = WinQueryWindow(hwndClient, QW_PARENT);
  HWND hwndVert = WinWindowFromID(hwndFrame, FID_VERTSCROLL);
  HWND hwndHorz = WinWindowFromID(hwndFrame, FID_HORZSCROLL);
  // The range is what does not fit: content 1000 pels high in a client of 600 scrolls from 0 to
  // 400.
  SetScrollRange(hwndVert, cy - cyClient);
  SetScrollRange(hwndHorz, cx - cxClient);
  WinSendMsg(hwndVert, SBM_SETTHUMBSIZE, MPFROM2SHORT(clamp_short(cyClient), clamp_short(cy)), MPVOID);
  WinSendMsg(hwndHorz, SBM_SETTHUMBSIZE, MPFROM2SHORT(clamp_short(cxClient), clamp_short(cx)), MPVOID);
}

VOID ScrollByCommand(HWND hwndClient, HWND hwndBar, MPARAM mp2, LONG lLine, LONG lPage) {
  SHORT sPos, sFirst, sLast;
  QueryScrollBar(hwndBar, &sPos, &sFirst, &sLast);
  LONG lStep = 0;
  switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: lStep = -lLine; break;
    case SB_LINEDOWN: lStep = lLine; break;
    case SB_PAGEUP: lStep = -lPage; break;
    case SB_PAGEDOWN: lStep = lPage; break;
    case SB_SLIDERTRACK:
    // The slider reports an absolute position, turned here into a step so that one clamp serves
    // all commands.
    case SB_SLIDERPOSITION: lStep = (LONG)(SHORT)SHORT1FROMMP(mp2) - sPos; break;
    default: break;
  }
  // At position 390 of 0 to 400, a page of 100 is cut to a step of 10. A position beyond the range
  // is brought back by any command, even one that asks for no step.
  lStep = std::clamp<LONG>(lStep, (LONG)sFirst - sPos, (LONG)sLast - sPos);
  if (lStep != 0) {
    WinSendMsg(hwndBar, SBM_SETPOS, MPFROMSHORT((SHORT)(sPos + lStep)), MPVOID);
    WinInvalidateRect(hwndClient, nullptr, FALSE);
  }
}
