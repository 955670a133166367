/*
 * Produces the leg's two reports from the services it is given. The summary image goes through the
 * builder with the simulator name, version text and JPEG quality, and its path is remembered. The
 * flight log is written with the folders, clock, locale and version texts. Missing data files are
 * also copied into place.
 */
#include "records/leg_reports.h"

#include <system_error>

#include "records/flight_log.h"
#include "records/land_outlines.h"
#include "util/version.h"

namespace quilvane {

LegReports::LegReports(HttpClient& http, ImageRenderer& renderer, Logs& logs, const AppFolders& folders,
                       const Clock& clock, const FormatLocale& locale, const FsuipcClient& client,
                       const Settings& settings)
    : m_builder(http, renderer, logs, folders, clock, locale),
      m_logs(logs),
      m_folders(folders),
      m_clock(clock),
      m_locale(locale),
      m_client(client),
      m_settings(settings) {}

// Settings are read at each call, so a changed JPEG quality applies to the next image; whatever
// the builder returns replaces the last path.
std::filesystem::path LegReports::BuildSummaryImage(const LegRecord& leg) {
  SummaryImageOptions options;
  options.simVersionName = m_client.SimVersionName();
  options.versionText = VersionText(false, m_locale);
  options.jpegQuality = m_settings.JpegQuality;
  m_lastImage = m_builder.BuildSummaryImage(leg, options);
  return m_lastImage;
}

std::filesystem::path LegReports::WriteFlightLog(const LegRecord& leg) {
  return quilvane::WriteFlightLog(
      leg, FlightLogContext{m_folders, m_clock, m_locale, m_client.SimVersionName(), m_client.FsuipcVersionText(),
                            m_logs.ErrorLogPath(), VersionText(false, m_locale)});
}

void InstallReportData(const std::filesystem::path& shippedDataFolder, const std::filesystem::path& dataFolder) {
  std::error_code ec;
  // There is nothing to copy without a shipped folder or when it is the data folder itself; errors
  // go to ec, so nothing throws, and existing files are never overwritten.
  if (shippedDataFolder.empty() || std::filesystem::equivalent(shippedDataFolder, dataFolder, ec)) {
    return;
  }
  std::filesystem::create_directories(dataFolder, ec);
  for (const char* name : {kStandByMapName, kLandOutlinesFileName}) {
    const std::filesystem::path target = dataFolder / name;
    if (!std::filesystem::exists(target, ec)) {
      std::filesystem::copy_file(shippedDataFolder / name, target, ec);
    }
  }
}

}  // namespace quilvane
