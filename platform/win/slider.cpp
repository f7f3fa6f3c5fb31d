// Sliders: an arm on one of the increments of a shaft, ticks of their own
// lengths at the increments and scale texts beside them.  The owner hears
// SLN_CHANGE when the arm comes to rest on a new increment (a program's
// SLM_SETSLIDERINFO, a key, the end of a drag) and SLN_SLIDERTRACK for each
// increment the arm passes while a person drags it.  Keys: Left and Down one
// increment back, Right and Up one on, Page Up and Page Down a tenth of the
// shaft, Home and End its ends.
#include <algorithm>
#include <cstring>
#include <map>

#include "win/models.h"

namespace pmvx::win {
namespace {

// Half the arm's width: the shaft starts and ends this far inside the window.
constexpr LONG kArmHalf = 6;
// The arm's size across the shaft, also reported as the shaft's own breadth.
constexpr LONG kArmBreadth = 16;

// The registry mutex guards every field. increments is at least 1, so increments - 1 is a valid
// last position, and pos stays between 0 and that. The maps hold only what was set: a tick without
// an entry has length 0 and no text. track_from matters only while tracking is true.
struct SliderModel : Model {
  USHORT increments = 1;
  USHORT pos = 0;
  bool tracking = false;
  USHORT track_from = 0;
  std::map<USHORT, USHORT> tick_sizes;
  std::map<USHORT, std::string> scale_texts;
  void fill_info(PMVXWINDOWINFO* pinfo) const override {
    pinfo->lState = pos;
    pinfo->lMin = 0;
    pinfo->lMax = increments - 1;
  }
};

bool vertical(const Window& w) { return (w.style & SLS_VERTICAL) != 0; }
// At least 1 even in a tiny window, because increment_at divides by it. A horizontal slider 112
// pels wide has a shaft of 100.
LONG shaft_length(const Window& w) { return std::max<LONG>((vertical(w) ? w.cy : w.cx) - 2 * kArmHalf, 1); }

// Pels along the shaft (from its start) of an increment, and back.
LONG pels_of(const Window& w, const SliderModel& m, LONG inc) {
  // Multiplying first keeps the precision: with 11 increments on a 100 pel shaft, increment 3 lies
  // at 3 * 100 / 10 = 30. A single increment sits at the start, which also avoids dividing by
  // zero.
  return m.increments > 1 ? inc * shaft_length(w) / (m.increments - 1) : 0;
}
LONG increment_at(const Window& w, const SliderModel& m, LONG pels) {
  if (m.increments <= 1) return 0;
  LONG len = shaft_length(w);
  // Adding half the length rounds to the nearest increment. With 11 increments on 100 pels, 34
  // gives 390 / 100 = 3 and 36 gives 410 / 100 = 4. Pels beyond either end land on the end
  // increment.
  return std::clamp<LONG>((pels * (m.increments - 1) + len / 2) / len, 0, m.increments - 1);
}

// Moves the arm; code is the notice for a move (0: none).
void move_arm(HWND hwnd, LONG inc, USHORT code) {
  bool changed;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    SliderModel* m = model_locked<SliderModel>(hwnd);
    if (!m) return;
    // Callers may pass an increment beyond either end; it is clamped here.
    USHORT pos = (USHORT)std::clamp<LONG>(inc, 0, m->increments - 1);
    changed = pos != m->pos;
    m->pos = pos;
  }
  // An arm that stays put, such as one already at its end, causes no notices. The others go out
  // with the lock released, so that an owner which queries the slider in reply can take it.
  if (!changed) return;
  view_window_changed(hwnd, PMVX_CHANGED_STATE);
  notify_control(hwnd, code);
}

// A person's drag (from the view): tracking notices, then one change.
void track(HWND hwnd, LONG inc, bool done) {
  bool report = false;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    SliderModel* m = model_locked<SliderModel>(hwnd);
    if (!m) return;
    // The first call of a drag notes where the arm stood, before move_arm changes it.
    if (!m->tracking) {
      m->tracking = true;
      m->track_from = m->pos;
    }
    if (done) {
      m->tracking = false;
      // Compared with the start of the drag, since pos has already followed the arm. From 3, a
      // drag over 4 to 5 gives two tracking notices, and the release at 5 gives SLN_CHANGE;
      // released back at 3, it gives none. The clamp makes a release beyond the end count as the
      // increment where the arm lands.
      report = std::clamp<LONG>(inc, 0, m->increments - 1) != m->track_from;
    }
  }
  move_arm(hwnd, inc, done ? 0 : SLN_SLIDERTRACK);
  // Sent after move_arm, so an owner that asks for the position now reads the final one.
  if (report) notify_control(hwnd, SLN_CHANGE);
}

MRESULT slider_key(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  LONG pos, last;
  {
    std::unique_lock<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    SliderModel* m = model_locked<SliderModel>(hwnd);
    if (!w || !m || (w->style & SLS_READONLY)) {
      // Released by hand before the default procedure runs, as that may need the registry itself.
      // A read-only slider passes on all its keys this way.
      lock.unlock();
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    pos = m->pos;
    last = m->increments - 1;
  }
  if ((fs & (KC_KEYUP | KC_ALT | KC_CTRL)) || !(fs & KC_VIRTUALKEY)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // last + 1 is the number of increments: 50 give a page of 5, and 7 give 1, so a page key always
  // asks for a step.
  LONG page = std::max<LONG>((last + 1) / 10, 1);
  switch (vk) {
    case VK_LEFT:
    case VK_DOWN: pos -= 1; break;
    case VK_RIGHT:
    case VK_UP: pos += 1; break;
    case VK_PAGEDOWN: pos -= page; break;
    case VK_PAGEUP: pos += page; break;
    case VK_HOME: pos = 0; break;
    case VK_END: pos = last; break;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  // pos may now be below 0 or above last, which move_arm puts right. The key counts as handled
  // even when the arm was already at its end.
  move_arm(hwnd, pos, SLN_CHANGE);
  return MRFROMLONG(TRUE);
}

MRESULT set_info(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (SHORT1FROMMP(mp1) != SMA_SLIDERARMPOSITION) return MRFROMLONG(FALSE);
  LONG inc = (LONG)LONGFROMMP(mp2);
  // A range value is in pels along the shaft and is turned into the nearest increment; otherwise
  // the number is taken as an increment. The lock ends with this block because move_arm takes it
  // again.
  if (SHORT2FROMMP(mp1) == SMA_RANGEVALUE) {
    std::lock_guard<std::mutex> lock(registry_mutex());
    Window* w = find_window_locked(hwnd);
    SliderModel* m = model_locked<SliderModel>(hwnd);
    if (!w || !m) return MRFROMLONG(FALSE);
    inc = increment_at(*w, *m, inc);
  }
  move_arm(hwnd, inc, SLN_CHANGE);
  return MRFROMLONG(TRUE);
}

MRESULT query_info(HWND hwnd, MPARAM mp1) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  Window* w = find_window_locked(hwnd);
  SliderModel* m = model_locked<SliderModel>(hwnd);
  if (!w || !m) return nullptr;
  switch (SHORT1FROMMP(mp1)) {
    case SMA_SLIDERARMPOSITION:
      return SHORT2FROMMP(mp1) == SMA_RANGEVALUE ? MRFROMLONG(pels_of(*w, *m, m->pos)) : MRFROMLONG(m->pos);
    case SMA_SHAFTDIMENSIONS:
      return MRFROM2SHORT(shaft_length(*w), kArmBreadth);
    case SMA_SLIDERARMDIMENSIONS:
      return vertical(*w) ? MRFROM2SHORT(kArmBreadth, 2 * kArmHalf) : MRFROM2SHORT(2 * kArmHalf, kArmBreadth);
    case SMA_SHAFTPOSITION:
      // The shaft is centred across the window and starts half an arm in: a horizontal slider 40
      // high answers (6, 12).
      return vertical(*w) ? MRFROM2SHORT((w->cx - kArmBreadth) / 2, kArmHalf) : MRFROM2SHORT(kArmHalf, (w->cy - kArmBreadth) / 2);
    default:
      return nullptr;
  }
}

MRESULT set_tick_size(HWND hwnd, USHORT tick, USHORT size) {
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    SliderModel* m = model_locked<SliderModel>(hwnd);
    if (!m) return MRFROMLONG(FALSE);
    // Tested before the range check, since this value stands for all ticks and is no index. It
    // overwrites lengths set one by one; a later single setting still changes its own tick.
    if (tick == SMA_SETALLTICKS) {
      for (USHORT i = 0; i < m->increments; ++i) m->tick_sizes[i] = size;
    } else {
      if (tick >= m->increments) return MRFROMLONG(FALSE);
      m->tick_sizes[tick] = size;
    }
  }
  view_window_changed(hwnd, PMVX_CHANGED_STYLE);
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY slider_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      SliderModel* m = make_model_locked<SliderModel>(hwnd);
      auto* cd = static_cast<const SLDCDATA*>(mp1);
      // The data must be long enough to hold the first scale's count. Without it the slider keeps
      // its one increment, and a count of 0 is raised to 1.
      if (m && cd && cd->cbSize >= sizeof(ULONG) + sizeof(USHORT))
        m->increments = std::max<USHORT>(cd->usScale1Increments, 1);
      return nullptr;
    }
    case WM_CHAR:
      return slider_key(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
      notify_control(hwnd, SHORT1FROMMP(mp2) ? SLN_SETFOCUS : SLN_KILLFOCUS);
      return nullptr;
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case PMVX_SLM_TRACK:
      track(hwnd, (LONG)LONGFROMMP(mp1), SHORT1FROMMP(mp2) != 0);
      return MRFROMLONG(TRUE);
    case SLM_SETSLIDERINFO:
      return set_info(hwnd, mp1, mp2);
    case SLM_QUERYSLIDERINFO:
      return query_info(hwnd, mp1);
    case SLM_SETTICKSIZE:
      return set_tick_size(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case SLM_QUERYTICKSIZE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      SliderModel* m = model_locked<SliderModel>(hwnd);
      if (!m) return nullptr;
      auto it = m->tick_sizes.find(SHORT1FROMMP(mp1));
      return MRFROMSHORT(it == m->tick_sizes.end() ? 0 : it->second);
    }
    case SLM_QUERYTICKPOS: {
      // Where the tick meets the shaft, in the slider's window.
      std::lock_guard<std::mutex> lock(registry_mutex());
      Window* w = find_window_locked(hwnd);
      SliderModel* m = model_locked<SliderModel>(hwnd);
      USHORT tick = SHORT1FROMMP(mp1);
      if (!w || !m || tick >= m->increments) return nullptr;
      // The shaft starts kArmHalf inside the window, so that is added to the distance along it:
      // tick 3 of 11 in a slider 112 by 40 is at 6 + 30 = 36, giving (36, 20).
      LONG along = kArmHalf + pels_of(*w, *m, tick);
      return vertical(*w) ? MRFROM2SHORT(w->cx / 2, along) : MRFROM2SHORT(along, w->cy / 2);
    }
    case SLM_SETSCALETEXT: {
      {
        std::lock_guard<std::mutex> lock(registry_mutex());
        SliderModel* m = model_locked<SliderModel>(hwnd);
        if (!m || SHORT1FROMMP(mp1) >= m->increments) return MRFROMLONG(FALSE);
        // The string keeps its own copy, so the caller may reuse its buffer. A null pointer stores
        // an empty text.
        m->scale_texts[SHORT1FROMMP(mp1)] = mp2 ? static_cast<PCSZ>(mp2) : "";
      }
      view_window_changed(hwnd, PMVX_CHANGED_STYLE);
      return MRFROMLONG(TRUE);
    }
    case SLM_QUERYSCALETEXT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      SliderModel* m = model_locked<SliderModel>(hwnd);
      if (!m) return MRFROMSHORT(0);
      auto it = m->scale_texts.find(SHORT1FROMMP(mp1));
      std::string t = it == m->scale_texts.end() ? std::string() : it->second;
      if (mp2 && SHORT2FROMMP(mp1)) copy_text_cut(t, static_cast<PSZ>(mp2), SHORT2FROMMP(mp1));
      // The length is that of the stored text, even if the copy was cut. A caller can pass no
      // buffer, or a size of 0, to learn the length first.
      return MRFROMSHORT(t.size());
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PFNWP slider_class_proc() { return slider_proc; }

}  // namespace pmvx::win

using namespace pmvx::win;

// Returns the number of increments whichever tick is asked for, so one call tells a view how many
// there are to go through. 0 means there is no slider model, as a model has at least one
// increment. Either output may be left out.
ULONG PmvxViewQuerySliderTick(HWND hwnd, ULONG ulTick, PUSHORT pusLength, PSZ pszText, ULONG cchText) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  SliderModel* m = model_locked<SliderModel>(hwnd);
  if (!m) return 0;
  auto size = m->tick_sizes.find((USHORT)ulTick);
  if (pusLength) *pusLength = size == m->tick_sizes.end() ? 0 : size->second;
  auto text = m->scale_texts.find((USHORT)ulTick);
  if (pszText && cchText) copy_text_cut(text == m->scale_texts.end() ? std::string() : text->second, pszText, cchText);
  return m->increments;
}
