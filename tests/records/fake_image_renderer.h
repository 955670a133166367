#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "records/image_renderer.h"
#include "support/recording_event_log.h"

namespace quilvane::testing {

// Takes files that begin "GIF8" for images and keeps every drawing it is asked to render;
// writes a small marker file at the target so that callers see a result.
class FakeImageRenderer final : public ImageRenderer {
 public:
  std::vector<SummaryDrawing> rendered;
  std::vector<std::filesystem::path> targets;
  std::vector<int> qualities;
  bool failAfterWriting = false;  // leaves a cut-off file and reports failure

  bool IsDecodableImage(const std::filesystem::path& file) override {
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    return in.gcount() == 4 && std::string(head, 4) == "GIF8";
  }
  bool RenderToJpeg(const SummaryDrawing& drawing, const std::filesystem::path& target, int jpegQuality) override {
    rendered.push_back(drawing);
    targets.push_back(target);
    qualities.push_back(jpegQuality);
    std::ofstream(target, std::ios::binary) << "JPEG";
    return !failAfterWriting;
  }
};

}  // namespace quilvane::testing
