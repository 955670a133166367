#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "geo/airport_table.h"
#include "monitor/monitor_ports.h"
#include "net/http_client.h"
#include "records/app_folders.h"
#include "records/image_renderer.h"
#include "records/leg_recording_source.h"
#include "records/logs.h"
#include "records/summary_drawing.h"
#include "records/summary_image_builder.h"
#include "util/clock.h"
#include "util/format_locale.h"

namespace quilvane {

// Called with the composed summary image and the JPEG it was saved as, e.g. to show it.
using SummaryImageShown = std::function<void(const SummaryDrawing& drawing, const std::filesystem::path& jpeg)>;

// The files of a leg's reports, for the window that tells the pilot where they are.
struct LegReportFiles {
  std::filesystem::path flightLog;  // FlightLog_HH-mm-ss.TXT
  std::filesystem::path image;      // FlightLog_HH-mm-ss.JPG
  std::filesystem::path recording;  // Leg_....qvrec; empty when the leg was not recorded
};

// Everything the leg's reports are made with; every reference outlives the writer.
struct ReportWriterContext {
  HttpClient& http;                  // the route map download
  ImageRenderer& renderer;           // paints and saves the summary JPEG
  Logs& logs;                        // the map's log lines, and the leg's error log for the flight log
  const AppFolders& folders;         // OUTPUT/<day>, OUTPUT/TEMP and DATA
  const Clock& clock;                // the reports' file names and creation times
  const FormatLocale& locale;        // separators of the printed numbers and times
  std::function<int()> jpegQuality;  // the JpegQuality setting as it stands when the image is made
};

// The leg's reports as the program writes them when a leg ends: the summary image
// (route map, texts, Validation-ID) and then the flight log named after it.
class ReportWriter final : public LegReporter {
 public:
  // Writes with the parts of `context`.
  explicit ReportWriter(ReportWriterContext context);

  ReportFile BuildSummaryImage(const FinishedLeg& leg) override;
  ReportFile WriteFlightLog(const FinishedLeg& leg) override;

  // Runs `shown` after each summary image is made (empty: nothing is shown).
  void SetImageShown(SummaryImageShown shown) { m_shown = std::move(shown); }

  // Where route maps are asked for (a test points it at its own server).
  void SetMapServiceAddress(std::string address) { m_mapServiceAddress = std::move(address); }

  // The leg's recording: named in the flight log, its track drawn on the map (null: none).
  void SetLegRecording(const LegRecordingSource* recording) { m_recording = recording; }

  // The airports the drawn map may name (null: only the leg's own ends are named).
  void SetAirports(const AirportTable* airports) { m_airports = airports; }

  // The files of the last leg reported (empty before the first).
  const LegReportFiles& LastReportFiles() const { return m_lastFiles; }

 private:
  ReportWriterContext m_context;
  SummaryImageBuilder m_builder;
  SummaryImageShown m_shown;
  std::string m_mapServiceAddress = kDefaultMapServiceAddress;
  const LegRecordingSource* m_recording = nullptr;
  const AirportTable* m_airports = nullptr;
  LegReportFiles m_lastFiles;
};

}  // namespace quilvane
