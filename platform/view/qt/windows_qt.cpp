// Top-level widgets: one per shown frame or dialog.  The desktop draws the
// title bar, the system menu and the minimise and maximise buttons, so the
// widget's content is the frame without its border and title band; the
// frame's other parts and a dialog's controls are child widgets placed where
// the platform laid them out (origin bottom left, turned to Qt's top left).
// What the user does to the window (close, move, size, minimise, keys)
// arrives at the platform as posted messages.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPixmap>
#include <QPlatformSurfaceEvent>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>

#include "view/qt/view_qt.h"

namespace pmvx::qt {

void forget_top(HWND hwnd, TopWindow* tw);

namespace {

// The window the view last asked the desktop to activate.
QPointer<QWidget> g_asked;

// Brings a window to the front where the platform plug-in can.
void bring_forward(QWidget* w) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  g_asked = w;
  w->raise();
  w->activateWindow();
}

// Gives a window the activation (on every plug-in: the keyboard must come
// back to it).
void activate(QWidget* w) {
  g_asked = w;
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
  w->activateWindow();
}

// Whether frame or dialog tw is owned by top, or by a window it owns.
bool owned_by(const TopWindow* tw, HWND top) {
  HWND owner = tw->owner();
  for (int depth = 0; depth < 16 && owner; ++depth) {
    HWND t = top_level_of(owner);
    if (t == top) return true;
    const TopWindow* o = top_window_of(t);
    owner = o && o != tw ? o->owner() : NULLHANDLE;
  }
  return false;
}

LONG border_of(ULONG style) {
  if (style & FS_SIZEBORDER) return PMVX_CX_SIZEBORDER;
  if (style & (FS_DLGBORDER | FS_BORDER)) return PMVX_CX_DLGBORDER;
  return 0;
}

bool has_child_id(HWND hwnd, ULONG id) { return WinWindowFromID(hwnd, id) != NULLHANDLE; }

// Dialog units are 3/2 pels across and 2 pels up: a font whose average
// character is about 6 pels wide and whose lines are about 16 pels apart
// fills the 4 x 8 unit cell that dialog texts are laid out for.
QFont dialog_font() {
  QFont f(QStringLiteral("Helvetica"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(12);
  return f;
}

}  // namespace

TopWindow::TopWindow(HWND hwnd, ULONG kind)
    : QWidget(nullptr, kind == PMVX_KIND_DIALOG ? Qt::Dialog : Qt::Window), hwnd_(hwnd), kind_(kind) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (kind == PMVX_KIND_DIALOG) {
    setFont(dialog_font());
    // The dialog's template fixes its size: a title and Close, no more.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
  }
}

TopWindow::~TopWindow() {
  ending_ = true;  // the native window goes with the widget: our own doing
  forget_top(hwnd_, this);
  // A native window that goes with the keyboard leaves the program without
  // an active window, whatever the desktop does next.
  if (windowHandle() && QGuiApplication::focusWindow() == windowHandle()) {
    HWND owner = owner_;
    queue_on_gui([owner] { hand_on_activation(nullptr, owner); });
  }
}

// The desktop took the native window away (it was destroyed from outside):
// the session ends, as the main window's close without a question.
bool TopWindow::eventFilter(QObject* o, QEvent* e) {
  if (o == windowHandle() && e->type() == QEvent::PlatformSurface && !ending_ &&
      static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed &&
      WinIsWindow(NULLHANDLE, hwnd_)) {
    ending_ = true;
    PmvxEndSession();
  }
  return QWidget::eventFilter(o, e);
}

void TopWindow::watch_surface() {
  if (watching_ || !windowHandle()) return;
  watching_ = true;
  windowHandle()->installEventFilter(this);
}

QWidget* TopWindow::widget_of(HWND hwnd) const {
  if (hwnd == hwnd_) return const_cast<TopWindow*>(this);
  auto it = items_.find(hwnd);
  return it == items_.end() ? nullptr : it->second.widget.data();
}

void TopWindow::reconcile(ULONG fl) {
  PMVXWINDOWINFO info;
  if (!PmvxViewQueryWindow(hwnd_, &info)) return;
  ++applying_;
  if (fl & PMVX_CHANGED_TEXT) {
    char title[512];
    PmvxViewQueryText(hwnd_, sizeof title, title);
    setWindowTitle(plain_text(title));
  }
  border_ = border_of(info.flStyle);
  // A frame lays its menu out below the title band the desktop draws.  A
  // dialog's template lays its controls out over the whole dialog, so the
  // desktop's title goes above it instead of hiding its top line.
  title_ = kind_ == PMVX_KIND_FRAME && (has_child_id(hwnd_, FID_TITLEBAR) || has_child_id(hwnd_, FID_SYSMENU))
               ? PMVX_CY_TITLEBAR
               : 0;
  frame_cy_ = info.cy;
  apply_geometry(info);
  std::vector<HWND> seen;
  sync_children(hwnd_, this, info.cy, fl, seen, 0);
  for (auto it = items_.begin(); it != items_.end();) {
    if (std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
      if (it->second.widget) it->second.widget->deleteLater();
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  setEnabled(info.fEnabled);
  owner_ = info.hwndOwner;
  follow_focus();
  if (!icon_done_) apply_icon();
  if (info.fVisible && !isVisible()) {
    if (kind_ == PMVX_KIND_DIALOG && info.fModal) setWindowModality(Qt::WindowModal);
    if (kind_ == PMVX_KIND_DIALOG && !shown_once_ && !takes_input()) {
      // A notice (nothing in it takes the keyboard) leaves the keyboard
      // where it is, so nothing is lost when it goes.
      passive_ = true;
      setAttribute(Qt::WA_ShowWithoutActivating);
      setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    if (info.hwndOwner && info.hwndOwner != HWND_DESKTOP) {
      if (TopWindow* owner = top_window_of(top_level_of(info.hwndOwner))) {
        // A dialog stays above the window that owns it.
        winId();
        if (windowHandle() && owner->windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
      }
    }
    winId();
    watch_surface();
    if (info.flStyle & WS_MAXIMIZED)
      showMaximized();
    else if (info.flStyle & WS_MINIMIZED)
      showMinimized();
    else
      show();
    if (passive_) {
      if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    } else if (!shown_once_ || kind_ == PMVX_KIND_DIALOG) {
      bring_forward(this);
    }
    shown_once_ = true;
  } else if (!info.fVisible && isVisible()) {
    bool active = holds_activation();
    hide();
    if (active) hand_on_activation(this, owner_);
  }
  if ((fl & PMVX_CHANGED_ACTIVE) && isVisible() && fl != 0xffffffff && !passive_) bring_forward(this);
  --applying_;
}

// Whether a control of the window can take the keyboard.
bool TopWindow::takes_input() const {
  for (const auto& [h, item] : items_)
    if (kind_takes_keys(item.kind)) return true;
  return false;
}

// The widget of the platform's focus window gets Qt's focus (the keyboard's
// place shows, and its keys go to it).
void TopWindow::follow_focus() {
  QWidget* w = widget_of(WinQueryFocus(HWND_DESKTOP));
  if (!w || w == this || w->hasFocus() || !w->isVisible()) return;
  if (w->focusPolicy() == Qt::NoFocus) return;
  // The keyboard's place always shows (the style marks the focus only
  // after keys moved it), whether Tab, an arrow or a mnemonic moved it.
  setAttribute(Qt::WA_KeyboardFocusChange);
  w->setFocus(Qt::OtherFocusReason);
}

void TopWindow::apply_geometry(const PMVXWINDOWINFO& info) {
  ULONG state = info.flStyle & (WS_MINIMIZED | WS_MAXIMIZED);
  if (state != state_) {
    state_ = state;
    if (isVisible()) {
      if (state & WS_MAXIMIZED)
        showMaximized();
      else if (state & WS_MINIMIZED)
        showMinimized();
      else
        showNormal();
    }
  }
  if (state) return;  // the desktop sizes a minimised or maximised window
  if (info.x == x_ && info.y == y_ && info.cx == cx_ && info.cy == cy_ && shown_once_) return;
  x_ = info.x;
  y_ = info.y;
  cx_ = info.cx;
  cy_ = info.cy;
  int w = std::max<LONG>(info.cx - 2 * border_, 1), h = std::max<LONG>(info.cy - 2 * border_ - title_, 1);
  resize(w, h);
  if (kind_ == PMVX_KIND_DIALOG) setFixedSize(w, h);
  move(info.x, screen_cy() - (info.y + info.cy));
}

void TopWindow::apply_icon() {
  icon_done_ = true;
  ULONG id = PmvxQueryFrameIcon(hwnd_);
  if (id) {
    HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
    int hx = 0, hy = 0;
    QImage img = hptr ? pointer_image(hptr, &hx, &hy) : QImage();
    if (!img.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(img)));
    if (hptr) WinDestroyPointer(hptr);
  }
  if (windowIcon().isNull()) setWindowIcon(QIcon::fromTheme(QStringLiteral("pmvx")));
}

void TopWindow::sync_children(HWND parent, QWidget* parentWidget, LONG parentCy, ULONG fl, std::vector<HWND>& seen,
                              int depth) {
  if (depth > 16) return;
  HWND kids[256];
  ULONG n = std::min<ULONG>(PmvxViewQueryChildren(parent, kids, 256), 256);
  // At the frame's level the content starts inside the border and title band.
  LONG offx = depth == 0 ? border_ : 0;
  LONG top = depth == 0 ? frame_cy_ - border_ - title_ : parentCy;
  // Children come top of the z-order first; raise them in reverse.
  for (ULONG i = n; i-- > 0;) {
    PMVXWINDOWINFO info;
    if (!PmvxViewQueryWindow(kids[i], &info)) continue;
    const ControlType* type = control_type_for(info);
    if (!type) continue;
    seen.push_back(kids[i]);
    Item& item = items_[kids[i]];
    ULONG flItem = fl;
    if (!item.widget || item.type != type) {
      if (item.widget) item.widget->deleteLater();
      item = Item{};
      item.hwnd = kids[i];
      item.kind = info.ulKind;
      item.type = type;
      item.widget = type->create(kids[i], info, parentWidget);
      if (item.widget) forward_keys(item.widget, kids[i], hwnd_, info.ulKind);
      flItem = 0xffffffff;
    }
    QWidget* w = item.widget;
    if (!w) continue;
    w->setGeometry(int(info.x - offx), int(top - (info.y + info.cy)), int(std::max<LONG>(info.cx, 0)),
                   int(std::max<LONG>(info.cy, 0)));
    w->setEnabled(info.fEnabled);
    type->sync(item, info, flItem);
    w->setVisible((info.flStyle & WS_VISIBLE) != 0);
    w->raise();
    if (info.ulKind == PMVX_KIND_WINDOW) sync_children(kids[i], w, info.cy, fl, seen, depth + 1);
  }
}

void TopWindow::post_position() {
  if (applying_ || !isVisible() || state_) return;
  LONG cx = width() + 2 * border_, cy = height() + 2 * border_ + title_;
  LONG x = pos().x(), y = screen_cy() - pos().y() - cy;
  if (x == x_ && y == y_ && cx == cx_ && cy == cy_) return;
  x_ = x;
  y_ = y;
  cx_ = cx;
  cy_ = cy;
  post_to(hwnd_, PMVX_WM_VIEWPOS, MPFROM2SHORT(SHORT(x), SHORT(y)), MPFROM2SHORT(SHORT(cx), SHORT(cy)));
}

void TopWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  post_position();
}

void TopWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  post_position();
}

void TopWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) activated();
  if (e->type() != QEvent::WindowStateChange || applying_) return;
  ULONG now = (windowState() & Qt::WindowMinimized) ? WS_MINIMIZED : (windowState() & Qt::WindowMaximized) ? WS_MAXIMIZED : 0;
  if (now == state_) return;
  state_ = now;
  USHORT cmd = now == WS_MINIMIZED ? SC_MINIMIZE : now == WS_MAXIMIZED ? SC_MAXIMIZE : SC_RESTORE;
  post_to(hwnd_, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

// The desktop activated the window (a click on it, the window list).  One
// that waits for a modal dialog does not take it: the dialog comes forward,
// and the keys stay with it.  Else the platform learns of it, for its
// z-order and its active window.
void TopWindow::activated() {
  if (ending_ || !isVisible()) {
    // The desktop's activation came after the window left the screen.
    QPointer<TopWindow> self(this);
    HWND owner = owner_;
    queue_on_gui([self, owner] { hand_on_activation(self, owner); });
    return;
  }
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == this || (modal && !modal->isVisible())) modal = nullptr;
  bool blocked = !isEnabled() || (modal && modal->windowModality() == Qt::ApplicationModal);
  if (!blocked) {
    post_to(hwnd_, PMVX_WM_VIEWACTIVATE, nullptr, nullptr);
    return;
  }
  QWidget* to = modal;
  for (TopWindow* tw : shown_tops()) {
    if (to) break;
    if (tw != this && tw->isEnabled() && owned_by(tw, hwnd_)) to = tw;
  }
  if (!to) return;
  QPointer<QWidget> p(to);
  queue_on_gui([p] {
    if (p && p->isVisible()) activate(p);
  });
}

bool TopWindow::holds_activation() const {
  // Asked for and not yet given (a notice that goes at once) counts too.
  return isActiveWindow() || (g_asked == this && !QApplication::activeWindow());
}

void hand_on_activation(QWidget* going, HWND hwndOwner) {
  // Only when no other window of the program took it meanwhile.
  if (QWidget* now = QApplication::activeWindow(); now && now != going && now->isVisible()) return;
  auto fits = [going](TopWindow* tw) { return tw && tw != going && tw->isVisible(); };
  TopWindow* to = top_window_of(top_level_of(WinQueryActiveWindow(HWND_DESKTOP)));
  if (!fits(to)) to = top_window_of(top_level_of(hwndOwner));
  if (!fits(to)) {
    to = nullptr;
    for (TopWindow* tw : shown_tops())
      if (fits(tw)) {
        to = tw;
        break;
      }
  }
  if (to) activate(to);
}

void TopWindow::closeEvent(QCloseEvent* e) {
  // The window's procedure decides; a disabled Close item closes nothing.
  e->ignore();
  if (has_child_id(hwnd_, FID_SYSMENU))
    post_to(hwnd_, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  else
    post_to(hwnd_, WM_CLOSE, nullptr, nullptr);
}

// Keys go to the window that has the keyboard when the platform reads them.
void TopWindow::keyPressEvent(QKeyEvent* e) {
  if (!post_key(hwnd_, e, false, PMVX_WM_VIEWKEY)) QWidget::keyPressEvent(e);
}

void TopWindow::keyReleaseEvent(QKeyEvent* e) {
  if (!post_key(hwnd_, e, true, PMVX_WM_VIEWKEY)) QWidget::keyReleaseEvent(e);
}

void TopWindow::repaint_client(HWND hwnd) {
  if (QWidget* w = widget_of(hwnd)) w->update();
}

// --- keys ------------------------------------------------------------------------

namespace {

USHORT virtual_key(int key) {
  switch (key) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PAGEUP;
    case Qt::Key_PageDown: return VK_PAGEDOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Return: return VK_NEWLINE;
    case Qt::Key_Enter: return VK_ENTER;
    case Qt::Key_Escape: return VK_ESC;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backtab: return VK_BACKTAB;
    case Qt::Key_Backspace: return VK_BACKSPACE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CTRL;
    case Qt::Key_Alt: return VK_ALT;
    case Qt::Key_AltGr: return VK_ALTGRAF;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPSLOCK;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCRLLOCK;
    case Qt::Key_Print: return VK_PRINTSCRN;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return USHORT(VK_F1 + (key - Qt::Key_F1));
  return 0;
}

}  // namespace

bool key_to_char(const QKeyEvent* e, bool up, USHORT* pfs, USHORT* pch, USHORT* pvk) {
  USHORT fs = 0, ch = 0, vk = virtual_key(e->key());
  Qt::KeyboardModifiers m = e->modifiers();
  if (m & Qt::ShiftModifier) fs |= KC_SHIFT;
  if (m & Qt::ControlModifier) fs |= KC_CTRL;
  if (m & Qt::AltModifier) fs |= KC_ALT;
  if (vk) fs |= KC_VIRTUALKEY;
  int key = e->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z && (fs & (KC_CTRL | KC_ALT))) {
    // With Ctrl or Alt the character is the letter itself, not a control code.
    ch = USHORT(((fs & KC_SHIFT) ? 'A' : 'a') + (key - Qt::Key_A));
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9 && (fs & (KC_CTRL | KC_ALT))) {
    ch = USHORT('0' + (key - Qt::Key_0));
  } else {
    QString t = e->text();
    if (!t.isEmpty() && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7f) ch = t.at(0).unicode();
    if (vk == VK_SPACE) ch = ' ';
    if (vk == VK_NEWLINE || vk == VK_ENTER) ch = '\r';
  }
  if (ch) fs |= KC_CHAR;
  if (up) fs |= KC_KEYUP | KC_PREVDOWN;
  if (e->isAutoRepeat() && !up) fs |= KC_PREVDOWN;
  if (!vk && !ch) return false;
  *pfs = fs;
  *pch = ch;
  *pvk = vk;
  return true;
}

bool post_key(HWND hwnd, const QKeyEvent* e, bool up, ULONG msg) {
  USHORT fs = 0, ch = 0, vk = 0;
  if (!hwnd || !key_to_char(e, up, &fs, &ch, &vk)) return false;
  UCHAR scan = UCHAR(e->nativeScanCode() & 0xff);
  if (scan) fs |= KC_SCANCODE;
  post_to(hwnd, msg, MPFROMSH2CH(fs, 1, scan), MPFROM2SHORT(ch, vk));
  return true;
}

}  // namespace pmvx::qt
