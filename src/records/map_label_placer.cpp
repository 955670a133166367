#include "records/map_label_placer.h"

#include <cmath>

#include "util/code_page.h"

namespace quilvane {

namespace {

// Points to pixels at 96 dpi, as the renderers convert them.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

}  // namespace

MapLabelPlacer::MapLabelPlacer(int areaX, int areaY, int areaWidth, int areaHeight)
    : m_area{static_cast<double>(areaX), static_cast<double>(areaY), static_cast<double>(areaX + areaWidth),
             static_cast<double>(areaY + areaHeight)} {}

CanvasPoint MapLabelPlacer::TextSize(const std::string& text, double pointSize, bool bold) {
  const double pixels = pointSize * kPixelsPerPoint;
  // Identifiers are capitals and digits: about 0.67 of the height wide in Arial, a little
  // more in bold; the estimate errs on the wide side.
  const double perCharacter = pixels * (bold ? 0.72 : 0.66);
  return {static_cast<double>(Utf8Length(text)) * perCharacter + 1, std::ceil(pixels * 1.2)};
}

bool MapLabelPlacer::IsClear(const CanvasBox& box) const {
  if (box.left < m_area.left || box.top < m_area.top || box.right > m_area.right || box.bottom > m_area.bottom) {
    return false;
  }
  for (const CanvasBox& taken : m_taken) {
    if (box.Overlaps(taken)) {
      return false;
    }
  }
  return true;
}

bool MapLabelPlacer::Place(const std::string& text, const CanvasPoint& at, double gap, const TextOp& style,
                           std::vector<DrawOp>& ops) {
  const CanvasPoint size = TextSize(text, style.pointSize, style.bold);
  const double w = size.x;
  const double h = size.y;
  // Top-left corners of the candidate places, the most usual first.
  const CanvasPoint corners[] = {
      {at.x + gap, at.y - h / 2},                                          // right
      {at.x - gap - w, at.y - h / 2},                                      // left
      {at.x - w / 2, at.y - gap - h},                                      // above
      {at.x - w / 2, at.y + gap},                                          // below
      {at.x + gap, at.y - gap - h + 2},                                    // above right
      {at.x - gap - w, at.y - gap - h + 2}, {at.x + gap, at.y + gap - 2},  // below right
      {at.x - gap - w, at.y + gap - 2},
  };
  for (const CanvasPoint& corner : corners) {
    const CanvasBox box{corner.x - 1, corner.y, corner.x + w + 1, corner.y + h};
    if (!IsClear(box)) {
      continue;
    }
    TextOp op = style;
    op.text = text;
    op.x = static_cast<int>(std::lround(corner.x));
    op.y = static_cast<int>(std::lround(corner.y));
    op.align = TextAlign::LeftTop;
    ops.push_back(std::move(op));
    m_taken.push_back(box);
    return true;
  }
  return false;
}

}  // namespace quilvane
