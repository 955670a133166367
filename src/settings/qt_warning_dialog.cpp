#include "settings/qt_warning_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

namespace quilvane {

void QtWarningDialog::Run(WarningModel& model) {
  QDialog dialog(m_parent.data());
  // A main window kept on top of all others would hide a dialog that is not.
  if (m_parent != nullptr && m_parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  dialog.setObjectName("frmWarn");
  dialog.setWindowTitle(QString::fromStdString(model.Caption()));
  dialog.setModal(true);

  auto* text = new QLabel(&dialog);
  text->setObjectName("lblWarning");
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setText(QString::fromStdString(model.Text()).replace("\r\n", "\n"));

  auto* dontShow = new QCheckBox(QString::fromLatin1(WarningModel::DontShowCaption()), &dialog);
  dontShow->setObjectName("chkDontShow");
  dontShow->setChecked(model.DontShowChecked());
  QObject::connect(dontShow, &QCheckBox::toggled, &dialog,
                   [&model](bool checked) { model.SetDontShowChecked(checked); });

  auto* ok = new QPushButton(QString::fromLatin1(WarningModel::OkCaption()), &dialog);
  ok->setObjectName("cmdOK");
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&model, &dialog] {
    model.Ok();
    dialog.accept();
  });
  // Esc and the close box end in reject(): the dialog closes and the box is not looked at.
  QObject::connect(&dialog, &QDialog::rejected, &dialog, [&model] { model.Escape(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(dontShow);
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addLayout(buttons);
  dialog.setMinimumWidth(420);

  dialog.exec();
  if (!model.Closed()) {
    model.Escape();
  }
}

}  // namespace quilvane
