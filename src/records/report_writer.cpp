#include "records/report_writer.h"

#include <utility>

#include "records/flight_log.h"
#include "util/version.h"

namespace quilvane {

ReportWriter::ReportWriter(ReportWriterContext context)
    : m_context(std::move(context)),
      m_builder(m_context.http, m_context.renderer, m_context.logs, m_context.folders, m_context.clock,
                m_context.locale) {}

std::filesystem::path ReportWriter::BuildSummaryImage(const LegRecord& leg) {
  SummaryImageOptions options;
  options.simVersionName = m_context.client.SimVersionName();
  options.versionText = VersionText(false, m_context.locale);
  if (m_context.jpegQuality) {
    options.jpegQuality = m_context.jpegQuality();
  }
  options.mapServiceAddress = m_mapServiceAddress;
  if (m_recording != nullptr) {
    options.track = m_recording->FlownTrack();
  }
  options.airports = m_airports;
  const std::filesystem::path image = m_builder.BuildSummaryImage(leg, options);
  m_lastFiles = LegReportFiles{{}, image, {}};
  if (m_shown) {
    m_shown(m_builder.LastDrawing(), image);
  }
  return image;
}

std::filesystem::path ReportWriter::WriteFlightLog(const LegRecord& leg) {
  FlightLogContext context{m_context.folders,
                           m_context.clock,
                           m_context.locale,
                           m_context.client.SimVersionName(),
                           m_context.client.FsuipcVersionText(),
                           m_context.logs.ErrorLogPath(),
                           VersionText(false, m_context.locale)};
  if (m_recording != nullptr) {
    context.recordingPath = m_recording->RecordingFile();
  }
  m_lastFiles.flightLog = quilvane::WriteFlightLog(leg, context);
  m_lastFiles.recording = context.recordingPath;
  return m_lastFiles.flightLog;
}

}  // namespace quilvane
