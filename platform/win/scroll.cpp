// Scroll bars: the model (position within a range, thumb size) and its
// messages.  The position always stays within the range.  User input from a
// view arrives as WM_HSCROLL/WM_VSCROLL posted to the scroll bar's owner.
#include <algorithm>

#include "win/models.h"

namespace pmvx::win {
namespace {

struct ScrollModel : Model {
  SHORT pos = 0, first = 0, last = 0;
  USHORT visible = 0, total = 0;
  void fill_info(PMVXWINDOWINFO* pinfo) const override {
    pinfo->lState = pos;
    pinfo->lMin = first;
    pinfo->lMax = last;
  }
};

SHORT clamp_pos(SHORT pos, SHORT a, SHORT b) { return std::clamp<SHORT>(pos, std::min(a, b), std::max(a, b)); }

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
      return MRFROMSHORT(m ? m->pos : 0);
    }
    case SBM_QUERYRANGE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      ScrollModel* m = model_locked<ScrollModel>(hwnd);
      return m ? MRFROM2SHORT(m->first, m->last) : nullptr;
    }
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
