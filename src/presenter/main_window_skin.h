#pragma once

#include <functional>

#include "presenter/main_window_snapshot.h"

namespace quilvane {

// What the main window's presenter asks of a front end's window: paint a snapshot, tell
// where the window stands, move it, and run a step later from the event loop.
class MainWindowSkin {
 public:
  virtual ~MainWindowSkin() = default;

  // Shows the snapshot as it stands: every control, the frame style, the timer.
  virtual void Paint(const MainWindowSnapshot& snapshot) = 0;

  // Where the window, its client area, the pointer and the screens are now.
  virtual WindowFacts Facts() const = 0;

  // Moves and sizes the window so that its client area covers `client` (screen pixels).
  virtual void PlaceClientArea(const WindowRect& client) = 0;

  // Brings a minimised or maximised window back to its normal state.
  virtual void SetNormalState() = 0;

  // Runs `step` from the event loop once the event being handled is done.
  virtual void Later(std::function<void()> step) = 0;

  // Destroys the window and leaves the event loop: the program ends.
  virtual void EndProgram() = 0;
};

}  // namespace quilvane
