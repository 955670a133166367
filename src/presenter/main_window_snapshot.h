#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/main_layout.h"
#include "monitor/main_view.h"
#include "monitor/monitor_ports.h"
#include "monitor/window_style.h"
#include "presenter/main_window_controls.h"
#include "settings/window_placement.h"

namespace quilvane {

// A colour the skin takes from the system: the button face behind, the button text in front.
inline constexpr std::uint32_t kSystemColour = 0xFFFFFFFF;

// What one control shows.
struct ControlSnapshot {
  std::string text;     // caption or value; plain text, never markup nor an access key
  std::string toolTip;  // empty: none
  bool visible = false;
  bool enabled = true;
  std::uint32_t background = kSystemColour;  // fill (Windows colour value)
  std::uint32_t foreground = kSystemColour;  // text colour (Windows colour value)
  WindowRect place;                          // in client pixels, at the window's present scale
};

// Everything the main window shows, as one plain value: a skin paints it as it stands.
struct MainWindowSnapshot {
  std::string caption;                                      // the window's title
  std::array<ControlSnapshot, kMainControlCount> controls;  // in the order of MainControls()
  WindowStyle style{kMainWindowStyle};  // title bar, control box, topmost, system menu on a right click
  bool expanded = true;                 // the full-status look ("Location + Statistics" shows)
  int clientWidth = kMainDesignWidth;   // the client area the look wants at the present scale
  int clientHeight = kMainDesignHeight;
  int fontPixels = kMainFontPixels;  // the font's height at the present scale
  bool timerEnabled = false;         // Timer1 runs
  int timerInterval = 1000;          // Timer1's interval, ms
  int focus = 0;                     // a control ID to give the focus to, 0: none
  int focusRequest = 0;              // grows each time the focus is to be given anew

  // The control of that ID (which must be one of the window's).
  const ControlSnapshot& Control(int id) const;
  ControlSnapshot& Control(int id);
};

// The window's state as the window system has it.
enum class WindowShowState { kNormal, kMinimised, kMaximised };

// What the presenter asks of the window system before it decides: where things are now.
struct WindowFacts {
  WindowRect frame;   // the whole window, frame included, in screen pixels
  WindowRect client;  // the client area in screen pixels
  WindowShowState state = WindowShowState::kNormal;
  int pointerX = 0;  // the mouse pointer, in screen pixels
  int pointerY = 0;
  std::vector<ScreenRect> screens;  // the work area of every monitor, the primary one first
};

// The main window's snapshot for this model, look and scale.
MainWindowSnapshot ComposeMainWindow(const MainView& view, bool fullStatus, bool keyLocked, const WindowStyle& style,
                                     double scale);

// "Full status" names where the last leg's reports went, in its tool-tip, once a leg of
// this run has been reported (a click on it opens them).
void ShowLastReport(MainWindowSnapshot& snapshot, const std::optional<ReportFile>& image,
                    const std::optional<ReportFile>& flightLog);

// A frame's colour as the fill behind its lamps: halfway to white, so that a lamp of
// the frame's own colour stands out on it.
std::uint32_t FrameFill(std::uint32_t frameColour);

}  // namespace quilvane
