// Showing the slide group: painting the visible part of the bitmap into the
// window under the bitmap's mutex (painting never waits for it: when slide
// drawing holds it, the next invalidation repaints), scrolling by the bars
// and the arrow and page keys, and the main window's palette.
#include <algorithm>

#include "core/debuglog.h"
#include "app/mainwindow.h"
#include "core/menu_helpers.h"
#include "pmvx/gpi.h"

namespace {

#define LINE_STEP 10

// The window outside the copied part shows the background, so that nothing
// of an earlier, larger slide group stays there.
VOID fill_outside(HPS hps, HWND hwnd, LONG cxShown, LONG cyShown) {
  RECTL rclWin;
  WinQueryWindowRect(hwnd, &rclWin);
  if (rclWin.xRight > cxShown) {
    RECTL rcl = {cxShown, 0, rclWin.xRight, rclWin.yTop};
    WinFillRect(hps, &rcl, dsplopts.lBackgroundColor);
  }
  if (rclWin.yTop > cyShown) {
    RECTL rcl = {0, cyShown, std::min(cxShown, rclWin.xRight), rclWin.yTop};
    WinFillRect(hps, &rcl, dsplopts.lBackgroundColor);
  }
}

}  // namespace

VOID MainPaint(HWND hwnd) {
  PDSPLOPTS p = &dsplopts;
  SCROLLSTATE v = QueryFrameScrollBar(p->hwndFrame, FID_VERTSCROLL);
  SCROLLSTATE h = QueryFrameScrollBar(p->hwndFrame, FID_HORZSCROLL);
  RECTL rclPaint;
  HPS hps = WinBeginPaint(hwnd, p->hpsWindow, &rclPaint);
  if (DosRequestMutexSem(hmtxSave, SEM_IMMEDIATE_RETURN) != NO_ERROR) {
    WinEndPaint(hps);
    return;
  }
  if (p->fMainWindowPaletteMgr && p->hpal) {
    ULONG cclr = 0;
    if (WinRealizePalette(hwnd, hps, &cclr) == -1) LogPMError(hwnd, "WM_PAINT: WinRealizePalette  dsplopts.hpsWindow", TRUE);
  }
  LONG cx = (LONG)p->cx, cy = (LONG)p->cy;
  POINTL aptl[4] = {{0, 0},
                    {cx - h.sLast, cy - v.sLast},
                    {h.sPos, v.sLast - v.sPos},
                    {h.sPos + cx - h.sLast, cy - v.sPos}};
  if (GpiBitBlt(hps, p->hpsSave, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) == GPI_ERROR)
    LogPMError(hwnd, "WM_PAINT: GpiBitBlt dsplopts.hpsSave - hpsTemp", TRUE);
  fill_outside(hps, hwnd, aptl[1].x, aptl[1].y);
  DosReleaseMutexSem(hmtxSave);
  WinEndPaint(hps);
}

MRESULT MainScroll(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PDSPLOPTS p = &dsplopts;
  BOOL fHorz = msg == WM_HSCROLL;
  HWND hwndBar = WinWindowFromID(p->hwndFrame, fHorz ? FID_HORZSCROLL : FID_VERTSCROLL);
  RECTL rcl;
  WinQueryWindowRect(hwnd, &rcl);
  ScrollByCommand(hwnd, hwndBar, mp2, LINE_STEP, fHorz ? rcl.xRight - rcl.xLeft : rcl.yTop - rcl.yBottom);
  return 0;
}

MRESULT MainChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fsKC = SHORT1FROMMP(mp1);
  if (!(fsKC & KC_VIRTUALKEY)) return MRFROMLONG(FALSE);
  HWND hwndFrame = dsplopts.hwndFrame;
  switch (SHORT2FROMMP(mp2)) {
    case VK_LEFT:
    case VK_RIGHT:
      return WinSendMsg(WinWindowFromID(hwndFrame, FID_HORZSCROLL), WM_CHAR, mp1, mp2);
    case VK_UP:
    case VK_DOWN:
    case VK_PAGEUP:
    case VK_PAGEDOWN:
      return WinSendMsg(WinWindowFromID(hwndFrame, FID_VERTSCROLL), WM_CHAR, mp1, mp2);
  }
  return MRFROMLONG(FALSE);
}

MRESULT MainRealizePalette(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PDSPLOPTS p = &dsplopts;
  if (!p->fMainWindowPaletteMgr || !p->hpal) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  ULONG cclr = 0;
  if (WinRealizePalette(hwnd, p->hpsWindow, &cclr) > 0) WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}
