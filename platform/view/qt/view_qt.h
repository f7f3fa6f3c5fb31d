// Inside of the Qt view.  Widgets mirror the platform's windows: one
// top-level widget per shown frame or dialog, one child widget per part or
// control a person sees.  The platform's notices only mark top-level windows
// as dirty (from any thread); the GUI thread then reads the platform's state
// and brings the widgets in line with it ("reconcile").  Widget event
// handlers never call a window procedure: they post messages.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pmvx/view.h"

class QMenuBar;
class QMenu;

namespace pmvx::qt {

// A message the view posts for the user's moves and sizes of a top-level
// window (defined in pmvx/view.h for the default window procedure).
void post_to(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs fn on the GUI thread and waits for it, answering what is sent to the
// calling thread's windows meanwhile (directly when already there).
void run_on_gui(const std::function<void()>& fn);
// Queues fn for the GUI thread without waiting.
void queue_on_gui(std::function<void()> fn);
bool on_gui_thread();

// Runs the GUI thread's loop (platform messages and Qt events) until done()
// holds.  A WM_QUIT that arrives meanwhile is posted again for the outer
// loop and ends the wait; returns false then.
bool run_nested_loop(const std::function<bool()>& done);
// Wakes a nested loop so that it looks at its condition again.
void wake_nested_loop();

// Mnemonic "~" to Qt's "&" (a literal "&" doubled); the text after "\t" stays.
QString mnemonic_text(const char* psz);
// The text without its "~" mark.
QString plain_text(const char* psz);

// Screen height in pels, for turning bottom-left into top-left positions.
LONG screen_cy();

// The capture window (0 when none) and the platform's pointer as a cursor.
HWND capture_window();
void apply_pointer(HPOINTER hptr);
// A cursor or icon image of a pointer made from a pointer or icon file, with
// its hot spot from the top left; null for a system pointer or a bad file.
QImage pointer_image(HPOINTER hptr, int* pxHot, int* pyHot);

// The standard dialogs, run on the GUI thread.
ULONG run_message_box(HWND hwndOwner, PCSZ pszText, PCSZ pszTitle, ULONG idWindow, ULONG flStyle);
BOOL run_file_dialog(const PMVXFILEDLGREQ* preq, PSZ pszFile, ULONG cchFile);
BOOL run_font_dialog(HWND hwndDlg, PFONTDLG pfd);
LONG run_job_properties(PSPLJOBPROPS pprops);  // job_properties_qt.cpp

// The text clipboard: the platform's text goes to the desktop's clipboard,
// and text another program puts there comes back to the platform.
void clipboard_changed();
void watch_clipboard();

// One shown platform window below a top-level one.
struct Item {
  HWND hwnd = NULLHANDLE;
  ULONG kind = 0;
  const struct ControlType* type = nullptr;
  QPointer<QWidget> widget;
  uint64_t changes = 0;  // for kinds that cache what they show
};

// A kind of child window the view can show.  Later controls (list boxes,
// spin buttons, sliders...) are rows of the control table (controls_qt.cpp).
struct ControlType {
  bool (*matches)(const PMVXWINDOWINFO& info);
  QWidget* (*create)(HWND hwnd, const PMVXWINDOWINFO& info, QWidget* parent);
  void (*sync)(Item& item, const PMVXWINDOWINFO& info, ULONG flChanged);
};
// The type that shows a window, or nullptr for windows the view leaves out
// (title bar, system menu, min/max buttons: the desktop draws those).
const ControlType* control_type_for(const PMVXWINDOWINFO& info);

// Whether a control of this kind takes the keyboard (buttons, fields, lists,
// spin buttons, sliders, MLEs; not texts, groups or pictures).
bool kind_takes_keys(ULONG kind);
// Sends the keys of a control's widget (and its inner widgets) to its window.
void forward_keys(QWidget* w, HWND hwnd, HWND top, ULONG kind);

// The widget of a top-level frame or dialog.
class TopWindow : public QWidget {
 public:
  TopWindow(HWND hwnd, ULONG kind);
  ~TopWindow() override;
  HWND hwnd() const { return hwnd_; }
  // Brings the widget and its children in line with the platform.
  void reconcile(ULONG flChanged);
  // A client's backing store changed.
  void repaint_client(HWND hwnd);
  QWidget* widget_of(HWND hwnd) const;
  // Where the frame's content starts: the border and title the desktop draws.
  LONG inset_left() const { return border_; }
  LONG inset_top() const { return border_ + title_; }
  LONG frame_cy() const { return frame_cy_; }
  bool applying() const { return applying_ > 0; }
  HWND owner() const { return owner_; }
  // Whether the window has the activation, or was the last asked to get it
  // while no window of the program has it.
  bool holds_activation() const;
  // The view itself takes the window away (the platform's window went).
  void end() { ending_ = true; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab goes to the dialog's own order
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void apply_geometry(const PMVXWINDOWINFO& info);
  void apply_icon();
  void follow_focus();
  void watch_surface();
  void sync_children(HWND parent, QWidget* parentWidget, LONG parentCy, ULONG fl, std::vector<HWND>& seen,
                     int depth);
  void post_position();
  void activated();
  bool takes_input() const;

  HWND hwnd_;
  ULONG kind_;
  HWND owner_ = NULLHANDLE;
  LONG border_ = 0, title_ = 0, frame_cy_ = 0;
  LONG x_ = 0, y_ = 0, cx_ = 0, cy_ = 0;
  ULONG state_ = 0;  // WS_MINIMIZED | WS_MAXIMIZED as last applied
  bool shown_once_ = false;
  bool passive_ = false;  // shown without taking the activation
  bool icon_done_ = false;
  int applying_ = 0;
  bool ending_ = false, watching_ = false;
  std::map<HWND, Item> items_;
};

// Keys as WM_CHAR: KC_* flags, character and virtual key of a Qt key event.
bool key_to_char(const QKeyEvent* e, bool up, USHORT* pfs, USHORT* pch, USHORT* pvk);
// Posts the key to hwnd as msg (WM_CHAR, or PMVX_WM_VIEWKEY to a top-level
// window for its focus window); FALSE when the key means nothing.
bool post_key(HWND hwnd, const QKeyEvent* e, bool up, ULONG msg = WM_CHAR);

// The top-level widget of a window's frame or dialog, or nullptr.
TopWindow* top_window_of(HWND hwndTop);
// The window on the desktop that hwnd is or lies in; 0 for object windows.
HWND top_level_of(HWND hwnd);
// Shown top-level widgets, top of the platform's z-order first.
std::vector<TopWindow*> shown_tops();

// The activation after a window that had it left the screen (going, when
// not NULL, is on its way out): the platform's active window, else the
// owner's frame, else the top shown frame gets it, so that the keyboard
// and the menus' mnemonics keep working whatever the desktop does.
void hand_on_activation(QWidget* going, HWND hwndOwner);

}  // namespace pmvx::qt
