#pragma once

#include "records/validate_test_model.h"
#include "util/user_interface.h"
#include "win/win_form.h"

namespace quilvane {

// The Windows "Confirm validation" window: a row per field (label, text box, hint)
// under the instruction, and "Test validation"; it paints ValidateTestModel and hands
// the typed texts and the click to it, as the Qt window does.
class WinValidateCheckWindow final : public WinForm {
 public:
  // The window telling its result through `ui` (which outlives it).
  explicit WinValidateCheckWindow(UserInterface& ui);

  // Empties the fields and shows the window.
  void Open(HWND owner);

  // The model the window paints.
  const ValidateTestModel& Model() const { return m_model; }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();

  UserInterface& m_ui;
  ValidateTestModel m_model;
  bool m_painting = false;
};

}  // namespace quilvane
