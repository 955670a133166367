/*
 * Makes a finished leg's two reports from the shared context. BuildSummaryImage composes and saves
 * the JPEG through SummaryImageBuilder. WriteFlightLog writes the text log, which names the leg's
 * error log and its recording. Both record their files in m_lastFiles, and the image call resets
 * that record, so it is expected to run first for each leg.
 */
#include "records/report_writer.h"

#include <utility>

#include "records/flight_log.h"
#include "util/version.h"

namespace quilvane {

ReportWriter::ReportWriter(ReportWriterContext context)
    : m_context(std::move(context)),
      m_builder(m_context.http, m_context.renderer, m_context.logs, m_context.folders, m_context.clock,
                m_context.locale) {}

ReportFile ReportWriter::BuildSummaryImage(const FinishedLeg& leg) {
  SummaryImageOptions options;
  options.simVersionName = leg.simVersionName;
  options.versionText = VersionText(false, m_context.locale);
  // With no callback set, the options keep their default quality.
  if (m_context.jpegQuality) {
    options.jpegQuality = m_context.jpegQuality();
  }
  options.mapServiceAddress = m_mapServiceAddress;
  if (m_recording != nullptr) {
    options.track = m_recording->FlownTrack(leg.leg.BatonGotUtc);
  }
  options.airports = m_airports;
  ReportFile image = m_builder.BuildSummaryImage(leg.leg, options);
  // Resetting here drops the previous leg's flight log and recording paths.
  m_lastFiles = LegReportFiles{{}, image.path, {}};
  // The callback runs only when the JPEG was actually written.
  if (m_shown && image.written) {
    m_shown(m_builder.LastDrawing(), image.path);
  }
  return image;
}

ReportFile ReportWriter::WriteFlightLog(const FinishedLeg& leg) {
  FlightLogContext context{m_context.folders,
                           m_context.clock,
                           m_context.locale,
                           leg.simVersionName,
                           leg.fsuipcVersionText,
                           m_context.logs.ErrorLogPathOf(leg.leg.BatonGotUtc),
                           VersionText(false, m_context.locale)};
  if (m_recording != nullptr) {
    context.recordingPath = m_recording->RecordingFile(leg.leg.BatonGotUtc);
  }
  ReportFile flightLog = quilvane::WriteFlightLog(leg.leg, context);
  m_lastFiles.flightLog = flightLog.path;
  // This path stays empty when no recording source is set.
  m_lastFiles.recording = context.recordingPath;
  return flightLog;
}

}  // namespace quilvane
