#pragma once

#include <filesystem>
#include <string>

#include "records/image_window_model.h"
#include "settings/settings_store.h"
#include "win/win_form.h"

#include <commctrl.h>  // NOLINT(llvm-include-order)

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

  // The canvas's tool tip as its tool-tip control holds it (empty before an image).
  std::string CanvasToolTip() const;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CreateToolTip();
  TTTOOLINFOW CanvasTool(wchar_t* text) const;
  void SetCanvasToolTip(const std::string& text);

  SettingsStore& m_store;
  ImageWindowModel m_model;
  HBITMAP m_bitmap = nullptr;
  HWND m_toolTip = nullptr;     // the canvas's tool tip, a child of the window while it is open
  bool m_toolTipAdded = false;  // the canvas is registered with it
};

}  // namespace quilvane
