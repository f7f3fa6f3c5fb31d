// The help window of the Qt view.  The pages are HTML that the help manager
// renders from the library (PmvxHelpQueryPage); links are "panel:ID".  The
// window never calls a window procedure: following a link posts to the help
// instance, which answers by asking the view to show the page.
#include "view/qt/help_window.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pmvx/help.h"

namespace pmvx::qt {
namespace {

class HelpWindow : public QWidget {
 public:
  HelpWindow(HWND hwndHelp, QWidget* parent) : QWidget(parent, Qt::Window), hwndHelp_(hwndHelp) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName("pmvxHelpWindow");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    back_ = new QPushButton(QStringLiteral("Back"), this);
    forward_ = new QPushButton(QStringLiteral("Forward"), this);
    auto* index = new QPushButton(QStringLiteral("Index"), this);
    for (QPushButton* b : {back_, forward_, index}) {
      b->setFocusPolicy(Qt::NoFocus);
      bar->addWidget(b);
    }
    bar->addStretch(1);
    layout->addLayout(bar);
    text_ = new QTextBrowser(this);
    text_->setOpenLinks(false);
    text_->setObjectName("pmvxHelpText");
    layout->addWidget(text_, 1);
    connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { follow(url); });
    connect(back_, &QPushButton::clicked, this, [this] { step(-1); });
    connect(forward_, &QPushButton::clicked, this, [this] { step(+1); });
    connect(index, &QPushButton::clicked, this,
            [this] { WinPostMsg(hwndHelp_, HM_HELP_INDEX, MPVOID, MPVOID); });
    resize(560, 480);
    // Beside the program's windows, at the right of the screen, rather than
    // over them.
    if (QScreen* screen = QApplication::primaryScreen()) {
      QRect r = screen->availableGeometry();
      move(std::max(r.left(), r.right() - width() - 24), r.top() + 48);
    }
    update_buttons();
  }

  // A page the help manager asked for: it joins the history after the page
  // shown now, dropping what lay forward of it.
  void show_page(ULONG idPage) {
    if (pos_ >= 0 && history_[(size_t)pos_] == idPage) {
      render(idPage);
    } else {
      history_.resize((size_t)(pos_ + 1));
      history_.push_back(idPage);
      pos_ = (int)history_.size() - 1;
      render(idPage);
    }
    show();
    raise();
    activateWindow();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      hide();
      return;
    }
    QWidget::keyPressEvent(e);
  }

 private:
  void follow(const QUrl& url) {
    if (url.scheme() != QStringLiteral("panel")) return;
    bool ok = false;
    ULONG id = url.path().toULong(&ok);
    if (ok && id > 0 && id <= 0xffff)
      WinPostMsg(hwndHelp_, HM_DISPLAY_HELP, MPFROMSHORT((USHORT)id), MPFROMSHORT(HM_RESOURCEID));
  }

  void step(int delta) {
    int next = pos_ + delta;
    if (next < 0 || next >= (int)history_.size()) return;
    pos_ = next;
    render(history_[(size_t)pos_]);
  }

  void render(ULONG idPage) {
    CHAR szTitle[256] = "", szWindow[256] = "";
    ULONG cch = PmvxHelpQueryPage(hwndHelp_, idPage, szTitle, sizeof szTitle, nullptr, 0);
    std::string html(cch + 1, '\0');
    PmvxHelpQueryPage(hwndHelp_, idPage, nullptr, 0, html.data(), (ULONG)html.size());
    html.resize(cch);
    text_->setHtml(QString::fromUtf8(html.data(), (qsizetype)html.size()));
    PmvxHelpQueryTitle(hwndHelp_, szWindow, sizeof szWindow);
    QString title = QString::fromUtf8(szWindow);
    if (!title.isEmpty()) title += QStringLiteral(" Help - ");
    setWindowTitle(title + QString::fromUtf8(szTitle));
    update_buttons();
  }

  void update_buttons() {
    back_->setEnabled(pos_ > 0);
    forward_->setEnabled(pos_ >= 0 && pos_ + 1 < (int)history_.size());
  }

  HWND hwndHelp_;
  QTextBrowser* text_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* forward_ = nullptr;
  std::vector<ULONG> history_;
  int pos_ = -1;
};

// The windows, touched on the GUI thread only.
std::map<HWND, QPointer<HelpWindow>>& windows() {
  static auto* m = new std::map<HWND, QPointer<HelpWindow>>;
  return *m;
}

// Watches menus for F1: the highlighted action's item gets its help, and
// the open menus close as they do when an item is chosen.
class HelpKeyFilter : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_F1 || (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
      return false;
    QAction* a = nullptr;
    if (auto* m = qobject_cast<QMenu*>(o)) a = m->activeAction();
    if (auto* b = qobject_cast<QMenuBar*>(o)) a = b->activeAction();
    QVariant id = a ? a->property(kHelpItemProperty) : QVariant();
    if (!id.isValid()) return false;
    HWND hwndMenu = (HWND)o->property("pmvxMenuWindow").toULongLong();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    PmvxHelpForMenuItem(hwndMenu, (USHORT)id.toUInt());
    return true;
  }
};

void on_gui(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (QThread::currentThread() == app->thread())
    fn();
  else
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

}  // namespace

void watch_help_key(QWidget* menu, HWND hwndMenu) {
  static HelpKeyFilter* filter = new HelpKeyFilter;
  menu->setProperty("pmvxMenuWindow", (qulonglong)hwndMenu);
  menu->installEventFilter(filter);
}

void add_dialog_help(QDialog* dialog, HWND hwndDlg) {
  auto ask = [hwndDlg] { WinPostMsg(hwndDlg, WM_HELP, MPFROMSHORT(DID_HELP_PB), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE)); };
  if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
    box->addButton(QDialogButtonBox::Help);
    QObject::connect(box, &QDialogButtonBox::helpRequested, dialog, ask);
  }
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
  QObject::connect(f1, &QShortcut::activated, dialog, ask);
}

void help_show(HWND hwndHelp, ULONG idPage) {
  on_gui([hwndHelp, idPage] {
    QPointer<HelpWindow>& w = windows()[hwndHelp];
    // A dialog modal to the whole program (a file dialog, a message box)
    // would block the help window; shown from inside one, the help window
    // belongs to it and closes with it.
    QWidget* modal = QApplication::activeModalWidget();
    bool blocked = modal && modal->windowModality() == Qt::ApplicationModal;
    if (w && blocked && w->parentWidget() != modal) w->setParent(modal, Qt::Window);
    if (!w) w = new HelpWindow(hwndHelp, blocked ? modal : nullptr);
    w->show_page(idPage);
  });
}

void help_close(HWND hwndHelp) {
  on_gui([hwndHelp] {
    auto it = windows().find(hwndHelp);
    if (it == windows().end()) return;
    if (it->second) it->second->deleteLater();
    windows().erase(it);
  });
}

}  // namespace pmvx::qt
