// Spin buttons.  A numeric spin button keeps a value within its limits and
// shows it as its text; Up and Down spin it.  A text typed into it (edited
// as in an entry field) counts once SPBM_QUERYVALUE finds it valid, or when
// Enter is pressed or the field is left with a valid number; an invalid text
// then gives way to the value again.  Changes are reported to the owner
// (SPBN_CHANGE).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>

#include "win/models.h"

namespace pmvx::win {
namespace {

struct SpinModel : EditModel {
  SpinModel() {
    readonly_style = SPBS_READONLY;
    edit.limit = 16;
  }
  LONG value = 0, lower = 0, upper = 0;
  void fill_info(PMVXWINDOWINFO* pinfo) const override {
    pinfo->lState = value;
    pinfo->lMin = lower;
    pinfo->lMax = upper;
  }
};

void notify(HWND hwnd, USHORT code) { notify_control(hwnd, code); }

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
    shown = std::clamp(v, std::min(m->lower, m->upper), std::max(m->lower, m->upper));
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
  char buf[64];
  PmvxViewQueryText(hwnd, sizeof buf, buf);
  errno = 0;
  char* end = nullptr;
  long v = strtol(buf, &end, 10);
  if (errno || end == buf) return false;
  while (*end == ' ') ++end;
  if (*end) return false;
  std::lock_guard<std::mutex> lock(registry_mutex());
  SpinModel* m = model_locked<SpinModel>(hwnd);
  if (!m || v < std::min(m->lower, m->upper) || v > std::max(m->lower, m->upper)) return false;
  *out = (LONG)v;
  return true;
}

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

// A typed text that is a valid value becomes the value when the field is
// left; any other gives way to the value again.
void take_typed_value(HWND hwnd) {
  LONG v = 0;
  if (text_value(hwnd, &v)) {
    set_spin(hwnd, v, true);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    SpinModel* m = model_locked<SpinModel>(hwnd);
    if (!m) return;
    v = m->value;
  }
  show_value(hwnd, v);
}

MRESULT spin_char(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  if (!(fs & KC_KEYUP) && (fs & KC_VIRTUALKEY) && (vk == VK_UP || vk == VK_DOWN) && !(fs & (KC_ALT | KC_CTRL))) {
    WinSendMsg(hwnd, vk == VK_UP ? SPBM_SPINUP : SPBM_SPINDOWN, MPFROMLONG(1), nullptr);
    return MRFROMLONG(TRUE);
  }
  if (!(fs & KC_KEYUP) && (fs & KC_VIRTUALKEY) && (vk == VK_ENTER || vk == VK_NEWLINE)) take_typed_value(hwnd);
  return edit_char_message(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY spin_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      SpinModel* m = make_model_locked<SpinModel>(hwnd);
      edit_create(hwnd, m, false);
      Window* w = find_window_locked(hwnd);
      if (m && w) m->edit.numeric = (w->style & SPBS_NUMERICONLY) != 0;
      return nullptr;
    }
    case WM_CHAR:
      return spin_char(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
      if (!SHORT1FROMMP(mp2)) take_typed_value(hwnd);
      notify(hwnd, SHORT1FROMMP(mp2) ? SPBN_SETFOCUS : SPBN_KILLFOCUS);
      return nullptr;
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case SPBM_SETTEXTLIMIT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      SpinModel* m = model_locked<SpinModel>(hwnd);
      if (!m) return MRFROMLONG(FALSE);
      m->edit.limit = std::max<USHORT>(SHORT1FROMMP(mp1), 1);
      return MRFROMLONG(TRUE);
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
        LONG steps = std::max<LONG>((LONG)LONGFROMMP(mp1), 1);
        v = m->value + (msg == SPBM_SPINUP ? steps : -steps);
      }
      notify(hwnd, msg == SPBM_SPINUP ? SPBN_UPARROW : SPBN_DOWNARROW);
      return set_spin(hwnd, v, true);
    }
    case SPBM_SETMASTER:
    case SPBM_SETARRAY:
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP spin_class_proc() { return spin_proc; }

}  // namespace pmvx::win
