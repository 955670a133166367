/*
 * Fetches a leg's route map from the map service into the temporary folder and reports whether the
 * map can be used. FetchRouteMap first tries a request built from the two airport identifiers,
 * then one built from the take-off and landing coordinates; each attempt goes through Download,
 * which fetches under a temporary name and checks the size and format. Failed attempts are written
 * to the event log through LogFailure. When both attempts fail, one closing line says why the
 * stand-by map will be used.
 */
#include "records/route_map_fetch.h"

#include <cmath>
#include <cstdio>
#include <system_error>

#include "util/number_format.h"

namespace quilvane {

namespace {

constexpr const char* kSmallMapText = "Size of chart graphic is less than 2kb, possibly bad";
constexpr const char* kLargeMapText = "Size of chart graphic is more than 20 MiB, ignored";
constexpr const char* kNotImageText = "Chart graphic is not a readable image";

// A missing or unreadable file counts as 0 bytes, so a file that is absent reads the same as one
// that is too small.
std::uintmax_t FileSize(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  return error ? 0 : size;
}

bool Exists(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::exists(file, error);
}

void Remove(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::remove(file, error);
}

std::string ServiceBase(std::string_view serviceAddress) {
  return std::string(serviceAddress) + kMapServicePath + "?" + kMapServiceQuery;
}

}  // namespace

// A zero value takes the first letter. For example, -0.4543 with "EW" becomes "W0.4543000".
std::string ChartCoordinate(double value, std::string_view hemispheres) {
  const char letter = value >= 0 ? hemispheres[0] : hemispheres[1];
  // The service reads a point as decimal separator whatever the user's locale says.
  return letter + FormatNumber(std::fabs(value), "0.0000000", FormatLocale{});
}

// Each byte outside the plain set becomes "%" and two upper-case hex digits. For example, "EG LL"
// becomes "EG%20LL" and "-" becomes "%2D". This keeps the "-" and "+" that the request places
// between route parts apart from any that come from the data.
std::string PercentEncodeComponent(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '.' || byte == '_' || byte == '~';
    if (plain) {
      encoded += c;
    } else {
      // Three characters and the terminating null.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      encoded += escape;
    }
  }
  return encoded;
}

std::string MapUrlByAirports(std::string_view serviceAddress, std::string_view fromAirport,
                             std::string_view toAirport) {
  return ServiceBase(serviceAddress) + PercentEncodeComponent(fromAirport) + "-" + PercentEncodeComponent(toAirport);
}

std::string MapUrlByCoordinates(std::string_view serviceAddress, const LegRecord& leg) {
  return ServiceBase(serviceAddress) + PercentEncodeComponent(ChartCoordinate(leg.TO_Lat, "NS")) + "+" +
         PercentEncodeComponent(ChartCoordinate(leg.TO_Lon, "EW")) + "-" +
         PercentEncodeComponent(ChartCoordinate(leg.LD_Lat, "NS")) + "+" +
         PercentEncodeComponent(ChartCoordinate(leg.LD_Lon, "EW"));
}

RouteMapFetcher::RouteMapFetcher(HttpClient& http, ImageRenderer& renderer, EventLog& log, std::string serviceAddress)
    : m_http(http), m_renderer(renderer), m_log(log), m_serviceAddress(std::move(serviceAddress)) {}

std::string RouteMapFetcher::Download(const std::string& url, const std::filesystem::path& target) {
  // The reply lands under a temporary name and replaces the map only when it is complete
  // and of a sane size.
  std::filesystem::path partial = target;
  partial += ".download";
  // Both names are removed first, so a map left by an earlier leg cannot pass for this leg's
  // reply.
  Remove(target);
  Remove(partial);
  std::string errorText;
  m_http.HttpDownloadFile(url, partial, errorText);
  if (!errorText.empty()) {
    Remove(partial);
    return errorText;
  }
  // The size limit is checked before the rename, so an oversized reply never reaches the map's
  // name.
  if (FileSize(partial) > kMaximumMapBytes) {
    Remove(partial);
    return kLargeMapText;
  }
  std::error_code error;
  std::filesystem::rename(partial, target, error);
  if (error) {
    Remove(partial);
    return "0 - " + error.message();
  }
  // A reply that is too small or cannot be decoded stays under the map's name. FetchRouteMap's
  // closing check relies on this to tell "too small" and "unreadable" apart from "no file".
  if (FileSize(target) < kMinimumMapBytes) {
    return kSmallMapText;
  }
  if (!m_renderer.IsDecodableImage(target)) {
    return kNotImageText;
  }
  return {};
}

void RouteMapFetcher::LogFailure(const std::string& url, const std::string& errorText) {
  m_log.WriteErrorLog(std::string(kMapFetchFailedLine) + url + "'");
  m_log.WriteErrorLog("  " + errorText);
}

bool RouteMapFetcher::FetchRouteMap(const LegRecord& leg, const std::filesystem::path& tempFolder) {
  const std::filesystem::path target = tempFolder / kDownloadedMapName;
  std::string url;
  std::string errorText;
  // When either identifier is missing, url stays empty, so the logged failure line holds an empty
  // URL.
  if (!leg.TO_Airport.empty() && !leg.LD_Airport.empty()) {
    url = MapUrlByAirports(m_serviceAddress, leg.TO_Airport, leg.LD_Airport);
    errorText = Download(url, target);
  } else {
    errorText = "Takeoff or landing airport name not found";
  }
  if (!errorText.empty()) {
    LogFailure(url, errorText);
    // The coordinate request is always made once the airport attempt has failed, and its result
    // alone decides the outcome.
    url = MapUrlByCoordinates(m_serviceAddress, leg);
    errorText = Download(url, target);
    // A small map by coordinates is no failed request: the stand-by map's line below says it.
    if (!errorText.empty() && errorText != kSmallMapText) {
      LogFailure(url, errorText);
    }
  }
  if (errorText.empty()) {
    return true;
  }
  // Download has already removed the file for a transport, size-limit or rename failure. So an
  // existing file here is one that was too small or could not be decoded.
  if (!Exists(target)) {
    m_log.WriteErrorLog("Chart graphic does not exist" + std::string(kMapNotUsedLineEnd));
  } else if (FileSize(target) < kMinimumMapBytes) {
    m_log.WriteErrorLog("Size of chart graphic is less than 2kb, possibly bad" + std::string(kMapNotUsedLineEnd));
  } else {
    m_log.WriteErrorLog("Chart graphic is not a readable image" + std::string(kMapNotUsedLineEnd));
  }
  return false;
}

}  // namespace quilvane
