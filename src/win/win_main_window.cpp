#include "win/win_main_window.h"

#include <windowsx.h>

#include "win/win_main_controls.h"
#include "win/win_text.h"

namespace quilvane {
namespace {

constexpr wchar_t kWindowClass[] = L"QuilvaneMain";
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kActivateMessage = WM_APP + 10;       // Form_Activate once the activation is done
constexpr UINT kPressStartMessage = WM_APP + 11;     // the unattended pilot presses the leg button
constexpr UINT kApplyStackingMessage = WM_APP + 12;  // the stacking of the style words put into effect

}  // namespace

WinMainWindow::WinMainWindow(Session& session) : m_session(session), m_monitor(session.GetMonitor()) {}

WinMainWindow::~WinMainWindow() {
  m_session.AttachMainWindow(nullptr, {}, {});
  m_monitor.SetRefreshLayout({});
  if (m_window != nullptr) {
    KillTimer(m_window, kTimer1);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
  }
  for (auto& [colour, brush] : m_brushes) {
    DeleteObject(brush);
  }
  if (m_font != nullptr) {
    DeleteObject(m_font);
  }
}

bool WinMainWindow::Create() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  m_style = WindowStyle(kMainWindowStyle);
  m_style.SetTopMost(m_session.CurrentSettings().KeepOnTop == 1);
  m_window = CreateWindowExW(m_style.ExStyle(), kWindowClass, Widen(m_monitor.View().caption).c_str(), m_style.Style(),
                             CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (m_window == nullptr) {
    return false;
  }
  CreateControls();
  m_monitor.SetRefreshLayout([this] { RefreshLayout(); });
  // Form_Load: the start-up steps (placement, settings, data, the first look), then the
  // style. The window opens where it was last closed, fitted to the screen it is on.
  m_session.AttachMainWindow(
      this, [this] { RestoreWindowPlacement(m_placement, m_session.Store(), WorkAreaOf(m_window)); },
      [this] {
        if (!m_monitor.FullStatus()) {
          Expand();
        }
        SaveWindowPlacement(m_placement, m_session.Store());
      });
  m_session.Connection().StartUp();
  ApplyStyle();
  Paint();
  return true;
}

void WinMainWindow::Show(int showCommand) {
  ShowWindow(m_window, showCommand);
  UpdateWindow(m_window);
}

LRESULT CALLBACK WinMainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<WinMainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (self->m_window == nullptr) {
    self->m_window = window;
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT WinMainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        OnCommand(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kTimer1) {
        Timer1_Timer();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC: return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
      if (wParam == kIdCmdKeyLock) {
        DrawKeyLock(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(m_window, &paint);
      PaintFrames(dc);
      EndPaint(m_window, &paint);
      if (!m_painted) {
        m_painted = true;
        if (m_onFirstPaint) {
          m_onFirstPaint();
        }
      }
      return 0;
    }
    case WM_SETCURSOR:
      // Sent for every move of the pointer over the window or a control: the moment to expand.
      RefreshLayout();
      break;
    case WM_MOUSEMOVE: RefreshLayout(); break;
    case WM_LBUTTONDOWN:
      if (m_style.AutoDrag()) {
        ReleaseCapture();
        SendMessageW(m_window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
      }
      break;
    case WM_RBUTTONUP:
      if (m_style.AutoSysMenu()) {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(m_window, &at);
        const int command = TrackPopupMenu(GetSystemMenu(m_window, FALSE), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y,
                                           0, m_window, nullptr);
        if (command != 0) {
          PostMessageW(m_window, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
        }
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        // Connecting opens message boxes; let the activation finish first.
        PostMessageW(m_window, kActivateMessage, 0, 0);
      }
      break;
    case kActivateMessage:
      if (!m_closed) {
        m_session.Activate();
        Paint();
      }
      return 0;
    case kPressStartMessage: {
      m_pressQueued = false;
      if (m_monitor.CycleBusy()) {
        // Reached from the message pump inside a cycle (the reduce/expand step): a click
        // now would be taken but not shown until the cycle ends. The paint after the
        // cycle asks again.
        return 0;
      }
      HWND start = GetDlgItem(m_window, kIdCmdStart);
      if (IsWindowVisible(start) && IsWindowEnabled(start)) {
        SendMessageW(start, BM_CLICK, 0, 0);
      }
      return 0;
    }
    case kApplyStackingMessage:
      SetWindowPos(m_window, m_style.TopMost() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY:
      m_monitor.SetRefreshLayout({});
      m_window = nullptr;
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(m_window, message, wParam, lParam);
}

void WinMainWindow::OnCommand(int id) {
  switch (id) {
    case kIdCmdStart: m_monitor.cmdStart_Click(); break;
    case kIdCmdAbort: m_monitor.cmdAbort_Click(); break;
    case kIdCmdConnect: m_session.Connection().cmdConnect_Click(); break;
    case kIdCmdKeyLock: m_monitor.cmdKeyLock_Click(); break;
    case kIdCmdSet0:
    case kIdCmdSet1: m_session.SimClockSync().SyncSimClock(m_monitor.Sample(), id == kIdCmdSet1); break;
    case kIdCmdSettings:
      if (m_onSettings) {
        m_onSettings();
      }
      break;
    default: return;  // "Full status" has no action of its own
  }
  if (m_window != nullptr) {
    Paint();
  }
}

void WinMainWindow::Timer1_Timer() {
  m_monitor.Timer1_Timer();
  if (m_window != nullptr) {
    Paint();
  }
}

void WinMainWindow::FollowTimer(const MainView& view) {
  if (view.timerEnabled && (!m_timerRunning || m_timerInterval != view.timerInterval)) {
    SetTimer(m_window, kTimer1, static_cast<UINT>(view.timerInterval), nullptr);
    m_timerRunning = true;
    m_timerInterval = view.timerInterval;
  } else if (!view.timerEnabled && m_timerRunning) {
    KillTimer(m_window, kTimer1);
    m_timerRunning = false;
  }
}

void WinMainWindow::AfterPaint() {
  if (m_autoBaton && !m_pressQueued && !m_monitor.CycleBusy() &&
      m_autoBatonHand.WantsPress(m_monitor.View(), m_monitor.LegAirborne())) {
    // Pressed from the message loop, as a click would be, not from inside a cycle.
    m_pressQueued = true;
    PostMessageW(m_window, kPressStartMessage, 0, 0);
  }
  if (m_exitAfterReport && m_session.Reports().ReportsWritten() > 0 && !m_closingByProgram) {
    m_closingByProgram = true;
    PostMessageW(m_window, WM_CLOSE, 0, 0);
  }
}

void WinMainWindow::OnClose() {
  // The pilot's close box and the system menu are held by the key lock; our own close is not.
  if (!m_session.Connection().Form_QueryUnload(!m_closingByProgram)) {
    m_closingByProgram = false;
    return;
  }
  m_closed = true;
  KillTimer(m_window, kTimer1);
  m_timerRunning = false;
  m_session.Connection().Form_Unload();
  DestroyWindow(m_window);
}

void WinMainWindow::SetTopmost(bool topmost) {
  m_style.SetTopMost(topmost);
  if (m_window != nullptr) {
    // Asked for while the settings window (owned by this one) is still in front: put
    // into effect once that window has gone, from the message loop.
    PostMessageW(m_window, kApplyStackingMessage, 0, 0);
  }
}

}  // namespace quilvane
