#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>

// The core's headers before <windows.h>, whose macros (AddAtom) would rename their members.
#include "monitor/auto_baton.h"
#include "monitor/main_view.h"
#include "monitor/window_style.h"
#include "session/session.h"
#include "settings/settings_io.h"
#include "win/win_window_placement.h"

#include <windows.h>  // NOLINT(llvm-include-order)

namespace quilvane {

// The Windows main window: plain child controls named in the control table
// (win_main_controls.h), painted from the monitor's MainView after every cycle and
// click; clicks go to the monitor and the connection control. Timer1 is a SetTimer
// timer. Reduce and expand, the title bar, topmost, the system menu on a right
// click and dragging by the client area are the real window style words of
// WindowStyle. Every decision is the core's; this class paints and forwards.
class WinMainWindow final : public WindowStacking {
 public:
  // The window of `session` (which outlives it).
  explicit WinMainWindow(Session& session);
  ~WinMainWindow() override;

  WinMainWindow(const WinMainWindow&) = delete;
  WinMainWindow& operator=(const WinMainWindow&) = delete;

  // Creates the window and its controls and runs the start-up steps (Form_Load);
  // false when Windows refused the window.
  bool Create();

  // Shows the window.
  void Show(int showCommand);

  // The window's handle (null before Create and after it closed).
  HWND Handle() const { return m_window; }

  // Paints the model onto the controls and follows Timer1's state.
  void Paint();

  // The reduce/expand step.
  void RefreshLayout();

  // Presses "I have the baton, BEGIN" and "Baton is free, END" as soon as they are enabled.
  void SetAutoBaton(bool on) { m_autoBaton = on; }

  // Closes the window once a leg's reports are written.
  void SetExitAfterReport(bool on) { m_exitAfterReport = on; }

  // What "Settings" does (the owner shows the settings window).
  void SetSettingsHandler(std::function<void()> handler) { m_onSettings = std::move(handler); }

  // Called once the window has painted for the first time (start-up figures).
  void SetFirstPaintHandler(std::function<void()> handler) { m_onFirstPaint = std::move(handler); }

  // Keeps the window above all others or lets it go back among them.
  void SetTopmost(bool topmost) override;

  // The style words as they stand.
  const WindowStyle& Style() const { return m_style; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Building and painting (win_main_window_paint.cpp).
  void CreateControls();
  HWND AddControl(const wchar_t* windowClass, DWORD style, int id, int x, int y, int width, int height);
  void SetText(int id, const std::string& text);
  void PaintControl(int id, const ControlView& control);
  struct Colours {
    std::uint32_t background;
    std::uint32_t text;
    bool operator==(const Colours&) const = default;
  };
  Colours ColoursOf(int id) const;
  LRESULT ControlColour(HDC dc, HWND control);
  void RepaintChangedColours(const MainView& view);
  void DrawKeyLock(const DRAWITEMSTRUCT& item);
  void PaintFrames(HDC dc);
  HBRUSH BrushFor(std::uint32_t windowsColour);

  // Style, reduce and expand (win_main_window_layout.cpp).
  void ApplyStyle();
  void Reduce();
  void Expand();
  bool PointerInside() const;

  void FollowTimer(const MainView& view);
  void AfterPaint();
  void OnCommand(int id);
  void Timer1_Timer();
  void OnClose();

  Session& m_session;
  Monitor& m_monitor;
  HWND m_window = nullptr;
  WinWindowPlacement m_placement{"frmMain", m_window};
  HFONT m_font = nullptr;
  WindowStyle m_style;
  std::map<int, std::string> m_texts;  // what each control shows now, to write only changes
  std::map<std::uint32_t, HBRUSH> m_brushes;
  std::map<int, Colours> m_shownColours;  // each coloured control's colours as last drawn
  bool m_enrouteShown = false;            // which lamp panel was drawn last
  bool m_timerRunning = false;
  int m_timerInterval = 0;
  bool m_autoBaton = false;
  AutoBaton m_autoBatonHand;
  bool m_exitAfterReport = false;
  bool m_closingByProgram = false;
  bool m_pressQueued = false;
  bool m_painted = false;
  bool m_closed = false;
  int m_reducedBy = 0;
  std::function<void()> m_onSettings;
  std::function<void()> m_onFirstPaint;
};

}  // namespace quilvane
