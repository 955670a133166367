#pragma once

#include "settings/warning_model.h"

namespace quilvane {

// The warning dialog of a front end: shows the model modally, with no owner window,
// forwards the pilot's OK or Esc to it and returns once it has closed.
class WarningDialog {
 public:
  virtual ~WarningDialog() = default;

  // Shows the dialog and waits until OK or Esc closed it.
  virtual void Run(WarningModel& model) = 0;
};

}  // namespace quilvane
