// Micro-benchmarks of the text and geodesy routines that every printed value
// goes through.
#include <benchmark/benchmark.h>

#include "geo/coordinates.h"
#include "geo/geodesy.h"
#include "records/cls_validate.h"
#include "util/number_format.h"

namespace {

using namespace quilvane;

// The fields are set once, outside the loop, so each pass calls GenerateID on exactly the same
// inputs and only the call itself is timed.
void BM_GenerateID(benchmark::State& state) {
  clsValidate v;
  v.TO_SysTime = "07/02/2005 10:54:38";
  v.TO_Location = "N5\xC2\xB0 51.710' / W60\xC2\xB0 37.117'";
  v.LD_SysTime = "07/02/2005 12:41:02";
  v.LD_Location = "N10\xC2\xB0 35.724' / W61\xC2\xB0 20.232'";
  v.ER_MaxGS = "404.5 kts / 302.2 kts";
  v.ER_Aircraft = "[P1] P-38L \"Jane\" w/tanks";
  v.ER_MaxAlt = "30082 ft";
  v.SU_Distance = "626.5 nm";
  v.SU_Valid = "VALIDATED";
  for (auto _ : state) {
    benchmark::DoNotOptimize(v.GenerateID());
  }
}
BENCHMARK(BM_GenerateID);

void BM_FormatCoordinate(benchmark::State& state) {
  double value = -60.61862;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatCoordinate(value, "EW", 3));
    // Nudging the value each pass keeps the compiler from treating the call as loop-invariant and
    // hoisting it out of the timed loop.
    value += 1e-7;
  }
}
BENCHMARK(BM_FormatCoordinate);

void BM_GreatCircleDistance(benchmark::State& state) {
  double lat = 47.4647;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GreatCircleDistance(lat, 8.5492, 40.6398, -73.7789));
    // Only the first latitude moves, by far less than any printed digit, so the distance stays the
    // same while the call cannot be folded away.
    lat += 1e-9;
  }
}
BENCHMARK(BM_GreatCircleDistance);

void BM_FormatNumber(benchmark::State& state) {
  const FormatLocale locale;
  double value = 302.2449;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNumber(value, "0.0", locale));
    // The same nudge as above, far below the one decimal the "0.0" pattern prints.
    value += 1e-6;
  }
}
BENCHMARK(BM_FormatNumber);

}  // namespace
