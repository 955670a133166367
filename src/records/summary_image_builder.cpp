/*
 * Builds the summary JPEG for a leg. The route map comes from one of three sources, tried in
 * order: the map service, a map drawn from the land outlines, or the stand-by map file copied into
 * the temporary folder. When none of them succeeds, the map area stays empty and the source stays
 * None. The layout then turns the leg and the map operations into a drawing, which is kept in
 * m_lastDrawing. The drawing is rendered under a temporary name and committed to the output
 * folder.
 */
#include "records/summary_image_builder.h"

#include <system_error>
#include <utility>

#include "records/land_outlines.h"
#include "records/route_map_drawing.h"
#include "records/summary_layout.h"
#include "util/atomic_file.h"
#include "util/date_time.h"

namespace quilvane {

SummaryImageBuilder::SummaryImageBuilder(HttpClient& http, ImageRenderer& renderer, EventLog& log,
                                         const AppFolders& folders, const Clock& clock, const FormatLocale& locale)
    : m_http(http), m_renderer(renderer), m_log(log), m_folders(folders), m_clock(clock), m_locale(locale) {}

ReportFile SummaryImageBuilder::BuildSummaryImage(const LegRecord& leg, const SummaryImageOptions& options) {
  // A single reading of the clock serves both the file name and the creation time, so the two
  // always agree.
  const DayCount now = m_clock.LocalNow();
  // A file name: the fixed pattern, whatever the user's separators are.
  const std::filesystem::path imagePath =
      m_folders.OutputFolder() / ("FlightLog_" + FormatDateTime(now, "HH-mm-ss", FormatLocale{}) + ".JPG");
  const std::filesystem::path tempFolder = m_folders.TempFolder();
  const std::filesystem::path mapFile = tempFolder / kDownloadedMapName;
  const MapArea area{kMapX, kMapY, kMapWidth, kMapHeight};

  std::vector<DrawOp> mapOps;
  MapSource source = MapSource::None;
  RouteMapFetcher fetcher(m_http, m_renderer, m_log, options.mapServiceAddress);
  if (fetcher.FetchRouteMap(leg, tempFolder)) {
    // The service's own map is kept as it came. Its projection is the service's and
    // unknown here, so the track flown is not drawn over it: it would stand off its route.
    mapOps.push_back(ImageOp{mapFile, area.x, area.y, area.width, area.height});
    source = MapSource::Downloaded;
  } else {
    // The outlines are loaded only when the download fails. With no outlines, or outlines holding
    // no land, the stand-by copy below is tried.
    const std::optional<LandOutlines> outlines = LoadLandOutlines(m_folders.DataFolder() / kLandOutlinesFileName);
    RouteMapContent content;
    content.ends = RouteEnds{leg.TO_Lat, leg.TO_Lon, leg.LD_Lat, leg.LD_Lon, leg.TO_Airport, leg.LD_Airport};
    content.track = options.track;
    content.airports = options.airports;
    // The drawn map keeps its labels off its own credit line. It also keeps them off the touchdown
    // box, but only when a touchdown was recorded.
    content.keepClear.push_back(MapCreditBox(MapSource::Drawn));
    if (leg.TD_Seen) {
      content.keepClear.push_back(TouchdownBox(leg, m_locale));
    }
    if (outlines && DrawRouteMap(*outlines, content, area, mapOps)) {
      source = MapSource::Drawn;
    } else {
      // If the copy fails, mapOps stays empty and the source stays None, and the layout still
      // runs.
      std::error_code error;
      std::filesystem::copy_file(m_folders.DataFolder() / kStandByMapName, mapFile,
                                 std::filesystem::copy_options::overwrite_existing, error);
      if (!error) {
        mapOps.push_back(ImageOp{mapFile, area.x, area.y, area.width, area.height});
        source = MapSource::StandBy;
      }
    }
  }

  SummaryLayoutContext context;
  context.simVersionName = options.simVersionName;
  context.versionText = options.versionText;
  // The local time is converted to UTC with the clock's own time zone, not the machine's.
  context.createdUtc = LocalToUtcWith(now, m_clock.TimeZone());
  context.locale = m_locale;
  m_lastDrawing = LayoutSummaryImage(leg, context, std::move(mapOps), source);
  ReportFile result;
  result.path = imagePath;
  const std::filesystem::path temporary = TemporaryNameFor(imagePath);
  // Rendering to a temporary name means a failed render never replaces an existing image under the
  // final name. On failure, result.written is not set here and result.problem holds the reason.
  if (m_renderer.RenderToJpeg(m_lastDrawing, temporary, options.jpegQuality)) {
    result.written = CommitFile(temporary, imagePath, result.problem);
  } else {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    result.problem = "the image could not be saved";
  }
  return result;
}

}  // namespace quilvane
