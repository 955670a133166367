#include "records/qt_summary_renderer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "fake_http_client.h"
#include "fake_image_renderer.h"
#include "records/app_folders.h"
#include "records/land_outlines.h"
#include "records/route_map_drawing.h"
#include "records/summary_image_builder.h"
#include "records/summary_layout.h"
#include "summary_test_legs.h"

namespace quilvane {
namespace {

// Fonts need a GUI application; one for the whole test program.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "test_records_qt";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
}

// Pixels of a region that differ clearly from plain white.
int InkedPixels(const QImage& image, const QRect& region) {
  int inked = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      inked += (c.red() + c.green() + c.blue() < 3 * 200) ? 1 : 0;
    }
  }
  return inked;
}

bool Near(const QColor& c, int r, int g, int b, int tolerance) {
  return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
         std::abs(c.blue() - b) <= tolerance;
}

// A frame colour that survived JPEG's colour subsampling next to the map: one channel high,
// the other two low.
bool Mostly(const QColor& c, int r, int g, int b) {
  auto close = [](int actual, int wanted) { return wanted > 0 ? actual > 170 : actual < 100; };
  return close(c.red(), r) && close(c.green(), g) && close(c.blue(), b);
}

class SummaryRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    const std::filesystem::path shipped(QUILVANE_DATA_DIR);
    std::filesystem::copy_file(shipped / kLandOutlinesFileName, m_folders.DataFolder() / kLandOutlinesFileName);
    std::filesystem::copy_file(shipped / kStandByMapName, m_folders.DataFolder() / kStandByMapName);
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }

  // Builds the image of `leg` through the real renderer and reads the JPEG back.
  QImage BuildAndRead(const LegRecord& leg, const std::string& sim = "FS2004") {
    SummaryImageBuilder builder(m_http, m_renderer, m_log, m_folders, m_clock, m_locale);
    SummaryImageOptions options;
    options.simVersionName = sim;
    options.versionText = "v.0.001 R0";
    options.jpegQuality = 2;  // best: colours survive for the pixel checks
    m_image = builder.BuildSummaryImage(leg, options).path;
    QImageReader reader(QString::fromStdString(m_image.string()));
    m_format = reader.format();
    return reader.read();
  }

  // A fresh application folder per test, cleared before the folders are made under it.
  static std::filesystem::path FreshRoot() {
    const std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) /
        ("summary_renderer_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
  }

  std::filesystem::path m_root = FreshRoot();
  ManualClock m_clock{MakeDateTime(2024, 6, 14, 12, 49, 5), TimeZoneState{-120, "CEST", true}};
  AppFolders m_folders{m_root, m_clock};
  FormatLocale m_locale;
  testing::FakeHttpClient m_http;
  QtSummaryRenderer m_renderer;
  testing::RecordingEventLog m_log;
  std::filesystem::path m_image;
  QByteArray m_format;
};

TEST(JpegQualityPercent, MapsTheSettingOntoTheEncodersScale) {
  EXPECT_EQ(JpegQualityPercent(2), 100);
  EXPECT_EQ(JpegQualityPercent(20), 93);
  EXPECT_EQ(JpegQualityPercent(255), 1);
  EXPECT_EQ(JpegQualityPercent(0), 100);
  EXPECT_EQ(JpegQualityPercent(1000), 1);
}

TEST_F(SummaryRendererTest, OfflineLegGivesAJpegWithFrameTextsAndADrawnMapOfLandAndSea) {
  m_http.replies = {testing::FakeHttpClient::Fail("12029 - Cannot connect")};
  // London to Amsterdam: the North Sea lies between two coasts.
  LegRecord leg = testing::ZurichGenevaLeg();
  leg.TO_Lat = 51.4706;
  leg.TO_Lon = -0.4619;
  leg.TO_Airport = "EGLL";
  leg.LD_Lat = 52.3086;
  leg.LD_Lon = 4.7639;
  leg.LD_Airport = "EHAM";
  const QImage image = BuildAndRead(leg, "FS2002");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(m_format, "jpeg");
  EXPECT_EQ(image.width(), 485);
  EXPECT_EQ(image.height(), 432);
  EXPECT_FALSE(image.hasAlphaChannel());

  // The frame is green on all four sides.
  for (const QPoint p : {QPoint(1, 200), QPoint(483, 200), QPoint(240, 1), QPoint(240, 430)}) {
    EXPECT_TRUE(Mostly(image.pixelColor(p), 0, 255, 0)) << p.x() << "," << p.y();
  }

  // Text where the layout puts it, blank where it puts none.
  EXPECT_GT(InkedPixels(image, QRect(8, 245, 80, 12)), 20);     // "Takeoff"
  EXPECT_GT(InkedPixels(image, QRect(98, 257, 120, 10)), 40);   // take-off time
  EXPECT_GT(InkedPixels(image, QRect(240, 245, 80, 12)), 20);   // "En-Route"
  EXPECT_GT(InkedPixels(image, QRect(4, 418, 300, 10)), 60);    // footer
  EXPECT_GT(InkedPixels(image, QRect(465, 300, 13, 117)), 60);  // Validation-ID, upwards
  EXPECT_GT(InkedPixels(image, QRect(450, 370, 13, 47)), 30);   // "FS2002", upwards
  EXPECT_EQ(InkedPixels(image, QRect(8, 330, 200, 9)), 0);      // the blank line between take-off and landing
  EXPECT_EQ(InkedPixels(image, QRect(465, 250, 13, 30)), 0);    // above the ID

  // Land where England is, sea in the middle of the North Sea.
  const RouteMapView view(RouteEnds{leg.TO_Lat, leg.TO_Lon, leg.LD_Lat, leg.LD_Lon, "", ""}, MapArea{});
  const CanvasPoint england = view.ToCanvas(52.15, 0.4);
  const CanvasPoint northSea = view.ToCanvas(52.5, 2.8);
  const QColor land = image.pixelColor(static_cast<int>(england.x), static_cast<int>(england.y));
  const QColor sea = image.pixelColor(static_cast<int>(northSea.x), static_cast<int>(northSea.y));
  EXPECT_TRUE(Near(land, 239, 235, 217, 14)) << land.name().toStdString();
  EXPECT_TRUE(Near(sea, 203, 223, 240, 14)) << sea.name().toStdString();
}

TEST_F(SummaryRendererTest, InvalidLegHasARedFrameAndStillItsId) {
  m_http.replies = {testing::FakeHttpClient::Fail("12029 - Cannot connect")};
  LegRecord leg = testing::ZurichGenevaLeg();
  leg.SU_Valid = false;
  leg.ER_ErrorCount = 2;
  const QImage image = BuildAndRead(leg);
  ASSERT_FALSE(image.isNull());
  for (const QPoint p : {QPoint(1, 200), QPoint(483, 300), QPoint(100, 1), QPoint(300, 430)}) {
    EXPECT_TRUE(Mostly(image.pixelColor(p), 255, 0, 0)) << p.x() << "," << p.y();
  }
  EXPECT_GT(InkedPixels(image, QRect(465, 300, 13, 117)), 60);
  EXPECT_EQ(InkedPixels(image, QRect(450, 330, 13, 87)), 0);  // FS2004 stands nowhere
}

TEST_F(SummaryRendererTest, ADownloadedGifFillsTheMapArea) {
  const std::string gif = ReadWholeFile(std::filesystem::path(QUILVANE_FIXTURE_DIR) / "route_map.gif");
  ASSERT_GT(gif.size(), 2000u);
  m_http.replies = {testing::FakeHttpClient::Serve(gif)};
  const QImage image = BuildAndRead(testing::ZurichGenevaLeg());
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(m_http.requestedUrls.size(), 1u);
  // The fixture is purple with a darker disc in the middle, stretched into 481 x 241 at (2, 2).
  EXPECT_TRUE(Near(image.pixelColor(20, 20), 0xb4, 0x3c, 0xb4, 16));
  EXPECT_TRUE(Near(image.pixelColor(470, 200), 0xb4, 0x3c, 0xb4, 16));
  EXPECT_TRUE(Near(image.pixelColor(243, 60), 0x8a, 0x2a, 0x8a, 16));
  EXPECT_TRUE(Near(image.pixelColor(240, 300), 255, 255, 255, 16));  // below the map: text area
}

TEST_F(SummaryRendererTest, DecodabilityIsJudgedByContent) {
  const std::filesystem::path fixture = std::filesystem::path(QUILVANE_FIXTURE_DIR) / "route_map.gif";
  EXPECT_TRUE(m_renderer.IsDecodableImage(fixture));
  const std::filesystem::path html = m_root / "error.gif";
  std::ofstream(html) << "<html><body>" << std::string(3000, 'x') << "</body></html>";
  EXPECT_FALSE(m_renderer.IsDecodableImage(html));
  const std::filesystem::path truncated = m_root / "truncated.gif";
  std::ofstream(truncated, std::ios::binary) << ReadWholeFile(fixture).substr(0, 40);
  EXPECT_FALSE(m_renderer.IsDecodableImage(truncated));
  EXPECT_FALSE(m_renderer.IsDecodableImage(m_root / "missing.gif"));
#ifndef _WIN32
  // A pipe in the map's place held the report up for good; it is not even opened.
  ASSERT_EQ(mkfifo((m_root / "$GCM_TEMP.GIF").c_str(), 0600), 0);
  EXPECT_FALSE(m_renderer.IsDecodableImage(m_root / "$GCM_TEMP.GIF"));
#endif
}

}  // namespace
}  // namespace quilvane
