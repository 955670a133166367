/*
 * Tests SummaryImageBuilder from start to finish with a fake HTTP client and renderer. The map is
 * taken from a download if possible, otherwise drawn from the land outlines, otherwise copied from
 * the stand-by map, and otherwise left out. The finished JPEG is painted under a temporary name
 * and then renamed. The fixture copies the shipped outlines and stand-by map into a fresh data
 * folder under a fixed clock, and tests delete those files to force each fallback. Count tallies
 * the ops of one type in the last image rendered.
 */
#include "records/summary_image_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_http_client.h"
#include "fake_image_renderer.h"
#include "records/land_outlines.h"
#include "summary_test_legs.h"
#include "util/atomic_file.h"

namespace quilvane {
namespace {

class SummaryImageBuilderTest : public ::testing::Test {
 protected:
  // SetUp runs after the members are built, so the data folder already exists; copy_file would
  // throw if a target were already there, which the cleared root rules out.
  void SetUp() override {
    const std::filesystem::path data = m_folders.DataFolder();
    const std::filesystem::path shipped(QUILVANE_DATA_DIR);
    std::filesystem::copy_file(shipped / kLandOutlinesFileName, data / kLandOutlinesFileName);
    std::filesystem::copy_file(shipped / kStandByMapName, data / kStandByMapName);
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }

  ReportFile Build() {
    SummaryImageBuilder builder(m_http, m_renderer, m_log, m_folders, m_clock, m_locale);
    SummaryImageOptions options;
    options.simVersionName = "FS2004";
    options.versionText = "v.0.001 R0";
    options.jpegQuality = 35;
    return builder.BuildSummaryImage(testing::ZurichGenevaLeg(), options);
  }

  template <typename Op>
  std::size_t Count() const {
    std::size_t count = 0;
    // Reads the last rendered image, so at least one Build must have rendered before Count is
    // called.
    for (const DrawOp& op : m_renderer.rendered.back().ops) count += std::holds_alternative<Op>(op) ? 1 : 0;
    return count;
  }

  // A fresh application folder per test, cleared before the folders are made under it.
  static std::filesystem::path FreshRoot() {
    const std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) /
        ("summary_builder_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
  }

  // Must stay declared before m_folders: members are initialized in declaration order, so the root
  // is cleared before AppFolders creates folders under it.
  std::filesystem::path m_root = FreshRoot();
  // Local time 12:49:05 with an offset of -120 minutes, which puts UTC at 10:49:05.
  ManualClock m_clock{MakeDateTime(2024, 6, 14, 12, 49, 5), TimeZoneState{-120, "CEST", true}};
  AppFolders m_folders{m_root, m_clock};
  FormatLocale m_locale;
  testing::FakeHttpClient m_http;
  testing::FakeImageRenderer m_renderer;
  testing::RecordingEventLog m_log;
};

TEST_F(SummaryImageBuilderTest, UsesTheDownloadedMapAndNamesTheImageByTheLocalTime) {
  m_http.replies = {testing::FakeHttpClient::Serve(testing::GifBytes(4000))};
  const ReportFile built = Build();
  const std::filesystem::path image = built.path;
  // The name uses the local time, 12-49-05, not UTC.
  EXPECT_EQ(image, m_folders.OutputFolder() / "FlightLog_12-49-05.JPG");
  EXPECT_TRUE(built.written) << built.problem;
  // Painted under a temporary name, then given its own once whole.
  ASSERT_EQ(m_renderer.targets, std::vector<std::filesystem::path>{TemporaryNameFor(image)});
  EXPECT_TRUE(std::filesystem::exists(image));
  EXPECT_FALSE(std::filesystem::exists(TemporaryNameFor(image)));
  EXPECT_EQ(m_renderer.qualities.front(), 35);
  const auto* map = std::get_if<ImageOp>(&m_renderer.rendered.back().ops.front());
  ASSERT_NE(map, nullptr);
  // The downloaded map is drawn from its temporary file name, 481 by 241, at x 2.
  EXPECT_EQ(map->file, m_folders.TempFolder() / "$GCM_TEMP.GIF");
  EXPECT_EQ(map->x, 2);
  EXPECT_EQ(map->width, 481);
  EXPECT_EQ(map->height, 241);
  EXPECT_EQ(Count<PolygonOp>(), 0u);
  // The footer's time is the build's moment in UTC.
  bool footer = false;
  for (const TextOp* text : TextOps(m_renderer.rendered.back())) {
    // 12:49:05 local with the -120 offset gives the 10:49:05 UTC shown in the footer.
    footer |= text->text.find("/ 14/Jun/2024 10:49:05UTC /") != std::string::npos;
  }
  EXPECT_TRUE(footer);
}

TEST_F(SummaryImageBuilderTest, OfflineTheMapIsDrawnFromTheLandOutlines) {
  m_http.replies = {testing::FakeHttpClient::Fail("12029 - Cannot connect")};
  Build();
  EXPECT_EQ(Count<ImageOp>(), 0u);
  // One polygon op carries the land, and the two circles are the route's end markers.
  EXPECT_EQ(Count<PolygonOp>(), 1u);
  EXPECT_EQ(Count<CircleOp>(), 2u);
  EXPECT_EQ(m_log.errorLines.back(), "Chart graphic does not exist: will use default");
  EXPECT_FALSE(std::filesystem::exists(m_folders.TempFolder() / "$GCM_TEMP.GIF"));
}

TEST_F(SummaryImageBuilderTest, WithoutOutlinesTheStandByMapIsCopiedAndUsed) {
  std::filesystem::remove(m_folders.DataFolder() / kLandOutlinesFileName);
  m_http.replies = {testing::FakeHttpClient::Fail("12029 - Cannot connect")};
  Build();
  ASSERT_EQ(Count<ImageOp>(), 1u);
  // Equal sizes show that the stand-by map was copied to the name a download would have had.
  EXPECT_EQ(std::filesystem::file_size(m_folders.TempFolder() / "$GCM_TEMP.GIF"),
            std::filesystem::file_size(m_folders.DataFolder() / kStandByMapName));
}

TEST_F(SummaryImageBuilderTest, WithNothingAtAllTheImageIsStillMadeWithoutAMap) {
  std::filesystem::remove(m_folders.DataFolder() / kLandOutlinesFileName);
  std::filesystem::remove(m_folders.DataFolder() / kStandByMapName);
  m_http.replies = {testing::FakeHttpClient::Fail("12029 - Cannot connect")};
  const ReportFile image = Build();
  EXPECT_EQ(Count<ImageOp>(), 0u);
  EXPECT_EQ(Count<PolygonOp>(), 0u);
  // Over 40 text ops show the report text is still drawn when there is no map.
  EXPECT_GT(TextOps(m_renderer.rendered.back()).size(), 40u);
  EXPECT_TRUE(image.written);
  EXPECT_TRUE(std::filesystem::exists(image.path));
}

TEST_F(SummaryImageBuilderTest, AnImageThatCannotBeSavedIsReportedAndLeavesNoFileBehind) {
  m_http.replies = {testing::FakeHttpClient::Fail("12029 - Cannot connect")};
  m_renderer.failAfterWriting = true;  // the encoder gave up half-way (a full disk)
  const ReportFile image = Build();
  EXPECT_FALSE(image.written);
  EXPECT_FALSE(image.problem.empty());
  EXPECT_EQ(image.path, m_folders.OutputFolder() / "FlightLog_12-49-05.JPG") << "the path meant is still named";
  // Neither the target nor its temporary name may remain after the renderer fails.
  EXPECT_FALSE(std::filesystem::exists(image.path));
  EXPECT_FALSE(std::filesystem::exists(TemporaryNameFor(image.path)));
}

}  // namespace
}  // namespace quilvane
