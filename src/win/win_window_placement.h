#pragma once

#include <string>

#include "settings/window_placement.h"

#include <windows.h>  // NOLINT(llvm-include-order)

namespace quilvane {

// A top-level window's normal placement as the placement rules (window_placement.h)
// see it: the rectangle it has when neither minimised nor maximised, in screen pixels.
class WinWindowPlacement final : public PlacementWindow {
 public:
  // The window `window` (a handle its owner keeps up to date) under the name `name`.
  WinWindowPlacement(std::string name, const HWND& window) : m_name(std::move(name)), m_window(window) {}

  std::string Name() const override { return m_name; }
  int State() const override;
  void SetNormal() override;
  PlacementRect NormalPlace() const override;
  void Move(int left, int top) override;

 private:
  RECT NormalRect() const;

  std::string m_name;
  const HWND& m_window;
};

// The work area of the monitor a window is on (or nearest to).
ScreenRect WorkAreaOf(HWND window);

}  // namespace quilvane
