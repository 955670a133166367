#pragma once

#include <string>
#include <vector>

#include "settings/settings_store.h"

namespace quilvane {

// The screen a window is fitted to, in the window system's logical units.
struct ScreenRect {
  int left = 0;    // left edge of the screen
  int top = 0;     // top edge of the screen
  int width = 0;   // screen width
  int height = 0;  // screen height
};

// A window's left and top edge.
struct WindowPosition {
  int left = 0;  // left edge
  int top = 0;   // top edge
};

// A window's normal placement: where it is and how big when neither minimised nor maximised.
struct PlacementRect {
  int left = 0;    // left edge
  int top = 0;     // top edge
  int width = 0;   // width
  int height = 0;  // height
};

// The window states as stored: normal, minimised, maximised.
enum WindowState : int { kWindowNormal = 0, kWindowMinimised = 1, kWindowMaximised = 2 };

// The window whose place is saved and restored, as a front end presents it.
class PlacementWindow {
 public:
  virtual ~PlacementWindow() = default;

  // The window's own name, used when no name is given ("frmMain", "frmImage").
  virtual std::string Name() const = 0;

  // The current state, one of WindowState.
  virtual int State() const = 0;

  // Brings a minimised or maximised window back to its normal state.
  virtual void SetNormal() = 0;

  // The current normal placement: left edge, top edge, width and height.
  virtual PlacementRect NormalPlace() const = 0;

  // Moves the window; its size and state stay.
  virtual void Move(int left, int top) = 0;

  // The normal placement's edges and size, one at a time.
  int Left() const { return NormalPlace().left; }
  int Top() const { return NormalPlace().top; }
  int Width() const { return NormalPlace().width; }
  int Height() const { return NormalPlace().height; }
};

// Stores the window's state, then (brought back to normal first) the edges and size
// of its normal placement, in the "Windows" section under "State", "Left$", "Top",
// "Width" and "Height" followed by the name (the window's own name when empty).
void SaveWindowPlacement(PlacementWindow& window, SettingsStore& store, const std::string& name = {});

// Moves the window to its saved place, fitted to the screen that holds most of it
// (the first of `screens`, the primary one, when none does); centres it on the primary
// screen when nothing is saved. Size and state are not restored.
void RestoreWindowPlacement(PlacementWindow& window, SettingsStore& store, const std::vector<ScreenRect>& screens,
                            const std::string& name = {});

// The same with one screen.
void RestoreWindowPlacement(PlacementWindow& window, SettingsStore& store, const ScreenRect& screen,
                            const std::string& name = {});

// The screen that holds the largest part of the rectangle at (left, top) of that size;
// the first screen when none holds any of it. `screens` must not be empty.
const ScreenRect& ScreenHolding(int left, int top, int width, int height, const std::vector<ScreenRect>& screens);

// A saved place moved back onto the screen where it lies mostly off it: more than
// nine tenths off the left or top edge goes to 0; less than a tenth of the width left
// at the right moves it to 0.9 of the screen width minus its width; less than a
// quarter of the height left at the bottom to 0.9 of the screen height minus its height.
WindowPosition FitToScreen(WindowPosition saved, int width, int height, const ScreenRect& screen);

// The place that centres a window of that size on the screen.
WindowPosition CentreOnScreen(int width, int height, const ScreenRect& screen);

}  // namespace quilvane
