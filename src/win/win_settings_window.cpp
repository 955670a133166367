// The Windows settings window: two frames of controls, the tools below them and the
// closing buttons. Every value lives in SettingsFormModel; this file builds the
// controls, paints the model and forwards the pilot's changes.
#include "win/win_settings_window.h"

#include "settings/settings_form_texts.h"
#include "win/win_form_controls.h"
#include "win/win_validate_check_window.h"

namespace quilvane {
namespace {

namespace texts = settings_form_texts;

// ID of the window's one timer. It fires every 1000 ms once Open has created the window.
constexpr UINT_PTR kCycleTimer = 1;  // tiCycleTime, once a second
// Controls are laid out against this width: the frames and full-width labels start at x 6 and span
// kWidth - 12, which leaves 6 pixels on each side.
constexpr int kWidth = 430;
constexpr int kHeight = 520;

// Returns the range for each of the three horizontal bars, and null for any other control, which
// OnScroll then ignores.
const ScrollRange* RangeOf(int id) {
  switch (id) {
    case kIdHscSample: return &kSampleRange;
    case kIdHscJpeg: return &kJpegRange;
    case kIdHscPosTime: return &kPosTimeRange;
    default: return nullptr;
  }
}

}  // namespace

// m_model is built from fields of m_links. This works because m_links is declared, and so
// initialised, before m_model.
WinSettingsWindow::WinSettingsWindow(SettingsWindowLinks links, SettingsStore& placementStore)
    : WinForm("frmSettings"),
      m_links(std::move(links)),
      m_placementStore(placementStore),
      m_model(m_links.settings, m_links.save, m_links.locale) {}

WinSettingsWindow::~WinSettingsWindow() = default;

// Only the first call, or a call after Close, builds the window. Any other call just shows the
// existing window and raises it. If CreateForm fails, nothing is shown.
void WinSettingsWindow::Open(HWND owner) {
  if (!IsOpen()) {
    if (!CreateForm(texts::kCaption, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, kWidth, kHeight, owner)) {
      return;
    }
    CreateControls();
    RestoreWindowPlacement(Placement(), m_placementStore, Screen());
    // The persistence flag is given before Form_Load, so the load and the Paint that follows
    // already have it.
    m_model.SetPasswordPersistent(m_links.secrets.IsPersistent());
    m_model.Form_Load();
    Paint();
    SetTimer(m_window, kCycleTimer, 1000, nullptr);
  }
  ShowWindow(m_window, SW_SHOWNORMAL);
  SetForegroundWindow(m_window);
}

// Bars are 17 pixels high. With nPage at 0, the thumb can reach range.maximum itself. The position
// is set later by Paint.
void WinSettingsWindow::AddScrollBar(int id, int x, int y, int width, const ScrollRange& range) {
  HWND bar = AddControl(L"SCROLLBAR", SBS_HORZ | WS_TABSTOP, id, x, y, width, 17);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = range.minimum;
  info.nMax = range.maximum;
  info.nPage = 0;
  SetScrollInfo(bar, SB_CTL, &info, FALSE);
}

// The layout runs top to bottom: the general frame from y 4 to 204, the tracking frame from 210 to
// 406, then the tool buttons at 414, the import label at 442, the closing buttons at 462 and the
// copy text at 490. Statics with ID 0 are fixed titles that are never addressed again.
void WinSettingsWindow::CreateControls() {
  const DWORD label = SS_LEFT | SS_NOPREFIX;
  const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  const DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
  const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
  AddControl(L"BUTTON", BS_GROUPBOX, kIdFraGeneral, 6, 4, kWidth - 12, 200, texts::kGeneralFrame);
  AddControl(L"STATIC", label, 0, 16, 22, 300, 16, texts::kSampleTitle);
  AddScrollBar(kIdHscSample, 16, 40, 220, kSampleRange);
  AddControl(L"STATIC", label, kIdLblSampleTime, 244, 40, 170, 16);
  AddControl(L"STATIC", label, kIdLblCycleTime, 16, 60, 400, 16);
  AddControl(L"STATIC", label, 0, 16, 82, 300, 16, texts::kJpegTitle);
  AddScrollBar(kIdHscJpeg, 16, 100, 220, kJpegRange);
  AddControl(L"STATIC", label, kIdLblJpeg, 244, 100, 170, 16);
  AddControl(L"BUTTON", check, kIdChkKeepOnTop, 16, 124, 300, 18, texts::kKeepOnTop);
  AddControl(L"BUTTON", check, kIdChkReduceNoFocus, 16, 146, 300, 18, texts::kReduceNoFocus);
  AddControl(L"BUTTON", button, kIdCmdResetWarning, 16, 170, 110, 24, texts::kResetWarning);

  AddControl(L"BUTTON", BS_GROUPBOX, kIdFraTracking, 6, 210, kWidth - 12, 196, texts::kTrackingFrame);
  AddControl(L"BUTTON", check, kIdChkSendPosition, 16, 228, 300, 18, texts::kSendPosition);
  AddControl(L"STATIC", label, 0, 16, 254, 80, 16, texts::kServerTitle);
  AddControl(L"EDIT", edit, kIdTxtServer, 100, 252, 310, 20);
  AddControl(L"STATIC", label, 0, 16, 280, 80, 16, texts::kUsernameTitle);
  AddControl(L"EDIT", edit, kIdTxtUsername, 100, 278, 310, 20);
  AddControl(L"STATIC", label, 0, 16, 306, 80, 16, texts::kPasswordTitle);
  AddControl(L"EDIT", edit | ES_PASSWORD, kIdTxtPassword, 100, 304, 310, 20);
  AddControl(L"STATIC", label, kIdLblPasswordNote, 100, 326, 310, 16);
  AddControl(L"STATIC", label, 0, 16, 348, 80, 16, texts::kPosTimeTitle);
  AddScrollBar(kIdHscPosTime, 100, 348, 120, kPosTimeRange);
  AddControl(L"STATIC", label, kIdLblPosTime, 228, 348, 180, 16);
  AddControl(L"BUTTON", button, kIdCmdTestLogin, 16, 372, 100, 24, texts::kTestLogin);

  AddControl(L"BUTTON", button, kIdCmdValidTest, 6, 414, 120, 24, texts::kValidTest);
  AddControl(L"BUTTON", button, kIdCmdAirportsRead, 130, 414, 144, 24, texts::kAirportsRead);
  AddControl(L"BUTTON", button, kIdCmdAirportsRead2, 278, 414, 146, 24, texts::kAirportsRead2);
  AddControl(L"STATIC", label, kIdLblImport, 6, 442, kWidth - 12, 16);
  AddControl(L"BUTTON", button, kIdCmdSave, kWidth - 186, 462, 100, 24, texts::kSave);
  AddControl(L"BUTTON", button, kIdCmdAbortSettings, kWidth - 80, 462, 74, 24, texts::kAbort);
  HWND copy = AddControl(L"STATIC", label, kIdLblCopy, 6, 490, kWidth - 12, 28, m_model.lblCopy());
  EnableWindow(copy, FALSE);  // an information text, drawn greyed
}

// m_painting is raised while the edits are refilled. The EN_CHANGE that SetControlText triggers is
// then dropped in OnCommand instead of being written back into the model.
void WinSettingsWindow::Paint() {
  if (!IsOpen()) {
    return;
  }
  m_painting = true;
  SetScrollPos(GetDlgItem(m_window, kIdHscSample), SB_CTL, m_model.hscSample(), TRUE);
  SetScrollPos(GetDlgItem(m_window, kIdHscJpeg), SB_CTL, m_model.hscJpeg(), TRUE);
  SetScrollPos(GetDlgItem(m_window, kIdHscPosTime), SB_CTL, m_model.hscPosTime(), TRUE);
  SetChecked(kIdChkKeepOnTop, m_model.chkKeepOnTop());
  SetChecked(kIdChkReduceNoFocus, m_model.chkReduceNoFocus());
  SetChecked(kIdChkSendPosition, m_model.chkSendPosition());
  SetControlText(kIdTxtServer, m_model.txtServer());
  SetControlText(kIdTxtUsername, m_model.txtUsername());
  SetControlText(kIdTxtPassword, m_model.txtPassword());
  SetControlText(kIdLblSampleTime, m_model.lblSampleTime());
  SetControlText(kIdLblJpeg, m_model.lblJpeg());
  SetControlText(kIdLblPosTime, m_model.lblPosTime());
  SetControlText(kIdLblCycleTime, m_model.lblCycleTime());
  SetControlText(kIdLblPasswordNote, m_model.lblPasswordNote());
  SetControlText(kIdLblImport, m_model.lblImport());
  // While the model is busy, the test, import, save and abort buttons are disabled, so none can
  // start while another action is running.
  const BOOL idle = m_model.Busy() ? FALSE : TRUE;
  for (int id : {kIdCmdTestLogin, kIdCmdAirportsRead, kIdCmdAirportsRead2, kIdCmdSave, kIdCmdAbortSettings}) {
    EnableWindow(GetDlgItem(m_window, id), idle);
  }
  m_painting = false;
}

// Auto-checkboxes have already toggled by the time BN_CLICKED arrives. Checked(id) therefore reads
// the new state.
void WinSettingsWindow::OnCommand(int id, int code) {
  if (code == EN_CHANGE) {
    if (m_painting) {
      return;
    }
    switch (id) {
      case kIdTxtServer: m_model.SetServer(ControlText(id)); break;
      case kIdTxtUsername: m_model.SetUsername(ControlText(id)); break;
      case kIdTxtPassword: m_model.SetPassword(ControlText(id)); break;
      default: break;
    }
    return;
  }
  if (code != BN_CLICKED) {
    return;
  }
  switch (id) {
    case kIdChkKeepOnTop: m_model.SetKeepOnTop(Checked(id)); break;
    case kIdChkReduceNoFocus: m_model.SetReduceNoFocus(Checked(id)); break;
    case kIdChkSendPosition: m_model.SetSendPosition(Checked(id)); break;
    case kIdCmdResetWarning: m_model.cmdResetWarning_Click(); break;
    case kIdCmdTestLogin:
      m_model.cmdTestLogin_Click(m_links.testLogin, m_links.ui);
      Paint();
      break;
    case kIdCmdAirportsRead:
    case kIdCmdAirportsRead2:
      // Paint is called once at once, and Paint is also handed to the model as a callback, so
      // later progress can repaint the window.
      m_model.ImportAirports(id == kIdCmdAirportsRead ? AirportListFormat::FsHost : AirportListFormat::TTools,
                             m_links.airports, m_links.ui, [this] { Paint(); });
      Paint();
      break;
    case kIdCmdValidTest:
      // The validate window is created on first use and reused after that.
      if (!m_validateTest) {
        m_validateTest = std::make_unique<WinValidateCheckWindow>(m_links.ui);
      }
      m_validateTest->Open(m_window);
      break;
    case kIdCmdSave:
      // Save closes the window only when the model is not busy. Close refuses while busy anyway.
      if (!m_model.Busy()) {
        m_model.cmdSave_Click();
        Close();
      }
      break;
    case kIdCmdAbortSettings: Close(); break;
    default: break;
  }
}

// The new value is worked out from the bar's current position. For example, with smallStep 1, a
// click on the right arrow at position 10 gives 11, and that value goes to the model. Paint then
// moves the thumb to what the model holds.
void WinSettingsWindow::OnScroll(HWND bar, int request) {
  const int id = GetDlgCtrlID(bar);
  const ScrollRange* range = RangeOf(id);
  if (range == nullptr) {
    return;
  }
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS | SIF_TRACKPOS;
  GetScrollInfo(bar, SB_CTL, &info);
  int value = info.nPos;
  switch (request) {
    case SB_LINELEFT: value -= range->smallStep; break;
    case SB_LINERIGHT: value += range->smallStep; break;
    case SB_PAGELEFT: value -= range->largeStep; break;
    case SB_PAGERIGHT: value += range->largeStep; break;
    case SB_THUMBTRACK:
    // nPos does not follow the thumb while it is dragged, so both drag requests read nTrackPos.
    case SB_THUMBPOSITION: value = info.nTrackPos; break;
    case SB_LEFT: value = range->minimum; break;
    case SB_RIGHT: value = range->maximum; break;
    default: return;
  }
  switch (id) {
    case kIdHscSample: m_model.hscSample_Change(value); break;
    case kIdHscJpeg: m_model.hscJpeg_Change(value); break;
    // RangeOf has already limited the ID to three bars, so the default here can only be the
    // position-time bar.
    default: m_model.hscPosTime_Change(value); break;
  }
  Paint();
}

// The timer is killed and the placement saved while the window still exists, since both need the
// live handle. Destroy comes last.
void WinSettingsWindow::Close() {
  // An import or a login test is still running inside one of this window's handlers.
  if (m_model.Busy() || !IsOpen()) {
    return;
  }
  KillTimer(m_window, kCycleTimer);
  SaveWindowPlacement(Placement(), m_placementStore);
  Destroy();
}

LRESULT WinSettingsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_HSCROLL: OnScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam)); return 0;
    case WM_TIMER:
      // A tick only refreshes the cycle-time label, not the whole window. It is skipped if no
      // cycleTime source was linked.
      if (wParam == kCycleTimer && m_links.cycleTime) {
        const CycleMeasure measure = m_links.cycleTime();
        m_model.tiCycleTime_Timer(measure.durationSum, measure.count);
        SetControlText(kIdLblCycleTime, m_model.lblCycleTime());
      }
      return 0;
    // WM_CLOSE goes through Close rather than the default handler, so the window stays open while
    // the model is busy.
    case WM_CLOSE: Close(); return 0;
    default: return WinForm::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace quilvane
