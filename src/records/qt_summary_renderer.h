#pragma once

#include <QImage>
#include <filesystem>

#include "records/image_renderer.h"
#include "records/summary_drawing.h"

namespace quilvane {

// Paints summary drawings with QPainter and saves them with Qt's JPEG writer. Needs a
// QGuiApplication (fonts). "Arial" resolves to Liberation Sans on Linux through fontconfig.
class QtSummaryRenderer final : public ImageRenderer {
 public:
  bool IsDecodableImage(const std::filesystem::path& file) override;
  bool RenderToJpeg(const SummaryDrawing& drawing, const std::filesystem::path& target, int jpegQuality) override;

  // The painted canvas, RGB, of the drawing's size (for the image window and the tests).
  QImage Render(const SummaryDrawing& drawing) const;
};

}  // namespace quilvane
