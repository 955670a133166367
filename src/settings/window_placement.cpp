/*
 * Saves a window's state and normal edges and size in the "Windows" section of the settings store,
 * and moves it back on restore. Restore reads the stored edges, using a marker for absent ones,
 * and the stored size, falling back to the window's current size. It then fits the place to the
 * screen that overlaps it most, and centres the window on the first screen when an edge is
 * missing. Only the position is put back; state and size are only written.
 */
#include "settings/window_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "settings/settings_defaults.h"
#include "settings/settings_table.h"

namespace quilvane {
namespace {

// The value the edges read as when none is stored.
constexpr int kNothingStored = -1000;

// A stored value as a 16-bit number; `current` when it is absent or does not convert.
int ReadPlacementValue(SettingsStore& store, const std::string& key, int current) {
  const std::optional<std::string> stored = store.ReadValue(kWindowsSection, key);
  if (!stored) {
    return current;
  }
  // Text that is no number, or that lies outside -32768..32767, falls back to `current`.
  const std::optional<std::int16_t> value = ParseSettingInteger(*stored);
  return value ? *value : current;
}

// The edge where a fraction of the screen ends minus the window's extent, rounded
// (halves to even), never before the screen's start.
int PullBack(int screenExtent, int windowExtent) {
  // Example: screen 1024 wide, window 400 wide: 0.9*1024-400 = 521.6, which rounds to 522. A
  // 950-wide window on a 1000-wide screen gives -50, which is held at 0.
  const double edge = std::nearbyint(0.9 * screenExtent - windowExtent);
  return edge < 0 ? 0 : static_cast<int>(edge);
}

}  // namespace

void SaveWindowPlacement(PlacementWindow& window, SettingsStore& store, const std::string& name) {
  // Save and restore must build the same suffix, or restore finds nothing and centres.
  const std::string suffix = name.empty() ? window.Name() : name;
  const int state = window.State();
  store.WriteValue(kWindowsSection, "State" + suffix, std::to_string(state));
  if (state != kWindowNormal) {
    window.SetNormal();
  }
  const PlacementRect normal = window.NormalPlace();
  store.WriteValue(kWindowsSection, "Left$" + suffix, std::to_string(normal.left));
  store.WriteValue(kWindowsSection, "Top" + suffix, std::to_string(normal.top));
  store.WriteValue(kWindowsSection, "Width" + suffix, std::to_string(normal.width));
  store.WriteValue(kWindowsSection, "Height" + suffix, std::to_string(normal.height));
  store.Flush();
}

void RestoreWindowPlacement(PlacementWindow& window, SettingsStore& store, const std::vector<ScreenRect>& screens,
                            const std::string& name) {
  // ScreenHolding needs a non-empty list, so with no screens the window is not moved.
  if (screens.empty()) {
    return;
  }
  const std::string suffix = name.empty() ? window.Name() : name;
  WindowPosition place{ReadPlacementValue(store, "Left$" + suffix, kNothingStored),
                       ReadPlacementValue(store, "Top" + suffix, kNothingStored)};
  const PlacementRect current = window.NormalPlace();
  const int width = ReadPlacementValue(store, "Width" + suffix, current.width);
  const int height = ReadPlacementValue(store, "Height" + suffix, current.height);
  // Fitting runs only when a left edge was stored; a stored top without a left edge still leads to
  // centring below.
  if (place.left != kNothingStored) {
    place = FitToScreen(place, width, height, ScreenHolding(place.left, place.top, width, height, screens));
  }
  if (place.left == kNothingStored || place.top == kNothingStored) {
    // Example: a 1024x768 screen at 0,0 and a 400x300 window give (312, 234). The current size is
    // used here, not the stored one.
    place = CentreOnScreen(current.width, current.height, screens.front());
  }
  window.Move(place.left, place.top);
}

void RestoreWindowPlacement(PlacementWindow& window, SettingsStore& store, const ScreenRect& screen,
                            const std::string& name) {
  RestoreWindowPlacement(window, store, std::vector<ScreenRect>{screen}, name);
}

const ScreenRect& ScreenHolding(int left, int top, int width, int height, const std::vector<ScreenRect>& screens) {
  // Begins at the first screen with area 0, so only a strictly larger overlap replaces it; ties
  // keep the earlier screen.
  const ScreenRect* best = &screens.front();
  long long bestArea = 0;
  for (const ScreenRect& screen : screens) {
    // Overlap on an axis is the nearer far edge minus the farther near edge. Example: a window
    // spanning 100..400 on a screen spanning 0..1920 gives 400-100 = 300.
    const long long across =
        std::min<long long>(left + width, screen.left + screen.width) - std::max(left, screen.left);
    const long long down = std::min<long long>(top + height, screen.top + screen.height) - std::max(top, screen.top);
    const long long area = across > 0 && down > 0 ? across * down : 0;
    if (area > bestArea) {
      bestArea = area;
      best = &screen;
    }
  }
  return *best;
}

WindowPosition FitToScreen(WindowPosition saved, int width, int height, const ScreenRect& screen) {
  // The rules work on places relative to the screen's corner.
  int left = saved.left - screen.left;
  int top = saved.top - screen.top;
  // Example: width 400 and relative left -370, which is below -360, so left becomes 0.
  if (left < -0.9 * width) {
    left = 0;
  }
  // Example: screen 1024, width 400, left 990 leaves 34, which is under 40, so left becomes 522.
  if (screen.width - left < 0.1 * width) {
    left = PullBack(screen.width, width);
  }
  if (top < -0.9 * height) {
    top = 0;
  }
  if (screen.height - top < 0.25 * height) {
    top = PullBack(screen.height, height);
  }
  // The adjusted place goes back to absolute coordinates by adding the screen's corner.
  return {left + screen.left, top + screen.top};
}

WindowPosition CentreOnScreen(int width, int height, const ScreenRect& screen) {
  // Integer division truncates, and a window larger than the screen gets an edge before the
  // screen's corner.
  return {screen.left + (screen.width - width) / 2, screen.top + (screen.height - height) / 2};
}

}  // namespace quilvane
