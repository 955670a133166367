#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "monitor/event_log.h"
#include "monitor/leg_record.h"
#include "net/http_client.h"
#include "records/image_renderer.h"

namespace quilvane {

// The map service that draws great-circle route maps. The address is a constant today and
// is meant to become a setting; the path and query are what the service understands.
inline constexpr const char* kDefaultMapServiceAddress = "http://www.gcmap.com";

// The service's path.
inline constexpr const char* kMapServicePath = "/cgi-bin/gcmap";

// The query up to the route.
inline constexpr const char* kMapServiceQuery = "marker=1&MAP-STYLE=popup&PATH=";

// The downloaded map's name in the temporary folder.
inline constexpr const char* kDownloadedMapName = "$GCM_TEMP.GIF";

// A reply smaller than this is no real map (2000 bytes, not 2048).
inline constexpr std::uintmax_t kMinimumMapBytes = 2000;

// A reply larger than this is not taken from the service (20 MiB).
inline constexpr std::uintmax_t kMaximumMapBytes = 20u * 1024u * 1024u;

// The error log's line for a map download that failed begins so; the next line, after two
// blanks, says why.
inline constexpr std::string_view kMapFetchFailedLine = "Error retrieving URL '";

// The error log's line for a map that was not used ends so.
inline constexpr std::string_view kMapNotUsedLineEnd = ": will use default";

// "N51.4700000": hemisphere letter (first of `hemispheres` for >= 0, else the second) and the
// absolute value with seven decimals and a point, as the map service reads coordinates.
std::string ChartCoordinate(double value, std::string_view hemispheres);

// Percent-encodes every byte except letters, digits, "." "_" and "~", so that an identifier
// from an imported list cannot add query keys or route separators to the map request.
std::string PercentEncodeComponent(std::string_view text);

// The map request for two airport identifiers.
std::string MapUrlByAirports(std::string_view serviceAddress, std::string_view fromAirport, std::string_view toAirport);

// The map request for the take-off and landing positions of a leg.
std::string MapUrlByCoordinates(std::string_view serviceAddress, const LegRecord& leg);

// Fetches the leg's route map from the map service into TEMP/$GCM_TEMP.GIF: first by the
// airport identifiers, then by coordinates. Every failed attempt writes the two error-log
// lines "Error retrieving URL '...'" and "  " + the reason. A reply is taken only when it
// is at least 2000 bytes, at most 20 MiB and an image the renderer can decode; it is
// downloaded under a temporary name first.
class RouteMapFetcher {
 public:
  // Downloads through `http`, asks `renderer` whether a reply is an image, logs to `log`.
  RouteMapFetcher(HttpClient& http, ImageRenderer& renderer, EventLog& log,
                  std::string serviceAddress = kDefaultMapServiceAddress);

  // True when TEMP/$GCM_TEMP.GIF now holds a usable map. When it does not, the line
  // "Chart graphic does not exist: will use default" (no file) or "Size of chart graphic
  // is less than 2kb, possibly bad: will use default" (too small) or "Chart graphic is not
  // a readable image: will use default" has been logged.
  bool FetchRouteMap(const LegRecord& leg, const std::filesystem::path& tempFolder);

 private:
  std::string Download(const std::string& url, const std::filesystem::path& target);
  void LogFailure(const std::string& url, const std::string& errorText);

  HttpClient& m_http;
  ImageRenderer& m_renderer;
  EventLog& m_log;
  std::string m_serviceAddress;
};

}  // namespace quilvane
