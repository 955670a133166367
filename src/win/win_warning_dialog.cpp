#include "win/win_warning_dialog.h"

#include <string>
#include <vector>

#include "win/win_form.h"
#include "win/win_form_controls.h"

namespace quilvane {
namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 190;

// One showing of the dialog over the model; OK and Esc (and the close box) end it.
class WarningWindow final : public WinForm {
 public:
  // Over `owner` (the main window, which takes it along when it closes), or none.
  WarningWindow(WarningModel& model, HWND owner) : WinForm("frmWarn"), m_model(model), m_owner(owner) {}

  bool Open() {
    if (!CreateForm(m_model.Caption(), WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kWidth, kHeight,
                    m_owner)) {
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
      case WM_DESTROY:
        // A click sent (not posted) to the dialog is handled inside GetMessage, which
        // then goes on waiting: a posted message wakes the loop so the dialog's caller
        // goes on at once.
        PostMessageW(nullptr, WM_NULL, 0, 0);
        return WinForm::HandleMessage(message, wParam, lParam);
      default: return WinForm::HandleMessage(message, wParam, lParam);
    }
  }

  WarningModel& m_model;
  HWND m_owner;
};

// Disables a visible, enabled top-level window of the program other than the dialog.
BOOL CALLBACK DisableOther(HWND other, LPARAM list) {
  wchar_t name[64] = {};
  GetClassNameW(other, name, 64);
  if (IsWindowVisible(other) && IsWindowEnabled(other) && std::wstring(name) != L"Quilvane_frmWarn") {
    EnableWindow(other, FALSE);
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(other);
  }
  return TRUE;
}

}  // namespace

void WinWarningDialog::Run(WarningModel& model) {
  WarningWindow window(model, static_cast<HWND>(m_owner));
  if (!window.Open()) {
    model.Escape();
    return;
  }
  // Modal to the program's windows: the others take no input while it shows.
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&disabled));
  // The dialog's own loop: Enter and Esc reach it through IsDialogMessage.
  MSG message;
  while (window.IsOpen()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program is ending (its main window was closed under the dialog): the main
      // loop must see the quit as well.
      if (got == 0) {
        PostQuitMessage(static_cast<int>(message.wParam));
      }
      break;
    }
    if (!IsDialogMessageW(window.Handle(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  for (HWND other : disabled) {
    if (IsWindow(other)) {
      EnableWindow(other, TRUE);
    }
  }
  if (!model.Closed()) {
    model.Escape();
  }
}

}  // namespace quilvane
