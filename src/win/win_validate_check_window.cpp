/*
 * Builds and runs the Windows validation test window: an instruction, then one row per validation
 * field with a label, an edit box and a greyed hint, and a test button below. The controls are
 * created only on the first Open; each later Open just clears the model and repaints. Typing in
 * the boxes flows into ValidateTestModel, and the button asks the model to run its check and
 * report through the user interface.
 */
#include "win/win_validate_check_window.h"

#include "win/win_form_controls.h"

namespace quilvane {
namespace {

constexpr int kWidth = 600;
constexpr int kRowHeight = 24;
constexpr int kRowsTop = 50;

}  // namespace

WinValidateCheckWindow::WinValidateCheckWindow(UserInterface& ui) : WinForm("frmValidateTest"), m_ui(ui) {}

void WinValidateCheckWindow::Open(HWND owner) {
  if (!IsOpen()) {
    // The height grows with the field count: with 5 fields it is 50 + 5 * 24 + 40 = 210.
    const int height = kRowsTop + static_cast<int>(kValidateFieldCount) * kRowHeight + 40;
    if (!CreateForm(kValidateTestCaption, WS_CAPTION | WS_SYSMENU, 0, kWidth, height, owner)) {
      return;
    }
    AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX, kIdLblInstruction, 8, 8, kWidth - 16, 36, kValidateTestInstruction);
    const auto& fields = ValidateTestFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int y = kRowsTop + static_cast<int>(i) * kRowHeight;
      // Each control id is its column's base id plus the row index, so HandleMessage can turn an
      // id back into a row.
      const int id = static_cast<int>(i);
      AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX, kIdValidateLabel0 + id, 8, y + 3, 190, 16, fields[i].label);
      AddControl(L"EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kIdValidateText0 + id, 200, y,
                 i == kValidateRevisionField ? 60 : 230, 20);
      HWND hint = AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX, kIdValidateHint0 + id, 438, y + 3, kWidth - 446, 16,
                             fields[i].hint);
      EnableWindow(hint, FALSE);  // an example, drawn greyed
    }
    AddControl(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, kIdCmdTest, kWidth - 128,
               kRowsTop + static_cast<int>(kValidateFieldCount) * kRowHeight + 8, 120, 24, kValidateTestButton);
  }
  m_model.Clear();
  Paint();
  ShowWindow(m_window, SW_SHOWNORMAL);
  SetForegroundWindow(m_window);
}

void WinValidateCheckWindow::Paint() {
  // While painting, the EN_CHANGE that each SetControlText raises is ignored, so the model is not
  // written back with its own text.
  m_painting = true;
  for (std::size_t i = 0; i < kValidateFieldCount; ++i) {
    SetControlText(kIdValidateText0 + static_cast<int>(i), m_model.Text(i));
  }
  m_painting = false;
}

LRESULT WinValidateCheckWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    // Only typing outside Paint and inside the text boxes' id range updates the model: id
    // kIdValidateText0 + 2 sets field 2.
    if (HIWORD(wParam) == EN_CHANGE && !m_painting && id >= kIdValidateText0 &&
        id < kIdValidateText0 + static_cast<int>(kValidateFieldCount)) {
      m_model.SetText(static_cast<std::size_t>(id - kIdValidateText0), ControlText(id));
    } else if (HIWORD(wParam) == BN_CLICKED && id == kIdCmdTest) {
      m_model.TestValidation(m_ui);
    }
    // Every WM_COMMAND ends here, handled or not, without reaching WinForm.
    return 0;
  }
  return WinForm::HandleMessage(message, wParam, lParam);
}

}  // namespace quilvane
