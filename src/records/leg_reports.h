#pragma once

#include <filesystem>
#include <string>

#include "monitor/monitor_ports.h"
#include "net/http_client.h"
#include "records/image_renderer.h"
#include "records/logs.h"
#include "records/summary_image_builder.h"
#include "settings/settings.h"
#include "simlink/fsuipc_client.h"

namespace quilvane {

// The leg's reports as both front ends write them: the summary image through the
// given renderer (its route map over the given HTTP client) and the flight log that
// names it, with the simulator's and the interface's names as the link knows them.
class LegReports final : public LegReporter {
 public:
  // All references outlive this object; `settings` is read at each report (JpegQuality).
  LegReports(HttpClient& http, ImageRenderer& renderer, Logs& logs, const AppFolders& folders, const Clock& clock,
             const FormatLocale& locale, const FsuipcClient& client, const Settings& settings);

  std::filesystem::path BuildSummaryImage(const LegRecord& leg) override;
  std::filesystem::path WriteFlightLog(const LegRecord& leg) override;

  // The drawing of the last image, for a window that shows it.
  const SummaryDrawing& LastDrawing() const { return m_builder.LastDrawing(); }

  // The last image's path (empty before the first).
  const std::filesystem::path& LastImage() const { return m_lastImage; }

 private:
  SummaryImageBuilder m_builder;
  Logs& m_logs;
  const AppFolders& m_folders;
  const Clock& m_clock;
  const FormatLocale& m_locale;
  const FsuipcClient& m_client;
  const Settings& m_settings;
  std::filesystem::path m_lastImage;
};

// Copies the files the summary image draws from (the stand-by map, the land outlines)
// from the shipped data folder into the application's data folder where they are
// missing; a file that cannot be copied is left out (the image then goes without it).
void InstallReportData(const std::filesystem::path& shippedDataFolder, const std::filesystem::path& dataFolder);

}  // namespace quilvane
