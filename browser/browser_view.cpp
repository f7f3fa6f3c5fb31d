// What the browser shows: the image copy at the current zoom, drawn from the
// client's lower left corner, scrolled by the bars and the arrow and page
// keys; the zoom items with their check mark; the pointer and the palette.
//
// Scroll bar values are 16-bit.  A zoomed image wider or higher than that
// range is scrolled in units of several pels, so that the bar's range always
// reaches the image's far edge; positions convert to pels through the unit.
#include <algorithm>

#include "core/bitmaps.h"
#include "core/debuglog.h"
#include "core/dialog_helpers.h"
#include "core/menu_helpers.h"
#include "browser/browser_internal.h"

namespace {

#define LINE_STEP 10
#define SCROLL_RANGE_MAX 32767

SIZEL client_size(HWND hwnd) {
  RECTL rcl;
  WinQueryWindowRect(hwnd, &rcl);
  SIZEL sizl = {rcl.xRight - rcl.xLeft, rcl.yTop - rcl.yBottom};
  return sizl;
}

// One bar fitted to a zoomed extent shown in lClient pels.
VOID fit_bar(HWND hwndBar, LONG lZoomed, LONG lClient, BOOL fCentre) {
  LONG lUnit = ScrollUnit(lZoomed);
  LONG lOver = std::max<LONG>(0, lZoomed - lClient);
  LONG lLast = (lOver + lUnit - 1) / lUnit;
  SetScrollRange(hwndBar, lLast);
  LONG lVisible = std::min<LONG>(SCROLL_RANGE_MAX, std::max<LONG>(0, lClient) / lUnit);
  WinSendMsg(hwndBar, SBM_SETTHUMBSIZE, MPFROM2SHORT((SHORT)lVisible, (SHORT)(lZoomed / lUnit)), MPVOID);
  if (fCentre) WinSendMsg(hwndBar, SBM_SETPOS, MPFROMSHORT((SHORT)(lLast / 2)), MPVOID);
}

// One axis of the blit.  The visible part of the zoomed image runs from z0
// to z1 (zoomed pels); it maps onto image pels s1..s2 and client pels
// t1..t2.  Zoomed in, whole image pels are taken and the target starts left
// of (or below) the client's edge by the part of a pel scrolled away, so
// that every scroll step moves the picture by exactly its pels.
struct Axis {
  LONG s1, s2, t1, t2;
};

Axis map_axis(LONG z0, LONG z1, LONG lZoom) {
  Axis a;
  if (lZoom > 0) {
    LONG lScale = 1L << lZoom;
    a.s1 = z0 >> lZoom;
    a.s2 = (z1 + lScale - 1) >> lZoom;
    a.t1 = (a.s1 << lZoom) - z0;
    a.t2 = (a.s2 << lZoom) - z0;
  } else {
    a.s1 = z0 << -lZoom;
    a.s2 = z1 << -lZoom;
    a.t1 = 0;
    a.t2 = z1 - z0;
  }
  return a;
}

// The client outside the image shows the background.
VOID fill_outside(HPS hps, SIZEL sizlClient, LONG cxShown, LONG cyShown, LONG lColor) {
  if (sizlClient.cx > cxShown) {
    RECTL rcl = {std::max<LONG>(cxShown, 0), 0, sizlClient.cx, sizlClient.cy};
    WinFillRect(hps, &rcl, lColor);
  }
  if (sizlClient.cy > cyShown) {
    RECTL rcl = {0, std::max<LONG>(cyShown, 0), std::min(cxShown, sizlClient.cx), sizlClient.cy};
    if (rcl.xRight > 0) WinFillRect(hps, &rcl, lColor);
  }
}

}  // namespace

LONG ZoomExtent(LONG v, LONG lZoom) { return lZoom >= 0 ? v << lZoom : v >> -lZoom; }

LONG ScrollUnit(LONG lZoomed) { return lZoomed <= SCROLL_RANGE_MAX ? 1 : (lZoomed + SCROLL_RANGE_MAX - 1) / SCROLL_RANGE_MAX; }

LONG ScrollPels(SHORT sPos, LONG lZoomed, LONG lClient) {
  LONG lOver = std::max<LONG>(0, lZoomed - lClient);
  return std::clamp<LONG>((LONG)sPos * ScrollUnit(lZoomed), 0, lOver);
}

VOID SetBrowserScrollBars(HWND hwnd, PSTATVAR p, BOOL fCentre) {
  SIZEL sizl = client_size(hwnd);
  fit_bar(WinWindowFromID(p->hwndFrame, FID_HORZSCROLL), ZoomExtent((LONG)p->cx, p->lZoom), sizl.cx, fCentre);
  fit_bar(WinWindowFromID(p->hwndFrame, FID_VERTSCROLL), ZoomExtent((LONG)p->cy, p->lZoom), sizl.cy, fCentre);
}

VOID BrowserPaint(HWND hwnd, PSTATVAR p) {
  SetSystemPointer(SPTR_WAIT);
  SCROLLSTATE h = QueryFrameScrollBar(p->hwndFrame, FID_HORZSCROLL);
  SCROLLSTATE v = QueryFrameScrollBar(p->hwndFrame, FID_VERTSCROLL);
  RECTL rclPaint;
  HPS hps = WinBeginPaint(hwnd, p->hpsWindow, &rclPaint);
  if (p->fPaletteMgr && p->hpal) {
    ULONG cclr = 0;
    if (WinRealizePalette(hwnd, p->hpsWindow, &cclr) == -1)
      LogPMError(hwnd, "Browse WM_PAINT: WinRealizePalette  pstatvar->hpsWindow", TRUE);
  }
  IMAGEBUNDLE ib = {CLR_WHITE, CLR_BLACK, 0, 0};
  QueryBilevelImageColours(p->hpsSave, p->hbmSave, &ib);
  if (!GpiSetAttrs(p->hpsWindow, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib))
    LogPMError(hwnd, "Browse WM_PAINT: GpiSetAttrs  pstatvar->hpsWindow", TRUE);

  SIZEL sizl = client_size(hwnd);
  LONG cxZoomed = ZoomExtent((LONG)p->cx, p->lZoom), cyZoomed = ZoomExtent((LONG)p->cy, p->lZoom);
  LONG cxShown = std::min(cxZoomed, sizl.cx), cyShown = std::min(cyZoomed, sizl.cy);
  // The horizontal position counts from the image's left edge, the vertical
  // one from its top edge.
  LONG x0 = ScrollPels(h.sPos, cxZoomed, sizl.cx);
  LONG yTop = ScrollPels(v.sPos, cyZoomed, sizl.cy);
  LONG y0 = std::max<LONG>(0, cyZoomed - sizl.cy) - yTop;
  if (cxShown > 0 && cyShown > 0) {
    Axis ax = map_axis(x0, x0 + cxShown, p->lZoom), ay = map_axis(y0, y0 + cyShown, p->lZoom);
    POINTL aptl[4] = {{ax.t1, ay.t1}, {ax.t2, ay.t2}, {ax.s1, ay.s1}, {ax.s2, ay.s2}};
    if (GpiBitBlt(hps, p->hpsSave, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) == GPI_ERROR)
      LogPMError(hwnd, "Browse WM_PAINT: GpiBitBlt pstatvar->hpsSave - pstatvar->hpsWindow", TRUE);
  }
  fill_outside(hps, sizl, std::max<LONG>(cxShown, 0), std::max<LONG>(cyShown, 0), p->lBackgroundColor);
  WinEndPaint(hps);
  SetSystemPointer(SPTR_ARROW);
}

MRESULT BrowserScroll(HWND hwnd, PSTATVAR p, ULONG msg, MPARAM mp2) {
  BOOL fHorz = msg == WM_HSCROLL;
  HWND hwndBar = WinWindowFromID(p->hwndFrame, fHorz ? FID_HORZSCROLL : FID_VERTSCROLL);
  SIZEL sizl = client_size(hwnd);
  LONG lUnit = ScrollUnit(ZoomExtent(fHorz ? (LONG)p->cx : (LONG)p->cy, p->lZoom));
  LONG lPage = std::max<LONG>(1, (fHorz ? sizl.cx : sizl.cy) / lUnit);
  LONG lLine = std::max<LONG>(1, (LINE_STEP + lUnit - 1) / lUnit);
  ScrollByCommand(hwnd, hwndBar, mp2, lLine, lPage);
  return 0;
}

MRESULT BrowserChar(PSTATVAR p, MPARAM mp1, MPARAM mp2) {
  USHORT fsKC = SHORT1FROMMP(mp1);
  if (!(fsKC & KC_VIRTUALKEY)) return MRFROMLONG(FALSE);
  switch (SHORT2FROMMP(mp2)) {
    case VK_LEFT:
    case VK_RIGHT:
      return WinSendMsg(WinWindowFromID(p->hwndFrame, FID_HORZSCROLL), WM_CHAR, mp1, mp2);
    case VK_UP:
    case VK_DOWN:
    case VK_PAGEUP:
    case VK_PAGEDOWN:
      return WinSendMsg(WinWindowFromID(p->hwndFrame, FID_VERTSCROLL), WM_CHAR, mp1, mp2);
  }
  return MRFROMLONG(FALSE);
}

MRESULT BrowserMouseMove(HWND hwnd, PSTATVAR p, MPARAM mp1) {
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) {
    POINTL ptl = {(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
    if (WinWindowFromPoint(HWND_DESKTOP, &ptl, TRUE) != hwnd) {
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      return MRFROMLONG(TRUE);
    }
  } else {
    WinSetCapture(HWND_DESKTOP, hwnd);
  }
  SetSystemPointer(p->fBusy ? SPTR_WAIT : SPTR_ARROW);
  return MRFROMLONG(TRUE);
}

MRESULT BrowserRealizePalette(HWND hwnd, PSTATVAR p, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!p->fPaletteMgr || !p->hpal) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  ULONG cclr = 0;
  if (WinRealizePalette(hwnd, p->hpsWindow, &cclr) > 0) WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

USHORT ZoomMenuItem(LONG lZoom) { return (USHORT)(MI_BR_NORMAL_OPT + lZoom); }

VOID EnableBrowserZoom(HWND hwndFrame, BOOL fEnable) {
  for (LONG l = BROWSER_ZOOM_MIN; l <= BROWSER_ZOOM_MAX; ++l) SetMenuItemEnabled(hwndFrame, ZoomMenuItem(l), fEnable);
}

VOID BrowserZoom(HWND hwnd, PSTATVAR p, USHORT usCmd) {
  LONG lZoom = (LONG)usCmd - MI_BR_NORMAL_OPT;
  if (lZoom < BROWSER_ZOOM_MIN || lZoom > BROWSER_ZOOM_MAX) return;
  SetMenuItemChecked(p->hwndFrame, ZoomMenuItem(p->lZoom), FALSE);
  SetMenuItemChecked(p->hwndFrame, usCmd, TRUE);
  p->lZoom = lZoom;
  SetBrowserScrollBars(hwnd, p, TRUE);
  GpiErase(p->hpsWindow);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}
