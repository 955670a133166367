#pragma once

#include <string>
#include <vector>

#include "records/summary_drawing.h"

namespace quilvane {

// A rectangle of the canvas, in pixels.
struct CanvasBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  // True when the two share more than a point.
  bool Overlaps(const CanvasBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// Puts the map's labels where they overprint nothing: neither each other, nor the
// markers and lines the map asked it to keep clear, nor the map's edge. The layout has no
// font metrics (a renderer paints the text), so a label's size is estimated from its
// characters, generously, for Arial at the given size.
class MapLabelPlacer {
 public:
  // Labels stay inside `area`.
  MapLabelPlacer(int areaX, int areaY, int areaWidth, int areaHeight);

  // Keeps labels off a rectangle (a marker, a piece of the track).
  void Block(const CanvasBox& box) { m_taken.push_back(box); }

  // Keeps labels off a square of `radius` around a point.
  void Block(const CanvasPoint& point, double radius) {
    Block({point.x - radius, point.y - radius, point.x + radius, point.y + radius});
  }

  // True when a rectangle is inside the area and touches nothing kept clear.
  bool IsClear(const CanvasBox& box) const;

  // Tries the places beside `at` (right, left, above, below, and the corners between) and
  // takes the first that is clear: appends the label's text operation and keeps it clear
  // from then on. False, with nothing appended, when there is no room.
  bool Place(const std::string& text, const CanvasPoint& at, double gap, const TextOp& style, std::vector<DrawOp>& ops);

  // The estimated size of a text in pixels: width and height.
  static CanvasPoint TextSize(const std::string& text, double pointSize, bool bold);

 private:
  CanvasBox m_area;
  std::vector<CanvasBox> m_taken;
};

}  // namespace quilvane
