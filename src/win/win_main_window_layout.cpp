// The Windows main window's style words and its reduce/expand step. The decisions
// are the core's (main_layout.h, window_style.h); this part measures and applies.
#include "monitor/main_layout.h"
#include "win/win_main_controls.h"
#include "win/win_main_window.h"

namespace quilvane {
namespace {

WindowRect RectOf(const RECT& rect) {
  return WindowRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

void WinMainWindow::ApplyStyle() {
  // Only the bits WindowStyle governs change; WS_VISIBLE and the like stay.
  constexpr DWORD kGoverned = kStyleCaption | kStyleSysMenu | kStyleThickFrame | kStyleMinimizeBox | kStyleMaximizeBox;
  constexpr DWORD kGovernedEx = kExStyleToolWindow | kExStyleContextHelp;
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_EXSTYLE));
  SetWindowLongPtrW(m_window, GWL_STYLE, static_cast<LONG_PTR>((style & ~kGoverned) | (m_style.Style() & kGoverned)));
  SetWindowLongPtrW(m_window, GWL_EXSTYLE,
                    static_cast<LONG_PTR>((exStyle & ~kGovernedEx) | (m_style.ExStyle() & kGovernedEx)));
  SetWindowPos(m_window, m_style.TopMost() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool WinMainWindow::PointerInside() const {
  POINT pointer;
  RECT frame;
  if (!GetCursorPos(&pointer) || !GetWindowRect(m_window, &frame)) {
    return true;
  }
  return ContainsPoint(RectOf(frame), pointer.x, pointer.y);
}

void WinMainWindow::RefreshLayout() {
  if (m_window == nullptr) {
    return;
  }
  LayoutInputs inputs;
  inputs.normalState = !IsIconic(m_window) && !IsZoomed(m_window);
  inputs.reduceNoFocus = m_session.CurrentSettings().ReduceNoFocus;
  inputs.timerEnabled = m_monitor.View().timerEnabled;
  inputs.pointerInside = PointerInside();
  inputs.fullStatus = m_monitor.FullStatus();
  switch (DecideLayoutStep(inputs)) {
    case LayoutStep::kReduce: Reduce(); break;
    case LayoutStep::kExpand: Expand(); break;
    case LayoutStep::kNone: return;
  }
  m_session.Ui().ProcessPendingEvents();
}

// The location frame and everything below the buttons go; the caption goes with the
// title bar, and the window moves down by it so that the panels stay where they were.
void WinMainWindow::Reduce() {
  m_monitor.SetFullStatus(false);
  RECT frame;
  RECT location;
  GetWindowRect(m_window, &frame);
  GetWindowRect(GetDlgItem(m_window, kIdFraLocation), &location);
  RECT client;
  GetClientRect(m_window, &client);
  POINT locationTop{0, location.top};
  ScreenToClient(m_window, &locationTop);
  m_reducedBy = client.bottom - locationTop.y;
  ShowWindow(GetDlgItem(m_window, kIdFraLocation), SW_HIDE);
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  ApplyExpandedStyle(m_style, false);
  ApplyStyle();
  const WindowRect reduced = ReducedFrame(RectOf(frame), captionHeight, m_reducedBy);
  SetWindowPos(m_window, nullptr, reduced.x, reduced.y, reduced.width, reduced.height, SWP_NOZORDER | SWP_NOACTIVATE);
  Paint();
}

void WinMainWindow::Expand() {
  m_monitor.SetFullStatus(true);
  RECT frame;
  GetWindowRect(m_window, &frame);
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  ApplyExpandedStyle(m_style, true);
  ApplyStyle();
  const WindowRect expanded = ExpandedFrame(RectOf(frame), captionHeight, m_reducedBy);
  m_reducedBy = 0;
  SetWindowPos(m_window, nullptr, expanded.x, expanded.y, expanded.width, expanded.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  Paint();
}

}  // namespace quilvane
