#include "win/win_warning_dialog.h"

#include <string>

#include "win/win_form.h"
#include "win/win_form_controls.h"

namespace quilvane {
namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 190;

// One showing of the dialog over the model; OK and Esc (and the close box) end it.
class WarningWindow final : public WinForm {
 public:
  explicit WarningWindow(WarningModel& model) : WinForm("frmWarn"), m_model(model) {}

  bool Open() {
    if (!CreateForm(m_model.Caption(), WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kWidth, kHeight,
                    nullptr)) {
      return false;
    }
    std::string text = m_model.Text();
    AddControl(L"STATIC", SS_LEFT | SS_NOPREFIX, kIdLblWarning, 10, 10, kWidth - 20, kHeight - 56, text);
    AddControl(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, kIdChkDontShow, 10, kHeight - 36, 280, 20,
               WarningModel::DontShowCaption());
    AddControl(L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, kIdCmdOK, kWidth - 90, kHeight - 38, 80, 26,
               WarningModel::OkCaption());
    SetChecked(kIdChkDontShow, m_model.DontShowChecked());
    CentreOn();
    ShowWindow(m_window, SW_SHOWNORMAL);
    SetForegroundWindow(m_window);
    SetFocus(GetDlgItem(m_window, kIdCmdOK));
    return true;
  }

 private:
  void CentreOn() {
    const WindowPosition place = CentreOnScreen(Placement().Width(), Placement().Height(), Screen());
    Placement().Move(place.left, place.top);
  }

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wParam) == kIdChkDontShow && HIWORD(wParam) == BN_CLICKED) {
          m_model.SetDontShowChecked(Checked(kIdChkDontShow));
        } else if ((LOWORD(wParam) == kIdCmdOK || LOWORD(wParam) == IDOK) && HIWORD(wParam) == BN_CLICKED) {
          m_model.Ok();
          Destroy();
        } else if (LOWORD(wParam) == IDCANCEL) {
          m_model.Escape();
          Destroy();
        }
        return 0;
      case WM_CLOSE:
        m_model.Escape();
        Destroy();
        return 0;
      default: return WinForm::HandleMessage(message, wParam, lParam);
    }
  }

  WarningModel& m_model;
};

}  // namespace

void WinWarningDialog::Run(WarningModel& model) {
  WarningWindow window(model);
  if (!window.Open()) {
    model.Escape();
    return;
  }
  // The dialog's own loop: Enter and Esc reach it through IsDialogMessage.
  MSG message;
  while (window.IsOpen() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window.Handle(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (!model.Closed()) {
    model.Escape();
  }
}

}  // namespace quilvane
