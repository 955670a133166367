/*
 * Shows the program's modal dialogs through Qt, turning UTF-8 strings into QStrings and the
 * program's MessageIcon values into QMessageBox icons. Dialogs are parented to m_parent, which as
 * a QPointer becomes null if that window is destroyed. The busy pointer is tracked in m_busy, so
 * SetBusyCursor and the destructor together leave at most one override cursor of this object on
 * Qt's stack.
 */
#include "app/qt_user_interface.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

#include "util/paths.h"

namespace quilvane {
namespace {

QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// MessageIcon::None, and any value outside the listed cases, falls through to NoIcon.
QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QtUserInterface::~QtUserInterface() {
  // Restores a wait cursor still in place at destruction, so it does not outlive the object.
  if (m_busy) {
    QApplication::restoreOverrideCursor();
  }
}

void QtUserInterface::ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), Text(title), Text(text), QMessageBox::Ok, m_parent);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
}

bool QtUserInterface::AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                               DefaultButton defaultButton) {
  QMessageBox box(BoxIcon(icon), Text(title), Text(text), QMessageBox::Yes | QMessageBox::No, m_parent);
  box.setDefaultButton(defaultButton == DefaultButton::Yes ? QMessageBox::Yes : QMessageBox::No);
  // Escape or closing the box counts as No, so this returns false unless Yes was pressed.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::string QtUserInterface::InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultAnswer) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(m_parent, Text(title), Text(prompt), QLineEdit::Normal, Text(defaultAnswer), &ok);
  // A cancelled dialog returns an empty string, just as an accepted empty answer does.
  return ok ? answer.toStdString() : std::string();
}

void QtUserInterface::Beep() {
  QApplication::beep();
}

void QtUserInterface::SetBusyCursor(bool busy) {
  // Override cursors stack; keep exactly one of ours at most.
  if (busy && !m_busy) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_busy = true;
  } else if (!busy && m_busy) {
    QApplication::restoreOverrideCursor();
    m_busy = false;
  }
}

void QtUserInterface::ProcessPendingEvents() {
  QCoreApplication::processEvents();
}

void QtUserInterface::OpenWithViewer(const std::filesystem::path& file) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(Utf8FromPath(file))));
}

}  // namespace quilvane
