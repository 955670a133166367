// The monitor cycle's own work, in-process: a full cycle on the ground that raises no error,
// with airport tables shaped like real ones and the lookup cache missed every time; the same
// cycle raising one error (what an error event adds); and a full cycle in flight.
#include <benchmark/benchmark.h>

#include "monitor_program.h"

namespace {

using namespace quilvane;
using bench::Program;

// A full cycle of an aircraft parked at Zurich that rocks between two positions 0.12 degrees
// apart: past the lookup cache's 0.1 degrees, so every cycle searches the table, and under the
// jump check's 0.25 degrees, so no error is raised. `jump` sets the two positions 0.30 degrees
// apart instead: the jump check then raises one error (a five-line entry) every cycle.
void RunGroundCycles(benchmark::State& state, bool jump) {
  Program program(static_cast<int>(state.range(0)));
  if (!program.filled) {
    state.SkipWithError("the shipped airport list cannot be read");
    return;
  }
  // The first cycle's hit is cached at one of the two positions, so the loop starts at the other.
  double offset = jump ? 0.15 : 0.06;
  program.aircraft.latitude = 47.458 + offset;
  program.Publish();
  program.m_monitor.Timer1_Timer();
  offset = -offset;
  const std::int64_t errorsBefore = program.m_log.Errors();
  double lastDistance = -1;
  std::int64_t searched = 0;
  for (auto _ : state) {
    program.aircraft.latitude = 47.458 + offset;
    offset = -offset;
    program.Publish();
    program.m_monitor.Timer1_Timer();
    // A distance that changed proves the lookup searched instead of answering from its cache.
    const SimSample& sample = program.m_monitor.Sample();
    searched += sample.NearAirportFound && sample.NearAirportDistance != lastDistance ? 1 : 0;
    lastDistance = sample.NearAirportDistance;
  }
  const std::int64_t errors = program.m_log.Errors() - errorsBefore;
  if (searched != state.iterations()) {
    state.SkipWithError("a cycle did not search the airport table");
  } else if (errors != (jump ? state.iterations() : 0)) {
    state.SkipWithError(jump ? "a cycle did not raise exactly one error" : "an error was raised");
  }
  state.counters["airports"] = program.m_airports.Count();
  state.counters["errors"] = static_cast<double>(errors);
}

void BM_FullCycleOnGroundNoError(benchmark::State& state) {
  RunGroundCycles(state, false);
}
BENCHMARK(BM_FullCycleOnGroundNoError)->Apply(bench::AirportSizes)->Unit(benchmark::kMicrosecond);

void BM_FullCycleOnGroundOneError(benchmark::State& state) {
  RunGroundCycles(state, true);
}
BENCHMARK(BM_FullCycleOnGroundOneError)->Arg(32'767)->Unit(benchmark::kMicrosecond);

void BM_FullCycleInFlight(benchmark::State& state) {
  Program program(32'767);
  program.m_monitor.Timer1_Timer();
  program.m_monitor.cmdStart_Click();
  program.aircraft.onGround = false;
  program.aircraft.groundSpeedKnots = 140;
  program.aircraft.indicatedKnots = 130;
  program.aircraft.altitudeFeet = 5000;
  program.Publish();
  program.m_monitor.Timer1_Timer();
  if (program.m_monitor.LegState() != EnRoute) {
    state.SkipWithError("not en route");
    return;
  }
  const std::int64_t errorsBefore = program.m_log.Errors();
  for (auto _ : state) {
    program.aircraft.latitude += 1e-4;
    program.Publish();
    program.m_monitor.Timer1_Timer();
  }
  if (program.m_monitor.Leg().ER_ErrorCount != 0 || program.m_log.Errors() != errorsBefore) {
    state.SkipWithError("the flight counted errors");
  }
}
BENCHMARK(BM_FullCycleInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
