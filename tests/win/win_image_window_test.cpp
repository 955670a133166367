// The Windows "Image output" window over its shared model: the image on the canvas at
// its own size, a file that cannot be read as a white canvas, and the window's place
// kept under "frmImage" from one showing to the next.
#include "win/win_image_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "records/summary_layout.h"
#include "settings/memory_settings_store.h"
#include "settings/settings_defaults.h"
#include "util/paths.h"
#include "win/win_form_controls.h"

namespace quilvane {
namespace {

class ImageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() / "quilvane-image-window";
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  // The canvas's bitmap size, or 0 x 0 when it shows none.
  static SIZE CanvasBitmap(HWND window) {
    auto* bitmap =
        reinterpret_cast<HBITMAP>(SendMessageW(GetDlgItem(window, kIdPicImage), STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) {
      return {0, 0};
    }
    return {info.bmWidth, info.bmHeight};
  }

  static SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
  }

  static std::wstring Text(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
  }

  std::filesystem::path m_folder;
  MemorySettingsStore m_store;
};

TEST_F(ImageWindowTest, ShowsTheImageAtItsSizeAndKeepsItsPlace) {
  const std::filesystem::path image = std::filesystem::path(QUILVANE_FIXTURE_DIR) / "route_map.gif";  // 640 x 320
  WinImageWindow window(m_store);
  window.ShowImage(image, nullptr);
  HWND handle = window.Handle();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(IsWindowVisible(handle));
  EXPECT_EQ(Text(handle), L"Image output");
  const SIZE bitmap = CanvasBitmap(handle);
  EXPECT_EQ(bitmap.cx, 640);
  EXPECT_EQ(bitmap.cy, 320);
  const int margin = ImageWindowModel::kCanvasMargin;
  EXPECT_EQ(ClientSize(handle).cx, 640 + 2 * margin);
  EXPECT_EQ(ClientSize(handle).cy, 320 + 2 * margin);
  EXPECT_EQ(window.CanvasToolTip(), Utf8FromPath(image));  // the tool tip names the file

  // Moved by the pilot and closed: the place is stored, and the next image opens there.
  SetWindowPos(handle, nullptr, 77, 55, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(handle, WM_CLOSE, 0, 0);
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(m_store.ReadValue(kWindowsSection, "Left$frmImage"), "77");
  EXPECT_EQ(m_store.ReadValue(kWindowsSection, "TopfrmImage"), "55");
  window.ShowImage(image, nullptr);
  RECT frame{};
  ASSERT_TRUE(GetWindowRect(window.Handle(), &frame));
  EXPECT_EQ(frame.left, 77);
  EXPECT_EQ(frame.top, 55);
}

TEST_F(ImageWindowTest, AFileThatCannotBeReadShowsAWhiteCanvasOfTheSummarySize) {
  const std::filesystem::path broken = m_folder / "FlightLog_10-26-49.JPG";
  std::ofstream(broken, std::ios::binary) << "<html>not an image</html>";
  WinImageWindow window(m_store);
  window.ShowImage(broken, nullptr);
  ASSERT_TRUE(window.IsOpen());
  EXPECT_EQ(CanvasBitmap(window.Handle()).cx, 0);
  const int margin = ImageWindowModel::kCanvasMargin;
  EXPECT_EQ(ClientSize(window.Handle()).cx, kSummaryWidth + 2 * margin);
  EXPECT_EQ(ClientSize(window.Handle()).cy, kSummaryHeight + 2 * margin);
  EXPECT_EQ(window.CanvasToolTip(), Utf8FromPath(broken) + " (cannot be read)");
}

}  // namespace
}  // namespace quilvane
