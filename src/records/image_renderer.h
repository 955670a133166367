#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "records/summary_drawing.h"

namespace quilvane {

// The JPEG encoders' quality in percent (100 best, 1 worst) for the user's setting, 2 = best ...
// 255 = worst; both renderers hand this figure to their encoder.
inline int JpegQualityPercent(int jpegQuality) {
  const int clamped = std::clamp(jpegQuality, 2, 255);
  return static_cast<int>(std::lround(100.0 - (clamped - 2) * 99.0 / 253.0));
}

// What the summary image needs from an imaging library: whether a downloaded file is an image
// it can read, and painting a drawing into a JPEG file. Implemented with Qt (QtSummaryRenderer)
// and with GDI+ on Windows (GdiplusSummaryRenderer); a test can fake it.
class ImageRenderer {
 public:
  virtual ~ImageRenderer() = default;

  // True when `file` holds an image that can be decoded (whatever its extension says).
  virtual bool IsDecodableImage(const std::filesystem::path& file) = 0;

  // Paints `drawing` on a fresh RGB canvas and saves it as a 24-bit JPEG at `target`.
  // `jpegQuality` is the user's setting: 2 = best ... 255 = worst. False when saving failed.
  virtual bool RenderToJpeg(const SummaryDrawing& drawing, const std::filesystem::path& target, int jpegQuality) = 0;
};

}  // namespace quilvane
