// The dialog controls in the Qt view, one widget kind after another: each
// shows its model as the matching Qt widget, keys a person presses on the
// widget reach the control's window and come back as the model's new state,
// and mouse choices reach the model as the control's own messages.  Also the
// dialog keys on the dialog's window, its window flags, and the system
// message box answered by Enter and by Esc.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "core/message_dialog.h"
#include "pmvx/view.h"
#include "pmvx/win.h"
#include "resources/resources.h"

namespace {

// What the dialog procedure was told, in order of arrival. The order matters: one test looks at
// the first control notice, another compares the whole list of commands.
struct Seen {
  std::vector<ULONG> controls;  // MAKEULONG(id, code)
  std::vector<USHORT> commands;
};
// Global because the window procedure is a plain function that gets no pointer to the fixture.
Seen g_seen;

// Records notices and commands and answers them itself, so WinDefDlgProc, which would dismiss the
// dialog on a command, does not get them.
MRESULT EXPENTRY dlg_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL:
      // The first parameter carries the item's id in its low word and the notice code in its high
      // word, the same layout MAKEULONG(id, code) builds for saw.
      g_seen.controls.push_back(LONGFROMMP(mp1));
      return nullptr;
    case WM_COMMAND:
      g_seen.commands.push_back(SHORT1FROMMP(mp1));
      return nullptr;  // the dialog stays for the next look
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// Eleven increments number the arm's positions 0 to 10, which is why the slider test waits for a
// maximum of 10.
SLDCDATA g_slider = {sizeof(SLDCDATA), 11, 0, 0, 0};
// The tests address the items by these ids. WS_GROUP opens a group that runs until the next item
// with that style: 10 and 11 are one radio group, and 20 starts the next. Leaving it off 11 is
// what lets the Down key go from 10 to 11.
const DLGITEMDEF kItems[] = {
    {WC_STATIC, 5, "Options", WS_VISIBLE | SS_GROUPBOX, 4, 60, 150, 60, nullptr},
    {WC_BUTTON, 10, "~Path", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 8, 100, 80, 10, nullptr},
    {WC_BUTTON, 11, "~Name", WS_VISIBLE | BS_AUTORADIOBUTTON, 8, 90, 80, 10, nullptr},
    {WC_BUTTON, 20, "~Ascending", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 8, 70, 80, 10, nullptr},
    {WC_ENTRYFIELD, 30, "", WS_VISIBLE | WS_GROUP | WS_TABSTOP | ES_MARGIN, 160, 100, 80, 10, nullptr},
    {WC_MLE, 40, "", WS_VISIBLE | WS_GROUP | WS_TABSTOP | MLS_WORDWRAP | MLS_BORDER, 160, 60, 80, 34, nullptr},
    {WC_SLIDER, 50, "", WS_VISIBLE | WS_GROUP | WS_TABSTOP, 4, 30, 150, 24, &g_slider},
    {WC_SPINBUTTON, 60, "", WS_VISIBLE | WS_GROUP | WS_TABSTOP | SPBS_NUMERICONLY | SPBS_MASTER, 160, 40, 50, 12,
     nullptr},
    {WC_COMBOBOX, 70, "", WS_VISIBLE | WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST, 160, 24, 80, 12, nullptr},
    {WC_BUTTON, DID_OK, "~OK", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 8, 6, 40, 12, nullptr},
    {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 52, 6, 40, 12, nullptr},
};
// WS_VISIBLE in the dialog's own style shows it on creation, so SetUp needs no WinShowWindow. The
// title is what find_top searches for.
const DLGTEMPLATEDEF kDialog = {4730, "Controls", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, WS_VISIBLE, 10, 10, 250,
                                125, kItems, sizeof kItems / sizeof kItems[0]};

class QtControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PmvxQueryView() && PmvxQueryView()->pfnIsGuiThread && PmvxQueryView()->pfnIsGuiThread());
    // Emptied before the dialog is created, so that a previous test's records cannot satisfy saw
    // or upset a count.
    g_seen = Seen{};
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    dlg_ = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, dlg_proc, &kDialog, nullptr);
    ASSERT_TRUE(dlg_);
    // The widget is found by pumping, not assumed to exist as soon as WinCreateDlg returns. A
    // failed assertion here skips the test body, but TearDown still runs.
    ASSERT_TRUE(pump_until([&] { return (top_ = find_top(QStringLiteral("Controls"))) != nullptr; }));
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the window, then the queue it was created on, then the anchor
    // block. The handle is null if the dialog could not be created.
    if (dlg_) WinDestroyWindow(dlg_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    QCoreApplication::processEvents();
    // With no event loop running, processEvents leaves deleteLater requests pending. They are
    // flushed by name, so that widgets waiting for deletion do not linger into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Runs the loop until cond holds; the limit only keeps a broken test from hanging.
  bool pump_until(const std::function<bool()>& cond) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // WinGetMsg blocks until a message comes. The timer on this hidden window wakes it about every
    // 10 ms, so that cond and the time limit are looked at again even when nothing else happens.
    HWND timer = WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0, nullptr, nullptr);
    WinStartTimer(hab_, timer, 1, 10);
    QMSG q;
    // The condition is tested before a message is fetched, so one that already holds takes nothing
    // from the queue.
    while (!cond() && std::chrono::steady_clock::now() < until && WinGetMsg(hab_, &q, NULLHANDLE, 0, 0))
      WinDispatchMsg(hab_, &q);
    WinDestroyWindow(timer);
    // The condition runs once more here, also after success, so a lambda that stores a pointer it
    // found must bear being repeated.
    return cond();
  }
  static QWidget* find_top(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
  }
  // Finds an item's widget by place, since the Qt side is not searched by id. The match must be
  // exact to the pixel; without one the result is null, which callers assert on.
  template <typename W>
  W* widget(ULONG id) {
    // The control's widget lies where its window is (inside the dialog's border).
    SWP swp, dlg;
    WinQueryWindowPos(WinWindowFromID(dlg_, id), &swp);
    WinQueryWindowPos(dlg_, &dlg);
    // Window positions count y upwards from the dialog's bottom edge, Qt counts down from the top,
    // so the control's upper edge is turned over and the border taken off. With a dialog 200 high,
    // a border of 4 and a control at y 30 that is 20 high, the Qt top is 200 - 4 - 50 = 146.
    QRect want(swp.x - PMVX_CX_DLGBORDER, dlg.cy - PMVX_CX_DLGBORDER - (swp.y + swp.cy), swp.cx, swp.cy);
    for (W* w : top_->findChildren<W*>()) {
      // The wanted widget may sit inside another one. Climbing to the direct child of the top
      // window gives a geometry in that window's coordinates, the ones want is in.
      QWidget* outer = w;
      while (outer->parentWidget() && outer->parentWidget() != top_) outer = outer->parentWidget();
      if (outer->geometry() == want) return w;
    }
    return nullptr;
  }
  // sendEvent hands the key straight to the widget before it returns, whatever has Qt's focus.
  // What the model does with it may come later, so tests pump before they look.
  static void type(QWidget* w, Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m, text);
    QApplication::sendEvent(w, &release);
  }
  static void type_text(QWidget* w, const QString& text) {
    // Qt's key codes for Latin letters and digits equal the upper-case character code, so "b" goes
    // as Key_B, while the text keeps the case as typed.
    for (QChar c : text) type(w, Qt::Key(c.toUpper().unicode()), QString(c));
  }
  // The keyboard on an item, as a click or Tab puts it there; the widget
  // takes Qt's focus with it.
  void focus(ULONG id) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg_, id));
    pump_until([] { return true; });
  }
  // Asks the control's window, not the widget, so that a test can compare the model with what Qt
  // shows.
  std::string text(ULONG id) {
    char buf[128];
    WinQueryDlgItemText(dlg_, id, sizeof buf, buf);
    return buf;
  }
  // Looks through all records since the last clearing; position and number of occurrences do not
  // count.
  bool saw(USHORT id, USHORT code) {
    return std::find(g_seen.controls.begin(), g_seen.controls.end(), MAKEULONG(id, code)) != g_seen.controls.end();
  }

  HAB hab_{};
  HMQ hmq_{};
  HWND dlg_{};
  QWidget* top_ = nullptr;
};

TEST_F(QtControls, ADialogIsADialogWindowWithoutMinimiseOrMaximise) {
  Qt::WindowFlags f = top_->windowFlags();
  // Qt::Dialog includes the bit of Qt::Window, so the whole type field is compared; testing for
  // common bits would also accept an ordinary window.
  EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
  auto* group = widget<QGroupBox>(5);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->title(), QStringLiteral("Options"));
}

TEST_F(QtControls, AnEntryFieldShowsWhatTheKeysTyped) {
  auto* e = widget<QLineEdit>(30);
  ASSERT_TRUE(e);
  focus(30);
  type_text(e, QStringLiteral("Rosé"));
  type(e, Qt::Key_Left);
  type(e, Qt::Key_Backspace);
  type(e, Qt::Key_Home, QString(), Qt::ShiftModifier);
  // Left puts the caret between s and é, Backspace removes the s, and Shift+Home selects from
  // there to the start: "Roé" with "Ro" selected.
  ASSERT_TRUE(pump_until([&] { return e->text() == QStringLiteral("Roé") && e->selectedText() == QStringLiteral("Ro"); }));
  // The model's text is UTF-8, where é takes two bytes.
  EXPECT_EQ(text(30), "Ro\xC3\xA9");
  EXPECT_TRUE(saw(30, EN_CHANGE));
  // The selection a person makes with the mouse is the model's.
  e->setSelection(1, 2);
  // Qt's setSelection takes a start and a length, EM_QUERYSEL gives a start and an end: 1 with
  // length 2 comes back as 1 and 3.
  ASSERT_TRUE(pump_until([&] {
    MRESULT sel = WinSendDlgItemMsg(dlg_, 30, EM_QUERYSEL, 0, 0);
    return SHORT1FROMMR(sel) == 1 && SHORT2FROMMR(sel) == 3;
  }));
}

TEST_F(QtControls, AMultiLineFieldTakesLinesAndWraps) {
  auto* m = widget<QPlainTextEdit>(40);
  ASSERT_TRUE(m);
  focus(40);
  EXPECT_EQ(m->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  type_text(m, QStringLiteral("ab"));
  type(m, Qt::Key_Return, QStringLiteral("\r"));
  type_text(m, QStringLiteral("c"));
  type(m, Qt::Key_Up);
  // After "c" the caret is in column 1 of the second line; Up keeps the column, which is position
  // 1 in "ab".
  ASSERT_TRUE(pump_until([&] { return m->toPlainText() == QStringLiteral("ab\nc") && m->textCursor().position() == 1; }));
  EXPECT_EQ(text(40), "ab\nc");
  EXPECT_TRUE(saw(40, MLN_CHANGE));
}

TEST_F(QtControls, ASliderShowsItsTicksAndSendsItsNotices) {
  HWND s = WinWindowFromID(dlg_, 50);
  WinSendMsg(s, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 4), 0);
  WinSendMsg(s, SLM_SETSCALETEXT, MPFROMSHORT(10), (MPARAM) "10");
  auto* sl = widget<QSlider>(50);
  ASSERT_TRUE(sl);
  ASSERT_TRUE(pump_until([&] { return sl->maximum() == 10; }));
  focus(50);
  // The arrow keys move the arm, each step a change.
  type(sl, Qt::Key_Right);
  type(sl, Qt::Key_Right);
  ASSERT_TRUE(pump_until([&] { return sl->value() == 2; }));
  // The exact count also shows that setting the ticks and the scale text sent no change notice.
  EXPECT_EQ(std::count(g_seen.controls.begin(), g_seen.controls.end(), MAKEULONG(50, SLN_CHANGE)), 2);
  // A drag tracks, then changes once.
  g_seen.controls.clear();
  // Qt reports a moved slider as a drag only while it is held down, so the flag must be set before
  // the position and released after it.
  sl->setSliderDown(true);
  sl->setSliderPosition(6);
  sl->setSliderDown(false);
  ASSERT_TRUE(pump_until([&] { return saw(50, SLN_CHANGE); }));
  EXPECT_EQ(g_seen.controls.front(), MAKEULONG(50, SLN_SLIDERTRACK));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(s, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0)),
            6);
}

TEST_F(QtControls, RadioButtonsAndCheckBoxesFollowClicksAndArrows) {
  auto* path = widget<QRadioButton>(10);
  auto* name = widget<QRadioButton>(11);
  auto* box = widget<QCheckBox>(20);
  ASSERT_TRUE(path && name && box);
  path->click();
  ASSERT_TRUE(pump_until([&] { return path->isChecked(); }));
  // Down moves to the next button of the group and chooses it.
  type(path, Qt::Key_Down);
  ASSERT_TRUE(pump_until([&] { return name->isChecked() && !path->isChecked(); }));
  // The model's focus is asked as well: the arrow must move the keyboard, not just the check mark.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg_, 11));
  // Tab leaves the radio group for item 20, the next tab stop.
  type(name, Qt::Key_Tab);
  type(box, Qt::Key_Space, QStringLiteral(" "));
  ASSERT_TRUE(pump_until([&] { return box->isChecked(); }));
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg_, 20, BM_QUERYCHECK, 0, 0)), 1);
}

TEST_F(QtControls, ASpinButtonTakesATypedNumberAndItsArrows) {
  // The upper limit comes first, then the lower.
  WinSendDlgItemMsg(dlg_, 60, SPBM_SETLIMITS, MPFROMLONG(640), MPFROMLONG(64));
  WinSendDlgItemMsg(dlg_, 60, SPBM_SETCURRENTVALUE, MPFROMLONG(100), 0);
  auto* sp = widget<QAbstractSpinBox>(60);
  ASSERT_TRUE(sp);
  focus(60);
  type(sp, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
  // Ctrl+A has selected the old 100, so the digits replace it. The x must be dropped by the
  // numeric field, leaving 200, and Up then makes 201. The first digit alone is below the limit of
  // 64, so the limits must not be forced while typing is under way.
  type_text(sp, QStringLiteral("2x00"));
  type(sp, Qt::Key_Return, QStringLiteral("\r"));
  type(sp, Qt::Key_Up);
  ASSERT_TRUE(pump_until([&] { return sp->text() == QStringLiteral("201"); }));
  LONG v = 0;
  WinSendDlgItemMsg(dlg_, 60, SPBM_QUERYVALUE, &v, MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  EXPECT_EQ(v, 201);
  sp->stepDown();
  ASSERT_TRUE(pump_until([&] { return sp->text() == QStringLiteral("200"); }));
}

TEST_F(QtControls, ADropDownListKeepsItemHandles) {
  const char* names[] = {"Black", "Blue", "Red"};
  for (ULONG i = 0; i < 3; ++i) {
    // The insert returns the index the item got, and the handle is set on that index. The handles
    // become 100, 101 and 102.
    SHORT at = SHORT1FROMMR(WinSendDlgItemMsg(dlg_, 70, LM_INSERTITEM, MPFROMSHORT(LIT_END), (MPARAM)names[i]));
    WinSendDlgItemMsg(dlg_, 70, LM_SETITEMHANDLE, MPFROMSHORT(at), MPFROMLONG(100 + i));
  }
  auto* c = widget<QComboBox>(70);
  ASSERT_TRUE(c);
  ASSERT_TRUE(pump_until([&] { return c->count() == 3; }));
  // Emitting the signal does not itself change the combo box's index. The wait for index 2 thus
  // passes only when the choice has gone to the model and come back to the widget.
  emit c->activated(2);
  ASSERT_TRUE(pump_until([&] { return c->currentIndex() == 2; }));
  SHORT sel = SHORT1FROMMR(WinSendDlgItemMsg(dlg_, 70, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg_, 70, LM_QUERYITEMHANDLE, MPFROMSHORT(sel), 0)), 102);
  // Up on the list chooses the item above.
  focus(70);
  type(c, Qt::Key_Up);
  ASSERT_TRUE(pump_until([&] { return c->currentIndex() == 1; }));
  EXPECT_EQ(text(70), "Blue");
}

TEST_F(QtControls, EnterAndEscOnTheDialogPressItsButtons) {
  // The keys go to the dialog's top window, not to a button: Return must find the default button
  // and Esc the cancel button. Both can be tried in one go because dlg_proc keeps the dialog open
  // after the first command.
  type(top_, Qt::Key_Return, QStringLiteral("\r"));
  type(top_, Qt::Key_Escape);
  ASSERT_TRUE(pump_until([&] { return g_seen.commands.size() == 2; }));
  EXPECT_EQ(g_seen.commands, (std::vector<USHORT>{DID_OK, DID_CANCEL}));
}

std::atomic<int> g_sessionEnds{0};
// Counts the session's end and stops it there, so that default processing does not act on it and
// the test can go on.
MRESULT EXPENTRY main_client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SESSIONEND) {
    ++g_sessionEnds;
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(QtControls, AMainWindowDestroyedFromOutsideEndsTheSession) {
  WinRegisterClass(hab_, "QtControlsMain", main_client_proc, 0, 0);
  // Shows a frame and waits for its native window too, since the test later destroys that through
  // windowHandle. It uses EXPECT because gtest's ASSERT cannot be used in a function that returns
  // a value; the caller asserts on the pointer.
  auto show_main = [&](QWidget** pmain) {
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "QtControlsMain", "Main window", 0, NULLHANDLE, 0, &client);
    WinSetWindowPos(frame, NULLHANDLE, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    EXPECT_TRUE(pump_until([&] { return (*pmain = find_top(QStringLiteral("Main window"))) && (*pmain)->windowHandle(); }));
    return frame;
  };
  g_sessionEnds = 0;
  // The view's own removal of a window is no end of anything.
  QWidget* main = nullptr;
  HWND frame = show_main(&main);
  ASSERT_TRUE(main);
  WinDestroyWindow(frame);
  pump_until([&] { return find_top(QStringLiteral("Main window")) == nullptr; });
  // Runs the widget's deferred deletion before the count is read, so a session end raised by that
  // deletion would be noticed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(g_sessionEnds, 0);
  // The desktop taking the window away is.
  frame = show_main(&main);
  ASSERT_TRUE(main);
  // Takes the native window away beneath the widget, without a call to the window API.
  main->windowHandle()->destroy();
  EXPECT_TRUE(pump_until([&] { return g_sessionEnds > 0; }));
  // The frame's own window is still there, and TearDown destroys only the dialog.
  WinDestroyWindow(frame);
}

struct BoxCase {
  ULONG flStyle;
  Qt::Key key;
  ULONG answer;
};

TEST_F(QtControls, AMessageBoxAnswersEnterAndEsc) {
  // With OK as the sole button, Esc answers OK too. MB_DEFBUTTON2 makes No the button that Return
  // presses.
  const BoxCase cases[] = {
      {MB_OK | MB_ERROR, Qt::Key_Return, MBID_OK},
      {MB_OK | MB_ERROR, Qt::Key_Escape, MBID_OK},
      {MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, MBID_NO},
      {MB_OKCANCEL, Qt::Key_Escape, MBID_CANCEL},
      {MB_YESNO, Qt::Key_Y, MBID_YES},
  };
  for (const BoxCase& c : cases) {
    QTimer person;
    // WinMessageBox does not return until it is answered, so the key has to come from a timer that
    // fires inside its loop. The timer repeats, so a tick before the box is visible does no harm.
    // Y goes with Alt, as the button's mnemonic.
    QObject::connect(&person, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
          type(box, c.key, c.key == Qt::Key_Return ? QStringLiteral("\r") : c.key == Qt::Key_Y ? QStringLiteral("y") : QString(),
               c.key == Qt::Key_Y ? Qt::AltModifier : Qt::NoModifier);
    });
    person.start(20);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, dlg_, "The file is not a proper data file.", "PM Vexa", 0, c.flStyle), c.answer)
        << c.flStyle << " " << c.key;
  }
}

TEST_F(QtControls, TheMessageDialogShowsEveryLineOfALongMessage) {
  // The dialog measures the lines with the platform's fonts; Qt's label, in
  // its own, must find room for them in the item the dialog made.
  RegisterFrameDialogs();
  // Twelve paths make the message long enough to need several lines.
  std::string text = "The program";
  for (int i = 0; i < 12; ++i) text += " /opt/tools/editor" + std::to_string(i);
  text += " of this external tool cannot be found - it may not be installed.";
  DLGPARMS dp;
  SetMessageDlgParms(&dp, MSGF_OK, "External Tool Error", text.c_str());
  HWND msg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MessageDlgProc, NULLHANDLE, IDD_MESSAGE, &dp);
  ASSERT_TRUE(msg);
  WinShowWindow(msg, TRUE);
  QLabel* label = nullptr;
  ASSERT_TRUE(pump_until([&] {
    // The label is found by its full text, so a shortened message would not match.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible())
        for (QLabel* l : w->findChildren<QLabel*>())
          if (l->text() == QString::fromStdString(text)) label = l;
    return label != nullptr;
  }));
  EXPECT_TRUE(label->wordWrap());
  EXPECT_GT(label->height(), 2 * label->fontMetrics().height());
  // heightForWidth is the height Qt needs for the wrapped text at this width; if it were more than
  // the label has, the last lines would be cut off.
  EXPECT_LE(label->heightForWidth(label->width()), label->height());
  WinDestroyWindow(msg);
}

}  // namespace
