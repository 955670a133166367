#include "win/gdiplus_summary_renderer.h"

#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../records/fake_http_client.h"
#include "../records/fake_image_renderer.h"
#include "../records/summary_test_legs.h"
#include "records/land_outlines.h"
#include "records/summary_image_builder.h"

namespace quilvane {
namespace {

// Pixels of a region that differ clearly from plain white.
int InkedPixels(Gdiplus::Bitmap& image, int left, int top, int width, int height) {
  int inked = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      Gdiplus::Color c;
      image.GetPixel(x, y, &c);
      inked += (c.GetR() + c.GetG() + c.GetB() < 3 * 200) ? 1 : 0;
    }
  }
  return inked;
}

// A frame colour that survived JPEG's colour subsampling: one channel high, the other two low.
bool Mostly(Gdiplus::Bitmap& image, int x, int y, int r, int g, int b) {
  Gdiplus::Color c;
  image.GetPixel(x, y, &c);
  auto close = [](int actual, int wanted) { return wanted > 0 ? actual > 170 : actual < 100; };
  return close(c.GetR(), r) && close(c.GetG(), g) && close(c.GetB(), b);
}

class GdiplusRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_renderer.Started());
    const std::filesystem::path shipped(QUILVANE_DATA_DIR);
    std::filesystem::copy_file(shipped / kLandOutlinesFileName, m_folders.DataFolder() / kLandOutlinesFileName);
    std::filesystem::copy_file(shipped / kStandByMapName, m_folders.DataFolder() / kStandByMapName);
    m_http.replies = {testing::FakeHttpClient::Fail("12029 - Cannot connect")};
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }

  // Builds the leg's image through GDI+ and opens the JPEG (nullptr when it is not one).
  std::unique_ptr<Gdiplus::Bitmap> BuildAndOpen(const LegRecord& leg) {
    SummaryImageBuilder builder(m_http, m_renderer, m_log, m_folders, m_clock, m_locale);
    SummaryImageOptions options;
    options.simVersionName = "FS2002";
    options.versionText = "v.0.001 R0";
    options.jpegQuality = 2;
    m_image = builder.BuildSummaryImage(leg, options).path;
    const std::wstring name = m_image.wstring();
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(name.c_str()));
    if (!image || image->GetLastStatus() != Gdiplus::Ok) {
      return nullptr;
    }
    GUID format;
    image->GetRawFormat(&format);
    return format == Gdiplus::ImageFormatJPEG ? std::move(image) : nullptr;
  }

  static std::filesystem::path FreshRoot() {
    const std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) /
        ("gdiplus_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
  }

  std::filesystem::path m_root = FreshRoot();
  ManualClock m_clock{MakeDateTime(2024, 6, 14, 12, 49, 5), TimeZoneState{-120, "CEST", true}};
  AppFolders m_folders{m_root, m_clock};
  FormatLocale m_locale;
  testing::FakeHttpClient m_http;
  GdiplusSummaryRenderer m_renderer;
  testing::RecordingEventLog m_log;
  std::filesystem::path m_image;
};

// The same checks as the Qt renderer's: both paint one drawing-operation list.
TEST_F(GdiplusRendererTest, AValidLegGivesA485By432JpegWithAGreenFrameAndItsTexts) {
  const auto image = BuildAndOpen(testing::ZurichGenevaLeg());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 485u);
  EXPECT_EQ(image->GetHeight(), 432u);
  for (const auto& [x, y] : {std::pair{1, 200}, std::pair{483, 200}, std::pair{240, 1}, std::pair{240, 430}}) {
    EXPECT_TRUE(Mostly(*image, x, y, 0, 255, 0)) << x << "," << y;
  }
  // Text needs the "Arial" family (Liberation Sans under Wine); without it GDI+ draws none.
  EXPECT_GT(InkedPixels(*image, 8, 245, 80, 12), 20);     // "Takeoff"
  EXPECT_GT(InkedPixels(*image, 98, 257, 120, 10), 40);   // take-off time
  EXPECT_GT(InkedPixels(*image, 4, 418, 300, 10), 60);    // footer
  EXPECT_GT(InkedPixels(*image, 465, 300, 13, 117), 60);  // Validation-ID, upwards
  EXPECT_EQ(InkedPixels(*image, 8, 330, 200, 9), 0);      // the blank line between take-off and landing
}

TEST_F(GdiplusRendererTest, AnInvalidLegHasARedFrame) {
  LegRecord leg = testing::ZurichGenevaLeg();
  leg.SU_Valid = false;
  leg.ER_ErrorCount = 2;
  const auto image = BuildAndOpen(leg);
  ASSERT_NE(image, nullptr);
  for (const auto& [x, y] : {std::pair{1, 200}, std::pair{483, 300}, std::pair{100, 1}, std::pair{300, 430}}) {
    EXPECT_TRUE(Mostly(*image, x, y, 255, 0, 0)) << x << "," << y;
  }
}

// The quality setting reaches the encoder as a percentage (JpegQualityPercent). GDI+ under
// Wine ignores it, so the file sizes are not compared here; the Qt renderer's test checks
// that best and worst quality give different files.
TEST_F(GdiplusRendererTest, DecodabilityIsJudgedByContentAndNamesMayBeUnicode) {
  const std::filesystem::path gif = m_folders.DataFolder() / kStandByMapName;
  EXPECT_TRUE(m_renderer.IsDecodableImage(gif));
  const std::filesystem::path copy = m_root / L"Z\u00fcrich \u65e5.gif";
  std::filesystem::copy_file(gif, copy);
  EXPECT_TRUE(m_renderer.IsDecodableImage(copy));
  const std::filesystem::path html = m_root / "error.gif";
  std::ofstream(html) << "<html><body>" << std::string(3000, 'x') << "</body></html>";
  EXPECT_FALSE(m_renderer.IsDecodableImage(html));
  EXPECT_FALSE(m_renderer.IsDecodableImage(m_root / "missing.gif"));

  SummaryDrawing drawing;
  drawing.ops.push_back(FillRectOp{0, 0, 485, 432, Rgb{0, 0, 255}});
  const std::filesystem::path target = m_root / L"Bild \u00e9.jpg";
  EXPECT_TRUE(m_renderer.RenderToJpeg(drawing, target, 20));
  EXPECT_TRUE(m_renderer.IsDecodableImage(target));
  EXPECT_FALSE(m_renderer.RenderToJpeg(drawing, m_root / "no such folder" / "x.jpg", 20));
}

}  // namespace
}  // namespace quilvane
