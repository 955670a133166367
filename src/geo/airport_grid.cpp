#include "geo/airport_grid.h"

#include <cmath>
#include <memory>

#include "geo/geodesy.h"

namespace quilvane {
namespace {

// The distance to beat at the start of a search, in nm.
constexpr double kNoDistance = 999999.0;

// Cells of one degree: rows for latitudes -90 to 90 and columns for longitudes -180 to 180,
// the last row and column holding the pole and the meridian 180 themselves. A coordinate beyond
// those ranges (a broken list or a wild position) falls into the nearest edge cell; since that
// clamping keeps the order of coordinates, a window still reaches every cell it needs.
constexpr double kCellsPerDegree = 1.0;
constexpr int kRows = 181;
constexpr int kColumns = 361;
constexpr int kRowOffset = 90;
constexpr int kColumnOffset = 180;

// Widens the window by this many degrees when choosing cells, so that rounding in the window's
// bounds can never leave out a cell holding a candidate. The exact window test follows.
constexpr double kEdgeMargin = 1e-9;

// The pruning bound. For two points inside one window the central angle is at least
// (1 - kSineLoss) * sqrt(dLat^2 + m^2 * dLon^2), where m is the smallest cosine of latitude in
// the window's band (haversine formula, with sin x >= x (1 - x^2/6) for the quarter degree at
// most that the half-differences reach). A candidate whose bound is above the best distance by
// more than kDistanceSlack (far beyond the rounding of the distance function, about 1e-4 nm
// at worst) cannot win and needs no trigonometry.
constexpr double kSineLoss = 1e-5;
constexpr double kDistanceSlack = 0.01;
constexpr double kNmPerDegree = 60 * 1.1515 * 0.8684;
// Beyond this latitude the band may reach a pole, and positions past it are not on the globe:
// no pruning there.
constexpr double kPruneLatitudeLimit = 89.0;

int Clamp(double cell, int last) {
  if (!(cell > 0)) {
    return 0;
  }
  return cell >= last ? last : static_cast<int>(cell);
}

int CellRow(double lat) {
  return Clamp(std::floor(lat * kCellsPerDegree) + kRowOffset, kRows - 1);
}

int CellColumn(double lon) {
  return Clamp(std::floor(lon * kCellsPerDegree) + kColumnOffset, kColumns - 1);
}

// An airport's position as the grid's build copies it out of the table.
struct Position {
  double lat;
  double lon;
};

// True for an airport with a place in the grid: one whose coordinates are numbers.
bool HasCell(const Position& position) {
  return std::isfinite(position.lat) && std::isfinite(position.lon);
}

std::size_t CellOf(const Position& position) {
  return static_cast<std::size_t>(CellRow(position.lat)) * kColumns +
         static_cast<std::size_t>(CellColumn(position.lon));
}

// True when the airport at the plain differences is inside the window, tested exactly as the scan does.
bool InsideWindow(double lat, double lon, double airportLat, double airportLon) {
  return std::fabs(lat - airportLat) < kAirportSearchWindow && std::fabs(lon - airportLon) < kAirportSearchWindow;
}

// The square of the bound's root above which a candidate cannot beat `best`.
double PruneLimit(double best) {
  const double degrees = (best + kDistanceSlack) / (kNmPerDegree * (1 - kSineLoss));
  return degrees * degrees;
}

}  // namespace

bool ScanNearestAirport(const AirportTable& table, double lat, double lon, int& index, double& distance) {
  double bestDistance = kNoDistance;
  int bestIndex = 0;
  const std::vector<AirportRecord>& slots = table.Slots();
  const int count = table.Count();
  for (int i = 1; i <= count; ++i) {
    const AirportRecord& airport = slots[static_cast<std::size_t>(i)];
    // No trigonometry outside the window.
    if (!InsideWindow(lat, lon, airport.Lat, airport.Lon)) {
      continue;
    }
    const double d = GreatCircleDistance(lat, lon, airport.Lat, airport.Lon);
    if (d < bestDistance) {  // strictly: on a tie the lower index stays
      bestDistance = d;
      bestIndex = i;
    }
  }
  if (bestIndex == 0) {
    return false;
  }
  index = bestIndex;
  distance = bestDistance;
  return true;
}

void AirportGrid::Build(const AirportTable& table) {
  Clear();
  const auto count = static_cast<std::size_t>(table.Count());
  const std::vector<AirportRecord>& slots = table.Slots();

  // A counting sort: count the airports per cell, turn the counts into start positions, then
  // place the airports in index order, so each cell lists its airports by ascending index.
  // The first pass also copies the positions out of the table, whose records are wide, so the
  // second reads a third of the memory; the cell is worked out again rather than kept.
  std::unique_ptr<Position[]> positions(new Position[count]);
  std::vector<std::uint32_t> starts(static_cast<std::size_t>(kRows) * kColumns + 1, 0);
  std::size_t held = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const AirportRecord& airport = slots[i + 1];
    const Position position{airport.Lat, airport.Lon};
    positions[i] = position;
    if (HasCell(position)) {
      ++starts[CellOf(position) + 1];
      ++held;
    }
  }
  if (held == 0) {
    return;
  }
  for (std::size_t cell = 1; cell < starts.size(); ++cell) {
    starts[cell] += starts[cell - 1];
  }
  // Left unset on purpose: every entry is written below, and a million entries are not cleared first.
  m_entries.reset(new Entry[held]);
  m_count = held;
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const Position& position = positions[i];
    if (HasCell(position)) {
      m_entries[next[CellOf(position)]++] = Entry{position.lat, position.lon, static_cast<std::int32_t>(i + 1)};
    }
  }
  m_cellStart = std::move(starts);
}

void AirportGrid::Clear() {
  m_cellStart = {};
  m_entries.reset();
  m_count = 0;
}

bool AirportGrid::FindNearest(double lat, double lon, int& index, double& distance) const {
  // A position that is not a number is inside no window (every difference with it fails the test).
  if (m_count == 0 || !std::isfinite(lat) || !std::isfinite(lon)) {
    return false;
  }
  const int rowFirst = CellRow(lat - kAirportSearchWindow - kEdgeMargin);
  const int rowLast = CellRow(lat + kAirportSearchWindow + kEdgeMargin);
  const int columnFirst = CellColumn(lon - kAirportSearchWindow - kEdgeMargin);
  const int columnLast = CellColumn(lon + kAirportSearchWindow + kEdgeMargin);

  const bool prune = std::fabs(lat) <= kPruneLatitudeLimit;
  double bandCosine = 0;
  if (prune) {
    // Slightly beyond the band's edge and slightly less, so the bound stays below the truth.
    bandCosine = std::cos(DegreesToRadians(std::fabs(lat) + kAirportSearchWindow + 1e-6)) * (1 - 1e-9);
  }
  const double bandCosineSquared = bandCosine * bandCosine;

  double bestDistance = kNoDistance;
  int bestIndex = 0;
  double limit = PruneLimit(bestDistance);
  for (int row = rowFirst; row <= rowLast; ++row) {
    // The columns of one row lie side by side, so the row's part of the window is one run.
    const std::size_t rowBase = static_cast<std::size_t>(row) * kColumns;
    const std::uint32_t begin = m_cellStart[rowBase + static_cast<std::size_t>(columnFirst)];
    const std::uint32_t end = m_cellStart[rowBase + static_cast<std::size_t>(columnLast) + 1];
    for (std::uint32_t k = begin; k < end; ++k) {
      const Entry& entry = m_entries[k];
      const double airportLat = entry.lat;
      const double airportLon = entry.lon;
      if (!InsideWindow(lat, lon, airportLat, airportLon)) {
        continue;
      }
      if (prune) {
        const double dLat = lat - airportLat;
        const double dLon = lon - airportLon;
        if (dLat * dLat + bandCosineSquared * dLon * dLon > limit) {
          continue;
        }
      }
      const double d = GreatCircleDistance(lat, lon, airportLat, airportLon);
      // The cells are visited out of index order, so the scan's rule is spelt out: the smaller
      // distance wins, and on equal distances the lower index.
      if (d < bestDistance || (d == bestDistance && entry.index < bestIndex)) {
        bestDistance = d;
        bestIndex = entry.index;
        limit = PruneLimit(bestDistance);
      }
    }
  }
  if (bestIndex == 0) {
    return false;
  }
  index = bestIndex;
  distance = bestDistance;
  return true;
}

std::size_t AirportGrid::MemoryBytes() const {
  return m_cellStart.capacity() * sizeof(std::uint32_t) + m_count * sizeof(Entry);
}

}  // namespace quilvane
