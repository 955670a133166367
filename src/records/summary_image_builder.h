#pragma once

#include <filesystem>
#include <string>

#include "geo/airport_table.h"
#include "monitor/event_log.h"
#include "monitor/leg_record.h"
#include "monitor/monitor_ports.h"
#include "net/http_client.h"
#include "records/app_folders.h"
#include "records/image_renderer.h"
#include "records/leg_recording_source.h"
#include "records/route_map_fetch.h"
#include "records/summary_drawing.h"
#include "util/clock.h"
#include "util/format_locale.h"

namespace quilvane {

// What a summary image needs besides the leg.
struct SummaryImageOptions {
  std::string simVersionName;                                 // e.g. "FS2004"
  std::string versionText;                                    // the program's version without the file date
  int jpegQuality = 20;                                       // the JpegQuality setting, 2 = best ... 255 = worst
  std::string mapServiceAddress = kDefaultMapServiceAddress;  // where route maps come from
  std::vector<TrackPoint> track;                              // the track flown, from the leg's recording
  const AirportTable* airports = nullptr;                     // airports the drawn map may name
};

// The stand-by picture's name in the data folder, used when no map can be had at all.
inline constexpr const char* kStandByMapName = "GCM_DUMMY.GIF";

// Makes the summary JPEG of a leg: fetches the route map from the map service (or draws it
// from the land outlines when the service gives none, or takes the stand-by picture when
// that fails too), lays out the texts and paints everything through the renderer.
class SummaryImageBuilder {
 public:
  // Uses the given ports; folders name where the image, the temporary map and the data are.
  SummaryImageBuilder(HttpClient& http, ImageRenderer& renderer, EventLog& log, const AppFolders& folders,
                      const Clock& clock, const FormatLocale& locale);

  // Builds the image as OUTPUT/<day>/FlightLog_HH-mm-ss.JPG (local time of the build)
  // and says whether it is whole on disk there: it is saved under a temporary name and
  // renamed once complete, so a full disk never leaves a cut-off JPEG behind. The path
  // is the one meant, also when saving failed.
  ReportFile BuildSummaryImage(const LegRecord& leg, const SummaryImageOptions& options);

  // The drawing of the last build, e.g. for a window that shows the image.
  const SummaryDrawing& LastDrawing() const { return m_lastDrawing; }

 private:
  HttpClient& m_http;
  ImageRenderer& m_renderer;
  EventLog& m_log;
  const AppFolders& m_folders;
  const Clock& m_clock;
  const FormatLocale& m_locale;
  SummaryDrawing m_lastDrawing;
};

}  // namespace quilvane
