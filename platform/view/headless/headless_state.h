// State of the headless view: queued answers, policies, recorded events.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "pmvx/automation.h"
#include "pmvx/view.h"

namespace pmvx::headless {

struct DlgSet {
  USHORT id = 0;
  bool has_text = false;
  std::string text;
  LONG check = -1;
};

struct DlgAnswer {
  std::vector<DlgSet> sets;
  USHORT button = PMVX_AUTO_NONE;
};

struct FileAnswer {
  bool has_file = false, has_field = false, has_list = false;
  std::string file, field, list_dir;
};

struct FontAnswer {
  bool has_font = false;
  FATTRS fat{};
  FIXED size = 0;
};

struct JobPropsAnswer {
  bool ok = false;
  std::vector<std::pair<std::string, std::string>> choices;  // option name, value
};

constexpr size_t kMaxEvents = 20000;

struct State {
  std::mutex m;
  std::condition_variable cv;  // notified with every recorded event
  std::vector<TID> waiters;     // threads in PmvxAutoWaitFor on their queues, woken with it too
  std::map<ULONG, std::deque<DlgAnswer>> answers;
  std::deque<ULONG> mb_answers;
  std::deque<FileAnswer> file_answers;
  std::deque<FontAnswer> font_answers;
  std::deque<JobPropsAnswer> job_answers;
  std::map<ULONG, ULONG> policies;
  std::vector<PMVXEVENT> events;
  LONG screen_cx = 1024, screen_cy = 768;
};

State& state();
void record(ULONG kind, HWND hwnd, ULONG id, ULONG value, const char* title, const char* text);
// The shown, enabled BS_DEFAULT push button of a dialog, or 0.
HWND default_button_of(HWND dlg);
void post_key(HWND hwnd, USHORT vk);
// Sets a control's value the way PmvxAutoSetValue describes (sends, so the
// owning thread answers).
BOOL set_value(HWND item, LONG value);
// The help window (help_headless.cpp): records the pages asked for.
void help_shown(HWND hwndHelp, ULONG idPage);
void help_closed(HWND hwndHelp);
// The job properties dialog of a printer queue (job_properties_headless.cpp).
LONG on_job_properties(PSPLJOBPROPS pprops);

}  // namespace pmvx::headless
