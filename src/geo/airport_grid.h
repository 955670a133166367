#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geo/airport_table.h"

namespace quilvane {

// The nearest-airport window around a position, in degrees of latitude and of longitude: an
// airport is a candidate only when both plain differences (no wrap at 180 degrees) are below it.
inline constexpr double kAirportSearchWindow = 0.5;

// The nearest airport inside the window by a scan of the whole table, in index order: the
// smallest great-circle distance wins and on equal distances the lower index. True with index
// and distance (nm) set; false with them untouched when no airport is inside the window.
// Kept as the yardstick the grid is measured against.
bool ScanNearestAirport(const AirportTable& table, double lat, double lon, int& index, double& distance);

// The airports of a table sorted into cells of one degree, so that the lookup looks at the
// few cells its window touches instead of the whole table. It keeps, per airport, only the
// airport's index and its place inside its cell to about 2 m (4 + 4 bytes); the table gives
// the exact position of the few airports that place cannot rule out. It answers exactly as
// ScanNearestAirport does on the table it was built from (the same window test, the same
// distance function, the same tie rule); rebuild it whenever that table changes, and ask it
// with that table.
class AirportGrid {
 public:
  // Sorts the airports of `table` into the cells, replacing what the grid held. Airports whose
  // coordinates the table could not hold can never be inside a window and are left out.
  void Build(const AirportTable& table);

  // Forgets every airport.
  void Clear();

  // The nearest airport inside the window of the position, as ScanNearestAirport finds it in
  // `table`, the table the grid was built from.
  bool FindNearest(const AirportTable& table, double lat, double lon, int& index, double& distance) const;

  // The number of airports held (those with coordinates).
  int Count() const { return static_cast<int>(m_count + m_outside.size()); }

  // The memory the grid holds, in bytes.
  std::size_t MemoryBytes() const;

 private:
  // For every cell, row by row, where its airports start in the arrays below; one more
  // entry at the end. Empty while the grid holds no airport.
  std::vector<std::uint32_t> m_cellStart;
  // The airports cell by cell, in index order inside a cell: each one's index in the table,
  // and its place in the cell in steps of 1/65536 degree (latitude step in the high half).
  std::unique_ptr<std::uint32_t[]> m_index;
  std::unique_ptr<std::uint32_t[]> m_place;
  std::size_t m_count = 0;
  // Airports off the globe (a broken list), which no cell holds: looked at one by one.
  std::vector<std::uint32_t> m_outside;
};

}  // namespace quilvane
