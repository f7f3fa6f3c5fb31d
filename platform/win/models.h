// Helpers of the control models: finding a window's model of a given type and
// copying texts into callers' buffers.  Caller holds the registry mutex where
// the name says "locked".
#pragma once

#include <cstring>
#include <string>

#include "pmvx/view.h"
#include "win/edit.h"
#include "win/internal.h"

namespace pmvx::win {

template <typename M>
M* model_locked(HWND hwnd) {
  Window* w = find_window_locked(hwnd);
  return w ? dynamic_cast<M*>(w->model.get()) : nullptr;
}

template <typename M>
M* make_model_locked(HWND hwnd) {
  Window* w = find_window_locked(hwnd);
  if (!w) return nullptr;
  auto m = std::make_shared<M>();
  M* p = m.get();
  w->model = std::move(m);
  return p;
}

// Copies s into buf of cch bytes, cut without splitting a UTF-8 character;
// returns the bytes copied.
inline size_t copy_text_cut(const std::string& s, char* buf, size_t cch) {
  if (!buf || cch == 0) return 0;
  size_t n = std::min(s.size(), cch - 1);
  while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  memcpy(buf, s.data(), n);
  buf[n] = 0;
  return n;
}

// Controls with an editable text (entry fields, multi-line fields, spin
// buttons): the selection and the text limit, and the notices they send.
struct EditModel : Model {
  EditState edit;
  bool changed = false;
  ULONG readonly_style = 0;  // the style bit that makes the text read-only
  USHORT code_change = 0, code_overflow = 0;
};
// Runs an edit on the window's text (no lock held meanwhile), stores it and
// tells the view and the owner (code_change, code_overflow).
EditResult edit_window(HWND hwnd, const std::function<EditResult(EditState&)>& op);
// WM_CHAR and WM_SETWINDOWPARAMS of an editable control.
MRESULT edit_char_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT edit_set_text_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Takes the window's template text into a new model (caller holds the lock).
void edit_create(HWND hwnd, EditModel* m, bool multiline);
// Anchor and cursor in characters.
BOOL edit_query_selection(HWND hwnd, LONG* pichAnchor, LONG* pichCursor);
// WM_CONTROL with the code to the control's owner.
void notify_control(HWND hwnd, USHORT code);

// Frames (dialogs are frames too).
struct FrameModel : Model {
  ULONG flCreate = 0;
  ULONG idIcon = 0;
  HACCEL haccel = NULLHANDLE;
};
struct DialogModel : FrameModel {
  ULONG idDialog = 0;
  bool modal = false;
  bool dismissed = false;
  bool visible_style = false;  // the template asks to be shown at once
  HWND first_focus = NULLHANDLE;  // gets the keyboard when the dialog shows
  ULONG result = 0;
  void fill_info(PMVXWINDOWINFO* pinfo) const override {
    pinfo->idDialog = idDialog;
    pinfo->fModal = modal;
  }
};
// Makes a dialog from a template; prepare runs before WM_INITDLG.
HWND create_dialog_from(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATEDEF& d, PVOID params,
                        const std::function<void(HWND)>& prepare);
// A dialog window: whether it runs modally and its template id.
bool is_dialog(HWND hwnd, bool* modal, ULONG* id);
// The keyboard leaves a dialog item that was disabled (or the window inside
// it that had it): to the next item Tab comes to, else to the dialog itself,
// so that Enter, Esc, Tab and mnemonics still reach the dialog.  No lock held.
void dialog_item_disabled(HWND hwnd);

void ensure_frame_model(HWND frame, ULONG flCreate, ULONG idIcon);
void set_frame_accel(HWND frame, HACCEL haccel);
HACCEL frame_accel(HWND frame);

// Window procedures of the platform's classes (one file each).
PFNWP menu_class_proc();
PFNWP scrollbar_class_proc();
PFNWP frame_class_proc();
PFNWP titlebar_class_proc();
PFNWP static_class_proc();
PFNWP button_class_proc();
PFNWP entryfield_class_proc();
PFNWP dialog_class_proc();
PFNWP listbox_class_proc();
PFNWP combobox_class_proc();
PFNWP spin_class_proc();
PFNWP slider_class_proc();
PFNWP mle_class_proc();

// A session end that came before any frame existed goes to the first one.
void session_frame_made();

// Menus.
ULONG menu_model_items_locked(HWND hwnd, PPMVXMENUITEM pitems, ULONG cMax);
bool menu_item_disabled(HWND hwndMenu, USHORT id);
HWND load_menu(HWND hwndOwner, HWND hwndParent, ULONG idMenu, ULONG idWindow);
// The system menu of a frame or dialog (Restore ... Close), id FID_SYSMENU.
HWND create_system_menu(HWND hwndFrame);

// Accelerators: the frame a window belongs to, and translation.
HWND frame_of(HWND hwnd);
void translate_accelerators(PQMSG pqmsg);

}  // namespace pmvx::win
