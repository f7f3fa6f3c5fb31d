// Spin buttons and sliders.  A numeric spin button keeps a value within its
// limits and shows it as its text; a text typed into it counts once
// SPBM_QUERYVALUE finds it valid.  A slider keeps its arm on one of its
// increments.  Changes are reported to the owner (SPBN_CHANGE, SLN_CHANGE).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <map>

#include "win/models.h"

namespace pmvx::win {
namespace {

// Holds the window procedures of two controls whose state sits in a model per window, found
// through the handle under the registry lock. Messages that change a spin value end in one routine
// that clamps and stores it, rewrites the window text, then tells the view and, where asked, the
// owner; the slider does likewise for its arm, without a text. WM_CREATE has to come first, as it
// makes the model the other messages look up. The lock is dropped before the view or the owner is
// told, because view_window_changed and WinQueryWindow take the same mutex.
struct SpinModel : Model {
  LONG value = 0, lower = 0, upper = 0;
  void fill_info(PMVXWINDOWINFO* pinfo) const override {
    pinfo->lState = value;
    pinfo->lMin = lower;
    pinfo->lMax = upper;
  }
};

struct SliderModel : Model {
  // Kept at 1 or more, so that the highest position, increments - 1, never falls below 0 and the
  // clamp in SLM_SETSLIDERINFO has a valid range.
  USHORT increments = 1;
  USHORT pos = 0;
  std::map<USHORT, std::string> scale_texts;
  void fill_info(PMVXWINDOWINFO* pinfo) const override {
    pinfo->lState = pos;
    pinfo->lMin = 0;
    pinfo->lMax = increments - 1;
  }
};

// Must run without the registry lock, since both queries take it. A control with no owner, or
// owned by the desktop or the object window, reports nothing.
void notify(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if (owner && owner != HWND_DESKTOP && owner != HWND_OBJECT)
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(hwnd));
}

// Hands the text straight to the default procedure, so the change does not pass through spin_proc
// or a procedure that subclasses it.
void show_value(HWND hwnd, LONG v) {
  char buf[16];
  snprintf(buf, sizeof buf, "%ld", (long)v);
  WNDPARAMS wp{WPM_TEXT, (ULONG)strlen(buf), buf, 0, nullptr, 0, nullptr};
  WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, &wp, nullptr);
}

// Sets the value (kept within the limits); reports a change.
MRESULT set_spin(HWND hwnd, LONG v, bool report) {
  LONG shown;
  bool changed;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    SpinModel* m = model_locked<SpinModel>(hwnd);
    if (!m) return MRFROMLONG(FALSE);
    // The limits may be stored in either order, while std::clamp needs the lower one first. With
    // lower 10 and upper 0, a value of 15 becomes 10.
    shown = std::clamp(v, std::min(m->lower, m->upper), std::max(m->lower, m->upper));
    // Compared after clamping, so spinning up at the upper limit reports no change.
    changed = shown != m->value;
    m->value = shown;
  }
  show_value(hwnd, shown);
  view_window_changed(hwnd, PMVX_CHANGED_STATE);
  if (report && changed) notify(hwnd, SPBN_CHANGE);
  return MRFROMLONG(TRUE);
}

// The value the text reads, when it is a number within the limits.
bool text_value(HWND hwnd, LONG* out) {
  char buf[32];
  PmvxViewQueryText(hwnd, sizeof buf, buf);
  // strtol reports overflow only through errno, which it does not clear on success, so an older
  // error has to be wiped first.
  errno = 0;
  char* end = nullptr;
  long v = strtol(buf, &end, 10);
  if (errno || end == buf) return false;
  while (*end == ' ') ++end;
  // Blanks around the number are accepted, so " 12 " reads as 12, but "12a" is refused.
  if (*end) return false;
  std::lock_guard<std::mutex> lock(registry_mutex());
  SpinModel* m = model_locked<SpinModel>(hwnd);
  if (!m || v < std::min(m->lower, m->upper) || v > std::max(m->lower, m->upper)) return false;
  *out = (LONG)v;
  return true;
}

// The reply says whether the text is valid; pv gets the value. With 5 stored and a valid text of
// 7, SPBQ_DONOTUPDATE gives 5, while the other modes store 7 and give 7 without SPBN_CHANGE. An
// invalid text gives the stored value.
MRESULT query_spin(HWND hwnd, PLONG pv, USHORT how) {
  LONG v = 0, current = 0;
  bool valid = text_value(hwnd, &v);
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    SpinModel* m = model_locked<SpinModel>(hwnd);
    if (!m) return MRFROMLONG(FALSE);
    current = m->value;
  }
  if (valid && how != SPBQ_DONOTUPDATE) {
    set_spin(hwnd, v, false);
    current = v;
  } else if (!valid && how == SPBQ_ALWAYSUPDATE) {
    show_value(hwnd, current);  // an invalid text gives way to the value
  }
  if (pv) *pv = current;
  return MRFROMLONG(valid);
}

MRESULT EXPENTRY spin_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      make_model_locked<SpinModel>(hwnd);
      return nullptr;
    }
    case SPBM_SETLIMITS:
    case SPBM_OVERRIDESETLIMITS: {
      LONG v;
      {
        std::lock_guard<std::mutex> lock(registry_mutex());
        SpinModel* m = model_locked<SpinModel>(hwnd);
        if (!m) return MRFROMLONG(FALSE);
        m->upper = (LONG)LONGFROMMP(mp1);
        m->lower = (LONG)LONGFROMMP(mp2);
        v = m->value;
      }
      // Passing the stored value through again applies the new limits at once: a value of 8 under
      // a new range of 0 to 5 becomes 5, and the owner is not told.
      return set_spin(hwnd, v, false);
    }
    case SPBM_QUERYLIMITS: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      SpinModel* m = model_locked<SpinModel>(hwnd);
      if (!m) return MRFROMLONG(FALSE);
      if (mp1) *static_cast<PLONG>(mp1) = m->upper;
      if (mp2) *static_cast<PLONG>(mp2) = m->lower;
      return MRFROMLONG(TRUE);
    }
    case SPBM_SETCURRENTVALUE:
      return set_spin(hwnd, (LONG)LONGFROMMP(mp1), true);
    case SPBM_QUERYVALUE:
      return query_spin(hwnd, static_cast<PLONG>(mp1), SHORT2FROMMP(mp2));
    case SPBM_SPINUP:
    case SPBM_SPINDOWN: {
      LONG v;
      {
        std::lock_guard<std::mutex> lock(registry_mutex());
        SpinModel* m = model_locked<SpinModel>(hwnd);
        if (!m) return MRFROMLONG(FALSE);
        // A count of 0 or less is taken as one step, so the message alone decides the direction.
        LONG steps = std::max<LONG>((LONG)LONGFROMMP(mp1), 1);
        v = m->value + (msg == SPBM_SPINUP ? steps : -steps);
      }
      // The owner hears of the arrow while the old value is still stored; SPBN_CHANGE follows only
      // if the clamped value differs.
      notify(hwnd, msg == SPBM_SPINUP ? SPBN_UPARROW : SPBN_DOWNARROW);
      return set_spin(hwnd, v, true);
    }
    case SPBM_SETTEXTLIMIT:
    case SPBM_SETMASTER:
    case SPBM_SETARRAY:
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY slider_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      SliderModel* m = make_model_locked<SliderModel>(hwnd);
      auto* cd = static_cast<const SLDCDATA*>(mp1);
      // The count is read only when cbSize covers it; otherwise the slider keeps its single
      // increment.
      if (m && cd && cd->cbSize >= sizeof(ULONG) + sizeof(USHORT))
        m->increments = std::max<USHORT>(cd->usScale1Increments, 1);
      return nullptr;
    }
    case SLM_SETSLIDERINFO: {
      if (SHORT1FROMMP(mp1) != SMA_SLIDERARMPOSITION) return MRFROMLONG(TRUE);
      bool changed;
      {
        std::lock_guard<std::mutex> lock(registry_mutex());
        SliderModel* m = model_locked<SliderModel>(hwnd);
        if (!m) return MRFROMLONG(FALSE);
        LONG p = (LONG)LONGFROMMP(mp2);
        // Clamped before it is narrowed: with 10 increments, 12 becomes 9 and -1 becomes 0.
        // Narrowed first, -1 would turn into 65535 and end up at 9.
        USHORT pos = (USHORT)std::clamp<LONG>(p, 0, m->increments - 1);
        changed = pos != m->pos;
        m->pos = pos;
      }
      view_window_changed(hwnd, PMVX_CHANGED_STATE);
      if (changed) notify(hwnd, SLN_CHANGE);
      return MRFROMLONG(TRUE);
    }
    case SLM_QUERYSLIDERINFO: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      SliderModel* m = model_locked<SliderModel>(hwnd);
      if (!m || SHORT1FROMMP(mp1) != SMA_SLIDERARMPOSITION) return nullptr;
      return MRFROMLONG(m->pos);
    }
    case SLM_SETSCALETEXT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      SliderModel* m = model_locked<SliderModel>(hwnd);
      if (!m) return MRFROMLONG(FALSE);
      // The string is copied, so the caller may reuse its buffer. A second text for the same
      // increment replaces the first.
      m->scale_texts[SHORT1FROMMP(mp1)] = mp2 ? static_cast<PCSZ>(mp2) : "";
      return MRFROMLONG(TRUE);
    }
    case SLM_SETTICKSIZE:
    case SLM_ADDDETENT:
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP spin_class_proc() { return spin_proc; }
PFNWP slider_class_proc() { return slider_proc; }

}  // namespace pmvx::win
