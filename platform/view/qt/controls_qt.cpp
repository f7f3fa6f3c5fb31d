// The child windows the view shows, one row of the control table each: the
// frame's menu bar and scroll bars, program windows with their backing
// store, and the dialog controls (static texts and group boxes, buttons,
// entry fields).  A new control is a new row: a test for the windows it
// shows, a maker of its widget and a sync that copies the platform's state
// into it.  Every user action is posted to the platform as the message a
// person's action makes.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QAbstractSpinBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidgetAction>

#include <algorithm>
#include <cstring>
#include <vector>

#include "pmvx/gpi.h"
#include "view/qt/help_window.h"
#include "view/qt/view_qt.h"

namespace pmvx::qt {
namespace {

// Gives each kind of platform window a Qt widget and keeps the two in step. control_type_for picks
// the row of kControls for a window; its maker builds the widget, and its sync copies the
// platform's state in, guided by the change flags. The other way, Qt's signals and events become
// posted messages, and the widget shows the outcome when the platform's change comes back through
// sync. Where a sync would raise the same signals as a person's action, a syncing_ flag or a
// signal blocker stops the echo. forward_keys adds the filter that takes the keyboard away from
// the widgets.
HWND frame_of_window(HWND hwnd) {
  // The limit of 64 steps ends the walk even if the chain of parents never reaches a frame.
  for (int depth = 0; depth < 64 && hwnd; ++depth) {
    PMVXWINDOWINFO info;
    if (!PmvxViewQueryWindow(hwnd, &info)) return NULLHANDLE;
    if (info.ulKind == PMVX_KIND_FRAME || info.ulKind == PMVX_KIND_DIALOG) return hwnd;
    hwnd = info.hwndParent;
  }
  return NULLHANDLE;
}

// --- program windows: the backing store and the mouse ----------------------------------

class ClientWidget : public QWidget {
 public:
  ClientWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
    // Without tracking Qt reports moves only while a button is held, and the window would get no
    // WM_MOUSEMOVE otherwise.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    ULONG changes = PmvxViewQueryWindowChanges(hwnd_);
    // The pels are fetched again only when the window's change count has moved or no picture is
    // held; other repaints, such as after being uncovered, reuse image_.
    if (changes != changes_ || image_.isNull()) {
      changes_ = changes;
      // The pels come in the widget's own format, so that painting needs no
      // conversion (and no threads).
      ULONG cx = 0, cy = 0;
      image_ = QImage();
      // The first call gives the size, the second the pels. The window can change size in between,
      // so the picture is taken only when both sizes agree. Otherwise image_ stays null, and the
      // next paint tries again. The second call also receives changes_, to store the count that
      // goes with the pels it read.
      if (PmvxViewQueryWindowPels(hwnd_, &cx, &cy, nullptr, 0, nullptr) && cx && cy) {
        std::vector<ULONG> pels(size_t(cx) * cy);
        ULONG cxRead = 0, cyRead = 0;
        if (PmvxViewQueryWindowPels(hwnd_, &cxRead, &cyRead, pels.data(), ULONG(pels.size()), &changes_) &&
            cxRead == cx && cyRead == cy) {
          image_ = QImage(int(cx), int(cy), QImage::Format_RGB32);
          // Copied row by row at 4 bytes a pel, since the image decides for itself where each of
          // its lines starts.
          for (ULONG y = 0; y < cy; ++y)
            std::memcpy(image_.scanLine(int(y)), pels.data() + size_t(y) * cx, size_t(cx) * 4);
        }
      }
    }
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The platform measures from the bottom, so the picture is set on the bottom edge while the
    // sizes differ: an image 80 tall in a widget 100 tall is drawn at y 20.
    if (!image_.isNull()) p.drawImage(0, height() - image_.height(), image_);
  }

  void mouseMoveEvent(QMouseEvent* e) override { post_mouse(WM_MOUSEMOVE, e); }
  void mousePressEvent(QMouseEvent* e) override { post_button(e, 0); }
  void mouseReleaseEvent(QMouseEvent* e) override { post_button(e, 1); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { post_button(e, 2); }

  void wheelEvent(QWheelEvent* e) override {
    // Each notch scrolls three lines through the frame's scroll bar.
    int notches = e->angleDelta().y() / 120;
    bool horz = (e->modifiers() & Qt::ShiftModifier) != 0;
    HWND frame = frame_of_window(hwnd_);
    ULONG id = horz ? FID_HORZSCROLL : FID_VERTSCROLL;
    // A turn of less than one notch has divided to 0 and posts nothing, and neither does a frame
    // without the scroll bar in question.
    if (!frame || !notches || !WinWindowFromID(frame, id)) return;
    USHORT cmd = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    // A delta of 240 is two notches and posts six SB_LINEUP messages.
    for (int i = 0; i < 3 * std::abs(notches); ++i)
      post_to(frame, horz ? WM_HSCROLL : WM_VSCROLL, MPFROMSHORT(id), MPFROM2SHORT(0, cmd));
  }

 private:
  // Qt counts y down from the top and the platform up from the bottom: in a widget 100 tall, y 0
  // becomes 99 and y 99 becomes 0. While another window has the capture, the point is mapped into
  // that window and the message goes there; if the mapping fails, this window gets it.
  void post_mouse(ULONG msg, QMouseEvent* e) {
    POINTL pt{LONG(e->position().x()), LONG(height() - 1 - e->position().y())};
    HWND target = hwnd_;
    HWND cap = capture_window();
    if (cap && cap != hwnd_ && WinMapWindowPoints(hwnd_, cap, &pt, 1)) target = cap;
    USHORT fs = 0;
    if (e->modifiers() & Qt::ShiftModifier) fs |= KC_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) fs |= KC_CTRL;
    if (e->modifiers() & Qt::AltModifier) fs |= KC_ALT;
    post_to(target, msg, MPFROM2SHORT(SHORT(pt.x), SHORT(pt.y)), MPFROM2SHORT(0, fs));
  }

  // what: 0 down, 1 up, 2 double click.
  void post_button(QMouseEvent* e, int what) {
    ULONG base = e->button() == Qt::LeftButton ? WM_BUTTON1DOWN
                 : e->button() == Qt::RightButton ? WM_BUTTON2DOWN
                 : e->button() == Qt::MiddleButton ? WM_BUTTON3DOWN
                                                   : 0;
    if (!base) return;
    // The messages for down, up and double click of a button have consecutive numbers, so adding 1
    // to WM_BUTTON1DOWN gives WM_BUTTON1UP and adding 2 gives the double click.
    post_mouse(base + ULONG(what), e);
  }

  HWND hwnd_;
  // The change count that image_ belongs to.
  ULONG changes_ = 0;
  QImage image_;
};

bool is_client(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_WINDOW; }
QWidget* make_client(HWND hwnd, const PMVXWINDOWINFO&, QWidget* parent) { return new ClientWidget(hwnd, parent); }
// Only asks for a repaint; paintEvent decides whether the pels must be read again.
void sync_client(Item& item, const PMVXWINDOWINFO&, ULONG fl) {
  if (fl & (PMVX_CHANGED_POS | PMVX_CHANGED_VISIBLE)) item.widget->update();
}

// --- the menu bar ----------------------------------------------------------------------

struct MenuEntry {
  // 0 for the items of the bar itself, one more for each submenu below it.
  int depth;
  HWND menu;
  PMVXMENUITEM item;
};

// Flattens the menu tree with the items of a submenu directly after the item that opens it, the
// order that rebuild() depends on. The depth limit ends a menu that contains itself, and items
// past the first 128 of a menu are left out.
void collect_menu(HWND menu, int depth, std::vector<MenuEntry>& out) {
  if (!menu || depth > 8) return;
  PMVXMENUITEM items[128];
  ULONG n = std::min<ULONG>(PmvxViewQueryMenu(menu, items, 128), 128);
  for (ULONG i = 0; i < n; ++i) {
    out.push_back({depth, menu, items[i]});
    if (items[i].hwndSubMenu) collect_menu(items[i].hwndSubMenu, depth + 1, out);
  }
}

// A bitmap resource as an image, through the graphics services.
QImage bitmap_resource(ULONG id) {
  QImage img;
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  // Each step runs only if the one before gave a handle, and the cleanup tests each handle. A
  // failure on the way therefore frees what was made and returns a null image.
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  SIZEL size{0, 0};
  HPS hps = hdc ? GpiCreatePS(hab, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC) : NULLHANDLE;
  HBITMAP hbm = hps ? GpiLoadBitmap(hps, NULLHANDLE, id, 0, 0) : NULLHANDLE;
  BITMAPINFOHEADER2 hdr{};
  hdr.cbFix = sizeof hdr;
  // The limit of 4096 each way bounds the buffer that is allocated from the sizes in the header.
  if (hbm && GpiSetBitmap(hps, hbm) != HBM_ERROR && GpiQueryBitmapInfoHeader(hbm, &hdr) && hdr.cx && hdr.cy &&
      hdr.cx <= 4096 && hdr.cy <= 4096) {
    // Rows are padded to whole 32-bit words: 10 pels need 240 bits, or 30 bytes, and take 32.
    ULONG cbRow = (hdr.cx * 24 + 31) / 32 * 4;
    std::vector<BYTE> bits(size_t(cbRow) * hdr.cy);
    std::vector<BYTE> info(sizeof(BITMAPINFO2) + 256 * sizeof(RGB2));
    auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
    pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
    pbmi->cx = hdr.cx;
    pbmi->cy = hdr.cy;
    pbmi->cPlanes = 1;
    pbmi->cBitCount = 24;
    // The rows come from the bottom up with blue first, so the image is read as BGR and mirrored
    // top to bottom.
    if (GpiQueryBitmapBits(hps, 0, LONG(hdr.cy), bits.data(), pbmi) == LONG(hdr.cy))
      img = QImage(bits.data(), int(hdr.cx), int(hdr.cy), int(cbRow), QImage::Format_BGR888).mirrored(false, true);
    // A bitmap cannot be deleted while it is set in a presentation space, so it is taken out
    // first.
    GpiSetBitmap(hps, NULLHANDLE);
  }
  if (hbm) GpiDeleteBitmap(hbm);
  if (hps) GpiDestroyPS(hps);
  if (hdc) DevCloseDC(hdc);
  return img;
}

// A bitmap item: the picture, chosen with a click like any item, or with
// Enter when the arrows brought the menu's highlight to it (a frame shows it).
class BitmapItem : public QLabel {
 public:
  BitmapItem(QAction* action, const QImage& img) : action_(action) {
    setPixmap(QPixmap::fromImage(img));
    setContentsMargins(4, 2, 4, 2);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QLabel::paintEvent(e);
    QMenu* menu = qobject_cast<QMenu*>(parentWidget());
    // The frame is drawn only while the menu's active item is this one.
    if (!menu || !action_ || menu->activeAction() != action_) return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
  }
  void showEvent(QShowEvent* e) override {
    QLabel::showEvent(e);
    // The label has its menu as parent only once it stands in it, so the connection is made when
    // it is shown. hover_ keeps later showings from adding a second one. The repaint on each hover
    // also removes the frame when the highlight moves on.
    if (auto* menu = qobject_cast<QMenu*>(parentWidget()))
      if (!hover_)
        hover_ = QObject::connect(menu, &QMenu::hovered, this, [this](QAction*) { update(); });
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && action_ && action_->isEnabled()) {
      // A click on a widget inside a menu does not close the menu, so after the trigger each menu
      // up the chain of parents is closed by hand.
      action_->trigger();
      for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* m = qobject_cast<QMenu*>(w)) m->close();
    }
  }

 private:
  // Becomes null when the action is destroyed, which the handlers test before they use it.
  QPointer<QAction> action_;
  QMetaObject::Connection hover_;
};

class MenuBarWidget : public QMenuBar {
 public:
  MenuBarWidget(HWND hwnd, QWidget* parent) : QMenuBar(parent), hwnd_(hwnd) {
    // Keeps the bar inside the frame, also on desktops that would move it to a global menu bar.
    setNativeMenuBar(false);
    watch_help_key(this, hwnd);  // F1 on a highlighted item: help_window.cpp
  }

  // Rebuilds the bar only when its structure changed. The signature holds depth, id, style and
  // submenu of each item, so one at depth 1 with id 100, style 1 and no submenu adds 1:100:1:0; to
  // it. Texts, checks and disabled states are not part of it; they are updated in place, so the
  // existing actions and menus survive such a change.
  void sync() {
    std::vector<MenuEntry> entries;
    collect_menu(hwnd_, 0, entries);
    std::string sig;
    for (const MenuEntry& e : entries)
      sig += std::to_string(e.depth) + ":" + std::to_string(e.item.id) + ":" + std::to_string(e.item.afStyle) + ":" +
             std::to_string(e.item.hwndSubMenu) + ";";
    if (sig != signature_) {
      signature_ = sig;
      rebuild(entries);
    }
    for (size_t i = 0; i < entries.size() && i < actions_.size(); ++i) update_action(actions_[i], entries[i].item);
  }

  // The keyboard goes to the menu bar: its first menu that can be chosen opens.
  void start_menu_mode() {
    // Only the bar of the active window may take the keyboard.
    if (!isVisible() || !isEnabled() || !window()->isActiveWindow()) return;
    for (QAction* a : actions())
      if (a->isVisible() && a->isEnabled() && a->menu()) {
        setActiveAction(a);
        return;
      }
  }

 private:
  // Relies on the order made by collect_menu: when an item of depth d comes, stack[d-1] is the
  // menu that contains it. A submenu at depth 0 makes the stack one long, items of depth 1 then go
  // into that menu, and the next submenu at depth 0 replaces it.
  void rebuild(const std::vector<MenuEntry>& entries) {
    clear();
    actions_.clear();
    std::vector<QMenu*> stack;  // the menu of each depth
    for (const MenuEntry& e : entries) {
      QAction* a = nullptr;
      QMenu* parent = e.depth > 0 && size_t(e.depth) <= stack.size() ? stack[size_t(e.depth) - 1] : nullptr;
      if (e.item.hwndSubMenu) {
        QMenu* m = parent ? parent->addMenu(QString()) : addMenu(QString());
        watch_help_key(m, hwnd_);
        HWND sub = e.item.hwndSubMenu;
        USHORT id = USHORT(e.item.id);
        // The message is posted, so the menu opens without waiting for the owner. What the owner
        // then changes arrives through a later sync().
        QObject::connect(m, &QMenu::aboutToShow, m, [this, sub, id] {
          post_to(frame_of_window(hwnd_), WM_INITMENU, MPFROMSHORT(id), MPFROMHWND(sub));
        });
        a = m->menuAction();
        stack.resize(size_t(e.depth) + 1);
        stack[size_t(e.depth)] = m;
      } else if (e.item.afStyle & MIS_SEPARATOR) {
        a = parent ? parent->addSeparator() : addSeparator();
      } else {
        a = parent ? parent->addAction(QString()) : addAction(QString());
        if ((e.item.afStyle & MIS_BITMAP) && parent) {
          QImage img = bitmap_resource(e.item.hItem);
          if (!img.isNull()) {
            // The picture stands in the menu as the item itself.
            parent->removeAction(a);
            auto* wa = new QWidgetAction(parent);
            wa->setDefaultWidget(new BitmapItem(wa, img));
            parent->addAction(wa);
            a = wa;
          }
        }
        // Copied, because the entries do not outlive the sync. The id and style in the copy stay
        // right, since a change to either changes the signature and causes a rebuild.
        PMVXMENUITEM it = e.item;
        QObject::connect(a, &QAction::triggered, a, [this, it] { choose(it); });
      }
      if (a) a->setProperty(kHelpItemProperty, (uint)e.item.id);
      // Pushed for separators too, so that an index in actions_ is the same index in the entries;
      // sync() pairs them that way.
      actions_.push_back(a);
    }
  }

  void update_action(QAction* a, const PMVXMENUITEM& it) {
    if (!a || (it.afStyle & MIS_SEPARATOR)) return;
    // A bitmap item has its picture in place of a text.
    if (!(it.afStyle & MIS_BITMAP)) a->setText(mnemonic_text(it.szText));
    bool enabled = !(it.afAttribute & MIA_DISABLED);
    a->setEnabled(enabled);
    // Qt enables a submenu's action again after a modal loop (a dialog's end):
    // the menu itself stays disabled, so that it does not open.
    if (QMenu* m = a->menu()) m->setEnabled(enabled);
    bool checked = (it.afAttribute & MIA_CHECKED) != 0;
    if (!it.hwndSubMenu) {
      // An item is checkable only while it is checked, so a click on an unchecked one does not
      // make Qt set a mark that the platform has not set.
      a->setCheckable(checked);
      a->setChecked(checked);
    }
  }

  // MIS_SYSCOMMAND comes before MIS_HELP if an item has both; an item with neither gives
  // WM_COMMAND. The frame is looked up at the moment of the choice.
  void choose(const PMVXMENUITEM& it) {
    HWND frame = frame_of_window(hwnd_);
    ULONG msg = (it.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (it.afStyle & MIS_HELP) ? WM_HELP : WM_COMMAND;
    post_to(frame, msg, MPFROMSHORT(it.id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
  }

  HWND hwnd_;
  std::string signature_;
  std::vector<QPointer<QAction>> actions_;
};

bool is_menubar(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_MENU && i.id == FID_MENU; }
QWidget* make_menubar(HWND hwnd, const PMVXWINDOWINFO&, QWidget* parent) { return new MenuBarWidget(hwnd, parent); }
void sync_menubar(Item& item, const PMVXWINDOWINFO&, ULONG fl) {
  auto* bar = static_cast<MenuBarWidget*>(item.widget.data());
  if (fl & (PMVX_CHANGED_MENU | PMVX_CHANGED_TEXT)) bar->sync();
  // A mask with every bit set contains MENUMODE as well, but it means that everything is to be
  // copied, not that a menu should open.
  if ((fl & PMVX_CHANGED_MENUMODE) && fl != 0xffffffff) bar->start_menu_mode();
}

// --- scroll bars -----------------------------------------------------------------------

class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(HWND hwnd, const PMVXWINDOWINFO& info, QWidget* parent)
      : QScrollBar((info.flStyle & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent), hwnd_(hwnd) {
    setFocusPolicy(Qt::NoFocus);
    QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int a) { on_action(a); });
    // A drag ends with the final position and then SB_ENDSCROLL; the tracking messages before that
    // come from on_action.
    QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
      post(SB_SLIDERPOSITION, SHORT(sliderPosition()));
      post(SB_ENDSCROLL, SHORT(model_pos_));
    });
  }

  void sync() {
    SHORT pos = 0, first = 0, last = 0;
    USHORT visible = 0, total = 0;
    if (!PmvxViewQueryScrollBar(hwnd_, &pos, &first, &last, &visible, &total)) return;
    model_pos_ = pos;
    // The platform's limits may come in either order, while Qt wants the smaller one first.
    setRange(std::min(first, last), std::max(first, last));
    // The thumb shows the visible part of the total, in steps of the range.
    int span = std::max(first, last) - std::min(first, last);
    // Converts the visible part from units of the total to steps of the range. With 20 of 100
    // visible, a range of 0 to 80 gives 20 * 81 / 81 = 20, and a range of 0 to 40 gives 20 * 41 /
    // 81 = 10. Without a total the page is 10.
    int page = total ? std::max(1, int(long(visible) * (span + 1) / std::max<long>(1, long(total) - visible + 1))) : 10;
    setPageStep(std::clamp(page, 1, 32767));
    // During a drag the thumb stays under the mouse, though model_pos_ already has the new
    // position.
    if (!isSliderDown()) setValue(pos);
  }

 private:
  // Owner, id and style are asked for at each post; when the window can no longer be queried,
  // nothing is sent.
  void post(USHORT cmd, SHORT pos) {
    PMVXWINDOWINFO info;
    if (!PmvxViewQueryWindow(hwnd_, &info)) return;
    ULONG msg = (info.flStyle & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    post_to(info.hwndOwner, msg, MPFROMSHORT(info.id), MPFROM2SHORT(pos, cmd));
  }

  // Qt raises actionTriggered after it moved the slider position but before it takes that as the
  // value, so the step can still be undone here.
  void on_action(int a) {
    USHORT cmd = 0;
    switch (a) {
      case SliderSingleStepSub: cmd = SB_LINEUP; break;
      case SliderSingleStepAdd: cmd = SB_LINEDOWN; break;
      case SliderPageStepSub: cmd = SB_PAGEUP; break;
      case SliderPageStepAdd: cmd = SB_PAGEDOWN; break;
      // A drag is the exception: the thumb follows the mouse, and no SB_ENDSCROLL goes out until
      // the release.
      case SliderMove: post(SB_SLIDERTRACK, SHORT(sliderPosition())); return;
      default: return;
    }
    // The window's procedure moves the slider; until then it stays put.
    setSliderPosition(model_pos_);
    post(cmd, SHORT(model_pos_));
    post(SB_ENDSCROLL, SHORT(model_pos_));
  }

  HWND hwnd_;
  // The position last read from the platform, which can differ from where Qt shows the thumb.
  SHORT model_pos_ = 0;
};

bool is_scrollbar(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_SCROLLBAR; }
QWidget* make_scrollbar(HWND hwnd, const PMVXWINDOWINFO& info, QWidget* parent) {
  return new ScrollBarWidget(hwnd, info, parent);
}
void sync_scrollbar(Item& item, const PMVXWINDOWINFO&, ULONG fl) {
  if (fl & (PMVX_CHANGED_SCROLL | PMVX_CHANGED_POS)) static_cast<ScrollBarWidget*>(item.widget.data())->sync();
}

// --- static controls -------------------------------------------------------------------

QString window_text(HWND hwnd) {
  char buf[1024];
  PmvxViewQueryText(hwnd, sizeof buf, buf);
  return QString::fromUtf8(buf);
}

// Centre comes before right, and centre before bottom; left and top are what remains when neither
// bit is set.
Qt::Alignment alignment_of(ULONG style) {
  Qt::Alignment a = (style & DT_CENTER) ? Qt::AlignHCenter : (style & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  a |= (style & DT_VCENTER) ? Qt::AlignVCenter : (style & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  return a;
}

bool is_static(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_STATIC; }
QWidget* make_static(HWND, const PMVXWINDOWINFO& info, QWidget* parent) {
  // The type is in the low six bits; the text alignment bits that sync_static reads lie above
  // them.
  switch (info.flStyle & 0x3f) {
    case SS_GROUPBOX: {
      // A group box lies over the controls it frames (templates list it
      // first, which is the top of the order): clicks go through it to them.
      auto* g = new QGroupBox(parent);
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      return g;
    }
    case SS_TEXT: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);
      return l;
    }
    // Any other type becomes a frame widget: boxed for the three frame types, black for
    // SS_FGNDRECT and otherwise without decoration.
    default: {
      auto* f = new QFrame(parent);
      ULONG s = info.flStyle & 0x3f;
      if (s == SS_FGNDFRAME || s == SS_HALFTONEFRAME || s == SS_BKGNDFRAME) f->setFrameStyle(QFrame::Box | QFrame::Plain);
      if (s == SS_FGNDRECT) f->setStyleSheet(QStringLiteral("background: black"));
      return f;
    }
  }
}
void sync_static(Item& item, const PMVXWINDOWINFO& info, ULONG fl) {
  if (!(fl & (PMVX_CHANGED_TEXT | PMVX_CHANGED_STYLE))) return;
  QString text = window_text(item.hwnd);
  if (auto* l = qobject_cast<QLabel*>(item.widget.data())) {
    // The text goes through plain_text only when the style asks for mnemonics; otherwise it is
    // shown as it was set.
    l->setText((info.flStyle & DT_MNEMONIC) ? plain_text(text.toUtf8().constData()) : text);
    l->setAlignment(alignment_of(info.flStyle));
    l->setWordWrap((info.flStyle & DT_WORDBREAK) != 0);
    // A one-line text in a box three lines tall or more is a heading: its
    // type fills about half the box (a product title on a logo).
    QFont f = l->parentWidget() ? l->parentWidget()->font() : l->font();
    // Measured with the parent's font where there is one, as the label's own may still be the
    // heading font of an earlier sync.
    int line = QFontMetrics(f).height();
    // With a line height of 16, a box 60 tall passes the test of 48 and starts with type of 30
    // pels. The size then falls by one until the text fits the width, but not below the line
    // height. A font set in points reports a pixel size of -1, which the maximum ignores.
    if (!(info.flStyle & DT_WORDBREAK) && info.cy >= 3 * line && !text.contains(QLatin1Char('\n'))) {
      f.setPixelSize(std::max(int(info.cy) / 2, f.pixelSize()));
      f.setBold(true);
      while (f.pixelSize() > line && QFontMetrics(f).horizontalAdvance(l->text()) > int(info.cx))
        f.setPixelSize(f.pixelSize() - 1);
    }
    l->setFont(f);
  } else if (auto* g = qobject_cast<QGroupBox*>(item.widget.data())) {
    g->setTitle(plain_text(text.toUtf8().constData()));
  }
}

// --- buttons ---------------------------------------------------------------------------

bool is_button(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_BUTTON; }
QWidget* make_button(HWND hwnd, const PMVXWINDOWINFO& info, QWidget* parent) {
  QAbstractButton* b;
  switch (info.flStyle & BS_PRIMARYSTYLES) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: b = new QCheckBox(parent); break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: b = new QRadioButton(parent); break;
    // Every primary style not listed above is shown as a push button.
    default: {
      auto* p = new QPushButton(parent);
      p->setAutoDefault(false);  // Enter goes to the dialog, which presses its default
      b = p;
    }
  }
  b->setAutoExclusive(false);  // the platform keeps radio groups
  // Focus comes from a click only, since Tab is handled by the platform's dialog.
  b->setFocusPolicy(Qt::ClickFocus);
  // The platform's button decides what a click does and its new state.
  QObject::connect(b, &QAbstractButton::clicked, b, [hwnd] { post_to(hwnd, BM_CLICK, MPFROMSHORT(TRUE), nullptr); });
  return b;
}
// Nothing set here raises clicked, so a sync does not post a BM_CLICK back.
void sync_button(Item& item, const PMVXWINDOWINFO& info, ULONG fl) {
  auto* b = qobject_cast<QAbstractButton*>(item.widget.data());
  if (!b) return;
  if (fl & PMVX_CHANGED_TEXT) b->setText(mnemonic_text(window_text(item.hwnd).toUtf8().constData()));
  if (auto* p = qobject_cast<QPushButton*>(b)) {
    // A push button has no check state to copy, so only its default mark is set.
    p->setDefault((info.flStyle & BS_DEFAULT) != 0);
    return;
  }
  if (auto* c = qobject_cast<QCheckBox*>(b)) {
    ULONG s = info.flStyle & BS_PRIMARYSTYLES;
    c->setTristate(s == BS_3STATE || s == BS_AUTO3STATE);
    // Qt has already toggled the box on a click; the platform's state set here replaces that. 0 is
    // unchecked, 2 is the third state, and any other value is checked.
    c->setCheckState(info.lState == 2 ? Qt::PartiallyChecked : info.lState ? Qt::Checked : Qt::Unchecked);
    return;
  }
  b->setCheckable(true);
  b->setChecked(info.lState != 0);
}

// --- entry fields ----------------------------------------------------------------------

// Shows the model's text and selection; keys go to the field's window as
// WM_CHAR (forward_keys), a selection made with the mouse as EM_SETSEL.
class EntryWidget : public QLineEdit {
 public:
  EntryWidget(HWND hwnd, QWidget* parent) : QLineEdit(parent), hwnd_(hwnd) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setFocusPolicy(Qt::ClickFocus);
    auto tell = [this] {
      if (syncing_) return;
      int start = selectionStart(), cursor = cursorPosition();
      // Qt gives the start of the selection and the cursor, but not the anchor. With characters 2
      // to 5 selected, a cursor at 5 means anchor 2, and a cursor at 2 means anchor 2 + 3 = 5.
      // Without a selection the start is -1 and the anchor is the cursor.
      int anchor = start < 0 ? cursor : (cursor == start ? start + selectedText().size() : start);
      post_to(hwnd_, EM_SETSEL, MPFROM2SHORT(SHORT(anchor), SHORT(cursor)), nullptr);
    };
    // Both signals are needed, since a cursor that moves without a selection raises only the
    // second. When both fire, the same range may be posted twice.
    QObject::connect(this, &QLineEdit::selectionChanged, this, tell);
    QObject::connect(this, &QLineEdit::cursorPositionChanged, this, tell);
  }

  void sync(const PMVXWINDOWINFO& info) {
    // The calls below raise the signals that tell listens to; without the flag each sync would
    // post an EM_SETSEL back to the model.
    syncing_ = true;
    QString t = window_text(hwnd_);
    // setText moves the cursor to the end and drops the selection, so it runs only on a real
    // difference and before the selection is set.
    if (t != text()) setText(t);
    LONG anchor = 0, cursor = 0;
    if (PmvxViewQuerySelection(hwnd_, &anchor, &cursor)) {
      // A negative length puts the cursor before the anchor: anchor 5 and cursor 2 select three
      // characters backwards from 5, so the direction of the selection is kept.
      if (anchor == cursor)
        setCursorPosition(int(cursor));
      else
        setSelection(int(anchor), int(cursor - anchor));
    }
    setEchoMode((info.flStyle & ES_UNREADABLE) ? QLineEdit::Password : QLineEdit::Normal);
    setAlignment((info.flStyle & ES_CENTER) ? Qt::AlignHCenter : (info.flStyle & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft);
    setFrame((info.flStyle & ES_MARGIN) != 0);
    setReadOnly((info.flStyle & ES_READONLY) != 0);
    syncing_ = false;
  }

 private:
  HWND hwnd_;
  bool syncing_ = false;
};

bool is_entry(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_ENTRYFIELD; }
QWidget* make_entry(HWND hwnd, const PMVXWINDOWINFO&, QWidget* parent) { return new EntryWidget(hwnd, parent); }
void sync_entry(Item& item, const PMVXWINDOWINFO& info, ULONG fl) {
  if (fl & (PMVX_CHANGED_TEXT | PMVX_CHANGED_STATE | PMVX_CHANGED_STYLE))
    static_cast<EntryWidget*>(item.widget.data())->sync(info);
}

// --- multi-line entry fields -------------------------------------------------------------

class MleWidget : public QPlainTextEdit {
 public:
  MleWidget(HWND hwnd, QWidget* parent) : QPlainTextEdit(parent), hwnd_(hwnd) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    // Qt's undo would change the text without the model taking part.
    setUndoRedoEnabled(false);
    setFocusPolicy(Qt::ClickFocus);
    auto tell = [this] {
      if (syncing_) return;
      QTextCursor c = textCursor();
      post_to(hwnd_, MLM_SETSEL, MPFROMLONG(LONG(c.anchor())), MPFROMLONG(LONG(c.position())));
    };
    QObject::connect(this, &QPlainTextEdit::selectionChanged, this, tell);
    QObject::connect(this, &QPlainTextEdit::cursorPositionChanged, this, tell);
  }

  void sync(const PMVXWINDOWINFO& info) {
    // Setting the text or the cursor raises the signals connected above, which must not answer the
    // model with its own selection.
    syncing_ = true;
    setLineWrapMode((info.flStyle & MLS_WORDWRAP) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy((info.flStyle & MLS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy((info.flStyle & MLS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setFrameStyle((info.flStyle & MLS_BORDER) ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    setReadOnly((info.flStyle & MLS_READONLY) != 0);
    // The length is asked first because the text can be longer than the fixed buffer of
    // window_text. A negative result counts as 0, and one byte is added for the terminator.
    LONG n = std::max<LONG>(WinQueryWindowTextLength(hwnd_), 0);
    std::string buf(size_t(n) + 1, '\0');
    PmvxViewQueryText(hwnd_, LONG(buf.size()), buf.data());
    QString t = QString::fromUtf8(buf.c_str());
    // Replacing the text resets the cursor and the scrolling, so an unchanged text is left in
    // place.
    if (t != toPlainText()) setPlainText(t);
    LONG anchor = 0, cursor = 0;
    if (PmvxViewQuerySelection(hwnd_, &anchor, &cursor)) {
      // The model counts characters; the document counts UTF-16 units.
      QTextCursor c(document());
      // The first call moves anchor and cursor together; the second moves the cursor alone. In
      // this order a backward selection stays backward.
      c.setPosition(utf16_of(t, anchor));
      c.setPosition(utf16_of(t, cursor), QTextCursor::KeepAnchor);
      setTextCursor(c);
      ensureCursorVisible();
    }
    syncing_ = false;
  }

 private:
  // A surrogate pair is one character but two units. In a text of a letter, such a pair and
  // another letter, character 2 lies at unit 3. A count past the end stops at the end.
  static int utf16_of(const QString& t, LONG chars) {
    int i = 0;
    for (LONG k = 0; k < chars && i < t.size(); ++k) i += (t.at(i).isHighSurrogate() && i + 1 < t.size()) ? 2 : 1;
    return i;
  }
  HWND hwnd_;
  bool syncing_ = false;
};

bool is_mle(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_MLE; }
QWidget* make_mle(HWND hwnd, const PMVXWINDOWINFO&, QWidget* parent) { return new MleWidget(hwnd, parent); }
void sync_mle(Item& item, const PMVXWINDOWINFO& info, ULONG fl) {
  if (fl & (PMVX_CHANGED_TEXT | PMVX_CHANGED_STATE | PMVX_CHANGED_STYLE))
    static_cast<MleWidget*>(item.widget.data())->sync(info);
}

// --- lists -----------------------------------------------------------------------------

// The items of a list or combo box model and which are selected.
std::vector<std::pair<QString, bool>> list_items(HWND hwnd) {
  std::vector<std::pair<QString, bool>> items;
  char text[512];
  BOOL sel = FALSE;
  // The query returns the number of items, so asking for item 0 gives both the count and the first
  // text. The loop therefore queries again only from item 1 on.
  ULONG n = PmvxViewQueryListItem(hwnd, 0, text, sizeof text, &sel);
  // The limit of 32768 keeps the largest index at 32767, which still fits the SHORT that
  // LM_SELECTITEM is posted with.
  for (ULONG i = 0; i < n && i < 32768; ++i) {
    // An item that can no longer be read ends the list early.
    if (i && !PmvxViewQueryListItem(hwnd, i, text, sizeof text, &sel)) break;
    items.emplace_back(QString::fromUtf8(text), sel != FALSE);
  }
  return items;
}

// A choice of the person goes to the model as LM_SELECTITEM, which tells the
// owner as a selection by the user would.
bool is_listbox(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_LISTBOX; }
QWidget* make_listbox(HWND hwnd, const PMVXWINDOWINFO& info, QWidget* parent) {
  auto* l = new QListWidget(parent);
  l->setSelectionMode((info.flStyle & LS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                      : QAbstractItemView::SingleSelection);
  // The signal comes after Qt has changed the selection, so isSelected() is the new state: in a
  // multiple selection list a second click on an item posts FALSE.
  QObject::connect(l, &QListWidget::itemClicked, l, [hwnd, l](QListWidgetItem* it) {
    post_to(hwnd, LM_SELECTITEM, MPFROMSHORT(SHORT(l->row(it))), MPFROMSHORT(it->isSelected() ? TRUE : FALSE));
  });
  // Activating an item does not go to the list's model; the owner is told directly with LN_ENTER.
  QObject::connect(l, &QListWidget::itemActivated, l, [hwnd] {
    PMVXWINDOWINFO i;
    if (PmvxViewQueryWindow(hwnd, &i)) post_to(i.hwndOwner, WM_CONTROL, MPFROM2SHORT(i.id, LN_ENTER), MPFROMHWND(hwnd));
  });
  return l;
}
void sync_listbox(Item& item, const PMVXWINDOWINFO&, ULONG fl) {
  if (!(fl & (PMVX_CHANGED_ITEMS | PMVX_CHANGED_STATE))) return;
  auto* l = static_cast<QListWidget*>(item.widget.data());
  // Refilling and selecting would otherwise raise the list's own signals.
  QSignalBlocker block(l);
  auto items = list_items(item.hwnd);
  // The list is filled anew only when the number of items changed. Otherwise texts and selection
  // are updated in place, which keeps the items and the scroll position.
  if (l->count() != int(items.size())) {
    l->clear();
    for (auto& [text, sel] : items) l->addItem(text);
  }
  for (int i = 0; i < int(items.size()); ++i) {
    l->item(i)->setText(items[size_t(i)].first);
    l->item(i)->setSelected(items[size_t(i)].second);
  }
}

bool is_combobox(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_COMBOBOX; }
QWidget* make_combobox(HWND hwnd, const PMVXWINDOWINFO&, QWidget* parent) {
  auto* c = new QComboBox(parent);
  // activated comes only from a person's choice, not from setCurrentIndex, and it also comes when
  // the item already shown is chosen again.
  QObject::connect(c, &QComboBox::activated, c, [hwnd](int index) {
    post_to(hwnd, LM_SELECTITEM, MPFROMSHORT(SHORT(index)), MPFROMSHORT(TRUE));
  });
  return c;
}
void sync_combobox(Item& item, const PMVXWINDOWINFO& info, ULONG fl) {
  if (!(fl & (PMVX_CHANGED_ITEMS | PMVX_CHANGED_STATE | PMVX_CHANGED_TEXT))) return;
  auto* c = static_cast<QComboBox*>(item.widget.data());
  QSignalBlocker block(c);
  auto items = list_items(item.hwnd);
  c->clear();
  for (auto& [text, sel] : items) c->addItem(text);
  // Clearing and refilling lost the current item, so it is set last; an index of -1 shows none.
  c->setCurrentIndex(int(info.lState));
}

// --- spin buttons ----------------------------------------------------------------------

// The field shows the model's text, typed into through WM_CHAR like an
// entry field; the arrows and the wheel spin the model.
class SpinWidget : public QAbstractSpinBox {
 public:
  SpinWidget(HWND hwnd, QWidget* parent) : QAbstractSpinBox(parent), hwnd_(hwnd) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::ClickFocus);
    setKeyboardTracking(false);
  }
  // Replaces Qt's own stepping, so the field changes only when the model's new text arrives. Three
  // steps up post SPBM_SPINUP with 3, one step down posts SPBM_SPINDOWN with 1, and 0 posts
  // nothing.
  void stepBy(int steps) override {
    if (steps) post_to(hwnd_, steps > 0 ? SPBM_SPINUP : SPBM_SPINDOWN, MPFROMLONG(LONG(std::abs(steps))), nullptr);
  }
  // Any text is accepted, and fixup leaves it alone, so that Qt neither rejects nor amends what
  // the model holds.
  QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
  void fixup(QString&) const override {}

  void sync(const PMVXWINDOWINFO& info) {
    readonly_ = (info.flStyle & SPBS_READONLY) != 0;
    QString t = window_text(hwnd_);
    // Set only when it differs, because setText drops the cursor and selection, which are restored
    // right after.
    if (t != lineEdit()->text()) lineEdit()->setText(t);
    LONG anchor = 0, cursor = 0;
    if (PmvxViewQuerySelection(hwnd_, &anchor, &cursor)) {
      if (anchor == cursor)
        lineEdit()->setCursorPosition(int(cursor));
      else
        lineEdit()->setSelection(int(anchor), int(cursor - anchor));
    }
    // SPBS_JUSTCENTER contains the bit of SPBS_JUSTRIGHT, so it is compared whole and first; a
    // test for right alone would catch centred fields too.
    setAlignment((info.flStyle & SPBS_JUSTCENTER) == SPBS_JUSTCENTER ? Qt::AlignHCenter
                 : (info.flStyle & SPBS_JUSTRIGHT)                  ? Qt::AlignRight
                                                                    : Qt::AlignLeft);
    update();
  }

 protected:
  StepEnabled stepEnabled() const override { return readonly_ ? StepNone : (StepUpEnabled | StepDownEnabled); }

 private:
  HWND hwnd_;
  bool readonly_ = false;
};

bool is_spin(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_SPINBUTTON; }
QWidget* make_spin(HWND hwnd, const PMVXWINDOWINFO&, QWidget* parent) { return new SpinWidget(hwnd, parent); }
void sync_spin(Item& item, const PMVXWINDOWINFO& info, ULONG fl) {
  if (fl & (PMVX_CHANGED_STATE | PMVX_CHANGED_TEXT | PMVX_CHANGED_STYLE))
    static_cast<SpinWidget*>(item.widget.data())->sync(info);
}

// --- sliders ---------------------------------------------------------------------------

// A Qt slider for the shaft and arm, with the model's ticks (each of its own
// length) and scale texts drawn beside it.  A drag goes to the model as
// PMVX_SLM_TRACK, each increment it passes and the release; a click that
// moves the arm as a release at once.
class SliderWidget : public QWidget {
 public:
  SliderWidget(HWND hwnd, const PMVXWINDOWINFO& info, QWidget* parent)
      : QWidget(parent), hwnd_(hwnd), slider_(new QSlider((info.flStyle & SLS_VERTICAL) ? Qt::Vertical : Qt::Horizontal, this)) {
    slider_->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(slider_);
    slider_->setTracking(true);
    QObject::connect(slider_, &QSlider::sliderMoved, this, [this](int v) {
      post_to(hwnd_, PMVX_SLM_TRACK, MPFROMLONG(LONG(v)), MPFROMSHORT(FALSE));
    });
    QObject::connect(slider_, &QSlider::sliderReleased, this, [this] {
      post_to(hwnd_, PMVX_SLM_TRACK, MPFROMLONG(LONG(slider_->sliderPosition())), MPFROMSHORT(TRUE));
    });
    // Qt raises this signal during a drag and for values set by code as well. The drag is left to
    // the two handlers above and sync() is held off by its flag, so what remains is a move without
    // a drag, such as a click on the shaft.
    QObject::connect(slider_, &QSlider::valueChanged, this, [this](int v) {
      if (!syncing_ && !slider_->isSliderDown()) post_to(hwnd_, PMVX_SLM_TRACK, MPFROMLONG(LONG(v)), MPFROMSHORT(TRUE));
    });
  }
  QSlider* slider() const { return slider_; }

  void sync(const PMVXWINDOWINFO& info) {
    syncing_ = true;
    slider_->setRange(0, int(std::max<LONG>(info.lMax, 0)));
    // A page is a tenth of the increments but at least one: a highest position of 99 gives 10, and
    // one of 5 gives 1.
    slider_->setPageStep(std::max(1, int(info.lMax + 1) / 10));
    // An arm that is being dragged stays under the mouse.
    if (!slider_->isSliderDown()) slider_->setValue(int(info.lState));
    // A read-only slider ignores the mouse but is not disabled, so it keeps its normal look.
    slider_->setAttribute(Qt::WA_TransparentForMouseEvents, (info.flStyle & SLS_READONLY) != 0);
    ticks_.clear();
    // Called without buffers, only for the number of increments.
    ULONG n = PmvxViewQuerySliderTick(hwnd_, 0, nullptr, nullptr, 0);
    for (ULONG i = 0; i < n && i < 4096; ++i) {
      USHORT len = 0;
      char text[64] = "";
      PmvxViewQuerySliderTick(hwnd_, i, &len, text, sizeof text);
      // Increments with neither mark nor text are left out, so an empty ticks_ means that there is
      // no scale and no room is needed for one.
      if (len || text[0]) ticks_.push_back({int(i), int(len), QString::fromUtf8(text)});
    }
    syncing_ = false;
    // Runs after ticks_ is filled, since the room left for the shaft depends on it.
    layout_slider();
    update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layout_slider(); }

  void paintEvent(QPaintEvent*) override {
    if (ticks_.empty()) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    QFontMetrics fm(font());
    bool vert = slider_->orientation() == Qt::Vertical;
    for (const Tick& t : ticks_) {
      int at = along(t.index);
      if (vert) {
        int x = slider_->geometry().right() + 1;
        p.drawLine(x, at, x + t.length, at);
        if (!t.text.isEmpty()) p.drawText(x + kMaxTick + 2, at + fm.ascent() / 2, t.text);
      } else {
        int y = slider_->geometry().bottom() + 1;
        p.drawLine(at, y, at, y + t.length);
        if (!t.text.isEmpty()) {
          int w = fm.horizontalAdvance(t.text);
          // Centres the text under its tick but keeps it inside the widget: a text 30 wide at
          // position 5 would start at -10 and starts at 0.
          int x = std::clamp(at - w / 2, 0, std::max(0, width() - w));
          p.drawText(x, y + kMaxTick + fm.ascent(), t.text);
        }
      }
    }
  }

 private:
  struct Tick {
    int index, length;
    QString text;
  };
  // The depth kept free for marks between shaft and texts; paintEvent and layout_slider must agree
  // on it.
  static constexpr int kMaxTick = 10;

  // Where increment i lies along the shaft, in this widget.
  int along(int i) const {
    // The middle of the arm cannot reach the ends of the shaft, so half an arm is left out on each
    // side. With a shaft 210 wide, an arm of 10 and a range of 0 to 10, increment 5 lies at 5 +
    // 100 = 105 from the shaft's left. A vertical scale is turned round, so increment 0 is at the
    // bottom.
    QStyleOptionSlider opt;
    opt.initFrom(slider_);
    opt.orientation = slider_->orientation();
    opt.minimum = slider_->minimum();
    opt.maximum = slider_->maximum();
    int handle = slider_->style()->pixelMetric(QStyle::PM_SliderLength, &opt, slider_);
    bool vert = opt.orientation == Qt::Vertical;
    int span = (vert ? slider_->height() : slider_->width()) - handle;
    int pos = QStyle::sliderPositionFromValue(opt.minimum, opt.maximum, i, std::max(span, 1), vert);
    return (vert ? slider_->y() : slider_->x()) + handle / 2 + pos;
  }

  // The shaft takes what the ticks and texts leave.
  void layout_slider() {
    bool texts = std::any_of(ticks_.begin(), ticks_.end(), [](const Tick& t) { return !t.text.isEmpty(); });
    bool marks = !ticks_.empty();
    // Marks take 11 and texts one line height. With a line of 16, a horizontal slider 60 tall
    // keeps 60 - 27 = 33 for the shaft, which does not go below 16.
    int room = (marks ? kMaxTick + 1 : 0) + (texts ? QFontMetrics(font()).height() : 0);
    if (slider_->orientation() == Qt::Vertical) {
      // Texts stand beside a vertical shaft, so a further 24 of the width is set aside for them.
      int w = std::max(16, width() - room - (texts ? 24 : 0));
      slider_->setGeometry(0, 0, w, height());
    } else {
      slider_->setGeometry(0, 0, width(), std::max(16, height() - room));
    }
  }

  HWND hwnd_;
  QSlider* slider_;
  std::vector<Tick> ticks_;
  bool syncing_ = false;
};

bool is_slider(const PMVXWINDOWINFO& i) { return i.ulKind == PMVX_KIND_SLIDER; }
QWidget* make_slider(HWND hwnd, const PMVXWINDOWINFO& info, QWidget* parent) { return new SliderWidget(hwnd, info, parent); }
void sync_slider(Item& item, const PMVXWINDOWINFO& info, ULONG fl) {
  if (fl & (PMVX_CHANGED_STATE | PMVX_CHANGED_STYLE | PMVX_CHANGED_POS))
    static_cast<SliderWidget*>(item.widget.data())->sync(info);
}

// --- keys and focus of controls ----------------------------------------------------------

// Every key a control's widget gets goes to the control's window as WM_CHAR:
// the platform's model edits, moves or passes it on to the dialog (Tab,
// Enter, Esc, mnemonics), and the widget shows the result.  Qt's own key
// handling, shortcuts and input-method edits never change a widget behind
// the model's back.  A click that gives a widget Qt's focus gives its window
// the platform's.
class KeyForwarder : public QObject {
 public:
  KeyForwarder(HWND hwnd, HWND top, QObject* parent) : QObject(parent), hwnd_(hwnd), top_(top) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ShortcutOverride:
        // Accepting this event tells Qt that the key is meant for the widget, so no shortcut takes
        // it and it arrives as a normal key press.
        e->accept();
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        post_key(top_, static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyRelease, PMVX_WM_VIEWKEY);
        return true;
      // Only committed text is passed on; what is still being composed does not reach the window
      // or the widget.
      case QEvent::InputMethod: {
        // Composed text arrives as the characters a keyboard would send.
        QString t = static_cast<QInputMethodEvent*>(e)->commitString();
        for (QChar c : t)
          post_to(top_, PMVX_WM_VIEWKEY, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT(c.unicode(), 0));
        return true;
      }
      case QEvent::FocusIn:
        // Only focus gained by the mouse is reported. Focus that code gives the widget has another
        // reason, and posting that back would make the two sides answer each other. The widget
        // still gets the event.
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason && WinQueryFocus(HWND_DESKTOP) != hwnd_)
          post_to(hwnd_, PMVX_WM_VIEWFOCUS, nullptr, nullptr);
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
        // The middle button's paste of the X selection would edit the widget.
        return static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton;
      // Dropped text would go into the widget without passing through the model.
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }

 private:
  HWND hwnd_, top_;  // its window, and the frame or dialog keys are posted to
};

// The first matching row is used. Each row asks for a different kind, so at most one matches a
// window. A menu gets a widget only as the frame's menu bar, with the id FID_MENU.
const ControlType kControls[] = {
    {is_menubar, make_menubar, sync_menubar},
    {is_scrollbar, make_scrollbar, sync_scrollbar},
    {is_client, make_client, sync_client},
    {is_static, make_static, sync_static},
    {is_button, make_button, sync_button},
    {is_entry, make_entry, sync_entry},
    {is_listbox, make_listbox, sync_listbox},
    {is_combobox, make_combobox, sync_combobox},
    {is_spin, make_spin, sync_spin},
    {is_slider, make_slider, sync_slider},
    {is_mle, make_mle, sync_mle},
};

}  // namespace

// A new control that takes the keyboard needs its kind here as well as a row in the table, or
// forward_keys leaves its keys to Qt.
bool kind_takes_keys(ULONG kind) {
  switch (kind) {
    case PMVX_KIND_BUTTON:
    case PMVX_KIND_ENTRYFIELD:
    case PMVX_KIND_LISTBOX:
    case PMVX_KIND_COMBOBOX:
    case PMVX_KIND_SPINBUTTON:
    case PMVX_KIND_SLIDER:
    case PMVX_KIND_MLE:
      return true;
    default:
      return false;
  }
}

void forward_keys(QWidget* w, HWND hwnd, HWND top, ULONG kind) {
  if (!kind_takes_keys(kind)) return;
  // The filter is a child of the widget and is destroyed with it.
  auto* f = new KeyForwarder(hwnd, top, w);
  w->installEventFilter(f);
  // Inner widgets get events of their own, such as the line edit of a spin button or the QSlider
  // inside SliderWidget, so they need the filter too. Only children that exist at this moment are
  // covered.
  for (QWidget* c : w->findChildren<QWidget*>()) c->installEventFilter(f);
}

// Null means that the view has no widget for such a window. The row returned belongs to the static
// table and must not be freed.
const ControlType* control_type_for(const PMVXWINDOWINFO& info) {
  for (const ControlType& t : kControls)
    if (t.matches(info)) return &t;
  return nullptr;
}

}  // namespace pmvx::qt
