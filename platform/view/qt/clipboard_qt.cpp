// The text clipboard between the platform and the desktop.  The platform
// keeps the clipboard; whenever a thread closes it after a change, its text
// is copied to the desktop's clipboard (a program that put only a bitmap
// there empties the desktop's text, as an emptied clipboard would).  Text
// that another program puts on the desktop's clipboard replaces what the
// platform holds.
#include <QClipboard>
#include <QGuiApplication>

#include <string>

#include "view/qt/view_qt.h"

namespace pmvx::qt {
namespace {

// The text last exchanged, so that our own copy is not taken back.  GUI
// thread only.
std::string g_last;

// The platform's text, read on the calling thread.
bool platform_text(std::string* out) {
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  if (!WinOpenClipbrd(hab)) return false;
  uintptr_t data = WinQueryClipbrdData(hab, CF_TEXT);
  ULONG info = 0;
  bool has = data && WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info) && (info & CFI_POINTER);
  if (has) out->assign(reinterpret_cast<const char*>(data));
  WinCloseClipbrd(hab);
  return has;
}

}  // namespace

void clipboard_changed() {
  std::string text;
  bool has = platform_text(&text);
  queue_on_gui([has, text] {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return;
    g_last = text;
    if (has)
      cb->setText(QString::fromUtf8(text.c_str()));
    else if (cb->ownsClipboard())
      cb->clear();
  });
}

void watch_clipboard() {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return;
  QObject::connect(cb, &QClipboard::dataChanged, cb, [cb] {
    if (cb->ownsClipboard()) return;
    QByteArray text = cb->text().toUtf8();
    if (text.isEmpty() || g_last == text.constData()) return;
    g_last = text.constData();
    PmvxViewClipboardImportText(text.constData());
  });
}

}  // namespace pmvx::qt
