#pragma once

#include <filesystem>

#include "records/image_window_model.h"
#include "settings/settings_store.h"
#include "win/win_form.h"

namespace quilvane {

// The Windows "Image output" window: the summary image (read with GDI+) on a white
// canvas, sized and placed as ImageWindowModel says; its place is restored when it
// opens and saved when it closes, under "frmImage".
class WinImageWindow final : public WinForm {
 public:
  // The window keeping its place in `placementStore` (which outlives it).
  explicit WinImageWindow(SettingsStore& placementStore);
  ~WinImageWindow() override;

  // Shows that image file (white when it cannot be read) and brings the window up.
  void ShowImage(const std::filesystem::path& file, HWND owner);

  // The model the window follows.
  const ImageWindowModel& Model() const { return m_model; }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  SettingsStore& m_store;
  ImageWindowModel m_model;
  HBITMAP m_bitmap = nullptr;
};

}  // namespace quilvane
