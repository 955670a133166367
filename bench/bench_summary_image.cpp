// The summary image of a leg, as the report step makes it: map step, layout, painting and
// the JPEG file, through the Qt renderer. The HTTP client is a stand-in that answers at
// once, so the figures are the program's own work.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>

#include "fake_http_client.h"
#include "fake_image_renderer.h"
#include "records/app_folders.h"
#include "records/land_outlines.h"
#include "records/summary_image_builder.h"
#include "records/qt_summary_renderer.h"
#include "summary_test_legs.h"

namespace quilvane {
namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_summary_image";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
}

template <typename Op>
bool Holds(const SummaryDrawing& drawing) {
  for (const DrawOp& op : drawing.ops) {
    if (std::holds_alternative<Op>(op)) return true;
  }
  return false;
}

// Builds the image of a leg again and again.
void RunBuild(benchmark::State& state, bool serviceAnswers, const LegRecord& leg) {
  EnsureApplication();
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "quilvane_bench_summary_image";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  ManualClock clock(MakeDateTime(2024, 6, 14, 19, 20, 0));
  AppFolders folders(root, clock);
  const std::filesystem::path data(QUILVANE_DATA_DIR);
  std::filesystem::copy_file(data / kLandOutlinesFileName, folders.DataFolder() / kLandOutlinesFileName);
  std::filesystem::copy_file(data / kStandByMapName, folders.DataFolder() / kStandByMapName);

  testing::FakeHttpClient http;
  if (serviceAnswers) {
    http.replies = {
        testing::FakeHttpClient::Serve(ReadWholeFile(std::filesystem::path(QUILVANE_FIXTURE_DIR) / "route_map.gif"))};
  } else {
    http.replies = {testing::FakeHttpClient::Fail("12029 - Cannot connect")};
  }
  QtSummaryRenderer renderer;
  testing::RecordingEventLog log;
  const FormatLocale locale;
  SummaryImageBuilder builder(http, renderer, log, folders, clock, locale);
  SummaryImageOptions options;
  options.simVersionName = "FS2004";
  options.versionText = "v.0.001 R0";

  for (auto _ : state) {
    const std::filesystem::path image = builder.BuildSummaryImage(leg, options).path;
    benchmark::DoNotOptimize(image);
  }
  // Prove the path the name promises: the drawn map, or the downloaded one, and a JPEG made.
  const SummaryDrawing& drawing = builder.LastDrawing();
  const bool drawn = Holds<PolygonOp>(drawing) && !Holds<ImageOp>(drawing);
  const bool downloaded = Holds<ImageOp>(drawing) && !Holds<PolygonOp>(drawing) && log.errorLines.empty();
  if (serviceAnswers ? !downloaded : !drawn) {
    state.SkipWithError("the image did not take the expected map path");
  }
  if (!std::filesystem::exists(folders.OutputFolder() / "FlightLog_19-20-00.JPG")) {
    state.SkipWithError("no JPEG was written");
  }
  std::filesystem::remove_all(root);
}

// A long leg across the date line: the coarse outlines.
void BM_BuildSummaryImage_DrawnMap(benchmark::State& state) {
  RunBuild(state, false, testing::NaritaHonoluluLeg());
}
BENCHMARK(BM_BuildSummaryImage_DrawnMap)->Unit(benchmark::kMillisecond);

// A short leg in the Alps: the detailed outlines.
void BM_BuildSummaryImage_DrawnMapShortLeg(benchmark::State& state) {
  RunBuild(state, false, testing::ZurichGenevaLeg());
}
BENCHMARK(BM_BuildSummaryImage_DrawnMapShortLeg)->Unit(benchmark::kMillisecond);

void BM_BuildSummaryImage_DownloadedMap(benchmark::State& state) {
  RunBuild(state, true, testing::NaritaHonoluluLeg());
}
BENCHMARK(BM_BuildSummaryImage_DownloadedMap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quilvane
