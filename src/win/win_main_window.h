#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>

// The core's headers before <windows.h>, whose macros (AddAtom) would rename their members.
#include "presenter/main_window_presenter.h"
#include "presenter/main_window_skin.h"
#include "session/session.h"

#include <windows.h>  // NOLINT(llvm-include-order)

namespace quilvane {

// The Windows main window: plain child controls made from the main window's control
// table (IDs and names as in presenter/main_window_controls.h), placed, filled and
// coloured from the presenter's snapshot; every click, pointer move, size change,
// close and the end of the Windows session go to the presenter (MainWindowPresenter),
// which decides everything. Timer1 is a SetTimer timer, the frame the real style words.
class WinMainWindow final : public MainWindowSkin {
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

  // The presenter that decides what the window shows.
  MainWindowPresenter& Presenter() { return m_presenter; }

  // Paints the model now (after the settings were saved).
  void Paint() { m_presenter.Paint(); }

  // Called once the window has painted for the first time (start-up figures).
  void SetFirstPaintHandler(std::function<void()> handler) { m_onFirstPaint = std::move(handler); }

  // The skin's part (MainWindowSkin).
  void Paint(const MainWindowSnapshot& snapshot) override;
  WindowFacts Facts() const override;
  void PlaceClientArea(const WindowRect& client) override;
  void SetNormalState() override;
  void Later(std::function<void()> step) override;
  void EndProgram() override;

 private:
  static constexpr UINT_PTR kTimer1Id = 1;  // Timer1

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Building and painting (win_main_window_paint.cpp).
  void CreateControls();
  void PaintControl(std::size_t slot, const ControlSnapshot& control, const ControlSnapshot& before);
  void PaintToolTip(std::size_t slot, const std::string& text, const std::string& before);
  void ApplyFont(int pixels);
  void ApplyStyle(const WindowStyle& style);
  LRESULT ControlColour(HDC dc, HWND control);
  void DrawColourButton(const DRAWITEMSTRUCT& item);
  void PaintFrames(HDC dc);
  HBRUSH BrushFor(std::uint32_t windowsColour);
  const ControlSnapshot* SnapshotOf(HWND control) const;

  Session& m_session;
  HWND m_window = nullptr;
  HWND m_toolTip = nullptr;
  HFONT m_font = nullptr;
  int m_fontPixels = 0;
  std::array<HWND, kMainControlCount> m_controls{};
  std::map<std::uint32_t, HBRUSH> m_brushes;
  MainWindowSnapshot m_shown;  // what was painted last
  bool m_painted = false;
  bool m_firstPaintDone = false;
  bool m_timerRunning = false;
  int m_timerInterval = 0;
  int m_focusRequest = 0;
  std::deque<std::function<void()>> m_later;
  std::function<void()> m_onFirstPaint;
  MainWindowPresenter m_presenter;
};

}  // namespace quilvane
