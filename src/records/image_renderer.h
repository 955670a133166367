#pragma once

#include <filesystem>

#include "records/summary_drawing.h"

namespace quilvane {

// What the summary image needs from an imaging library: whether a downloaded file is an image
// it can read, and painting a drawing into a JPEG file. Implemented with Qt (QtSummaryRenderer)
// and later with GDI+ on Windows; a test can fake it.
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
