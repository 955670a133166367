#pragma once

#include <cstdint>
#include <filesystem>

#include "records/image_renderer.h"

namespace quilvane {

// The summary image through GDI+: paints the drawing operations in order on a 24-bit
// bitmap and saves it with the JPEG encoder at the user's quality. GDI+ is started
// with the renderer and shut down with it.
class GdiplusSummaryRenderer final : public ImageRenderer {
 public:
  GdiplusSummaryRenderer();
  ~GdiplusSummaryRenderer() override;

  GdiplusSummaryRenderer(const GdiplusSummaryRenderer&) = delete;
  GdiplusSummaryRenderer& operator=(const GdiplusSummaryRenderer&) = delete;

  // Whether GDI+ started; a renderer without it paints nothing and saves nothing.
  bool Started() const { return m_token != 0; }

  bool IsDecodableImage(const std::filesystem::path& file) override;
  bool RenderToJpeg(const SummaryDrawing& drawing, const std::filesystem::path& target, int jpegQuality) override;

 private:
  std::uintptr_t m_token = 0;
};

}  // namespace quilvane
