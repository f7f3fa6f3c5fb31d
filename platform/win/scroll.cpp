// Scroll bars: the model (position within a range, thumb size) and its
// messages.  The position always stays within the range.  User input from a
// view arrives as WM_HSCROLL/WM_VSCROLL posted to the scroll bar's owner.
#include <algorithm>

#include "win/models.h"

namespace pmvx::win {
namespace {

// The registry mutex guards every field. A program may set a range with first above last, so
// neither is necessarily the lower bound. fill_info leaves out the thumb sizes, which a view reads
// through PmvxViewQueryScrollBar.
struct ScrollModel : Model {
  SHORT pos = 0, first = 0, last = 0;
  USHORT visible = 0, total = 0;
  void fill_info(PMVXWINDOWINFO* pinfo) const override {
    pinfo->lState = pos;
    pinfo->lMin = first;
    pinfo->lMax = last;
  }
};

// std::clamp needs its lower bound first, so the ends are put in order: position 120 in a range of
// 100 to 0 becomes 100.
SHORT clamp_pos(SHORT pos, SHORT a, SHORT b) { return std::clamp<SHORT>(pos, std::min(a, b), std::max(a, b)); }

// Runs f on the model under the registry lock and tells the view once the lock is released. The
// mutex is not recursive, so f must not send messages or take it again. The view is told even when
// f stored the same values.
template <typename F>
MRESULT change(HWND hwnd, F f) {
  MRESULT r;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    ScrollModel* m = model_locked<ScrollModel>(hwnd);
    if (!m) return MRFROMLONG(FALSE);
    r = f(*m);
  }
  view_window_changed(hwnd, PMVX_CHANGED_SCROLL);
  return r;
}

// The arrow and page keys become the scroll bar's line and page commands,
// sent to its owner as a click on the bar would post them.
MRESULT key_to_scroll(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  // Only presses of virtual keys count; a release or a character key returns FALSE.
  if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP)) return MRFROMLONG(FALSE);
  USHORT cmd = 0;
  switch (SHORT2FROMMP(mp2)) {
    case VK_LEFT: case VK_UP: cmd = SB_LINEUP; break;
    case VK_RIGHT: case VK_DOWN: cmd = SB_LINEDOWN; break;
    case VK_PAGEUP: cmd = SB_PAGEUP; break;
    case VK_PAGEDOWN: cmd = SB_PAGEDOWN; break;
    default: return MRFROMLONG(FALSE);
  }
  bool vert = (WinQueryWindowULong(hwnd, QWL_STYLE) & SBS_VERT) != 0;
  // The owner gets the position as it stands. Nothing here moves the bar; that takes an SBM_SETPOS
  // or SBM_SETSCROLLBAR. No registry lock is held across these sends, as the procedures they reach
  // may need it.
  SHORT pos = (SHORT)SHORT1FROMMR(WinSendMsg(hwnd, SBM_QUERYPOS, nullptr, nullptr));
  WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), vert ? WM_VSCROLL : WM_HSCROLL,
             MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROM2SHORT(pos, cmd));
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY scrollbar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      make_model_locked<ScrollModel>(hwnd);
      return nullptr;
    }
    case SBM_SETSCROLLBAR:
      return change(hwnd, [&](ScrollModel& m) {
        m.first = (SHORT)SHORT1FROMMP(mp2);
        m.last = (SHORT)SHORT2FROMMP(mp2);
        // Clamped after the new range is stored: position 80 with a new range of 0 to 50 gives 50.
        m.pos = clamp_pos((SHORT)SHORT1FROMMP(mp1), m.first, m.last);
        return MRFROMLONG(TRUE);
      });
    case SBM_SETPOS:
      return change(hwnd, [&](ScrollModel& m) {
        m.pos = clamp_pos((SHORT)SHORT1FROMMP(mp1), m.first, m.last);
        return MRFROMLONG(TRUE);
      });
    case SBM_SETTHUMBSIZE:
      return change(hwnd, [&](ScrollModel& m) {
        m.visible = SHORT1FROMMP(mp1);
        m.total = SHORT2FROMMP(mp1);
        return MRFROMLONG(TRUE);
      });
    case SBM_QUERYPOS: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      ScrollModel* m = model_locked<ScrollModel>(hwnd);
      // A missing model reads as 0, just like a real position of 0.
      return MRFROMSHORT(m ? m->pos : 0);
    }
    case SBM_QUERYRANGE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      ScrollModel* m = model_locked<ScrollModel>(hwnd);
      return m ? MRFROM2SHORT(m->first, m->last) : nullptr;
    }
    case WM_CHAR:
      return key_to_scroll(hwnd, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP scrollbar_class_proc() { return scrollbar_proc; }

}  // namespace pmvx::win

using namespace pmvx::win;

BOOL PmvxViewQueryScrollBar(HWND hwnd, PSHORT psPos, PSHORT psFirst, PSHORT psLast, PUSHORT pusVisible,
                            PUSHORT pusTotal) {
  // One lock covers all five reads, so they belong to the same state. Any pointer may be null, and
  // without a model nothing is written.
  std::lock_guard<std::mutex> lock(registry_mutex());
  ScrollModel* m = model_locked<ScrollModel>(hwnd);
  if (!m) return FALSE;
  if (psPos) *psPos = m->pos;
  if (psFirst) *psFirst = m->first;
  if (psLast) *psLast = m->last;
  if (pusVisible) *pusVisible = m->visible;
  if (pusTotal) *pusTotal = m->total;
  return TRUE;
}
