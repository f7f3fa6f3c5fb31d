// The clipboard between the platform and the desktop.  The platform keeps
// the clipboard; whenever a thread closes it after a change, its text and
// its bitmap are copied to the desktop's clipboard, the bitmap as an image
// any other program can paste (an emptied clipboard empties the desktop's).
// A palette stays in the platform's store.  Text that another program puts
// on the desktop's clipboard, also before the program started, replaces what
// the platform holds.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <vector>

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

// The platform's bitmap as an image, read on the calling thread; null when
// the clipboard holds none.
QImage platform_image() {
  ULONG cx = 0, cy = 0;
  if (!PmvxViewQueryClipboardImage(&cx, &cy, nullptr, 0) || !cx || !cy) return QImage();
  ULONG cbRow = (cx * 24 + 31) / 32 * 4;
  std::vector<BYTE> rows(size_t(cbRow) * cy);
  if (!PmvxViewQueryClipboardImage(&cx, &cy, rows.data(), ULONG(rows.size()))) return QImage();
  QImage image(int(cx), int(cy), QImage::Format_RGB32);
  for (ULONG y = 0; y < cy; ++y) {
    const BYTE* src = rows.data() + size_t(cbRow) * (cy - 1 - y);
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (ULONG x = 0; x < cx; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
  }
  return image;
}

}  // namespace

void clipboard_changed() {
  std::string text;
  bool has = platform_text(&text);
  QImage image = platform_image();
  queue_on_gui([has, text, image] {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return;
    g_last = text;
    if (!image.isNull()) {
      auto* data = new QMimeData;
      data->setImageData(image);
      if (has) data->setText(QString::fromUtf8(text.c_str()));
      cb->setMimeData(data);
    } else if (has) {
      cb->setText(QString::fromUtf8(text.c_str()));
    } else if (cb->ownsClipboard()) {
      cb->clear();
    }
  });
}

namespace {

// The desktop's text, when another program put it there, goes to the
// platform's clipboard.
void import_desktop_text(QClipboard* cb) {
  if (cb->ownsClipboard()) return;
  QByteArray text = cb->text().toUtf8();
  if (text.isEmpty() || g_last == text.constData()) return;
  g_last = text.constData();
  PmvxViewClipboardImportText(text.constData());
}

}  // namespace

void watch_clipboard() {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return;
  QObject::connect(cb, &QClipboard::dataChanged, cb, [cb] { import_desktop_text(cb); });
  // Text copied before the program started raises no change: it is taken
  // once the event loop runs.
  QTimer::singleShot(0, cb, [cb] { import_desktop_text(cb); });
}

}  // namespace pmvx::qt
