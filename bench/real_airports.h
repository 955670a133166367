// Airport tables shaped like real ones for the benchmarks: the shipped list (data/airports.txt,
// medium and large airports of the world), thinned or copied with small offsets to the size
// asked, so that airports crowd where real ones do and the oceans stay empty.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "geo/airport_database.h"
#include "geo/airport_import.h"

namespace quilvane::bench {

// The table sizes measured: a small list, the most a 16-bit count could hold, a list of
// today's length, and the most the database accepts.
inline void AirportSizes(benchmark::internal::Benchmark* b) {
  for (const int size : {1'000, 32'767, 250'000, 1'000'000}) {
    b->Arg(size);
  }
}

// A copy is moved from its original by up to this many degrees in latitude and in longitude
// (about 15 nm), so the copies stay around the airport they came from.
inline constexpr double kCopySpread = 0.25;

// The shipped list.
inline std::filesystem::path ShippedAirportList() {
  return std::filesystem::path(QUILVANE_DATA_DIR) / "airports.txt";
}

// The shipped list as a table; empty when it cannot be read.
inline AirportTable ShippedAirports() {
  AirportTable table;
  ImportAirportList(ShippedAirportList(), AirportListFormat::FsHost, table, nullptr);
  return table;
}

// Fills the empty `db` with `size` airports: an even selection of the shipped list when it is
// longer than asked, otherwise the whole list followed by moved copies of it, round and round.
// False when the shipped list cannot be read.
inline bool FillLikeRealAirports(AirportDatabase& db, int size) {
  const AirportTable base = ShippedAirports();
  if (base.Count() == 0) {
    return false;
  }
  if (size <= base.Count()) {
    for (int i = 0; i < size; ++i) {
      const AirportRecord& r = base.At(1 + static_cast<int>(static_cast<std::int64_t>(i) * base.Count() / size));
      db.AddAirport(r.Ident, r.Lat, r.Lon);
    }
    return true;
  }
  for (int i = 1; i <= base.Count(); ++i) {
    db.AddAirport(base.At(i).Ident, base.At(i).Lat, base.At(i).Lon);
  }
  std::mt19937 random(11);
  std::uniform_real_distribution<double> offset(-kCopySpread, kCopySpread);
  for (int i = 1; db.Count() < size; i = i % base.Count() + 1) {
    const AirportRecord& r = base.At(i);
    db.AddAirport(r.Ident, r.Lat + offset(random), r.Lon + offset(random));
  }
  return true;
}

// Where aircraft stand: `count` of the table's first airports (those of the shipped list) picked
// at random, each position a little off the reference point, as at a gate or a runway end.
inline std::vector<std::pair<double, double>> GroundPositions(const AirportTable& table, int count) {
  std::vector<std::pair<double, double>> positions;
  const int real = std::min(table.Count(), ShippedAirports().Count());
  if (real == 0) {
    return positions;
  }
  std::mt19937 random(23);
  std::uniform_int_distribution<int> pick(1, real);
  std::uniform_real_distribution<double> offset(-0.02, 0.02);
  for (int i = 0; i < count; ++i) {
    const AirportRecord& r = table.At(pick(random));
    positions.emplace_back(r.Lat + offset(random), r.Lon + offset(random));
  }
  return positions;
}

}  // namespace quilvane::bench
