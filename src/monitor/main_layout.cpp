/*
 * Pure helpers that choose the main window's reduced or expanded look and compute its frame and
 * content scale.
 */
#include "monitor/main_layout.h"

#include <algorithm>

namespace quilvane {

bool WantsExpanded(const LayoutInputs& inputs) {
  if (inputs.reduceNoFocus != 1) {
    return true;
  }
  if (!inputs.timerEnabled) {
    return true;
  }
  return inputs.pointerInside;
}

LayoutStep DecideLayoutStep(const LayoutInputs& inputs) {
  if (!inputs.normalState) {
    return LayoutStep::kNone;
  }
  const bool expanded = WantsExpanded(inputs);
  // Example: ReduceNoFocus 1, connected and pointer outside wants reduced; while the full status
  // still shows, the step is kReduce.
  if (expanded == inputs.fullStatus) {
    return LayoutStep::kNone;
  }
  return expanded ? LayoutStep::kExpand : LayoutStep::kReduce;
}

bool ContainsPoint(const WindowRect& rect, int x, int y) {
  return x >= rect.x && x <= rect.x + rect.width && y >= rect.y && y <= rect.y + rect.height;
}

WindowRect ReducedFrame(const WindowRect& frame, int captionHeight, int locationHeight) {
  WindowRect reduced = frame;
  reduced.y += captionHeight;
  // Example: y 100, height 300, caption 20, location 80 gives y 120, height 200; the height never
  // drops below 0.
  reduced.height = std::max(0, frame.height - captionHeight - locationHeight);
  return reduced;
}

WindowRect ExpandedFrame(const WindowRect& frame, int captionHeight, int locationHeight) {
  WindowRect expanded = frame;
  expanded.y -= captionHeight;
  expanded.height = frame.height + captionHeight + locationHeight;
  return expanded;
}

double LayoutScale(int designWidth, int width) {
  if (designWidth <= 0 || width <= 0) {
    return 1.0;
  }
  // Example: design width 400 at width 600 gives 1.5; at width 2000 the ratio of 5 is held to 3.
  return std::clamp(static_cast<double>(width) / designWidth, 0.5, 3.0);
}

}  // namespace quilvane
