// Where windows are and what they show: positions and sizes, texts,
// visibility, enabling, and the update rectangles that become WM_PAINT.
// Changes are reported to the view, which shows them.
#include <algorithm>
#include <cstring>

#include "pmvx/view.h"
#include "win/models.h"

namespace pmvx::win {

// Requires WS_VISIBLE on the window and on each ancestor up to the desktop, so a hidden parent
// hides children whose own bit stays set. A chain that ends at HWND_OBJECT, at a handle that is
// not found, or after 64 levels counts as not visible. The caller holds registry_mutex(), as for
// the other _locked functions here.
bool is_visible_locked(const Window& w) {
  const Window* p = &w;
  for (int depth = 0; depth < 64; ++depth) {
    if (!(p->style & WS_VISIBLE)) return false;
    if (p->parent == HWND_DESKTOP) return true;
    if (p->parent == HWND_OBJECT) return false;
    p = find_window_locked(p->parent);
    if (!p) return false;
  }
  return false;
}

// The window on the desktop that hwnd is or lies in; 0 for object windows.
static HWND top_level_of_locked(HWND hwnd) {
  for (int depth = 0; depth < 64 && hwnd && hwnd != HWND_DESKTOP && hwnd != HWND_OBJECT; ++depth) {
    Window* w = find_window_locked(hwnd);
    if (!w) return NULLHANDLE;
    if (w->parent == HWND_DESKTOP) return hwnd;
    hwnd = w->parent;
  }
  // Reached for 0, for the desktop handle itself, for object windows, and for chains that do not
  // reach the desktop in 64 steps.
  return NULLHANDLE;
}

// Whether top-level window hwnd is owned by top, or by a window it owns.
static bool owned_by_locked(HWND hwnd, HWND top) {
  // An owner may be a control inside a frame, so each step lifts it to its top-level window first.
  // With C owned by B and B owned by A, asking about C and A finds B in the first round and A in
  // the second.
  for (int depth = 0; depth < 16; ++depth) {
    Window* w = find_window_locked(hwnd);
    HWND owner_top = w ? top_level_of_locked(w->owner) : NULLHANDLE;
    // Stops when there is no owner, or when the owner lies in the window itself, which would
    // otherwise repeat the same step.
    if (!owner_top || owner_top == hwnd) return false;
    if (owner_top == top) return true;
    hwnd = owner_top;
  }
  return false;
}

// Rebuilds the desktop order, whose front is the top: first the windows hwnd owns, then hwnd, then
// the rest, each group keeping its relative order. With X, A, D, B from the top and D owned by B,
// raising B gives D, B, X, A.
void raise_top_level_locked(HWND hwnd) {
  std::vector<HWND>& d = *siblings_locked(HWND_DESKTOP);
  // A handle that is not on the desktop list leaves the order alone; without this test the code
  // below would insert it.
  if (std::find(d.begin(), d.end(), hwnd) == d.end()) return;
  std::vector<HWND> owned, rest;
  for (HWND h : d) {
    if (h == hwnd) continue;
    (owned_by_locked(h, hwnd) ? owned : rest).push_back(h);
  }
  owned.push_back(hwnd);
  owned.insert(owned.end(), rest.begin(), rest.end());
  d.swap(owned);
}

// The result is one bounding rectangle, so it also covers the gap between the two: {0,0,10,10} and
// {50,50,60,60} become {0,0,60,60}.
static void union_rect(RECTL& a, const RECTL& b) {
  a.xLeft = std::min(a.xLeft, b.xLeft);
  a.yBottom = std::min(a.yBottom, b.yBottom);
  a.xRight = std::max(a.xRight, b.xRight);
  a.yTop = std::max(a.yTop, b.yTop);
}

// Adds a rectangle in the window's own coordinates to its pending update, clipped to the window; a
// null pointer means all of it. In a window of 100 by 50, {-5,10,120,60} becomes {0,10,100,50}. A
// given rectangle that clips to nothing leaves the update as it was.
void invalidate_locked(Window& w, const RECTL* prcl) {
  if (w.kind == KIND_OBJECT) return;
  RECTL r{0, 0, w.cx, w.cy};
  if (prcl) {
    r.xLeft = std::max(prcl->xLeft, (LONG)0);
    r.yBottom = std::max(prcl->yBottom, (LONG)0);
    r.xRight = std::min(prcl->xRight, w.cx);
    r.yTop = std::min(prcl->yTop, w.cy);
  }
  if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) {
    // An empty window still gets one WM_PAINT when it is shown.
    if (prcl) return;
    r = RECTL{0, 0, 0, 0};
  }
  // Without has_update the old contents of update are left over from an earlier cycle, so they are
  // replaced and not joined.
  if (w.has_update)
    union_rect(w.update, r);
  else
    w.update = r;
  w.has_update = true;
}

// Picks the next window of thread tid to get WM_PAINT. Hidden windows are passed over but keep
// has_update, so their update is still waiting when they become visible. Nothing is cleared here;
// begin_paint_cycle does that.
HWND next_paint_window(TID tid, HWND filter) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  // Parents paint before their children; a lower handle is an older window.
  HWND best = NULLHANDLE;
  for (HWND h : all_windows_locked()) {
    Window* w = find_window_locked(h);
    if (!w || w->tid != tid || !w->has_update || w->destroying || !is_visible_locked(*w)) continue;
    if (filter && !is_descendant_locked(h, filter)) continue;
    if (!best || h < best) best = h;
  }
  return best;
}

// Moves the pending update into paint and clears has_update before WM_PAINT is handled. An
// invalidation that arrives during painting therefore starts a new update and is not lost. With
// nothing pending the whole window counts as painted. Pair it with end_paint_cycle.
void begin_paint_cycle(HWND hwnd) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  if (!w) return;
  w->paint = w->has_update ? w->update : RECTL{0, 0, w->cx, w->cy};
  w->in_paint = true;
  w->has_update = false;
}

void end_paint_cycle(HWND hwnd) {
  bool shown = false;
  RECTL r{};
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    // A window destroyed while it painted, or a second call for the same cycle, ends here without
    // reporting to the view.
    if (!w || !w->in_paint) return;
    w->in_paint = false;
    r = w->paint;
    shown = true;
  }
  // Called after the block has released the mutex, with a copy of the rectangle, so the view may
  // call back into functions that lock it.
  if (shown) view_invalidate(hwnd, &r);
}

}  // namespace pmvx::win

using namespace pmvx::win;

namespace {

// Runs f on the window under the registry lock. For an unknown handle it records the error and
// returns a value-initialised result, which is FALSE or false for the callers here. std::mutex is
// not recursive, so f must not call anything that locks it again; callers therefore carry results
// out in captured variables and send their messages afterwards.
template <typename F>
auto with_window(HWND hwnd, F f) -> decltype(f(std::declval<Window&>())) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  if (!w) {
    fail_hwnd(hwnd);
    return decltype(f(std::declval<Window&>()))();
  }
  return f(*w);
}

}  // namespace

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  Kind kind = KIND_PLAIN;
  BOOL ok = with_window(hwnd, [&](Window& w) {
    kind = w.kind;
    return TRUE;
  });
  if (!ok) return FALSE;
  // Controls and frames take the text through their procedure.
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = pszText ? (ULONG)strlen(pszText) : 0;
  // A null text is sent as an empty one with length 0. The receiver sees the caller's own buffer,
  // and the cast is there only because the field is not const.
  wp.pszText = const_cast<PSZ>(pszText ? pszText : "");
  return send_message(hwnd, WM_SETWINDOWPARAMS, &wp, nullptr) ? TRUE : FALSE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  if (!pchBuffer || cchBufferMax <= 0) {
    fail(PMERR_INVALID_PARAMETER, "No buffer for the window text.");
    return 0;
  }
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = (ULONG)cchBufferMax;
  wp.pszText = pchBuffer;
  // Terminated before the message goes out, so a procedure that writes nothing yields length 0 at
  // the strlen below. The result is the length that arrived in the buffer, not that of the full
  // text.
  pchBuffer[0] = 0;
  if (!window_proc(hwnd)) {
    fail_hwnd(hwnd);
    return 0;
  }
  send_message(hwnd, WM_QUERYWINDOWPARAMS, &wp, nullptr);
  return (LONG)strlen(pchBuffer);
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  if (!window_proc(hwnd)) {
    fail_hwnd(hwnd);
    return 0;
  }
  // The record starts zeroed, so a procedure that does not fill in cchText gives a length of 0.
  WNDPARAMS wp{};
  wp.fsStatus = WPM_CCHTEXT;
  send_message(hwnd, WM_QUERYWINDOWPARAMS, &wp, nullptr);
  return (LONG)wp.cchText;
}

// Changes the window's own bit under the lock, and only then tells the view, moves focus and
// activation, and sends WM_SHOW. Showing a shown window or hiding a hidden one returns TRUE
// without any of these.
BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  bool changed = false;
  PFNWP pfn = nullptr;
  HWND parent = NULLHANDLE, owner = NULLHANDLE;
  BOOL ok = with_window(hwnd, [&](Window& w) {
    parent = w.parent;
    owner = w.owner;
    bool was = (w.style & WS_VISIBLE) != 0;
    if (fShow)
      w.style |= WS_VISIBLE;
    else
      w.style &= ~WS_VISIBLE;
    changed = was != (fShow != 0);
    if (changed && fShow) {
      invalidate_locked(w, nullptr);
      // Hidden children are marked as well; next_paint_window holds them back until they can be
      // seen.
      for (HWND c : w.children)
        if (Window* cw = find_window_locked(c)) invalidate_locked(*cw, nullptr);
    }
    pfn = w.pfn;
    return TRUE;
  });
  if (!ok) return FALSE;
  if (changed) {
    view_window_changed(hwnd, PMVX_CHANGED_VISIBLE);
    // A window that leaves the screen leaves the keyboard and the activation.
    if (!fShow) window_left(hwnd, parent, owner);
    send_message(hwnd, WM_SHOW, MPFROMSHORT(fShow ? TRUE : FALSE), nullptr);
    bool modal = false;
    ULONG id = 0;
    // Reported after WM_SHOW was sent, and only when the dialog goes from hidden to shown.
    if (fShow && is_dialog(hwnd, &modal, &id)) view_current()->pfnDialogShown(hwnd, id, modal);
  }
  return TRUE;
}

// Takes the ancestors into account, so a window with WS_VISIBLE set still gives FALSE inside a
// hidden parent.
BOOL WinIsWindowVisible(HWND hwnd) {
  return with_window(hwnd, [](Window& w) { return is_visible_locked(w) ? TRUE : FALSE; });
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  bool changed = false;
  BOOL ok = with_window(hwnd, [&](Window& w) {
    bool was = !(w.style & WS_DISABLED);
    if (fEnable)
      w.style &= ~WS_DISABLED;
    else
      w.style |= WS_DISABLED;
    // fEnable is compared with 0 because a BOOL may hold any nonzero value.
    changed = was != (fEnable != 0);
    return TRUE;
  });
  if (!ok) return FALSE;
  if (changed && !fEnable) {
    // A disabled window takes no mouse input, so it gives up the mouse: the
    // dialog that disabled it gets the clicks.
    HWND cap = WinQueryCapture(HWND_DESKTOP);
    if (cap && (cap == hwnd || WinIsChild(cap, hwnd))) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    // Nor does it keep the keyboard: in a dialog the keyboard moves on.
    dialog_item_disabled(hwnd);
  }
  if (changed) {
    view_window_changed(hwnd, PMVX_CHANGED_ENABLED);
    // Another thread's window learns it by a posted notice, so that a modal
    // dialog of a work thread never waits for a busy owner.
    std::shared_ptr<Queue> q = window_queue(hwnd);
    if (q && q->tid == current_tid())
      send_message(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
    else if (q)
      post_to_queue(q, hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
  }
  return TRUE;
}

// Looks only at the window's own bit; a disabled parent does not make its children count as
// disabled here.
BOOL WinIsWindowEnabled(HWND hwnd) {
  return with_window(hwnd, [](Window& w) { return (w.style & WS_DISABLED) ? FALSE : TRUE; });
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  ULONG ul = WinQueryWindowULong(hwnd, index);
  if (!window_proc(hwnd)) return FALSE;
  ULONG old = ul;
  // Bits in flMask come from flData, the others stay. With old 0x0F, data 0x30 and mask 0x3C, 0x03
  // is kept and 0x30 is added, giving 0x33.
  ul = (ul & ~flMask) | (flData & flMask);
  if (ul == old) return TRUE;
  if (index == QWL_STYLE) {
    // Visibility and enabling go through their own calls, for the messages.
    if ((old ^ ul) & WS_VISIBLE) WinShowWindow(hwnd, (ul & WS_VISIBLE) != 0);
    if ((old ^ ul) & WS_DISABLED) WinEnableWindow(hwnd, !(ul & WS_DISABLED));
    // The two calls above have already written these bits and sent messages whose handlers may
    // have changed them again, so their present state is read back and not overwritten from ul.
    ul = (WinQueryWindowULong(hwnd, QWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) |
         (ul & ~(WS_VISIBLE | WS_DISABLED));
  }
  return WinSetWindowULong(hwnd, index, ul);
}

// Applies the flags in a fixed order: move, size, then one of maximise, minimise or restore, then
// z-order, all under one lock. Messages, showing and activation follow once it is released. If
// several state flags are given, SWP_MAXIMIZE wins over SWP_MINIMIZE, and that over SWP_RESTORE.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  LONG screen_cx = 0, screen_cy = 0;
  if (fl & SWP_MAXIMIZE) {
    screen_cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    screen_cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  }
  bool sized = false;
  LONG oldcx = 0, oldcy = 0, newcx = 0, newcy = 0;
  bool moved = false;
  BOOL ok = with_window(hwnd, [&](Window& w) {
    oldcx = w.cx;
    oldcy = w.cy;
    if (fl & SWP_MOVE) {
      moved = w.x != x || w.y != y;
      w.x = x;
      w.y = y;
    }
    if (fl & SWP_SIZE) {
      // Negative sizes become 0, so a width or height never goes below zero here.
      LONG ncx = std::max<LONG>(cx, 0), ncy = std::max<LONG>(cy, 0);
      sized = ncx != w.cx || ncy != w.cy;
      w.cx = ncx;
      w.cy = ncy;
    }
    // A maximised window fills the screen; restoring brings back the
    // rectangle it had before it was maximised or minimised.
    auto keep_restore = [&] {
      // restore holds x, y, width and height, not edges: a window at 10,20 sized 300 by 200 is
      // kept as {10,20,300,200}. Saving only from the normal state lets a maximised window be
      // minimised and still return to its normal rectangle.
      if (!(w.style & (WS_MAXIMIZED | WS_MINIMIZED))) w.restore = RECTL{w.x, w.y, w.cx, w.cy};
    };
    auto place = [&](LONG nx, LONG ny, LONG ncx, LONG ncy) {
      // Joined with |= so that a change made by SWP_MOVE or SWP_SIZE above is still reported.
      moved |= nx != w.x || ny != w.y;
      sized |= ncx != w.cx || ncy != w.cy;
      w.x = nx;
      w.y = ny;
      w.cx = ncx;
      w.cy = ncy;
    };
    if (fl & SWP_MAXIMIZE) {
      keep_restore();
      w.style = (w.style | WS_MAXIMIZED) & ~WS_MINIMIZED;
      if (w.parent == HWND_DESKTOP) place(0, 0, screen_cx, screen_cy);
    } else if (fl & SWP_MINIMIZE) {
      keep_restore();
      w.style = (w.style | WS_MINIMIZED) & ~WS_MAXIMIZED;
    } else if (fl & SWP_RESTORE) {
      // Tested before the bits are cleared: a window in its normal state may have no saved
      // rectangle, and must keep its present one.
      if (w.style & (WS_MINIMIZED | WS_MAXIMIZED)) place(w.restore.xLeft, w.restore.yBottom, w.restore.xRight, w.restore.yTop);
      w.style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
    }
    // The front of a sibling list is the top, where WinWindowFromPoint looks first. HWND_BOTTOM
    // puts the window last; other values put it in front, a top-level window together with those
    // it owns.
    if (fl & SWP_ZORDER) {
      if (w.parent == HWND_DESKTOP && hwndInsertBehind != HWND_BOTTOM) {
        raise_top_level_locked(hwnd);
      } else if (std::vector<HWND>* c = siblings_locked(w.parent)) {
        // Taken out before it is put back, so the handle stays in the list once.
        c->erase(std::remove(c->begin(), c->end(), hwnd), c->end());
        if (hwndInsertBehind == HWND_BOTTOM)
          c->push_back(hwnd);
        else
          c->insert(c->begin(), hwnd);
      }
    }
    newcx = w.cx;
    newcy = w.cy;
    // A new size makes the whole window due for painting; a mere move does not.
    if (sized) invalidate_locked(w, nullptr);
    return TRUE;
  });
  if (!ok) return FALSE;
  if (moved || sized || (fl & (SWP_MAXIMIZE | SWP_MINIMIZE | SWP_RESTORE | SWP_ACTIVATE)))
    view_window_changed(hwnd, PMVX_CHANGED_POS);
  if (sized) {
    // Sent without the lock, old size first and new size second; the frame arranges its parts
    // after its procedure has seen WM_SIZE.
    send_message(hwnd, WM_SIZE, MPFROM2SHORT(oldcx, oldcy), MPFROM2SHORT(newcx, newcy));
    frame_layout(hwnd);
  }
  // Showing comes after sizing, so the window appears at its new place. With both SWP_SHOW and
  // SWP_HIDE it ends up hidden.
  if (fl & SWP_SHOW) WinShowWindow(hwnd, TRUE);
  if (fl & SWP_HIDE) WinShowWindow(hwnd, FALSE);
  if (fl & SWP_ACTIVATE) WinSetActiveWindow(HWND_DESKTOP, hwnd);
  return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  if (!pswp) {
    fail(PMERR_INVALID_PARAMETER, "No SWP record.");
    return FALSE;
  }
  return with_window(hwnd, [&](Window& w) {
    memset(pswp, 0, sizeof *pswp);
    pswp->x = w.x;
    pswp->y = w.y;
    pswp->cx = w.cx;
    pswp->cy = w.cy;
    pswp->hwnd = hwnd;
    // Reports either SWP_SHOW or SWP_HIDE, from the window's own bit and not from its ancestors.
    // Fields not set here stay zero from the memset.
    pswp->fl = (w.style & WS_VISIBLE ? SWP_SHOW : SWP_HIDE) | (w.style & WS_MINIMIZED ? SWP_MINIMIZE : 0) |
               (w.style & WS_MAXIMIZED ? SWP_MAXIMIZE : 0);
    return TRUE;
  });
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  if (!prclDest) {
    fail(PMERR_INVALID_PARAMETER, "No rectangle.");
    return FALSE;
  }
  return with_window(hwnd, [&](Window& w) {
    *prclDest = RECTL{0, 0, w.cx, w.cy};
    return TRUE;
  });
}

BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
  std::shared_ptr<Queue> q;
  BOOL ok = with_window(hwnd, [&](Window& w) {
    invalidate_locked(w, prcl);
    if (fIncludeChildren)
      for (HWND c : w.children)
        if (Window* cw = find_window_locked(c)) invalidate_locked(*cw, nullptr);
    // The shared pointer keeps the queue alive after the lock is released, even if the window is
    // destroyed before notify.
    q = w.queue;
    return TRUE;
  });
  if (ok && q) q->notify();
  return ok;
}

BOOL WinValidateRect(HWND hwnd, PRECTL, BOOL) {
  return with_window(hwnd, [&](Window& w) {
    w.has_update = false;
    return TRUE;
  });
}

// Reads without clearing. While a window paints, the answer is the rectangle being painted, joined
// with what was invalidated since: {0,0,10,10} and {5,5,20,20} give {0,0,20,20}. With neither, it
// is FALSE and an empty rectangle.
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  return with_window(hwnd, [&](Window& w) {
    bool any = w.has_update || w.in_paint;
    RECTL r = w.in_paint ? w.paint : w.update;
    if (w.in_paint && w.has_update) union_rect(r, w.update);
    if (prcl) *prcl = any ? r : RECTL{0, 0, 0, 0};
    return any ? TRUE : FALSE;
  });
}

BOOL WinUpdateWindow(HWND hwnd) {
  bool needs = with_window(hwnd, [](Window& w) { return w.has_update && is_visible_locked(w); });
  // needs is false both for an unknown handle and for a window with nothing to paint; window_proc
  // tells them apart.
  if (!needs) return window_proc(hwnd) ? TRUE : FALSE;
  std::shared_ptr<Queue> q = window_queue(hwnd);
  if (q && q->tid != current_tid()) return TRUE;  // its own thread paints it
  // The update must move into paint before WM_PAINT is sent, so that WinQueryPaintRect answers
  // with it inside the handler.
  begin_paint_cycle(hwnd);
  send_message(hwnd, WM_PAINT, nullptr, nullptr);
  end_paint_cycle(hwnd);
  return TRUE;
}

BOOL WinQueryPaintRect(HWND hwnd, PRECTL prcl) { return WinQueryUpdateRect(hwnd, prcl); }

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  if (!prgptl || cwpt < 0) {
    fail(PMERR_INVALID_PARAMETER, "No points to map.");
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(registry_mutex());
  // Sums positions up the parent chain to get a window's origin on the desktop. The desktop and 0
  // have origin 0,0.
  auto origin = [](HWND h, bool* ok) {
    POINTL p{0, 0};
    for (int depth = 0; depth < 64 && h != HWND_DESKTOP && h != NULLHANDLE; ++depth) {
      Window* w = find_window_locked(h);
      if (!w) {
        *ok = false;
        break;
      }
      p.x += w->x;
      p.y += w->y;
      h = w->parent;
    }
    return p;
  };
  bool ok = true;
  POINTL a = origin(hwndFrom, &ok), b = origin(hwndTo, &ok);
  // Checked before the loop below, so a failed call leaves the caller's points unchanged.
  if (!ok) {
    fail_hwnd(hwndFrom);
    return FALSE;
  }
  for (LONG i = 0; i < cwpt; ++i) {
    // From an origin of 100,50 to one of 40,60, the point 5,5 becomes 65,-5.
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

// Goes down one level at a time, taking the first visible window in z-order that contains the
// point. Disabled windows are hit too. The result is the deepest hit, or 0 when the point lies in
// none.
HWND WinWindowFromPoint(HWND hwndParent, PPOINTL pptl, BOOL fChildren) {
  if (!pptl) return NULLHANDLE;
  std::lock_guard<std::mutex> lock(registry_mutex());
  POINTL p = *pptl;
  HWND found = NULLHANDLE;
  std::vector<HWND> level;
  if (hwndParent == HWND_DESKTOP)
    level = top_level_windows_locked();
  else if (Window* w = find_window_locked(hwndParent))
    level = w->children;
  for (int depth = 0; depth < 64; ++depth) {
    HWND hit = NULLHANDLE;
    for (HWND h : level) {
      Window* w = find_window_locked(h);
      if (!w || !(w->style & WS_VISIBLE)) continue;
      // Left and bottom edges belong to the window, right and top ones do not: x 10 with width 5
      // covers 10 to 14.
      if (p.x >= w->x && p.x < w->x + w->cx && p.y >= w->y && p.y < w->y + w->cy) {
        hit = h;
        p.x -= w->x;
        p.y -= w->y;
        // This replaces the list being looped over, so the break must follow at once. The point is
        // by now relative to the window hit, as the positions of its children are.
        level = w->children;
        break;
      }
    }
    if (!hit) break;
    found = hit;
    if (!fChildren) break;
  }
  return found;
}

namespace {

// Atomic because they are also read and written without the registry lock. Either may hold the
// handle of a window that is gone, so the query functions check it first.
std::atomic<HWND> g_focus{NULLHANDLE};
std::atomic<HWND> g_active{NULLHANDLE};

// Tells a window of its focus: by a send on its own thread, a post elsewhere.
void tell_focus(HWND hwnd, HWND other, bool gaining) {
  std::shared_ptr<Queue> q = window_queue(hwnd);
  if (!q) return;
  if (q->tid == current_tid())
    send_message(hwnd, WM_SETFOCUS, MPFROMHWND(other), MPFROMSHORT(gaining));
  else
    post_to_queue(q, hwnd, WM_SETFOCUS, MPFROMHWND(other), MPFROMSHORT(gaining));
}

// The active window, brought to the top of the z-order with what it owns.
void note_active(HWND hwnd) {
  // Keeps the handle as given, though it is its top-level window that is raised. The lock is taken
  // below, so callers must not hold it.
  g_active.store(hwnd);
  std::lock_guard<std::mutex> lock(registry_mutex());
  if (HWND top = top_level_of_locked(hwnd)) raise_top_level_locked(top);
}

// Where the activation goes when window gone leaves: its owner's frame when
// that is shown and takes input, else the top shown frame or dialog that
// takes input, else the top shown one.
HWND next_active_locked(HWND gone, HWND owner) {
  // gone is ruled out by handle because it may still be listed and visible at this point.
  auto usable = [gone](HWND h, bool enabled) {
    Window* w = find_window_locked(h);
    return w && h != gone && !w->destroying && w->parent == HWND_DESKTOP &&
           (w->kind == KIND_FRAME || w->kind == KIND_DIALOG) && is_visible_locked(*w) &&
           (!enabled || !(w->style & WS_DISABLED));
  };
  HWND o = top_level_of_locked(owner);
  if (o && usable(o, true)) return o;
  // The first pass accepts only enabled windows, the second disabled ones too.
  for (bool enabled : {true, false})
    for (HWND h : top_level_windows_locked())
      if (usable(h, enabled)) return h;
  return NULLHANDLE;
}

// The window of a frame that gets the keyboard when it is activated: where
// the keyboard was in it, else its client, else the frame.
HWND focus_of_frame_locked(HWND frame) {
  Window* w = find_window_locked(frame);
  if (!w) return NULLHANDLE;
  // last_focus was set by an earlier WinSetFocus, and that window may since have been destroyed,
  // hidden or moved elsewhere, so all of this is checked again.
  Window* last = find_window_locked(w->last_focus);
  if (last && !last->destroying && is_visible_locked(*last) && is_descendant_locked(w->last_focus, frame))
    return w->last_focus;
  HWND client = child_from_id_locked(*w, FID_CLIENT);
  return client ? client : frame;
}

}  // namespace

namespace pmvx::win {

// Passes on focus and activation when hwnd is hidden or destroyed. Parent and owner are arguments
// because the window may no longer be registered. The targets are chosen under the lock and
// applied after it, since note_active and WinSetFocus lock it themselves.
void window_left(HWND hwnd, HWND parent, HWND owner) {
  HWND focus = g_focus.load();
  HWND next = NULLHANDLE, next_focus = NULLHANDLE;
  bool activate = false;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    // The focus on a window inside it (a hidden dialog's button) leaves too;
    // the children of a destroyed window went before it.
    bool had_focus = focus && (focus == hwnd || (find_window_locked(focus) && is_descendant_locked(focus, hwnd)));
    HWND active = g_active.load();
    bool was_active = active == hwnd;
    if ((!had_focus && !was_active) || parent == HWND_OBJECT) return;
    if (parent != HWND_DESKTOP) {
      Window* p = find_window_locked(parent);
      if (!p || p->destroying) {
        // The parent goes too and passes it on when it goes.
        if (had_focus) g_focus.compare_exchange_strong(focus, p ? parent : NULLHANDLE);
        if (was_active) g_active.store(p ? parent : NULLHANDLE);
        return;
      }
      if (!had_focus) return;
      next_focus = parent;
    } else {
      // The keyboard goes to the active frame; when that was this window
      // (or none is left), the activation moves on first.
      Window* a = was_active ? nullptr : find_window_locked(top_level_of_locked(active));
      if (a && !a->destroying && is_visible_locked(*a)) {
        next = a->hwnd;
      } else {
        next = next_active_locked(hwnd, owner);
        activate = true;
      }
      if (had_focus && next) next_focus = focus_of_frame_locked(next);
    }
    // Zero marks that the keyboard was elsewhere, so the WinSetFocus at the end is skipped.
    if (!had_focus) focus = NULLHANDLE;
  }
  if (activate) {
    // Cleared first, so that no window counts as active when no successor was found.
    g_active.store(NULLHANDLE);
    if (next) {
      note_active(next);
      view_window_changed(next, PMVX_CHANGED_ACTIVE);
    }
  }
  if (focus) WinSetFocus(HWND_DESKTOP, next_focus ? next_focus : HWND_DESKTOP);
}

// Takes over an activation the view reports; unlike WinSetActiveWindow it does not report it back.
// A handle without a window is ignored.
void view_activated(HWND hwnd) {
  if (window_proc(hwnd)) note_active(hwnd);
}

}  // namespace pmvx::win

BOOL WinSetFocus(HWND, HWND hwndSetFocus) {
  if (hwndSetFocus && hwndSetFocus != HWND_DESKTOP && !window_proc(hwndSetFocus)) {
    fail_hwnd(hwndSetFocus);
    return FALSE;
  }
  HWND target = hwndSetFocus == HWND_DESKTOP ? NULLHANDLE : hwndSetFocus;
  if (target) {
    // Its top-level window remembers where the keyboard was in it.
    std::lock_guard<std::mutex> lock(registry_mutex());
    // Remembered even when the target already has the focus; focus_of_frame_locked reads it when
    // the activation moves to this frame.
    if (Window* top = find_window_locked(top_level_of_locked(target))) top->last_focus = target;
  }
  // The exchange sets the new focus and fetches the old one in a single step. The new value is in
  // place before either window gets WM_SETFOCUS, and the loser is told before the gainer.
  HWND old = g_focus.exchange(target);
  if (old == target) return TRUE;
  if (old && window_proc(old)) tell_focus(old, target, false);
  if (target) {
    tell_focus(target, old, true);
    view_window_changed(target, PMVX_CHANGED_FOCUS);
  }
  return TRUE;
}

HWND WinQueryFocus(HWND) {
  HWND h = g_focus.load();
  return h && window_proc(h) ? h : NULLHANDLE;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
  if (!window_proc(hwnd)) {
    fail_hwnd(hwnd);
    return FALSE;
  }
  // Only activation and z-order change at this step; g_focus is not touched by note_active.
  note_active(hwnd);
  view_window_changed(hwnd, PMVX_CHANGED_ACTIVE);
  return TRUE;
}

HWND WinQueryActiveWindow(HWND) {
  HWND h = g_active.load();
  // A handle whose window is gone is reported as no active window.
  return h && window_proc(h) ? h : NULLHANDLE;
}
