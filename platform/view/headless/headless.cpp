// The headless view: shows nothing, records what a person would have seen,
// and answers dialogs, message boxes and file dialogs from answers that tests
// (or the batch tool) queued, or by the rules of pmvx/automation.h when none
// is queued, so that nothing ever waits for a person.  The automation calls
// that act on windows are in automation.cpp.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "pmvx/view.h"
#include "view/headless/headless_state.h"
#include "win/internal.h"

namespace pmvx::headless {

// Stands in for the person at the screen: callbacks in kView record what would have been seen and
// pop ready answers from the front of the queues that the PmvxAuto calls fill, so answers are used
// in the order they were given. All of it shares one State behind one mutex. The lock is held only
// while State is read or changed; windows are messaged and events recorded after it is released,
// because record() takes the same mutex, which is not recursive. PmvxHeadlessInstall clears the
// state before it sets the table, so answers must be queued after that call.
State& state() {
  static State* s = new State;  // lives to the end of the process
  return *s;
}

// Callers must not hold State::m, which is locked here. A null title or text becomes an empty
// string, and snprintf cuts a longer one to the event's buffer.
void record(ULONG kind, HWND hwnd, ULONG id, ULONG value, const char* title, const char* text) {
  State& s = state();
  std::vector<TID> waiters;
  {
    std::lock_guard<std::mutex> lock(s.m);
    // A full log loses its older half in one go, so the cost of moving the rest is not paid on
    // each event. At 20000 events the first 10000 go, and the new one makes 10001, so a count of
    // events can fall between two calls.
    if (s.events.size() >= kMaxEvents) s.events.erase(s.events.begin(), s.events.begin() + kMaxEvents / 2);
    PMVXEVENT e{};
    e.ulKind = kind;
    e.hwnd = hwnd;
    e.id = id;
    e.ulValue = value;
    snprintf(e.szTitle, sizeof e.szTitle, "%s", title ? title : "");
    snprintf(e.szText, sizeof e.szText, "%s", text ? text : "");
    s.events.push_back(e);
    // Copied so that the queues can be looked up and notified after the mutex is released.
    waiters = s.waiters;
  }
  s.cv.notify_all();
  // A thread id for which no queue is found is passed over.
  for (TID tid : waiters)
    if (auto q = pmvx::win::queue_from_tid(tid)) q->notify();
}

HWND default_button_of(HWND dlg) {
  HWND kids[256];
  // A count above 256 is cut to the size of the array; children past that are not looked at.
  ULONG n = std::min<ULONG>(PmvxViewQueryChildren(dlg, kids, 256), 256);
  for (ULONG i = 0; i < n; ++i) {
    PMVXWINDOWINFO info;
    if (!PmvxViewQueryWindow(kids[i], &info)) continue;
    // BS_DEFAULT is a flag beside the primary style, so the style bits are compared too: only a
    // true push button counts. The first match in the order of the children wins.
    if (info.ulKind == PMVX_KIND_BUTTON && (info.flStyle & BS_DEFAULT) &&
        (info.flStyle & BS_PRIMARYSTYLES) == BS_PUSHBUTTON && info.fVisible && info.fEnabled)
      return kids[i];
  }
  return NULLHANDLE;
}

// Whether Esc has a button to press: Cancel, or the only push button.
bool escape_answers(HWND dlg) {
  HWND kids[256];
  ULONG n = std::min<ULONG>(PmvxViewQueryChildren(dlg, kids, 256), 256), pushes = 0;
  for (ULONG i = 0; i < n; ++i) {
    PMVXWINDOWINFO info;
    // Hidden buttons and help buttons do not count, so a dialog with OK and Help still has a
    // single button for Esc to press.
    if (!PmvxViewQueryWindow(kids[i], &info) || info.ulKind != PMVX_KIND_BUTTON ||
        (info.flStyle & BS_PRIMARYSTYLES) != BS_PUSHBUTTON || !info.fVisible || (info.flStyle & BS_HELP))
      continue;
    // A visible Cancel button settles the matter alone: when it is disabled Esc has nothing to
    // press, whatever other buttons there are.
    if (info.id == DID_CANCEL) return info.fEnabled;
    // A disabled push button adds 100 so that the sum can no longer be 1. One enabled button gives
    // 1, two give 2, and an enabled one beside a disabled one gives 101.
    pushes += info.fEnabled ? 1 : 100;
  }
  return pushes == 1;
}

// Posts the key press alone, with repeat count 1, scan code 0 and no character; no release
// follows.
void post_key(HWND hwnd, USHORT vk) {
  WinPostMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, vk));
}

// The meaning of value depends on the kind of control: a check state, an item index, a spin value
// or a slider position. A window that cannot be queried, or of another kind, gives FALSE. Buttons
// give TRUE without a look at the reply, while the others return whether the control accepted the
// value.
BOOL set_value(HWND item, LONG value) {
  PMVXWINDOWINFO info;
  if (!PmvxViewQueryWindow(item, &info)) return FALSE;
  switch (info.ulKind) {
    case PMVX_KIND_BUTTON:
      // Choosing an automatic radio button is a click: its group follows.
      if ((info.flStyle & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON && value) {
        WinSendMsg(item, BM_CLICK, MPFROMSHORT(TRUE), nullptr);
        return TRUE;
      }
      WinSendMsg(item, BM_SETCHECK, MPFROMSHORT(value), nullptr);
      // Sent by hand, so that the owner treats the new state as it would after a click.
      if (info.hwndOwner) WinSendMsg(info.hwndOwner, WM_CONTROL, MPFROM2SHORT(info.id, BN_CLICKED), MPFROMHWND(item));
      return TRUE;
    case PMVX_KIND_LISTBOX:
    case PMVX_KIND_COMBOBOX:
      // A negative value deselects: it passes LIT_NONE with FALSE. A value of 2 passes index 2
      // with TRUE.
      return LONGFROMMR(WinSendMsg(item, LM_SELECTITEM, MPFROMSHORT(value < 0 ? LIT_NONE : value),
                                   MPFROMSHORT(value < 0 ? FALSE : TRUE))) != 0;
    case PMVX_KIND_SPINBUTTON:
      return LONGFROMMR(WinSendMsg(item, SPBM_SETCURRENTVALUE, MPFROMLONG(value), nullptr)) != 0;
    case PMVX_KIND_SLIDER:
      // The position is given in increments of the scale, not in pels.
      return LONGFROMMR(WinSendMsg(item, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                                   MPFROMLONG(value))) != 0;
    default:
      return FALSE;
  }
}

namespace {

// Takes the sets in the order given and skips ids the dialog does not have. Text goes in before
// the value, so a set with both ends on the value. A negative check leaves the control's value
// alone.
void apply_sets(HWND dlg, const std::vector<DlgSet>& sets) {
  for (const DlgSet& set : sets) {
    HWND item = WinWindowFromID(dlg, set.id);
    if (!item) continue;
    if (set.has_text) WinSetWindowText(item, set.text.c_str());
    if (set.check >= 0) set_value(item, set.check);
  }
}

// The presses are posted, not sent, so they wait in the queue until the dialog's thread reads its
// messages.
void press(HWND dlg, USHORT button) {
  switch (button) {
    case PMVX_AUTO_NONE:
      break;
    case PMVX_AUTO_ENTER:
      post_key(dlg, VK_ENTER);
      break;
    case PMVX_AUTO_ESCAPE:
      post_key(dlg, VK_ESC);
      break;
    case PMVX_AUTO_CLOSE:
      WinPostMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      break;
    default:
      // Any number other than the PMVX_AUTO ones handled above is taken as the id of a button; if
      // the dialog has no such child, nothing is posted.
      if (HWND b = WinWindowFromID(dlg, button)) WinPostMsg(b, BM_CLICK, MPFROMSHORT(TRUE), nullptr);
      break;
  }
}

// A queued answer for this id comes before any policy and serves modeless dialogs too. Without
// one, only a modal dialog under PMVX_AUTO_DEFAULT is answered by rule; any other policy leaves
// the dialog to whoever drives it.
void on_dialog_shown(HWND hwnd, ULONG id, BOOL modal) {
  record(PMVX_EV_DIALOG_SHOWN, hwnd, id, modal ? 1 : 0, nullptr, nullptr);
  State& s = state();
  bool have = false;
  DlgAnswer answer;
  ULONG policy = PMVX_AUTO_DEFAULT;
  {
    std::lock_guard<std::mutex> lock(s.m);
    auto it = s.answers.find(id);
    // The map keeps its entry after the last answer was popped, so an empty queue must be tested
    // as well as a missing one.
    if (it != s.answers.end() && !it->second.empty()) {
      answer = it->second.front();
      it->second.pop_front();
      have = true;
    }
    // The policy of the id itself comes first, then the one stored under id 0, which covers
    // dialogs without their own. With neither, PMVX_AUTO_DEFAULT holds.
    auto p = s.policies.find(id);
    if (p == s.policies.end()) p = s.policies.find(0);
    if (p != s.policies.end()) policy = p->second;
  }
  if (have) {
    // The controls are filled in before the button is posted, so that the dialog finds the new
    // values when it handles the press.
    apply_sets(hwnd, answer.sets);
    press(hwnd, answer.button);
    record(PMVX_EV_DIALOG_ANSWERED, hwnd, id, answer.button, nullptr, nullptr);
    return;
  }
  if (policy != PMVX_AUTO_DEFAULT || !modal) return;
  // Nothing waits for a person: the default button, else Esc, else the
  // dialog's own cancel command.
  HWND b = default_button_of(hwnd);
  if (b)
    WinPostMsg(b, BM_CLICK, MPFROMSHORT(TRUE), nullptr);
  else if (escape_answers(hwnd))
    post_key(hwnd, VK_ESC);
  else
    WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  record(PMVX_EV_DIALOG_ANSWERED, hwnd, id, 0, nullptr, nullptr);
}

void on_window_changed(HWND hwnd, ULONG fl) {
  if (!(fl & PMVX_CHANGED_VISIBLE)) return;
  PMVXWINDOWINFO info;
  // Only frames and dialogs directly on the desktop make an event; controls and nested windows are
  // passed over.
  if (!PmvxViewQueryWindow(hwnd, &info) || info.hwndParent != HWND_DESKTOP) return;
  if (info.ulKind != PMVX_KIND_FRAME && info.ulKind != PMVX_KIND_DIALOG) return;
  char title[256];
  PmvxViewQueryText(hwnd, sizeof title, title);
  record(info.fVisible ? PMVX_EV_WINDOW_SHOWN : PMVX_EV_WINDOW_HIDDEN, hwnd, info.id, 0, title, nullptr);
}

void on_invalidate(HWND hwnd, const RECTL*) { record(PMVX_EV_PAINTED, hwnd, 0, 0, nullptr, nullptr); }

ULONG on_message_box(HWND, PCSZ text, PCSZ title, ULONG, ULONG style) {
  State& s = state();
  ULONG answer = 0;
  {
    std::lock_guard<std::mutex> lock(s.m);
    if (!s.mb_answers.empty()) {
      answer = s.mb_answers.front();
      s.mb_answers.pop_front();
    }
  }
  // 0 stands for no answer: an empty queue and a queued 0 both fall back to the default for the
  // style.
  if (!answer) answer = PmvxMessageBoxDefault(style);
  // The event holds the style as its id and the answer as its value.
  record(PMVX_EV_MESSAGE_BOX, NULLHANDLE, style, answer, title, text);
  return answer;
}

void list_directory(HWND dlg, const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string full = dir + "/" + e->d_name;
      struct stat st {};
      // stat follows links, so a link to a regular file is listed, while subdirectories are not.
      if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(e->d_name);
    }
    closedir(d);
  }
  // readdir gives names in no fixed order; sorting makes the events come in the same order on each
  // run.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names)
    if (PmvxFileDlgFilter(dlg, n.c_str())) record(PMVX_EV_FILE_LIST, dlg, 0, 0, nullptr, n.c_str());
}

// The fields a person sees beside the list: the name field's label, the
// type field's label and its text.
void record_fields(HWND dlg, const char* name_label, const char* type_label, const char* type) {
  std::string text = std::string(type_label) + "\t" + type;
  record(PMVX_EV_FILE_FIELDS, dlg, 0, 0, name_label, text.c_str());
}

// Each queued answer is one step: it can type into the name field, then list a directory, then
// give a file. An answer without a file, or an empty queue, ends the dialog as cancelled. A
// refused file is recorded with value 0 and the loop takes the next answer.
BOOL on_file_dialog(const PMVXFILEDLGREQ* req, PSZ file, ULONG cch) {
  State& s = state();
  record_fields(req->hwndDlg, req->szNameLabel, req->szTypeLabel, req->szType);
  for (;;) {
    FileAnswer a;
    {
      std::lock_guard<std::mutex> lock(s.m);
      if (s.file_answers.empty()) break;
      a = s.file_answers.front();
      s.file_answers.pop_front();
    }
    if (a.has_field) {
      char type[sizeof req->szType] = "";
      PmvxFileDlgTyped(req->hwndDlg, a.field.c_str(), type, sizeof type);
      record_fields(req->hwndDlg, req->szNameLabel, req->szTypeLabel, type);
    }
    if (a.has_list) list_directory(req->hwndDlg, a.list_dir);
    if (!a.has_file) break;
    // A name that does not fit is refused, never cut (a cut name is another
    // file); the procedure may amend the name it takes.
    std::vector<char> name(cch, 0);
    // The name must leave room for its terminator, which the zeroed buffer supplies: with cch 8 a
    // name of 7 bytes is taken and one of 8 is refused.
    if (a.file.size() < cch) memcpy(name.data(), a.file.c_str(), a.file.size());
    if (a.file.size() < cch && PmvxFileDlgValidate(req->hwndDlg, name.data(), cch)) {
      // Measured again with strlen, since the validation may have changed the name and its length.
      memcpy(file, name.data(), strlen(name.data()) + 1);
      record(PMVX_EV_FILE_DIALOG, req->hwndDlg, req->idDialog, 1, req->szTitle, file);
      return TRUE;
    }
    // A refused name keeps the dialog open for the next answer.
    record(PMVX_EV_FILE_DIALOG, req->hwndDlg, req->idDialog, 0, req->szTitle, a.file.c_str());
  }
  record(PMVX_EV_FILE_DIALOG, req->hwndDlg, req->idDialog, 0, req->szTitle, "");
  return FALSE;
}

// An empty queue and an answer without a font both count as a cancel, and then *pfd is left
// untouched.
BOOL on_font_dialog(HWND hwndDlg, PFONTDLG pfd) {
  State& s = state();
  FontAnswer a;
  bool have = false;
  {
    std::lock_guard<std::mutex> lock(s.m);
    if (!s.font_answers.empty()) {
      a = s.font_answers.front();
      s.font_answers.pop_front();
      have = true;
    }
  }
  if (!have || !a.has_font) {
    record(PMVX_EV_FONT_DIALOG, hwndDlg, 0, 0, nullptr, "");
    return FALSE;
  }
  pfd->fAttrs = a.fat;
  pfd->fxPointSize = a.size;
  record(PMVX_EV_FONT_DIALOG, hwndDlg, 0, 1, nullptr, a.fat.szFacename);
  return TRUE;
}

void on_alarm(ULONG type) { record(PMVX_EV_ALARM, NULLHANDLE, 0, type, nullptr, nullptr); }

// The event's id stays 0 when the query sets none; the handle itself is kept as the value.
void on_pointer(HPOINTER hptr) {
  ULONG id = 0;
  PmvxQueryPointerData(hptr, &id, nullptr, nullptr);
  record(PMVX_EV_POINTER, NULLHANDLE, id, hptr, nullptr, nullptr);
}

void on_capture(HWND hwnd) { record(PMVX_EV_CAPTURE, hwnd, 0, 0, nullptr, nullptr); }

void on_screen_size(PLONG pcx, PLONG pcy) {
  State& s = state();
  // Both numbers are read under one lock, so a size set at the same moment cannot give a mixed
  // pair.
  std::lock_guard<std::mutex> lock(s.m);
  *pcx = s.screen_cx;
  *pcy = s.screen_cy;
}

// The initialisers go by position, so they must keep the order of the fields of PMVXVIEW; a null
// entry is a callback this view does not supply.
const PMVXVIEW kView = {
    sizeof(PMVXVIEW),
    "headless",
    nullptr,            // pfnWindowCreated
    nullptr,            // pfnWindowDestroyed
    on_window_changed,  // pfnWindowChanged
    on_invalidate,
    on_dialog_shown,
    on_message_box,
    on_file_dialog,
    on_alarm,
    on_pointer,
    nullptr,  // pfnClipboardChanged
    on_capture,
    on_screen_size,
    nullptr,  // pfnIsGuiThread: no GUI thread, every queue waits on its own
    nullptr,
    nullptr,
    on_font_dialog,
    help_shown,   // pfnHelpShow: recorded (help_headless.cpp)
    help_closed,  // pfnHelpClose
    on_job_properties,
};

}  // namespace
}  // namespace pmvx::headless

using namespace pmvx::headless;

BOOL PmvxHeadlessInstall(void) {
  PmvxHeadlessReset();
  PmvxSetView(&kView);
  return TRUE;
}

// The list of waiters is kept, since it belongs to threads that may be waiting at this moment.
// Nobody is woken.
void PmvxHeadlessReset(void) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  s.answers.clear();
  s.mb_answers.clear();
  s.file_answers.clear();
  s.font_answers.clear();
  s.job_answers.clear();
  s.policies.clear();
  s.events.clear();
  s.screen_cx = 1024;
  s.screen_cy = 768;
}

// A size below 1 is raised to 1. The new size is only stored here and is given out when
// on_screen_size is next asked.
void PmvxHeadlessSetScreenSize(LONG cx, LONG cy) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  s.screen_cx = std::max<LONG>(cx, 1);
  s.screen_cy = std::max<LONG>(cy, 1);
}

// A later call for the same id replaces the earlier policy. It does not touch dialogs already
// shown.
void PmvxAutoSetDialogPolicy(ULONG idDialog, ULONG ulPolicy) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  s.policies[idDialog] = ulPolicy;
}

// Texts and sets are copied, so the caller may free them afterwards. Null psets means no sets.
// Answers for one id line up, and each showing of that dialog uses one.
void PmvxAutoAnswerDialog(ULONG idDialog, const PMVXDLGSET* psets, ULONG csets, USHORT idButton) {
  DlgAnswer a;
  a.button = idButton;
  for (ULONG i = 0; psets && i < csets; ++i) {
    DlgSet set;
    set.id = psets[i].idItem;
    // A null text leaves the control's text alone, while an empty string replaces it with nothing.
    set.has_text = psets[i].pszText != nullptr;
    if (set.has_text) set.text = psets[i].pszText;
    set.check = psets[i].lCheck;
    a.sets.push_back(set);
  }
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  s.answers[idDialog].push_back(std::move(a));
}

void PmvxAutoAnswerMessageBox(ULONG ulAnswer) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  s.mb_answers.push_back(ulAnswer);
}

// A null pointer leaves out its step, which is not the same as an empty string. With all three
// null the answer is a plain cancel.
void PmvxAutoAnswerFileDialog(PCSZ pszFile, PCSZ pszFieldText, PCSZ pszListDir) {
  FileAnswer a;
  a.has_file = pszFile != nullptr;
  if (pszFile) a.file = pszFile;
  a.has_field = pszFieldText != nullptr;
  if (pszFieldText) a.field = pszFieldText;
  a.has_list = pszListDir != nullptr;
  if (pszListDir) a.list_dir = pszListDir;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  s.file_answers.push_back(std::move(a));
}

// A null pfat queues a cancel, and the size is then not used.
void PmvxAutoAnswerFontDialog(const FATTRS* pfat, FIXED fxPointSize) {
  FontAnswer a;
  a.has_font = pfat != nullptr;
  if (pfat) a.fat = *pfat;
  a.size = fxPointSize;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  s.font_answers.push_back(a);
}

// Returns how many events are held, not how many were copied, so a call with null pev tells the
// size to provide. With 5 events and cMax 3, three are copied and 5 is returned. The events stay
// in the log.
ULONG PmvxAutoQueryEvents(PPMVXEVENT pev, ULONG cMax) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  for (size_t i = 0; pev && i < s.events.size() && i < cMax; ++i) pev[i] = s.events[i];
  return (ULONG)s.events.size();
}

// An id of 0 matches every event of the kind, whatever its own id.
ULONG PmvxAutoCountEvents(ULONG ulKind, ULONG id) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  return (ULONG)std::count_if(s.events.begin(), s.events.end(),
                              [&](const PMVXEVENT& e) { return e.ulKind == ulKind && (id == 0 || e.id == id); });
}

void PmvxAutoClearEvents(void) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  s.events.clear();
}
