#include "geo/airport_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "airport_test_support.h"
#include "geo/airport_database.h"
#include "geo/airport_import.h"
#include "geo/geodesy.h"

namespace quilvane {
namespace {

using airport_test::SourcePath;
using airport_test::TempFolder;

struct Position {
  double lat;
  double lon;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

AirportTable ShippedTable() {
  AirportTable table;
  ImportAirportList(SourcePath("data/airports.txt"), AirportListFormat::FsHost, table, nullptr);
  return table;
}

// The shipped list, then copies of it moved by up to `spread` degrees until `size` airports; with a
// coarse `step` the moves fall on a lattice, so many copies share a position or a distance.
AirportTable ClusteredTable(int size, double spread, double step, unsigned seed) {
  AirportTable table = ShippedTable();
  const AirportTable base = table;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> offset(-spread, spread);
  const auto move = [&] { return step > 0 ? std::round(offset(random) / step) * step : offset(random); };
  for (int i = 1; table.Count() < size; i = i % base.Count() + 1) {
    table.Add("C" + std::to_string(table.Count()), base.At(i).Lat + move(), base.At(i).Lon + move());
  }
  return table;
}

// Airports on the places where a grid could go wrong: the poles, the date line, cell and window
// edges, duplicates and mirrored pairs (ties), beyond the globe, and coordinates that are not numbers.
AirportTable AwkwardTable() {
  AirportTable table;
  const std::vector<Position> places = {
      {90, 0},      {90, 179.5},    {-90, -180},      {89.75, 180}, {-89.999, 0.25},   {0, 180},
      {0, -180},    {0.25, 179.99}, {-0.25, -179.99}, {10, 20},     {10, 20},          {10, 19.5},
      {10, 20.5},   {9.5, 20},      {10.5, 20},       {47, 8.25},   {47, 7.75},        {47.25, 8},
      {46.75, 8},   {95, 10},       {-1000, 5},       {30, 400},    {30, -200},        {1e300, 1e300},
      {kNaN, 10},   {10, kNaN},     {kInf, 0},        {0, -kInf},   {1e-300, -1e-300}, {-0.0, 0.0},
      {45.5, -0.5}, {45.5, -0.5},   {45.0, -1.0},     {46.0, 0.0},  {-33.5, 151.0},    {-33.5000000001, 151}};
  for (const Position& p : places) {
    table.Add("A" + std::to_string(table.Count()), p.lat, p.lon);
  }
  return table;
}

// Query positions of every kind: at and around airports (window edges exactly, just inside and
// just outside), on cell boundaries, near the poles and the date line, over empty oceans, and wild.
std::vector<Position> Queries(const AirportTable& table, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Position> queries = {{kNaN, 0},    {0, kNaN},  {kInf, kInf},  {-kInf, 3},     {1e300, 1e300},
                                   {95, 10},     {-1000, 5}, {30, 400},     {90, 0},        {-90, 0},
                                   {0, 180},     {0, -180},  {10, 20},      {47, 8},        {45.5, -0.5},
                                   {-33.5, 151}, {0, 0},     {89.9, 179.9}, {-89.9, -179.9}};
  const double edges[] = {
      0.5, -0.5, std::nextafter(0.5, 0.0), -std::nextafter(0.5, 0.0), std::nextafter(0.5, 1.0), 0.49999999, 0.25, 0.0};
  const int airports = table.Count();
  while (static_cast<int>(queries.size()) < count) {
    const double kind = unit(random);
    if (airports > 0 && kind < 0.5) {
      const AirportRecord& a = table.At(1 + static_cast<int>(unit(random) * airports) % airports);
      if (kind < 0.2) {
        queries.push_back({a.Lat + edges[random() % 8], a.Lon + edges[random() % 8]});
      } else {
        queries.push_back({a.Lat + (unit(random) - 0.5) * 1.2, a.Lon + (unit(random) - 0.5) * 1.2});
      }
    } else if (kind < 0.6) {
      // Cell boundaries: multiples of half a degree, and a hair beside them.
      const double lat = std::round((unit(random) - 0.5) * 360) / 2 + edges[random() % 8] * 1e-12;
      const double lon = std::round((unit(random) - 0.5) * 720) / 2 + edges[random() % 8] * 1e-12;
      queries.push_back({lat, lon});
    } else if (kind < 0.7) {
      queries.push_back({(unit(random) < 0.5 ? 1 : -1) * (89 + unit(random) * 1.2), (unit(random) - 0.5) * 370});
    } else if (kind < 0.8) {
      queries.push_back({(unit(random) - 0.5) * 180, (unit(random) < 0.5 ? 1 : -1) * (179 + unit(random) * 1.2)});
    } else {
      queries.push_back({(unit(random) - 0.5) * 180, (unit(random) - 0.5) * 360});  // mostly ocean
    }
  }
  return queries;
}

// Asks the grid and the scan the same questions; every answer must match to the last bit.
void ExpectGridMatchesScan(const AirportTable& table, int queryCount, unsigned seed) {
  AirportGrid grid;
  grid.Build(table);
  int found = 0;
  for (const Position& q : Queries(table, queryCount, seed)) {
    int scanIndex = -1;
    double scanDistance = -1;
    int gridIndex = -1;
    double gridDistance = -1;
    const bool scanFound = ScanNearestAirport(table, q.lat, q.lon, scanIndex, scanDistance);
    const bool gridFound = grid.FindNearest(table, q.lat, q.lon, gridIndex, gridDistance);
    ASSERT_EQ(gridFound, scanFound) << "at " << q.lat << "/" << q.lon;
    ASSERT_EQ(gridIndex, scanIndex) << "at " << q.lat << "/" << q.lon;
    ASSERT_EQ(gridDistance, scanDistance) << "at " << q.lat << "/" << q.lon;
    found += scanFound ? 1 : 0;
  }
  if (table.Count() > 100) {
    // The comparison must have covered both outcomes to mean something.
    EXPECT_GT(found, queryCount / 10);
    EXPECT_LT(found, queryCount);
  }
}

TEST(AirportGridTest, AnswersAsTheScanOnAwkwardAirports) {
  ExpectGridMatchesScan(AwkwardTable(), 20000, 1);
}

TEST(AirportGridTest, AnswersAsTheScanOnTheShippedList) {
  ExpectGridMatchesScan(ShippedTable(), 20000, 2);
}

TEST(AirportGridTest, AnswersAsTheScanOnClusteredCopies) {
  struct Case {
    int size;
    double spread;
    double step;  // 0: free offsets; otherwise offsets on a lattice (shared positions and distances)
  };
  for (const Case& c : {Case{20000, 0.25, 0}, Case{40000, 0.1, 0.05}, Case{120000, 0.4, 0.01}}) {
    SCOPED_TRACE(c.size);
    ExpectGridMatchesScan(ClusteredTable(c.size, c.spread, c.step, static_cast<unsigned>(c.size)), 3000, 3);
  }
}

// The nearest airport among positions kept as the doubles they were read as, by the scan's rule.
bool NearestByDoubles(const std::vector<Position>& airports, const Position& q, int& index, double& distance) {
  double best = 999999.0;
  int found = 0;
  for (std::size_t i = 0; i < airports.size(); ++i) {
    const Position& a = airports[i];
    if (std::fabs(q.lat - a.lat) < kAirportSearchWindow && std::fabs(q.lon - a.lon) < kAirportSearchWindow) {
      const double d = GreatCircleDistance(q.lat, q.lon, a.lat, a.lon);
      if (d < best) {
        best = d;
        found = static_cast<int>(i) + 1;
      }
    }
  }
  index = found;
  distance = best;
  return found > 0;
}

TEST(AirportGridTest, TheTablesFixedPointFindsTheAirportsThatDoublesFind) {
  // The shipped list as read, its coordinates as doubles with all their decimals, and copies of
  // it moved by free amounts: a world of airports as real lists have them.
  std::vector<Position> read;
  std::ifstream list(SourcePath("data/airports.txt"));
  for (std::string line; std::getline(list, line);) {
    AirportListEntry entry;
    if (ParseAirportListLine(line, AirportListFormat::FsHost, entry) == AirportLineKind::Airport) {
      read.push_back({entry.lat, entry.lon});
    }
  }
  ASSERT_GT(read.size(), 5000u);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> offset(-0.25, 0.25);
  const std::size_t shipped = read.size();
  for (std::size_t i = 0; read.size() < 60000; i = (i + 1) % shipped) {
    read.push_back({read[i].lat + offset(random), read[i].lon + offset(random)});
  }
  const TempFolder folder;
  AirportDatabase db(folder.Path());
  for (const Position& p : read) {
    db.AddAirport("X", p.lat, p.lon);
  }
  // Where aircraft are on the ground (near an airport) and around it on a leg.
  std::uniform_int_distribution<std::size_t> pick(0, shipped - 1);
  std::uniform_real_distribution<double> gate(-0.02, 0.02);
  std::uniform_real_distribution<double> around(-0.6, 0.6);
  double now = 0;
  int found = 0;
  for (int n = 0; n < 4000; ++n) {
    const Position& at = read[pick(random)];
    const Position q = n % 2 == 0 ? Position{at.lat + gate(random), at.lon + gate(random)}
                                  : Position{at.lat + around(random), at.lon + around(random)};
    int expected = 0;
    double expectedDistance = 0;
    int index = 0;
    double distance = 0;
    now += 10;
    const bool byDoubles = NearestByDoubles(read, q, expected, expectedDistance);
    ASSERT_EQ(db.FindNearestAirport(q.lat, q.lon, now, index, distance), byDoubles) << q.lat << "/" << q.lon;
    if (byDoubles) {
      ASSERT_EQ(index, expected) << q.lat << "/" << q.lon;
      // Half a unit of 1e-7 degree moves an airport by under a centimetre.
      ASSERT_NEAR(distance, expectedDistance, 1e-5) << q.lat << "/" << q.lon;
      ++found;
    }
  }
  EXPECT_GT(found, 3000);
}

TEST(AirportGridTest, EmptyAndRebuiltGridsForgetTheOldAirports) {
  AirportGrid grid;
  int index = -7;
  double distance = -7;
  const AirportTable shipped = ShippedTable();
  EXPECT_FALSE(grid.FindNearest(shipped, 47.458, 8.548, index, distance));
  grid.Build(shipped);
  ASSERT_TRUE(grid.FindNearest(shipped, 47.458, 8.548, index, distance));
  EXPECT_GT(grid.MemoryBytes(), 0u);

  AirportTable small;
  small.Add("ONLY", -33.9, 151.2);
  grid.Build(small);
  index = -7;
  EXPECT_FALSE(grid.FindNearest(small, 47.458, 8.548, index, distance));
  EXPECT_EQ(index, -7);  // untouched when nothing is near
  ASSERT_TRUE(grid.FindNearest(small, -33.8, 151.1, index, distance));
  EXPECT_EQ(index, 1);

  const AirportTable none;
  grid.Build(none);
  EXPECT_FALSE(grid.FindNearest(none, -33.8, 151.1, index, distance));
  EXPECT_EQ(grid.Count(), 0);
}

// The database's own lookup against a scan of its table; the clock moves on 10 s per question so
// the cache never answers.
void ExpectDatabaseMatchesScan(AirportDatabase& db, unsigned seed) {
  double now = 0;
  for (const Position& q : Queries(db.Table(), 3000, seed)) {
    int scanIndex = 0;
    double scanDistance = 0;
    int index = 0;
    double distance = 0;
    now += 10;
    const bool scanFound = ScanNearestAirport(db.Table(), q.lat, q.lon, scanIndex, scanDistance);
    ASSERT_EQ(db.FindNearestAirport(q.lat, q.lon, now, index, distance), scanFound) << q.lat << "/" << q.lon;
    if (scanFound) {
      ASSERT_EQ(index, scanIndex);
      ASSERT_EQ(distance, scanDistance);
    }
  }
}

TEST(AirportDatabaseIndexTest, ImportLoadAppendAndEmptyTableLeaveACorrectIndex) {
  TempFolder folder;
  AirportDatabase db(folder.Path());
  db.SeedRandom(1);

  // An import puts its table in place with the grid built for it.
  db.FSHost_Load_Airport_Text(SourcePath("data/airports.txt"));
  ASSERT_GT(db.Count(), 5000);
  ExpectDatabaseMatchesScan(db, 10);
  ASSERT_TRUE(db.SaveAirportDatabase());

  // A smaller import: nothing of the longer list may still be found.
  const auto shortList = folder.Write("short.txt", "LSZH 47.458056 8.548056\nLSZR 47.485 9.560833\n");
  db.FSHost_Load_Airport_Text(shortList);
  ASSERT_EQ(db.Count(), 2);
  int index = 0;
  double distance = 0;
  EXPECT_FALSE(db.FindNearestAirport(40.64, -73.78, 1000, index, distance));
  ExpectDatabaseMatchesScan(db, 11);

  // Airports appended one by one are found from the next lookup on.
  db.AddAirport("KJFK", 40.639751, -73.778925);
  ASSERT_TRUE(db.FindNearestAirport(40.64, -73.78, 2000, index, distance));
  EXPECT_EQ(index, 3);

  // A load replaces the table and its grid.
  ASSERT_TRUE(db.LoadAirportDatabase());
  ExpectDatabaseMatchesScan(db, 12);

  // An import of a missing file leaves the table empty and the lookup finding nothing.
  db.SetHooks({});
  db.FSHost_Load_Airport_Text(folder.Path() / "missing.txt");
  ASSERT_EQ(db.Count(), 0);
  EXPECT_FALSE(db.FindNearestAirport(47.458, 8.548, 3000, index, distance));

  // The table starts afresh from an empty one by appending.
  db.AddAirport("ONE", 47.5, 8.5);
  ASSERT_TRUE(db.FindNearestAirport(47.458, 8.548, 4000, index, distance));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(db.IdentTrimmed(index), "ONE");
}

}  // namespace
}  // namespace quilvane
