#include "geo/airport_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>

#include "geo/geodesy.h"

namespace quilvane {
namespace {

// The distance to beat at the start of a search, in nm.
constexpr double kNoDistance = 999999.0;

// Cells of one degree: rows for latitudes -90 to 90 and columns for longitudes -180 to 180,
// the last row and column holding the pole and the meridian 180 themselves. Airports off the
// globe are kept apart; a position off it falls into the nearest edge cells, and since that
// clamping keeps the order of coordinates, a window still reaches every cell it needs.
constexpr int kRows = 181;
constexpr int kColumns = 361;
constexpr int kRowOffset = 90;
constexpr int kColumnOffset = 180;

// The same cells in the table's units.
constexpr std::int64_t kUnitsPerCell = 10'000'000;
constexpr std::int64_t kLowestLatUnits = -kRowOffset * kUnitsPerCell;
constexpr std::int64_t kHighestLatUnits = kRowOffset * kUnitsPerCell;
constexpr std::int64_t kLowestLonUnits = -kColumnOffset * kUnitsPerCell;
constexpr std::int64_t kHighestLonUnits = kColumnOffset * kUnitsPerCell;

// An airport's place in its cell: 65 536 steps of 1/65536 degree per coordinate. The
// airport lies somewhere in its step, so the step's middle is at most half a step off.
constexpr std::int64_t kPlaceSteps = 65536;
constexpr double kPlaceStep = 1.0 / kPlaceSteps;
constexpr double kHalfPlaceStep = kPlaceStep / 2;

// Widens the window by this many degrees when choosing cells, so that rounding in the window's
// bounds can never leave out a cell holding a candidate. The exact window test follows.
constexpr double kEdgeMargin = 1e-9;

// What the place of an airport in its cell may be off from its true position, rounding of the
// place's arithmetic included: the tests on places are widened by it, so they only ever rule
// out an airport that the exact tests would rule out too.
constexpr double kPlaceSlack = kHalfPlaceStep + 1e-9;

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
  return Clamp(std::floor(lat) + kRowOffset, kRows - 1);
}

int CellColumn(double lon) {
  return Clamp(std::floor(lon) + kColumnOffset, kColumns - 1);
}

// An airport on the globe: its cell and its place in it.
struct CellPlace {
  std::size_t cell;
  std::uint32_t place;
};

// The cell and place of an airport at the position; false for one off the globe (or with no
// coordinates at all).
bool OnGlobe(const AirportUnits& position, CellPlace& found) {
  if (position.lat < kLowestLatUnits || position.lat > kHighestLatUnits || position.lon < kLowestLonUnits ||
      position.lon > kHighestLonUnits) {
    return false;
  }
  const std::int64_t lat = position.lat - kLowestLatUnits;
  const std::int64_t lon = position.lon - kLowestLonUnits;
  const std::int64_t row = lat / kUnitsPerCell;
  const std::int64_t column = lon / kUnitsPerCell;
  const std::int64_t latStep = (lat - row * kUnitsPerCell) * kPlaceSteps / kUnitsPerCell;
  const std::int64_t lonStep = (lon - column * kUnitsPerCell) * kPlaceSteps / kUnitsPerCell;
  found.cell = static_cast<std::size_t>(row * kColumns + column);
  found.place = static_cast<std::uint32_t>(latStep << 16 | lonStep);
  return true;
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

// The nearest candidate so far, and the tests a new one must pass to be measured at all.
class Nearest {
 public:
  Nearest(double lat, double lon) : m_lat(lat), m_lon(lon), m_prune(std::fabs(lat) <= kPruneLatitudeLimit) {
    if (m_prune) {
      // Slightly beyond the band's edge and slightly less, so the bound stays below the truth.
      m_bandCosine = std::cos(DegreesToRadians(std::fabs(lat) + kAirportSearchWindow + 1e-6)) * (1 - 1e-9);
    }
  }

  // False when an airport at least this far away in latitude and longitude (degrees) cannot win.
  bool MayWin(double latApart, double lonApart) const {
    return !m_prune || latApart * latApart + m_bandCosine * m_bandCosine * lonApart * lonApart <= m_limit;
  }

  // How far in latitude, and in longitude, an airport may be (degrees) and still be inside the
  // window and able to win: the window, narrowed by the pruning bound as better ones are found.
  double LatReach() const { return m_latReach; }
  double LonReach() const { return m_lonReach; }

  // Measures the airport at `index` if it is inside the window and may win, and keeps it when it
  // does; true when it was kept (and the reaches may have narrowed).
  bool Consider(const AirportTable& table, std::uint32_t index) {
    const auto i = static_cast<int>(index);
    const double airportLat = table.Lat(i);
    const double airportLon = table.Lon(i);
    if (!InsideWindow(m_lat, m_lon, airportLat, airportLon) || !MayWin(m_lat - airportLat, m_lon - airportLon)) {
      return false;
    }
    const double d = GreatCircleDistance(m_lat, m_lon, airportLat, airportLon);
    // The cells are visited out of index order, so the scan's rule is spelt out: the smaller
    // distance wins, and on equal distances the lower index.
    if (d < m_best || (d == m_best && i < m_index)) {
      m_best = d;
      m_index = i;
      m_limit = PruneLimit(m_best);
      if (m_prune) {
        // An airport farther than the bound's root in either coordinate alone cannot win.
        const double root = std::sqrt(m_limit);
        m_latReach = std::min(kAirportSearchWindow, root);
        m_lonReach = std::min(kAirportSearchWindow, root / m_bandCosine);
      }
      return true;
    }
    return false;
  }

  int Index() const { return m_index; }
  double Distance() const { return m_best; }

 private:
  double m_lat;
  double m_lon;
  bool m_prune;
  double m_bandCosine = 0;
  double m_best = kNoDistance;
  int m_index = 0;
  double m_limit = PruneLimit(kNoDistance);
  double m_latReach = kAirportSearchWindow;
  double m_lonReach = kAirportSearchWindow;
};

// The steps of a cell's places, first to last, that can hold an airport within `reach` degrees
// of `value` in one coordinate, the cell beginning at `cellStart` degrees; first > last when none
// can. A place of step q holds the airports from cellStart + q/65536 up to the next step; a
// hundredth of a step more on either side covers the rounding of these sums.
struct StepRange {
  std::uint32_t first = 1;
  std::uint32_t last = 0;

  bool Empty() const { return first > last; }
  bool Holds(std::uint32_t step) const { return step - first <= last - first; }
};

StepRange StepsWithin(double value, double reach, double cellStart) {
  const double first = std::max(std::floor((value - reach - cellStart) * kPlaceSteps - 1.01), 0.0);
  const double last =
      std::min(std::ceil((value + reach - cellStart) * kPlaceSteps + 0.01), static_cast<double>(kPlaceSteps - 1));
  if (!(first <= last)) {
    return {};
  }
  return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)};
}

// A cell the window touches, and how far the position is from it (degrees squared, roughly).
struct TouchedCell {
  int row = 0;
  int column = 0;
  double apart = 0;
};

// How far a coordinate is from a cell's span of one degree beginning at `start`.
double ApartFromSpan(double value, double start) {
  return value < start ? start - value : std::max(value - (start + 1), 0.0);
}

}  // namespace

bool ScanNearestAirport(const AirportTable& table, double lat, double lon, int& index, double& distance) {
  double bestDistance = kNoDistance;
  int bestIndex = 0;
  const int count = table.Count();
  for (int i = 1; i <= count; ++i) {
    const double airportLat = table.Lat(i);
    const double airportLon = table.Lon(i);
    // No trigonometry outside the window.
    if (!InsideWindow(lat, lon, airportLat, airportLon)) {
      continue;
    }
    const double d = GreatCircleDistance(lat, lon, airportLat, airportLon);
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
  const std::span<const AirportUnits> positions = table.Positions();
  const std::size_t count = positions.size();

  // A counting sort: count the airports per cell, turn the counts into start positions, then
  // place the airports in index order, so each cell lists its airports by ascending index.
  // The cell is worked out again in the second pass rather than kept for every airport.
  std::vector<std::uint32_t> starts(static_cast<std::size_t>(kRows) * kColumns + 1, 0);
  CellPlace at{};
  for (std::size_t i = 0; i < count; ++i) {
    if (OnGlobe(positions[i], at)) {
      ++starts[at.cell + 1];
      ++m_count;
    } else if (positions[i].lat != kNoAirportCoordinate && positions[i].lon != kNoAirportCoordinate) {
      m_outside.push_back(static_cast<std::uint32_t>(i + 1));
    }
  }
  if (m_count == 0) {
    return;
  }
  for (std::size_t cell = 1; cell < starts.size(); ++cell) {
    starts[cell] += starts[cell - 1];
  }
  // Left unset on purpose: every entry is written below, and a million entries are not cleared first.
  m_index.reset(new std::uint32_t[m_count]);
  m_place.reset(new std::uint32_t[m_count]);
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (OnGlobe(positions[i], at)) {
      const std::uint32_t k = next[at.cell]++;
      m_index[k] = static_cast<std::uint32_t>(i + 1);
      m_place[k] = at.place;
    }
  }
  m_cellStart = std::move(starts);
}

void AirportGrid::Clear() {
  m_cellStart = {};
  m_index.reset();
  m_place.reset();
  m_count = 0;
  m_outside = {};
}

bool AirportGrid::FindNearest(const AirportTable& table, double lat, double lon, int& index, double& distance) const {
  // A position that is not a number is inside no window (every difference with it fails the test).
  if (Count() == 0 || !std::isfinite(lat) || !std::isfinite(lon)) {
    return false;
  }
  Nearest nearest(lat, lon);
  if (m_count > 0) {
    // The cells the window touches (three by three at most), nearest first: a near airport found
    // early narrows the search in the others.
    std::array<TouchedCell, 9> cells;
    std::size_t touched = 0;
    const int rowFirst = CellRow(lat - kAirportSearchWindow - kEdgeMargin);
    const int rowLast = CellRow(lat + kAirportSearchWindow + kEdgeMargin);
    const int columnFirst = CellColumn(lon - kAirportSearchWindow - kEdgeMargin);
    const int columnLast = CellColumn(lon + kAirportSearchWindow + kEdgeMargin);
    for (int row = rowFirst; row <= rowLast && touched < cells.size(); ++row) {
      for (int column = columnFirst; column <= columnLast && touched < cells.size(); ++column) {
        const double latApart = ApartFromSpan(lat, row - kRowOffset);
        const double lonApart = ApartFromSpan(lon, column - kColumnOffset);
        cells[touched++] = {row, column, latApart * latApart + lonApart * lonApart};
      }
    }
    std::sort(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(touched),
              [](const TouchedCell& a, const TouchedCell& b) { return a.apart < b.apart; });
    for (std::size_t c = 0; c < touched; ++c) {
      const double cellLat = cells[c].row - kRowOffset;
      const double cellLon = cells[c].column - kColumnOffset;
      // From the position to the middle of the cell's first step: take a place's steps off it
      // and what is left is how far the position is from the middle of that place.
      const double latToCell = lat - cellLat - kHalfPlaceStep;
      const double lonToCell = lon - cellLon - kHalfPlaceStep;
      StepRange latSteps = StepsWithin(lat, nearest.LatReach(), cellLat);
      StepRange lonSteps = StepsWithin(lon, nearest.LonReach(), cellLon);
      const std::size_t cell =
          static_cast<std::size_t>(cells[c].row) * kColumns + static_cast<std::size_t>(cells[c].column);
      const std::uint32_t end = m_cellStart[cell + 1];
      // Only what the exact tests would rule out too is passed over here.
      for (std::uint32_t k = m_cellStart[cell]; k < end && !latSteps.Empty() && !lonSteps.Empty(); ++k) {
        const std::uint32_t place = m_place[k];
        const std::uint32_t latStep = place >> 16;
        const std::uint32_t lonStep = place & 0xFFFF;
        if (!latSteps.Holds(latStep) || !lonSteps.Holds(lonStep)) {
          continue;
        }
        const double latApart = std::fabs(latToCell - latStep * kPlaceStep) - kPlaceSlack;
        const double lonApart = std::fabs(lonToCell - lonStep * kPlaceStep) - kPlaceSlack;
        if (!nearest.MayWin(std::max(latApart, 0.0), std::max(lonApart, 0.0))) {
          continue;
        }
        if (nearest.Consider(table, m_index[k])) {
          latSteps = StepsWithin(lat, nearest.LatReach(), cellLat);
          lonSteps = StepsWithin(lon, nearest.LonReach(), cellLon);
        }
      }
    }
  }
  for (const std::uint32_t outside : m_outside) {
    nearest.Consider(table, outside);
  }
  if (nearest.Index() == 0) {
    return false;
  }
  index = nearest.Index();
  distance = nearest.Distance();
  return true;
}

std::size_t AirportGrid::MemoryBytes() const {
  return (m_cellStart.capacity() + 2 * m_count + m_outside.capacity()) * sizeof(std::uint32_t);
}

}  // namespace quilvane
