/*
 * Reads and moves a top-level window for the placement rules through a handle held by reference,
 * so it always acts on the window the owner currently holds. Rectangles from Windows are turned
 * into left, top, width and height.
 */
#include "win/win_window_placement.h"

namespace quilvane {

ScreenRect WorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& area = info.rcWork;
  // The work area leaves out the taskbar, so its width and height can be less than the monitor's.
  return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

RECT WinWindowPlacement::NormalRect() const {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(m_window, &placement);
  // The rectangle kept for the normal state, even while the window is minimised or maximised.
  return placement.rcNormalPosition;
}

int WinWindowPlacement::State() const {
  return IsIconic(m_window) ? kWindowMinimised : IsZoomed(m_window) ? kWindowMaximised : kWindowNormal;
}

void WinWindowPlacement::SetNormal() {
  if (State() != kWindowNormal) {
    ShowWindow(m_window, SW_RESTORE);
  }
}

PlacementRect WinWindowPlacement::NormalPlace() const {
  const RECT rect = NormalRect();
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void WinWindowPlacement::Move(int left, int top) {
  SetWindowPos(m_window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace quilvane
