#pragma once

#include "settings/warning_dialog.h"

namespace quilvane {

// The Windows warning dialog (frmWarn): the warning's text, "Don't show me this warning
// again" and OK, shown modally (with a message loop of its own) over WarningModel.
class WinWarningDialog final : public WarningDialog {
 public:
  // The window the dialog stands over (the main window once it exists; may be null).
  void SetOwnerWindow(void* window) { m_owner = window; }

  void Run(WarningModel& model) override;

 private:
  void* m_owner = nullptr;
};

}  // namespace quilvane
