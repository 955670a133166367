#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "geo/airport_grid.h"
#include "geo/airport_import.h"
#include "geo/airport_table.h"

namespace quilvane {

// What the airport database asks of the user interface, injected so that geo/ stays Qt-free.
struct AirportDatabaseHooks {
  std::function<void()> processPendingEvents;           // lets the window breathe during a long import
  std::function<void(const std::string&)> showMessage;  // a message box with an OK button only
};

// How far the running import has come, for a window that shows its progress.
struct AirportImportProgress {
  int linesRead = 0;     // lines of the list read so far
  int airportsRead = 0;  // airports taken from them so far
};

// The airport database: the 1-based table of airports, its
// file "airports.dat" in the data folder, the two list imports and the nearest-airport lookup
// with its 5-second cache. Created once by the program's owner and handed down.
class AirportDatabase {
 public:
  // A database whose file lives in `dataFolder`; the table starts empty.
  explicit AirportDatabase(std::filesystem::path dataFolder, AirportDatabaseHooks hooks = {});

  AirportDatabase(const AirportDatabase&) = delete;
  AirportDatabase& operator=(const AirportDatabase&) = delete;

  // Replaces the user-interface hooks.
  void SetHooks(AirportDatabaseHooks hooks) { m_hooks = std::move(hooks); }

  // The user-interface hooks now in place (a window may lend its own for one import).
  const AirportDatabaseHooks& Hooks() const { return m_hooks; }

  // Seeds the draw that picks the lines on which an import lets events through (for tests).
  void SeedRandom(std::uint32_t seed) { m_random.seed(seed); }

  // The data folder given at construction.
  const std::filesystem::path& DataFolder() const { return m_dataFolder; }

  // The path of "airports.dat" in the data folder.
  std::filesystem::path DatabaseFile() const;

  // Replaces the table with the airports of a format-1 list ("KJFK 40.639751 -73.778925").
  // On an open failure the table is left empty and the message hook shows the result's message.
  AirportImportResult FSHost_Load_Airport_Text(const std::filesystem::path& path);

  // Replaces the table with the airports of a format-2 list ("KJFK,N40*38.4,W073*46.7").
  // On an open failure the table is left empty and the message hook shows the result's message.
  AirportImportResult TTools_Load_Airport_Text(const std::filesystem::path& path);

  // Appends one airport, its identifier cut or padded to 6 characters; false when the table is full.
  bool AddAirport(std::string_view ident, double lat, double lon);

  // Writes the table to "airports.dat"; false (and the old file kept) when it is empty or fails.
  bool SaveAirportDatabase() const;

  // Replaces the table with what "airports.dat" holds (nothing when it is missing or unreadable);
  // true when at least one airport was loaded.
  bool LoadAirportDatabase();

  // The sample reader's step before a lookup: loads "airports.dat" while the table is empty,
  // except during an import. True when the table holds airports afterwards.
  bool EnsureLoaded();

  // For a new install: when the data folder holds no "airports.dat", imports the shipped
  // format-1 list (replacing the table, showing no message) and saves it. True when it
  // installed a database; a missing list leaves no file, so the next start tries again.
  bool InstallDefaultAirports(const std::filesystem::path& defaultListPath);

  // The nearest airport within 0.5 degrees of latitude and longitude of the position, or the
  // cached answer while the last hit is under 5 s (`nowSeconds`, seconds since midnight from the
  // caller's clock) and 0.1 degrees away. True with index and distance (nm) set; false with them
  // untouched when none is near. The search goes through the grid, which answers as a scan of
  // the whole table would (ScanNearestAirport).
  bool FindNearestAirport(double lat, double lon, double nowSeconds, int& index, double& distance);

  // The number of airports (0 to kMaxAirports).
  int Count() const { return m_table.Count(); }

  // The airport at `index` (1 to Count()), a copy; an empty record outside that range.
  AirportRecord Record(int index) const;

  // The identifier of the airport at `index` without its padding; empty outside the range.
  std::string IdentTrimmed(int index) const;

  // True while an import is reading its file (the events it lets through may call back here).
  bool IsImporting() const { return m_importing; }

  // How far the running import (or the last one) has come.
  const AirportImportProgress& ImportProgress() const { return m_progress; }

  // The table itself, for the benchmarks and tests.
  const AirportTable& Table() const { return m_table; }

  // The memory the table and its lookup index hold, in bytes.
  std::size_t MemoryBytes() const { return m_table.MemoryBytes() + m_grid.MemoryBytes(); }

 private:
  // Runs an import into a table of its own and puts that in place at the end, so a lookup
  // during the import's event pumping sees the previous table, whole.
  AirportImportResult Import(const std::filesystem::path& path, AirportListFormat format, bool showErrors);

  // Puts a new table in place, builds its grid and forgets the cached lookup, whose index
  // belonged to the old one.
  void ReplaceTable(AirportTable table);

  std::filesystem::path m_dataFolder;
  AirportDatabaseHooks m_hooks;
  std::mt19937 m_random;
  AirportTable m_table;
  AirportGrid m_grid;        // the lookup's index over m_table
  bool m_gridStale = false;  // airports were appended after the grid was built
  bool m_importing = false;
  AirportImportProgress m_progress;

  // The lookup cache: the last hit's position, clock reading, index (0 = none) and distance.
  double m_cacheLat = 0;
  double m_cacheLon = 0;
  double m_cacheSeconds = 0;
  int m_cacheIndex = 0;
  double m_cacheDistance = 0;
};

}  // namespace quilvane
