#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <filesystem>

#include "records/image_window_model.h"
#include "settings/settings_store.h"

namespace quilvane {

// The summary image window ("Image output"): shows the composed canvas in picImage, sized
// so that the whole canvas shows, and reappears where the pilot left it: its place is
// restored when it is loaded (first shown, or shown again after closing) and saved in the
// "Windows" section when it is closed. Kept by its owner; each new image replaces the last.
class frmImage final : public QWidget {
  Q_OBJECT

 public:
  // A window whose placement lives in `placementStore` (which outlives it).
  explicit frmImage(SettingsStore& placementStore, QWidget* parent = nullptr);

  // Loads the JPEG (or any image Qt reads) at `file` and shows it; an unreadable file
  // shows a white canvas of the summary image's size.
  void ShowImage(const std::filesystem::path& file);

  // Shows a canvas already in memory, composed for `file`.
  void ShowImage(const QImage& canvas, const std::filesystem::path& file);

  // The window's model.
  const ImageWindowModel& Model() const { return m_model; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  SettingsStore& m_store;
  ImageWindowModel m_model;
  QLabel* m_picImage = nullptr;
};

}  // namespace quilvane
