// The Qt view's standard file dialog: a QFileDialog whose list and chosen
// name pass the dialog procedure's FDM_FILTER and FDM_VALIDATE.  It shows
// the labels and the type text of the platform's dialog window (so a
// procedure that names its fields differently is seen so), lets files be
// picked from the list only where the dialog allows it, and hands on what
// the person types into the name field, after which the list is filtered
// again (a procedure may filter by that field).
//
// The dialog is shown without exec(): the GUI thread's own loop runs until
// the person answers, so the program's windows keep being served meanwhile.
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>

#include <cstring>
#include <map>
#include <vector>

#include "view/qt/help_window.h"
#include "view/qt/view_qt.h"

namespace pmvx::qt {
namespace {

// Files pass the dialog procedure's FDM_FILTER; folders always show.  The
// procedure is asked about every file of a folder when the dialog comes to
// it, from a listing of our own: the file system model lists in the
// background and may add its rows late (or, on a loaded machine, not before
// a person looks again), so nothing here waits for it.  A file the model
// shows that the listing had not seen is asked about when it shows.
class FilterProxy : public QSortFilterProxyModel {
 public:
  FilterProxy(HWND dlg, bool files_pickable) : dlg_(dlg), files_pickable_(files_pickable) {}

  void ask_folder(const QString& dir) {
    QDir d(dir);
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files, QDir::Name)) verdict(fi.absoluteFilePath(), fi.fileName());
    invalidateFilter();
  }

  // The procedure's filter may have changed (the name field did): every
  // file seen so far is asked about again, and the list redone when any
  // answer differs.
  void ask_again() {
    bool changed = false;
    for (auto& [path, keep] : verdicts_) {
      QByteArray utf8 = QFileInfo(path).fileName().toUtf8();
      bool now = PmvxFileDlgFilter(dlg_, utf8.constData()) != FALSE;
      changed = changed || now != keep;
      keep = now;
    }
    if (changed) invalidateFilter();
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
    if (files_pickable_ || !fs || fs->isDir(mapToSource(index))) return f;
    return f & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!fs) return true;
    QModelIndex i = fs->index(row, 0, parent);
    if (fs->isDir(i)) return true;
    return const_cast<FilterProxy*>(this)->verdict(fs->filePath(i), fs->fileName(i));
  }

 private:
  bool verdict(const QString& path, const QString& name) {
    auto it = verdicts_.find(path);
    if (it != verdicts_.end()) return it->second;
    QByteArray utf8 = name.toUtf8();
    bool keep = PmvxFileDlgFilter(dlg_, utf8.constData()) != FALSE;
    verdicts_[path] = keep;
    return keep;
  }

  HWND dlg_;
  bool files_pickable_;
  std::map<QString, bool> verdicts_;
};

// accept() only notes the name; the loop asks FDM_VALIDATE and closes the
// dialog when the procedure takes it.  A folder, picked in the list or named
// in the field, is gone into; when the field named it, the field then holds
// again what it started with.
class FileDialog : public QFileDialog {
 public:
  QString pending;
  QString initial_field;
  bool finished_ = false;
  bool accepted_ = false;
  std::function<void()> field_reset;

  void finish(bool ok) {
    finished_ = true;
    accepted_ = ok;
    hide();
    wake_nested_loop();
  }

  void accept() override {
    QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    QFileInfo fi(files.first());
    if (fi.isDir()) {
      // The field is put back only when it named the folder; a folder
      // picked in the list leaves what was typed.
      auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QString typed = field ? field->text() : QString();
      bool named = !typed.isEmpty() && QDir::cleanPath(QFileInfo(directory(), typed).absoluteFilePath()) ==
                                           QDir::cleanPath(fi.absoluteFilePath());
      setDirectory(QDir::cleanPath(fi.absoluteFilePath()));
      if (named && field_reset) field_reset();
      return;
    }
    pending = fi.absoluteFilePath();
    wake_nested_loop();
  }
  void reject() override { finish(false); }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    finish(false);
  }
};

// The folder the dialog starts in, and the text its name field starts with
// (a pattern leaves it empty: the procedure's filter decides the list).
QString initial_field_text(QFileDialog& d, const char* psz) {
  QString init = QString::fromUtf8(psz);
  QFileInfo fi(init);
  QString name = fi.fileName();
  d.setDirectory(init.contains(QLatin1Char('/')) ? fi.absolutePath() : QDir::currentPath());
  if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) return QString();
  return name;
}

// The type field shows the one text the platform's dialog gives, and
// choosing it filters nothing more: the list is the procedure's.
void show_type(QFileDialog& d, const char* psz) {
  auto* combo = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  if (!combo) return;
  QObject::disconnect(combo, nullptr, &d, nullptr);
  combo->clear();
  combo->addItem(QString::fromUtf8(psz));
}

}  // namespace

BOOL run_file_dialog(const PMVXFILEDLGREQ* preq, PSZ pszFile, ULONG cchFile) {
  FileDialog d;
  d.setOption(QFileDialog::DontUseNativeDialog, true);
  d.setOption(QFileDialog::DontConfirmOverwrite, true);  // the procedure asks
  d.setWindowTitle(plain_text(preq->szTitle));
  d.setAcceptMode(preq->fSaveAs ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d.setFileMode(preq->fSaveAs ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  d.setLabelText(QFileDialog::Accept, mnemonic_text(preq->szOKButton));
  if (preq->szNameLabel[0]) d.setLabelText(QFileDialog::FileName, plain_text(preq->szNameLabel));
  if (preq->szTypeLabel[0]) d.setLabelText(QFileDialog::FileType, plain_text(preq->szTypeLabel));
  show_type(d, preq->szType);
  auto* filter = new FilterProxy(preq->hwndDlg, preq->fFileList != FALSE);
  d.setProxyModel(filter);
  d.initial_field = initial_field_text(d, preq->szInitial);
  filter->ask_folder(d.directory().absolutePath());
  QObject::connect(&d, &QFileDialog::directoryEntered, filter, [filter](const QString& dir) { filter->ask_folder(dir); });

  // What the person types reaches the dialog's name field; the type text
  // and the list follow.
  HWND dlg = preq->hwndDlg;
  auto typed = [&d, filter, dlg](const QString& text) {
    QByteArray utf8 = text.toUtf8();
    char type[sizeof(PMVXFILEDLGREQ::szType)] = "";
    if (!PmvxFileDlgTyped(dlg, utf8.constData(), type, sizeof type)) return;
    auto* combo = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (combo && combo->itemText(0) != QString::fromUtf8(type)) show_type(d, type);
    filter->ask_again();
  };
  auto* field = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (field) {
    QObject::connect(field, &QLineEdit::textEdited, filter, typed);
    d.field_reset = [&d, field, typed] {
      if (QCompleter* c = field->completer()) c->popup()->hide();
      field->setText(d.initial_field);
      typed(d.initial_field);
    };
  }
  if (!d.initial_field.isEmpty()) d.selectFile(d.initial_field);
  add_dialog_help(&d, preq->hwndDlg);  // help_window.cpp
  d.setWindowModality(Qt::ApplicationModal);
  d.show();
  for (;;) {
    if (!run_nested_loop([&] { return d.finished_ || !d.pending.isEmpty(); })) return FALSE;
    if (d.finished_) break;
    QByteArray name = d.pending.toUtf8();
    d.pending.clear();
    if (size_t(name.size()) >= cchFile) continue;  // never a cut name
    std::vector<char> taken(cchFile, 0);
    std::memcpy(taken.data(), name.constData(), size_t(name.size()));
    if (PmvxFileDlgValidate(preq->hwndDlg, taken.data(), cchFile)) {
      std::memcpy(pszFile, taken.data(), std::strlen(taken.data()) + 1);
      d.finish(true);
      break;
    }
  }
  return d.accepted_ ? TRUE : FALSE;
}

}  // namespace pmvx::qt
