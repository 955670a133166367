#pragma once

#include "settings/warning_dialog.h"

namespace quilvane {

// The warning dialog in Qt: "frmWarn" with the text in "lblWarning", the box
// "chkDontShow" and the button "cmdOK"; Esc (and the close box) close it without
// looking at the box. Shown modally with no owner window.
class QtWarningDialog final : public WarningDialog {
 public:
  // Builds the dialog for the model, runs it until it closes, and destroys it.
  void Run(WarningModel& model) override;
};

}  // namespace quilvane
