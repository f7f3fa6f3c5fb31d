// The view's standard dialogs and the pointer: the system message box, the
// font dialog, and the mouse pointer from the platform's system pointers or
// the picture of a pointer file.  The file dialog is in filedlg_qt.cpp.
//
// The dialogs are shown without exec(): the GUI thread's own loop runs until
// the person answers, so the program's windows keep being served meanwhile.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstring>
#include <vector>

#include "view/qt/view_qt.h"

namespace pmvx::qt {
namespace {

// --- the message box ---------------------------------------------------------------

struct MbButton {
  ULONG id;
  const char* text;
};

// Each button with its mnemonic: Alt+letter, or the bare letter, presses it.
std::vector<MbButton> buttons_of(ULONG set) {
  switch (set) {
    case MB_OKCANCEL: return {{MBID_OK, "&OK"}, {MBID_CANCEL, "&Cancel"}};
    case MB_RETRYCANCEL: return {{MBID_RETRY, "&Retry"}, {MBID_CANCEL, "&Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{MBID_ABORT, "&Abort"}, {MBID_RETRY, "&Retry"}, {MBID_IGNORE, "&Ignore"}};
    case MB_YESNO: return {{MBID_YES, "&Yes"}, {MBID_NO, "&No"}};
    case MB_YESNOCANCEL: return {{MBID_YES, "&Yes"}, {MBID_NO, "&No"}, {MBID_CANCEL, "&Cancel"}};
    case MB_CANCEL: return {{MBID_CANCEL, "&Cancel"}};
    case MB_ENTER: return {{MBID_ENTER, "&Enter"}};
    case MB_ENTERCANCEL: return {{MBID_ENTER, "&Enter"}, {MBID_CANCEL, "&Cancel"}};
    default: return {{MBID_OK, "&OK"}};
  }
}

QMessageBox::Icon icon_of(ULONG style) {
  switch (style & 0x00f0) {
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_WARNING: return QMessageBox::Warning;
    case MB_INFORMATION: return QMessageBox::Information;
    case MB_ERROR: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

// A message box that answers the way the platform's box does: Esc and the
// window's Close give Cancel when the box has it, else nothing.
class MessageBox : public QMessageBox {
 public:
  ULONG answer = 0;
  ULONG cancel = 0;

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (!cancel) {
      e->ignore();
      return;
    }
    answer = cancel;
    QMessageBox::closeEvent(e);
    wake_nested_loop();
  }
};

// --- pointers ------------------------------------------------------------------------

Qt::CursorShape system_shape(ULONG id) {
  switch (id) {
    case SPTR_TEXT: return Qt::IBeamCursor;
    case SPTR_WAIT: return Qt::WaitCursor;
    case SPTR_SIZE:
    case SPTR_MOVE: return Qt::SizeAllCursor;
    case SPTR_SIZENWSE: return Qt::SizeFDiagCursor;
    case SPTR_SIZENESW: return Qt::SizeBDiagCursor;
    case SPTR_SIZEWE: return Qt::SizeHorCursor;
    case SPTR_SIZENS: return Qt::SizeVerCursor;
    case SPTR_ILLEGAL: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}

bool g_override = false;

}  // namespace

ULONG run_message_box(HWND hwndOwner, PCSZ pszText, PCSZ pszTitle, ULONG, ULONG flStyle) {
  MessageBox box;
  box.setWindowTitle(QString::fromUtf8(pszTitle));
  box.setText(QString::fromUtf8(pszText));
  box.setIcon(icon_of(flStyle));
  box.setWindowModality(Qt::ApplicationModal);
  std::vector<MbButton> set = buttons_of(flStyle & 0x000f);
  ULONG def = PmvxMessageBoxDefault(flStyle);
  QPushButton* escape = nullptr;
  for (const MbButton& b : set) {
    QPushButton* pb = box.addButton(QString::fromLatin1(b.text), QMessageBox::ActionRole);
    if (b.id == def) box.setDefaultButton(pb);
    if (b.id == MBID_CANCEL) {
      box.cancel = MBID_CANCEL;
      escape = pb;
    }
    ULONG id = b.id;
    QObject::connect(pb, &QPushButton::clicked, &box, [&box, id] {
      box.answer = id;
      wake_nested_loop();
    });
  }
  // Esc presses Cancel; a box of one button answers Esc with it.
  if (set.size() == 1) {
    box.cancel = set[0].id;
    escape = qobject_cast<QPushButton*>(box.buttons().value(0));
  }
  box.setEscapeButton(escape);
  box.show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    box.raise();
    box.activateWindow();
  }
  bool ok = run_nested_loop([&] { return box.answer != 0; });
  bool active = box.isActiveWindow();
  box.hide();
  if (active) hand_on_activation(&box, hwndOwner);
  return ok ? box.answer : 0;
}

BOOL run_font_dialog(HWND, PFONTDLG pfd) {
  // The font the program starts from: its family (a classic face such as
  // "Helv" names one, "Helvetica", that the system's fonts answer to) or
  // face, as the system resolves it, so that the dialog's list shows it; and
  // its point size, or the nominal size of the font it has now.
  QFont asked(QString::fromUtf8(pfd->pszFamilyname && pfd->pszFamilyname[0] ? pfd->pszFamilyname
                                : pfd->fAttrs.szFacename[0]                ? pfd->fAttrs.szFacename
                                                                           : "Helvetica"));
  QFont initial(QFontInfo(asked).family());
  if (pfd->fxPointSize > 0)
    initial.setPointSizeF(double(pfd->fxPointSize) / 65536.0);
  else if (pfd->sNominalPointSize > 0)
    initial.setPointSizeF(pfd->sNominalPointSize / 10.0);
  initial.setBold((pfd->fAttrs.fsSelection & FATTR_SEL_BOLD) != 0);
  initial.setItalic((pfd->fAttrs.fsSelection & FATTR_SEL_ITALIC) != 0);
  QFontDialog d(initial);
  d.setOption(QFontDialog::DontUseNativeDialog, true);
  if (pfd->pszTitle) d.setWindowTitle(plain_text(pfd->pszTitle));
  d.setWindowModality(Qt::ApplicationModal);
  int result = -1;
  QObject::connect(&d, &QDialog::finished, &d, [&result](int r) {
    result = r;
    wake_nested_loop();
  });
  d.show();
  bool ok = run_nested_loop([&] { return result >= 0; });
  d.hide();
  if (!ok || result != QDialog::Accepted) return FALSE;
  QFont f = d.selectedFont();
  QByteArray family = f.family().toUtf8();
  snprintf(pfd->fAttrs.szFacename, sizeof pfd->fAttrs.szFacename, "%s", family.constData());
  pfd->fAttrs.usRecordLength = sizeof pfd->fAttrs;
  pfd->fAttrs.fsSelection = USHORT((f.bold() ? FATTR_SEL_BOLD : 0) | (f.italic() ? FATTR_SEL_ITALIC : 0) |
                                   (f.underline() ? FATTR_SEL_UNDERSCORE : 0) |
                                   (f.strikeOut() ? FATTR_SEL_STRIKEOUT : 0));
  pfd->fAttrs.lMatch = 0;
  double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
  pfd->fxPointSize = FIXED(pt * 65536.0);
  // Outline sizes: the platform scales the face to the point size.
  pfd->fAttrs.lMaxBaselineExt = 0;
  pfd->fAttrs.lAveCharWidth = 0;
  return TRUE;
}

QImage pointer_image(HPOINTER hptr, int* pxHot, int* pyHot) {
  ULONG cx = 0, cy = 0;
  LONG xHot = 0, yHot = 0;
  if (!PmvxViewQueryPointerImage(hptr, &cx, &cy, nullptr, 0, &xHot, &yHot) || !cx || !cy) return QImage();
  QImage img(int(cx), int(cy), QImage::Format_ARGB32);
  std::vector<ULONG> pels(size_t(cx) * cy);
  if (!PmvxViewQueryPointerImage(hptr, &cx, &cy, pels.data(), ULONG(pels.size()), &xHot, &yHot)) return QImage();
  for (ULONG y = 0; y < cy; ++y)
    std::memcpy(img.scanLine(int(y)), pels.data() + size_t(y) * cx, size_t(cx) * 4);
  *pxHot = int(xHot);
  *pyHot = int(yHot);
  return img;
}

void apply_pointer(HPOINTER hptr) {
  ULONG id = 0;
  const BYTE* pb = nullptr;
  ULONG cb = 0;
  QCursor cursor(Qt::ArrowCursor);
  bool arrow = true;
  if (hptr && PmvxQueryPointerData(hptr, &id, &pb, &cb)) {
    if (pb && cb) {
      int hx = 0, hy = 0;
      QImage img = pointer_image(hptr, &hx, &hy);
      if (!img.isNull()) {
        cursor = QCursor(QPixmap::fromImage(img), hx, hy);
        arrow = false;
      }
    } else if (system_shape(id) != Qt::ArrowCursor) {
      cursor = QCursor(system_shape(id));
      arrow = false;
    }
  }
  if (arrow) {
    if (g_override) QApplication::restoreOverrideCursor();
    g_override = false;
  } else if (g_override) {
    QApplication::changeOverrideCursor(cursor);
  } else {
    QApplication::setOverrideCursor(cursor);
    g_override = true;
  }
}

}  // namespace pmvx::qt
