// The airport database: the monitor's per-cycle lookup on the ground, the settings window's
// import, and the save and load of "airports.dat".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "geo/airport_database.h"
#include "geo/airport_file.h"

namespace {

using namespace quilvane;

// The count a 16-bit table would stop at.
constexpr int kBenchAirports = 32767;

std::filesystem::path BenchFolder() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quilvane_bench_airports";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

// The shipped list (data/airports.txt, 5 210 airports); a generated one of the same size when
// the benchmark runs away from its source tree.
std::filesystem::path AirportList() {
  const std::filesystem::path shipped =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "airports.txt";
  std::error_code error;
  if (std::filesystem::exists(shipped, error)) {
    return shipped;
  }
  const std::filesystem::path generated = BenchFolder() / "airports.txt";
  std::ofstream out(generated, std::ios::binary);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> lat(-60, 70);
  std::uniform_real_distribution<double> lon(-180, 180);
  out << "# generated\n";
  out.precision(10);
  for (int i = 0; i < 5210; ++i) {
    out << "AP" << i << ' ' << lat(random) << ' ' << lon(random) << '\n';
  }
  return generated;
}

// A database of 32 767 airports: the shipped list, then copies of it moved by a few tenths of a
// degree, so the density around real airports grows as a longer list's would.
void FillDatabase(AirportDatabase& db) {
  db.FSHost_Load_Airport_Text(AirportList());
  const AirportTable base = db.Table();
  std::mt19937 random(11);
  std::uniform_real_distribution<double> jitter(-0.4, 0.4);
  for (int i = 1; db.Count() < kBenchAirports; i = i % base.Count() + 1) {
    const AirportRecord& r = base.At(i);
    db.AddAirport(r.Ident, r.Lat + jitter(random), r.Lon + jitter(random));
  }
}

void BM_FindNearestAirportUncached(benchmark::State& state) {
  AirportDatabase db(BenchFolder());
  FillDatabase(db);
  double now = 0;
  int index = 0;
  double distance = 0;
  for (auto _ : state) {
    now += 10;  // past the 5-second cache every time
    benchmark::DoNotOptimize(db.FindNearestAirport(40.6413, -73.7781, now, index, distance));
  }
  state.counters["airports"] = db.Count();
}
BENCHMARK(BM_FindNearestAirportUncached);

void BM_ImportFormat1(benchmark::State& state) {
  const std::filesystem::path list = AirportList();
  std::ifstream in(list, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto lines = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
  int pumps = 0;
  AirportDatabase db(BenchFolder(), {[&pumps] { ++pumps; }, nullptr});
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.FSHost_Load_Airport_Text(list));
  }
  state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["airports"] = db.Count();
}
BENCHMARK(BM_ImportFormat1)->Unit(benchmark::kMillisecond);

void BM_SaveAirportDatabase(benchmark::State& state) {
  AirportDatabase db(BenchFolder());
  FillDatabase(db);
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.SaveAirportDatabase());
  }
  state.counters["airports"] = db.Count();
}
BENCHMARK(BM_SaveAirportDatabase)->Unit(benchmark::kMillisecond);

void BM_LoadAirportDatabase(benchmark::State& state) {
  AirportDatabase db(BenchFolder());
  FillDatabase(db);
  db.SaveAirportDatabase();
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.LoadAirportDatabase());
  }
  state.counters["airports"] = db.Count();
}
BENCHMARK(BM_LoadAirportDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
