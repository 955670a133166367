#pragma once

namespace quilvane {

// A window's rectangle in screen pixels.
struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What the reduce/expand step sees of the main window and the pointer.
struct LayoutInputs {
  bool normalState = true;     // neither minimised nor maximised
  int reduceNoFocus = 0;       // the ReduceNoFocus setting (1 = shrink while the pointer is outside)
  bool timerEnabled = false;   // Timer1 runs (connected)
  bool pointerInside = false;  // the pointer lies inside the window's rectangle, edges included
  bool fullStatus = true;      // the window shows its "Location + Statistics" frame now
};

// What the reduce/expand step does.
enum class LayoutStep { kNone, kReduce, kExpand };

// The look the window wants: expanded unless ReduceNoFocus is 1, the link is up and
// the pointer is elsewhere.
bool WantsExpanded(const LayoutInputs& inputs);

// The reduce/expand decision of RefreshLayout: nothing outside the normal state or
// when the look is already the wanted one.
LayoutStep DecideLayoutStep(const LayoutInputs& inputs);

// Whether a point lies inside a rectangle, its edges included.
bool ContainsPoint(const WindowRect& rect, int x, int y);

// The window's frame after reducing: down and shorter by the caption (so the panels
// stay where they were on the screen) and shorter by the location frame.
WindowRect ReducedFrame(const WindowRect& frame, int captionHeight, int locationHeight);

// The exact reverse of ReducedFrame.
WindowRect ExpandedFrame(const WindowRect& frame, int captionHeight, int locationHeight);

// How much the window's contents grow or shrink with the window: its width against the
// designed width, kept between 0.5 and 3. The height follows the look (reduced or
// expanded), so it cannot tell whether the pilot sized the window.
double LayoutScale(int designWidth, int width);

}  // namespace quilvane
