// The monitor cycle's own work, in-process: a full cycle on the ground with a
// large airport table whose lookup cache is missed every time, and a full cycle
// in flight.
#include <benchmark/benchmark.h>

#include "monitor_program.h"

namespace {

using namespace quilvane;
using bench::Program;

void BM_FullCycleOnGroundCacheMissed(benchmark::State& state) {
  Program program;
  program.m_monitor.Timer1_Timer();
  double offset = 0.15;
  for (auto _ : state) {
    // Far enough from the last hit (0.1 degrees) to miss the cache, near enough to stay clear of the jump check.
    program.aircraft.latitude = 47.458 + offset;
    offset = -offset;
    program.Publish();
    program.m_monitor.Timer1_Timer();
  }
  if (!program.m_monitor.Sample().NearAirportFound) {
    state.SkipWithError("no airport found");
  }
}
BENCHMARK(BM_FullCycleOnGroundCacheMissed);

void BM_FullCycleInFlight(benchmark::State& state) {
  Program program;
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
  for (auto _ : state) {
    program.aircraft.latitude += 1e-4;
    program.Publish();
    program.m_monitor.Timer1_Timer();
  }
  if (program.m_monitor.Leg().ER_ErrorCount != 0) {
    state.SkipWithError("the flight counted errors");
  }
}
BENCHMARK(BM_FullCycleInFlight);

}  // namespace
