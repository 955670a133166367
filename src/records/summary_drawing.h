#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace quilvane {

// The summary image as a list of drawing operations on a 485 x 432 canvas (pixels, origin
// top left, y downwards). The layout decides everything; a renderer (Qt here, GDI+ on
// Windows) only paints the operations in order, so both produce the same picture.

// A colour as red, green and blue 0..255.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A point of a polygon or line, in canvas pixels (fractions allowed for smooth lines).
struct CanvasPoint {
  double x = 0;
  double y = 0;
};

// Where the text's reference point sits on the text: left/top is the default.
enum class TextAlign : std::uint8_t { LeftTop, CenterTop, RightTop };

// Text at a reference point. The font is `family` at `pointSize` points, converted to a
// character height in pixels at 96 dpi; `angle` turns it counter-clockwise in degrees
// about the reference point (90 reads upwards).
struct TextOp {
  std::string text;  // UTF-8
  int x = 0;
  int y = 0;
  double pointSize = 8;
  double angle = 0;
  TextAlign align = TextAlign::LeftTop;
  bool bold = false;
  Rgb colour;
  std::string family = "Arial";
};

// A rectangle outline between two corners, the pen centred on the edges.
struct RectangleOp {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int penWidth = 1;
  Rgb colour;
};

// A filled rectangle without outline.
struct FillRectOp {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  Rgb colour;
};

// An image file stretched smoothly into a rectangle.
struct ImageOp {
  std::filesystem::path file;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Filled shapes drawn as one path with the even-odd rule (so a ring inside a ring is a hole),
// each ring closed; outline drawn with `outline` at `penWidth` when penWidth > 0.
struct PolygonOp {
  std::vector<std::vector<CanvasPoint>> rings;
  Rgb fill;
  Rgb outline;
  double penWidth = 0;
};

// Open lines, each a list of points, smoothed (anti-aliased).
struct PolylineOp {
  std::vector<std::vector<CanvasPoint>> lines;
  Rgb colour;
  double penWidth = 1;
};

// A filled circle with an outline, for the route's end markers.
struct CircleOp {
  CanvasPoint centre;
  double radius = 3;
  Rgb fill;
  Rgb outline;
  double penWidth = 1;
};

// Limits the following operations to a rectangle; a zero-sized rectangle lifts the limit.
struct ClipOp {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// One drawing operation.
using DrawOp = std::variant<TextOp, RectangleOp, FillRectOp, ImageOp, PolygonOp, PolylineOp, CircleOp, ClipOp>;

// The whole picture: canvas size, background and the operations in painting order.
struct SummaryDrawing {
  int width = 485;
  int height = 432;
  Rgb background{255, 255, 255};
  std::vector<DrawOp> ops;
};

// The texts of all text operations, in drawing order (for tests and checks).
std::vector<const TextOp*> TextOps(const SummaryDrawing& drawing);

}  // namespace quilvane
