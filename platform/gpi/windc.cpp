// Window device contexts and painting.  Every presentation space of a client
// window draws into the window's 24-bit backing store (surface.h): one made on
// a window device context (WinOpenWindowDC), a cache one from WinGetPS, or the
// one WinBeginPaint makes or takes.  Between WinBeginPaint and WinEndPaint the
// store's mutex is held and drawing is clipped to the rectangle being painted.
#include <algorithm>
#include <unordered_map>

#include "gpi/surface.h"
#include "pmvx/view.h"
#include "pmvx/win.h"
#include "win/internal.h"

using namespace gpi;

namespace {

// Hands out device contexts and presentation spaces for windows and brackets painting on their
// stores. g_windowDcs remembers one HDC per window, so WinOpenWindowDC returns the same handle
// while that context exists. WinBeginPaint fits the store, locks it and sets the paint clip;
// WinEndPaint clears the clip, unlocks and tells the view. Each successful begin therefore needs
// one end, on the same thread.
std::mutex g_windowDcsLock;
std::unordered_map<HWND, HDC> g_windowDcs;

HPS cache_ps(HWND hwnd, const char* pszCaller) {
  auto s = surface_for(hwnd);
  if (!s) {
    fail(PMERR_INVALID_HWND, (std::string(pszCaller) + ": not a window").c_str());
    return NULLHANDLE;
  }
  auto ps = std::make_shared<PresentationSpace>();
  ps->surface = s;
  // fCache makes WinReleasePS and WinEndPaint remove the space; others stay until their owner
  // destroys them.
  ps->fCache = true;
  return pss().add(ps);
}

void tell_view(HWND hwnd, const RECTL* prcl) { pmvx::win::view_invalidate(hwnd, prcl); }

}  // namespace

HDC WinOpenWindowDC(HWND hwnd) {
  if (!WinIsWindow(0, hwnd)) {
    fail(PMERR_INVALID_HWND, "WinOpenWindowDC: not a window");
    return NULLHANDLE;
  }
  std::lock_guard<std::mutex> lock(g_windowDcsLock);
  auto it = g_windowDcs.find(hwnd);
  // The remembered handle may belong to a context closed since, so it is looked up again before
  // reuse.
  if (it != g_windowDcs.end() && dcs().get(it->second)) return it->second;
  for (auto i = g_windowDcs.begin(); i != g_windowDcs.end();)
    i = WinIsWindow(0, i->first) ? std::next(i) : g_windowDcs.erase(i);
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::window;
  dc->hwnd = hwnd;
  HDC hdc = dcs().add(std::move(dc));
  g_windowDcs[hwnd] = hdc;
  return hdc;
}

HPS WinGetPS(HWND hwnd) { return cache_ps(hwnd, "WinGetPS"); }

BOOL WinReleasePS(HPS hps) {
  auto ps = ps_or_fail(hps, "WinReleasePS");
  if (!ps) return FALSE;
  // No record is kept of what was drawn, so the whole store is reported as changed.
  if (ps->surface) {
    RECTL rcl = {0, 0, LONG(ps->surface->pels.cx), LONG(ps->surface->pels.cy)};
    tell_view(ps->surface->hwnd, &rcl);
  }
  if (ps->fCache) pss().remove(hps);
  return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  if (hps == NULLHANDLE) hps = cache_ps(hwnd, "WinBeginPaint");
  auto ps = ps_or_fail(hps, "WinBeginPaint");
  if (!ps) return NULLHANDLE;
  // Checked before the lock is taken, so a refused call leaves nothing to undo.
  if (!ps->surface || ps->surface->hwnd != hwnd) {
    fail(PMERR_INVALID_HPS, "WinBeginPaint: the presentation space is not one of this window");
    return NULLHANDLE;
  }
  Surface& s = *ps->surface;
  surface_fit(s);
  // Stays locked after the return. A recursive mutex must be unlocked by the thread that locked
  // it.
  s.mutex.lock();
  RECTL rcl{};
  // The update rectangle has to be read before WinValidateRect clears it.
  if (!WinQueryUpdateRect(hwnd, &rcl)) rcl = {0, 0, 0, 0};
  WinValidateRect(hwnd, nullptr, FALSE);
  rcl.xLeft = std::max<LONG>(rcl.xLeft, 0);
  rcl.yBottom = std::max<LONG>(rcl.yBottom, 0);
  rcl.xRight = std::min<LONG>(rcl.xRight, LONG(s.pels.cx));
  rcl.yTop = std::min<LONG>(rcl.yTop, LONG(s.pels.cy));
  // An update area wholly outside the store would come out inverted: xLeft 120 with xRight cut to
  // 100 becomes an empty rectangle at 120.
  if (rcl.xRight < rcl.xLeft) rcl.xRight = rcl.xLeft;
  if (rcl.yTop < rcl.yBottom) rcl.yTop = rcl.yBottom;
  ps->rclPaint = rcl;
  ps->fPaintClip = true;
  if (prclPaint) *prclPaint = rcl;
  return hps;
}

BOOL WinEndPaint(HPS hps) {
  auto ps = ps_or_fail(hps, "WinEndPaint");
  if (!ps) return FALSE;
  // fPaintClip shows that a begin took the lock; unlocking a mutex that is not held is undefined.
  if (!ps->fPaintClip || !ps->surface) {
    fail(PMERR_INVALID_HPS, "WinEndPaint: no paint was begun with this presentation space");
    return FALSE;
  }
  RECTL rcl = ps->rclPaint;
  ps->fPaintClip = false;
  HWND hwnd = ps->surface->hwnd;
  // Unlocked before the view is told, so that a view reading from another thread need not wait.
  ps->surface->mutex.unlock();
  if (ps->fCache) pss().remove(hps);
  tell_view(hwnd, &rcl);
  return TRUE;
}
