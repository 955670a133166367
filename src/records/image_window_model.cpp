/*
 * Keeps the image window's state as images arrive and the window closes, and tells the caller when
 * to restore or save its placement.
 */
#include "records/image_window_model.h"

#include <utility>

#include "util/paths.h"

namespace quilvane {

bool ImageWindowModel::ShowImage(std::filesystem::path path, bool readable, int width, int height) {
  m_path = std::move(path);
  // A zero or negative size counts as unreadable, so the canvas falls back to the summary image's
  // size.
  m_readable = readable && width > 0 && height > 0;
  m_width = m_readable ? width : kSummaryWidth;
  m_height = m_readable ? height : kSummaryHeight;
  const bool restore = !m_loaded;
  m_loaded = true;
  return restore;
}

bool ImageWindowModel::Close() {
  const bool save = m_loaded;
  m_loaded = false;
  return save;
}

std::string ImageWindowModel::CanvasToolTip() const {
  if (m_path.empty()) {
    return {};
  }
  const std::string file = Utf8FromPath(m_path);
  return m_readable ? file : file + " (cannot be read)";
}

}  // namespace quilvane
