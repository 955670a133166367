#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "records/validate_test_model.h"
#include "util/user_interface.h"

namespace quilvane {

// The "Confirm validation" window: paints the ValidateTestModel and forwards the
// typing and the "Test validation" click to it. Not modal. Text boxes are named
// "txt" + the field's name (txtTO_SysTime ... txtSU_Valid, txtID, txtRev), their
// labels "lbl" + name and the hints beside them "lblHint" + name; the instruction is
// lblInstruction and the button cmdTest.
class frmValidateCheck final : public QWidget {
  Q_OBJECT

 public:
  // Builds the window; the model's message boxes go through `ui`, which outlives it.
  explicit frmValidateCheck(UserInterface& ui, QWidget* parent = nullptr);

  // Empties every field and shows the window.
  void Open();

  // The window's model, for the tests.
  ValidateTestModel& Model() { return m_model; }

 private:
  void Paint();

  UserInterface& m_ui;
  ValidateTestModel m_model;
  std::array<QLineEdit*, kValidateFieldCount> m_fields{};
  QPushButton* m_cmdTest = nullptr;
};

}  // namespace quilvane
