#pragma once

#include <QPointer>
#include <QWidget>

#include "settings/warning_dialog.h"

namespace quilvane {

// The warning dialog in Qt: "frmWarn" with the text in "lblWarning", the box
// "chkDontShow" and the button "cmdOK"; Esc (and the close box) close it without
// looking at the box. Shown modally over the main window, and kept above it while
// that one stays on top of all others.
class QtWarningDialog final : public WarningDialog {
 public:
  // The window the dialog stands over (the main window once it exists; may be none).
  void SetParentWindow(QWidget* parent) { m_parent = parent; }

  // Builds the dialog for the model, runs it until it closes, and destroys it.
  void Run(WarningModel& model) override;

 private:
  QPointer<QWidget> m_parent;
};

}  // namespace quilvane
