// The job properties dialog of a printer queue: one drop-down list per
// option the queue offers, with OK and Cancel.  Run modal on the GUI thread
// in a nested loop, as the other standard dialogs are.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <vector>

#include "view/qt/view_qt.h"

namespace pmvx::qt {

LONG run_job_properties(PSPLJOBPROPS pprops) {
  QDialog d;
  d.setWindowTitle(QString::fromUtf8(pprops->szQueue) + QStringLiteral(" - Job Properties"));
  d.setMinimumWidth(340);
  auto* layout = new QVBoxLayout(&d);
  auto* device = new QLabel(QString::fromUtf8(pprops->szDevice), &d);
  layout->addWidget(device);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  std::vector<QComboBox*> boxes;
  for (ULONG i = 0; i < pprops->cOptions; ++i) {
    const SPLJOBOPTION& o = pprops->pOptions[i];
    auto* box = new QComboBox(&d);
    for (ULONG k = 0; k < o.cChoices; ++k) box->addItem(QString::fromUtf8(o.aszChoiceLabel[k]));
    box->setCurrentIndex(int(o.iChosen < o.cChoices ? o.iChosen : 0));
    form->addRow(QString::fromUtf8(o.szLabel) + QStringLiteral(":"), box);
    boxes.push_back(box);
  }
  if (pprops->cOptions == 0) layout->addWidget(new QLabel(QStringLiteral("This printer offers no job options."), &d));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  d.setWindowModality(Qt::ApplicationModal);
  int result = -1;
  QObject::connect(&d, &QDialog::finished, &d, [&result](int r) {
    result = r;
    wake_nested_loop();
  });
  d.show();
  bool ok = run_nested_loop([&] { return result >= 0; });
  d.hide();
  if (!ok || result != QDialog::Accepted) return DEV_ERROR;
  for (ULONG i = 0; i < pprops->cOptions; ++i)
    if (boxes[i]->currentIndex() >= 0) pprops->pOptions[i].iChosen = ULONG(boxes[i]->currentIndex());
  return DEV_OK;
}

}  // namespace pmvx::qt
