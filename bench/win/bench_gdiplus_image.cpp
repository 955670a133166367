// bench_gdiplus_image: the summary image of a leg as the Windows program makes it (map
// step, layout, GDI+ painting and the JPEG file), timed under Wine without Google
// Benchmark. The HTTP client is a stand-in that answers at once, so the figures are the
// program's own work. Each case is warmed up, then built REPETITIONS times; the wall time
// of every image is kept and the median, min and max printed, beside the process CPU time
// per image (GetProcessTimes over the whole timed loop, divided by the repetitions: its
// clock ticks are too coarse to time a single image).
//
//   bench_gdiplus_image [REPETITIONS]     (default 30)
//
// Every case proves that it took the path its name says (the renderer reported success,
// the JPEG is there and measures 485x432, the map came from where the case promises);
// otherwise it prints an ERROR line and the program exits 1. A result line per case:
//   RESULT <case> median_ms <m> min_ms <a> max_ms <b> cpu_ms <c> gdiplus_ms <g> repetitions <n>
// where gdiplus_ms is the median of the painting and saving alone (RenderToJpeg), the rest
// being the map step and the layout.
// clang-format off
#include <windows.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_http_client.h"
#include "fake_image_renderer.h"
#include "records/app_folders.h"
#include "records/land_outlines.h"
#include "records/summary_image_builder.h"
#include "summary_test_legs.h"
#include "win/gdiplus_summary_renderer.h"

namespace quilvane {
namespace {

constexpr int kWarmUps = 3;

// Passes every call on to GDI+ and remembers whether the last JPEG was saved.
class CheckedRenderer final : public ImageRenderer {
 public:
  explicit CheckedRenderer(ImageRenderer& inner) : m_inner(inner) {}
  bool IsDecodableImage(const std::filesystem::path& file) override { return m_inner.IsDecodableImage(file); }
  bool RenderToJpeg(const SummaryDrawing& drawing, const std::filesystem::path& target, int jpegQuality) override {
    const auto started = std::chrono::steady_clock::now();
    lastSaved = m_inner.RenderToJpeg(drawing, target, jpegQuality);
    lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    ++renders;
    return lastSaved;
  }
  bool lastSaved = false;  // what the last RenderToJpeg reported
  int renders = 0;         // how many images were painted
  double lastMs = 0;       // wall time of the last painting and saving alone

 private:
  ImageRenderer& m_inner;
};

// The process's user and kernel time in milliseconds.
double ProcessCpuMs() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

// Width and height from a JPEG's start-of-frame segment; false when the file is no JPEG.
bool JpegSize(const std::filesystem::path& file, int& width, int& height) {
  const std::string bytes = ReadWholeFile(file);
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return false;
  std::size_t i = 2;
  while (i + 9 < bytes.size() && at(i) == 0xFF) {
    const unsigned marker = at(i + 1);
    const std::size_t length = (at(i + 2) << 8) | at(i + 3);
    // SOF0 to SOF15, without DHT (C4), JPG (C8) and DAC (CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      height = (at(i + 5) << 8) | at(i + 6);
      width = (at(i + 7) << 8) | at(i + 8);
      return true;
    }
    i += 2 + length;
  }
  return false;
}

template <typename Op>
bool Holds(const SummaryDrawing& drawing) {
  return std::any_of(drawing.ops.begin(), drawing.ops.end(),
                     [](const DrawOp& op) { return std::holds_alternative<Op>(op); });
}

// The middle of the values (the mean of the two middle ones for an even count).
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Builds the leg's image again and again; false (after an ERROR line) when the path was not
// the promised one.
bool RunCase(const char* name, bool serviceAnswers, const LegRecord& leg, GdiplusSummaryRenderer& gdiplus,
             int repetitions) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "quilvane_bench_gdiplus_image";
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
  CheckedRenderer renderer(gdiplus);
  testing::RecordingEventLog log;
  const FormatLocale locale;
  SummaryImageBuilder builder(http, renderer, log, folders, clock, locale);
  SummaryImageOptions options;
  options.simVersionName = "FS2004";
  options.versionText = "v.0.001 R0";

  std::filesystem::path image;
  for (int i = 0; i < kWarmUps; ++i) image = builder.BuildSummaryImage(leg, options).path;
  std::vector<double> wallMs;
  std::vector<double> renderMs;
  const double cpuBefore = ProcessCpuMs();
  bool allSaved = true;
  for (int i = 0; i < repetitions; ++i) {
    const auto started = std::chrono::steady_clock::now();
    image = builder.BuildSummaryImage(leg, options).path;
    wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    allSaved = allSaved && renderer.lastSaved;
    renderMs.push_back(renderer.lastMs);
  }
  const double cpuPerImage = (ProcessCpuMs() - cpuBefore) / repetitions;

  // Prove the path the name promises: every image painted and saved by GDI+, a 485x432
  // JPEG on disk, the map drawn from the outlines or the downloaded one.
  std::string problem;
  const SummaryDrawing& drawing = builder.LastDrawing();
  const bool drawn = Holds<PolygonOp>(drawing) && !Holds<ImageOp>(drawing);
  const bool downloaded =
      Holds<ImageOp>(drawing) && !Holds<PolygonOp>(drawing) && log.errorLines.empty() && !http.requestedUrls.empty();
  int width = 0;
  int height = 0;
  if (renderer.renders != kWarmUps + repetitions || !allSaved) {
    problem = "GDI+ did not report every image saved";
  } else if (image != folders.OutputFolder() / "FlightLog_19-20-00.JPG" || !std::filesystem::exists(image)) {
    problem = "no JPEG was written";
  } else if (!JpegSize(image, width, height) || width != 485 || height != 432) {
    problem = "the file is not a 485x432 JPEG (" + std::to_string(width) + "x" + std::to_string(height) + ")";
  } else if (serviceAnswers ? !downloaded : !drawn) {
    problem = serviceAnswers ? "the image does not show the downloaded map" : "the image does not show a drawn map";
  }
  std::filesystem::remove_all(root);
  if (!problem.empty()) {
    std::printf("ERROR %s: %s\n", name, problem.c_str());
    return false;
  }
  std::sort(wallMs.begin(), wallMs.end());
  std::printf("RESULT %s median_ms %s min_ms %s max_ms %s cpu_ms %s gdiplus_ms %s repetitions %d\n", name,
              Fixed(Median(wallMs)).c_str(), Fixed(wallMs.front()).c_str(), Fixed(wallMs.back()).c_str(),
              Fixed(cpuPerImage).c_str(), Fixed(Median(renderMs)).c_str(), repetitions);
  return true;
}

}  // namespace
}  // namespace quilvane

int main(int argc, char** argv) {
  using namespace quilvane;
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 30;
  if (repetitions < 1) {
    std::printf("usage: bench_gdiplus_image [REPETITIONS]\n");
    return 2;
  }
  GdiplusSummaryRenderer gdiplus;
  if (!gdiplus.Started()) {
    std::printf("ERROR GDI+ did not start\n");
    return 1;
  }
  bool good = true;
  // A long leg across the date line: the coarse outlines.
  good = RunCase("GdiplusSummaryImage_DrawnMap", false, testing::NaritaHonoluluLeg(), gdiplus, repetitions) && good;
  // A short leg in the Alps: the detailed outlines.
  good =
      RunCase("GdiplusSummaryImage_DrawnMapShortLeg", false, testing::ZurichGenevaLeg(), gdiplus, repetitions) && good;
  // The map service's GIF, painted under the texts.
  good = RunCase("GdiplusSummaryImage_DownloadedMap", true, testing::NaritaHonoluluLeg(), gdiplus, repetitions) && good;
  std::fflush(stdout);
  return good ? 0 : 1;
}
