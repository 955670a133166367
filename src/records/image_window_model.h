#pragma once

#include <filesystem>
#include <string>

#include "records/summary_layout.h"

namespace quilvane {

// The summary image window ("Image output") without its widgets: which composed image it
// shows, how large the canvas is and the window around it, and when its placement is
// restored and saved. The Qt and the Windows window both follow this model.
class ImageWindowModel {
 public:
  // The window's caption and the name its placement is stored under.
  static constexpr const char* kCaption = "Image output";
  static constexpr const char* kPlacementName = "frmImage";

  // Pixels between the canvas and the window's edges, on every side.
  static constexpr int kCanvasMargin = 6;

  // A new image to show: its file and, when it could be read, its size in pixels (a
  // canvas that could not be read keeps the summary image's size and shows white).
  // True when the window was not loaded, so the caller restores its saved place first.
  bool ShowImage(std::filesystem::path path, bool readable, int width, int height);

  // The window was closed; true when it was loaded, so the caller saves its place.
  bool Close();

  // Whether the window is loaded (shown since it was last closed).
  bool Loaded() const { return m_loaded; }

  // The image's file; empty before the first image.
  const std::filesystem::path& ImagePath() const { return m_path; }

  // Whether the last image could be read.
  bool Readable() const { return m_readable; }

  // The canvas size in pixels.
  int CanvasWidth() const { return m_width; }
  int CanvasHeight() const { return m_height; }

  // The window's inside size: the whole canvas and its margins.
  int ClientWidth() const { return m_width + 2 * kCanvasMargin; }
  int ClientHeight() const { return m_height + 2 * kCanvasMargin; }

  // The canvas's tool tip: the image's file, or that it could not be read.
  std::string CanvasToolTip() const;

 private:
  std::filesystem::path m_path;
  bool m_readable = false;
  bool m_loaded = false;
  int m_width = kSummaryWidth;
  int m_height = kSummaryHeight;
};

}  // namespace quilvane
