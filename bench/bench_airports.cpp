// The airport database: the monitor's per-cycle lookup on the ground (through the grid, and the
// plain scan it replaced for comparison), building the grid, the settings window's import, and
// the save and load of "airports.dat". Tables are shaped like real ones (see real_airports.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "geo/airport_database.h"
#include "geo/airport_grid.h"
#include "real_airports.h"

namespace {

using namespace quilvane;
using namespace quilvane::bench;

// Positions the lookups cycle through.
constexpr int kPositions = 512;

std::filesystem::path BenchFolder() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quilvane_bench_airports";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

// Fills `db` to the benchmark's size; false (and the benchmark failed) when the list is missing.
bool Fill(benchmark::State& state, AirportDatabase& db) {
  if (!FillLikeRealAirports(db, static_cast<int>(state.range(0)))) {
    state.SkipWithError("the shipped airport list cannot be read");
    return false;
  }
  return true;
}

// The lookup as the monitor makes it on the ground, with the 5-second cache missed every time:
// the clock moves on 10 s per call. Every position is at an airport, so every call must find one.
void BM_FindNearestAirportUncached(benchmark::State& state) {
  AirportDatabase db(BenchFolder());
  if (!Fill(state, db)) {
    return;
  }
  const auto positions = GroundPositions(db.Table(), kPositions);
  int index = 0;
  double distance = 0;
  db.FindNearestAirport(0, 0, 0, index, distance);  // builds the grid before the clock starts
  double now = 0;
  std::size_t next = 0;
  std::int64_t missed = 0;
  for (auto _ : state) {
    now += 10;
    const auto& [lat, lon] = positions[next];
    next = (next + 1) % positions.size();
    missed += db.FindNearestAirport(lat, lon, now, index, distance) ? 0 : 1;
    benchmark::DoNotOptimize(distance);
  }
  if (missed > 0) {
    state.SkipWithError("a lookup at an airport found none");
  }
  state.counters["airports"] = db.Count();
}
BENCHMARK(BM_FindNearestAirportUncached)->Apply(AirportSizes)->Unit(benchmark::kMicrosecond);

// The same questions answered by scanning the whole table, as the lookup did before the grid.
void BM_FindNearestAirportByScan(benchmark::State& state) {
  AirportDatabase db(BenchFolder());
  if (!Fill(state, db)) {
    return;
  }
  const auto positions = GroundPositions(db.Table(), kPositions);
  std::size_t next = 0;
  std::int64_t missed = 0;
  for (auto _ : state) {
    const auto& [lat, lon] = positions[next];
    next = (next + 1) % positions.size();
    int index = 0;
    double distance = 0;
    missed += ScanNearestAirport(db.Table(), lat, lon, index, distance) ? 0 : 1;
    benchmark::DoNotOptimize(distance);
  }
  if (missed > 0) {
    state.SkipWithError("a lookup at an airport found none");
  }
  state.counters["airports"] = db.Count();
}
BENCHMARK(BM_FindNearestAirportByScan)->Apply(AirportSizes)->Unit(benchmark::kMicrosecond);

// Building the grid over a full table, as a load or an import does once it has read the table.
void BM_BuildAirportGrid(benchmark::State& state) {
  AirportDatabase db(BenchFolder());
  if (!Fill(state, db)) {
    return;
  }
  AirportGrid grid;
  for (auto _ : state) {
    grid.Build(db.Table());
  }
  if (grid.Count() != db.Count()) {
    state.SkipWithError("the grid lost airports");
  }
  state.counters["airports"] = db.Count();
  // The grid's own share; BM_LoadAirportDatabase gives the table's and the grid's together.
  state.counters["grid bytes/airport"] = static_cast<double>(grid.MemoryBytes()) / db.Count();
}
BENCHMARK(BM_BuildAirportGrid)->Apply(AirportSizes)->Unit(benchmark::kMillisecond);

void BM_ImportFormat1(benchmark::State& state) {
  const std::filesystem::path list = ShippedAirportList();
  std::ifstream in(list, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto lines = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
  int pumps = 0;
  AirportDatabase db(BenchFolder(), {[&pumps] { ++pumps; }, nullptr});
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.FSHost_Load_Airport_Text(list));
  }
  if (db.Count() == 0) {
    state.SkipWithError("the shipped airport list cannot be read");
  }
  state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["airports"] = db.Count();
}
BENCHMARK(BM_ImportFormat1)->Unit(benchmark::kMillisecond);

void BM_SaveAirportDatabase(benchmark::State& state) {
  AirportDatabase db(BenchFolder());
  if (!Fill(state, db)) {
    return;
  }
  bool saved = true;
  for (auto _ : state) {
    saved = db.SaveAirportDatabase() && saved;
  }
  if (!saved) {
    state.SkipWithError("the save failed");
  }
  state.counters["airports"] = db.Count();
}
BENCHMARK(BM_SaveAirportDatabase)->Arg(32'767)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What a fresh process holds after loading the file, over the same process with an empty
// database: resident and peak bytes, as airport-load-probe measures them; false when it fails.
bool ProbeLoad(const std::filesystem::path& folder, int expected, double& resident, double& peak) {
  const std::string command = std::string("'") + QUILVANE_AIRPORT_LOAD_PROBE + "' '" + folder.string() + "'";
  std::FILE* probe = popen(command.c_str(), "r");
  if (probe == nullptr) {
    return false;
  }
  int count = 0;
  long long residentBytes = 0;
  long long peakBytes = 0;
  const bool read = std::fscanf(probe, "airports %d resident %lld peak %lld", &count, &residentBytes, &peakBytes) == 3;
  const bool ended = pclose(probe) == 0;
  resident = static_cast<double>(residentBytes);
  peak = static_cast<double>(peakBytes);
  return read && ended && count == expected;
}

// A load reads the file and builds the grid over what it read. Beside the time: the bytes the
// table and grid hold per airport, and what a fresh program holds after the load and held at
// most during it, over the empty program (MB of 10^6 bytes).
void BM_LoadAirportDatabase(benchmark::State& state) {
  AirportDatabase db(BenchFolder());
  if (!Fill(state, db)) {
    return;
  }
  if (!db.SaveAirportDatabase()) {
    state.SkipWithError("the save failed");
    return;
  }
  const int expected = db.Count();
  bool loaded = true;
  for (auto _ : state) {
    loaded = db.LoadAirportDatabase() && db.Count() == expected && loaded;
  }
  if (!loaded) {
    state.SkipWithError("the load did not give back the table");
    return;
  }
  double resident = 0;
  double peak = 0;
  if (!ProbeLoad(BenchFolder(), expected, resident, peak)) {
    state.SkipWithError("the load probe failed");
    return;
  }
  state.counters["airports"] = db.Count();
  state.counters["bytes/airport"] = static_cast<double>(db.MemoryBytes()) / db.Count();
  state.counters["resident_MB"] = resident / 1e6;
  state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(BM_LoadAirportDatabase)->Arg(32'767)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
