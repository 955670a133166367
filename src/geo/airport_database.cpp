#include "geo/airport_database.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "geo/airport_file.h"
#include "util/paths.h"

namespace quilvane {
namespace {

// An import lets events through before a line when the draw in [0, 1) is above this: about one
// line in twenty, at random rather than by a counter.
constexpr double kPumpThreshold = 0.95;

// A hit stays good this long (seconds) and within this many degrees of its position.
constexpr double kCacheSeconds = 5.0;
constexpr double kCacheDegrees = 0.1;

std::uint32_t RandomSeed() {
  try {
    std::random_device device;
    return device();
  } catch (const std::exception&) {
    // No entropy source: the clock is random enough to pick lines for event pumping.
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

}  // namespace

AirportDatabase::AirportDatabase(std::filesystem::path dataFolder, AirportDatabaseHooks hooks)
    : m_dataFolder(std::move(dataFolder)), m_hooks(std::move(hooks)), m_random(RandomSeed()) {}

std::filesystem::path AirportDatabase::DatabaseFile() const {
  return m_dataFolder / kAirportDatabaseFileName;
}

AirportImportResult AirportDatabase::FSHost_Load_Airport_Text(const std::filesystem::path& path) {
  return Import(path, AirportListFormat::FsHost, true);
}

AirportImportResult AirportDatabase::TTools_Load_Airport_Text(const std::filesystem::path& path) {
  return Import(path, AirportListFormat::TTools, true);
}

AirportImportResult AirportDatabase::Import(const std::filesystem::path& path, AirportListFormat format,
                                            bool showErrors) {
  if (m_importing) {
    AirportImportResult busy;
    busy.status = AirportImportStatus::Busy;
    busy.added = Count();
    return busy;
  }
  m_importing = true;
  // A copy: the hooks may be replaced by the very events this import lets through.
  const std::function<void()> pump = m_hooks.processPendingEvents;
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  AirportTable table;
  m_progress = {};
  bool firstLine = true;
  AirportImportResult result = ImportAirportList(path, format, table, [&] {
    // Called before every read: the lines before it have been read and taken.
    if (!firstLine) {
      ++m_progress.linesRead;
    }
    firstLine = false;
    m_progress.airportsRead = table.Count();
    if (draw(m_random) > kPumpThreshold && pump) {
      pump();
    }
  });
  m_importing = false;
  m_progress.airportsRead = table.Count();
  ReplaceTable(std::move(table));
  if (result.status == AirportImportStatus::OpenFailed && showErrors && m_hooks.showMessage) {
    const std::function<void(const std::string&)> show = m_hooks.showMessage;
    show(result.message);
  }
  return result;
}

bool AirportDatabase::AddAirport(std::string_view ident, double lat, double lon) {
  if (m_table.Count() == 0) {
    m_cacheIndex = 0;  // the table starts afresh; an old hit's index means nothing now
  }
  m_gridStale = true;
  return m_table.Add(ident, lat, lon);
}

bool AirportDatabase::SaveAirportDatabase() const {
  return WriteAirportFile(DatabaseFile(), m_table);
}

bool AirportDatabase::LoadAirportDatabase() {
  // The old table goes first: it is replaced whatever the file holds, and a million airports
  // should not be held twice while the new ones are read.
  ReplaceTable(AirportTable{});
  ReplaceTable(ReadAirportFile(DatabaseFile()));
  return Count() > 0;
}

bool AirportDatabase::EnsureLoaded() {
  if (Count() == 0 && !m_importing) {
    LoadAirportDatabase();
  }
  return Count() > 0;
}

bool AirportDatabase::InstallDefaultAirports(const std::filesystem::path& defaultListPath) {
  if (PathExists(DatabaseFile()) || m_importing) {
    return false;
  }
  const AirportImportResult result = Import(defaultListPath, AirportListFormat::FsHost, false);
  return result.added > 0 && SaveAirportDatabase();
}

bool AirportDatabase::FindNearestAirport(double lat, double lon, double nowSeconds, int& index, double& distance) {
  // The difference is taken as it comes: after midnight it is negative and counts as recent.
  if (m_cacheIndex > 0 && nowSeconds - m_cacheSeconds < kCacheSeconds && std::fabs(lat - m_cacheLat) < kCacheDegrees &&
      std::fabs(lon - m_cacheLon) < kCacheDegrees) {
    index = m_cacheIndex;
    distance = m_cacheDistance;
    return true;
  }

  if (m_gridStale) {
    // Airports were appended one by one since the grid was built.
    m_grid.Build(m_table);
    m_gridStale = false;
  }
  int bestIndex = 0;
  double bestDistance = 0;
  if (!m_grid.FindNearest(m_table, lat, lon, bestIndex, bestDistance)) {
    m_cacheIndex = 0;
    return false;
  }
  m_cacheLat = lat;
  m_cacheLon = lon;
  m_cacheSeconds = nowSeconds;
  m_cacheIndex = bestIndex;
  m_cacheDistance = bestDistance;
  index = bestIndex;
  distance = bestDistance;
  return true;
}

AirportRecord AirportDatabase::Record(int index) const {
  if (index < 1 || index > Count()) {
    return {};
  }
  return m_table.At(index);
}

std::string AirportDatabase::IdentTrimmed(int index) const {
  if (index < 1 || index > Count()) {
    return {};
  }
  return TrimAirportIdent(AirportIdentText(m_table.IdentBytes(index)));
}

void AirportDatabase::ReplaceTable(AirportTable table) {
  m_table = std::move(table);
  m_table.ShrinkToFit();
  m_cacheIndex = 0;
  m_grid.Build(m_table);
  m_gridStale = false;
}

}  // namespace quilvane
