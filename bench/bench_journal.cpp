// The leg journal and the leg recording: what they add to a cycle, and how fast a
// recorded two-hour leg replays.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <ctime>

#include "journal/leg_journal.h"
#include "journal/leg_recorder.h"
#include "journal/recording_format.h"
#include "monitor_program.h"
#include "quilvane-replay/leg_replay.h"
#include "simlink/sim_offsets.h"

namespace {

using namespace quilvane;
using bench::Program;

// The reads of the clock, position and flag batches: offset and size.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 17> kBatchReads = {{
    {kFieldClockTime.offset, kFieldClockTime.size},
    {kFieldClockDayOfYear.offset, kFieldClockDayOfYear.size},
    {kFieldClockYear.offset, kFieldClockYear.size},
    {kFieldZoneOffset.offset, kFieldZoneOffset.size},
    {kFieldLatitude.offset, kFieldLatitude.size},
    {kFieldLongitude.offset, kFieldLongitude.size},
    {kFieldAltitude.offset, kFieldAltitude.size},
    {kFieldVerticalSpeed.offset, kFieldVerticalSpeed.size},
    {kFieldIas.offset, kFieldIas.size},
    {kFieldGroundSpeed.offset, kFieldGroundSpeed.size},
    {kFieldOnGround.offset, kFieldOnGround.size},
    {kFieldOverspeed.offset, kFieldOverspeed.size},
    {kFieldSlew.offset, kFieldSlew.size},
    {kFieldCrashed.offset, kFieldCrashed.size},
    {kFieldSimRate.offset, kFieldSimRate.size},
    {kFieldTotalWeight.offset, kFieldTotalWeight.size},
    {kFieldAircraftCounter.offset, kFieldAircraftCounter.size},
}};

// The CPU time this thread has used, in seconds: on a busy machine the wall time of a
// few microseconds is mostly waiting for the other programs.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Advances the program's clock and the aircraft by `seconds` and runs one tick.
void Tick(Program& p, double seconds) {
  p.m_clock.AdvanceSeconds(seconds);
  p.aircraft.localTime += seconds / 86400.0;
  p.Publish();
  p.m_monitor.Timer1_Timer();
}

// Starts a leg and takes off, so that every later cycle is an en-route one.
bool StartAndTakeOff(Program& p) {
  Tick(p, 1);
  p.m_monitor.cmdStart_Click();
  p.aircraft.groundSpeedKnots = 5;
  p.aircraft.indicatedKnots = 5;
  Tick(p, 1);
  p.aircraft.onGround = false;
  p.aircraft.groundSpeedKnots = 120;
  p.aircraft.indicatedKnots = 110;
  p.aircraft.altitudeFeet = 3000;
  Tick(p, 1);
  return p.m_monitor.LegState() == EnRoute;
}

// Moves the aircraft on as a cruise does: position, altitude, speeds and fuel change every second.
void Cruise(Program& p, int second) {
  p.aircraft.latitude -= 0.0005;
  p.aircraft.longitude -= 0.0007;
  p.aircraft.altitudeFeet = 3000 + (second % 60);
  p.aircraft.groundSpeedKnots = 120 + (second % 7);
  p.aircraft.indicatedKnots = 110 + (second % 5);
  p.aircraft.verticalFeetPerMinute = (second % 3) * 50.0;
  p.aircraft.totalWeightPounds -= 0.01;
}

// The recorder's share of an en-route cycle: the tap sees the three batches' reads,
// the cycle's record is encoded, appended and flushed. The reads are taken from the
// stand-in's offsets as a cruising aircraft fills them.
void BM_RecordAppendPerCycle(benchmark::State& state) {
  Program p(1000);
  LegRecorder recorder(p.m_monitor, p.m_folders, p.m_clock, p.m_client, p.m_locale, "bench");
  recorder.WrapHooks(p.m_reader.Hooks());
  p.m_reader.SetTap(&recorder);
  p.m_monitor.AddLegObserver(&recorder);
  if (!StartAndTakeOff(p) || recorder.File().empty()) {
    state.SkipWithError("the leg did not start or the recording was not opened");
    return;
  }
  constexpr int kSamples = 64;
  std::vector<std::vector<std::vector<std::uint8_t>>> samples(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    Cruise(p, i);
    p.aircraft.localTime += 1.0 / 86400.0;
    p.Publish();
    for (const auto& [offset, size] : kBatchReads) {
      std::vector<std::uint8_t> bytes(size);
      p.m_space.Read(offset, bytes);
      samples[static_cast<std::size_t>(i)].push_back(std::move(bytes));
    }
  }
  const std::filesystem::path file = recorder.File();
  const std::string before = ReadWholeFile(file);
  const std::size_t recordsBefore = DecodeRecording(before)->records.size();
  std::size_t at = 0;
  for (auto _ : state) {
    const auto& sample = samples[at++ % kSamples];
    recorder.BeforeSampleRead();
    for (std::size_t r = 0; r < kBatchReads.size(); ++r) {
      recorder.AfterRead(kBatchReads[r].first, sample[r]);
    }
    recorder.AfterFullCycle(p.m_monitor);
  }
  const std::string bytes = ReadWholeFile(file);
  const auto content = DecodeRecording(bytes);
  if (!content || content->records.size() != recordsBefore + static_cast<std::size_t>(state.iterations())) {
    state.SkipWithError("not every cycle was appended as a record");
    return;
  }
  state.counters["bytes_per_record"] =
      static_cast<double>(bytes.size() - before.size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecordAppendPerCycle);

// The journal's share of the en-route cycles of a ten-hour leg (36 000 cycles of a
// second): a record of what moved per cycle, a snapshot every five minutes. The time
// counted is the journal's alone (the cycles themselves run between); the counter
// us_per_cycle is its mean over the whole leg. The leg read back at the end must be
// the last cycle's, from a snapshot of the last five minutes and its records.
void BM_JournalPerCycleOverATenHourLeg(benchmark::State& state) {
  constexpr int kCycles = 36'000;
  double totalSeconds = 0;
  double totalCpuSeconds = 0;
  std::uint32_t generations = 0;
  for (auto _ : state) {
    Program p(1000);
    LegJournal journal(p.m_folders.DataFolder() / LegJournal::kFileName, p.m_clock, p.m_log, p.m_ui, p.m_locale);
    if (!StartAndTakeOff(p)) {
      state.SkipWithError("the leg did not start");
      return;
    }
    journal.AfterFullCycle(p.m_monitor);
    double seconds = 0;
    double cpuSeconds = 0;
    for (int second = 0; second < kCycles; ++second) {
      Cruise(p, second);
      Tick(p, 1);
      const auto started = std::chrono::steady_clock::now();
      const double cpuStarted = ThreadCpuSeconds();
      journal.AfterFullCycle(p.m_monitor);
      cpuSeconds += ThreadCpuSeconds() - cpuStarted;
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    totalCpuSeconds += cpuSeconds;
    state.SetIterationTime(seconds);
    totalSeconds += seconds;
    const auto read = journal.ReadJournal();
    if (!read || read->state.leg.ER_Samples != p.m_monitor.Leg().ER_Samples || read->state.legState != EnRoute ||
        p.m_monitor.LegState() != EnRoute || p.m_monitor.Leg().ER_ErrorCount != 0) {
      state.SkipWithError("the journal does not hold the last clean cycle of the leg");
      return;
    }
    generations = read->generation;
  }
  state.counters["us_per_cycle"] = totalSeconds * 1e6 / (static_cast<double>(state.iterations()) * kCycles);
  state.counters["cpu_us_per_cycle"] = totalCpuSeconds * 1e6 / (static_cast<double>(state.iterations()) * kCycles);
  state.counters["snapshots_per_leg"] = generations;
}
BENCHMARK(BM_JournalPerCycleOverATenHourLeg)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A two-hour leg sampled every second (7 200 en-route cycles), recorded in flight,
// replayed from its bytes to a flight log.
void BM_ReplayTwoHourLeg(benchmark::State& state) {
  Program p(1000);
  LegRecorder recorder(p.m_monitor, p.m_folders, p.m_clock, p.m_client, p.m_locale, "bench");
  recorder.WrapHooks(p.m_reader.Hooks());
  p.m_reader.SetTap(&recorder);
  p.m_monitor.AddLegObserver(&recorder);
  if (!StartAndTakeOff(p)) {
    state.SkipWithError("the leg did not start");
    return;
  }
  const std::filesystem::path file = recorder.File();
  for (int second = 0; second < 7200; ++second) {
    Cruise(p, second);
    Tick(p, 1);
  }
  p.aircraft.onGround = true;
  p.aircraft.groundSpeedKnots = 3;
  p.aircraft.indicatedKnots = 3;
  p.aircraft.verticalFeetPerMinute = 0;
  Tick(p, 1);
  Tick(p, 1);
  p.m_monitor.cmdStart_Click();
  if (p.m_monitor.LegState() != Dropped) {
    state.SkipWithError("the leg did not end");
    return;
  }
  const std::string bytes = ReadWholeFile(file);
  const std::filesystem::path out = p.m_folder / "replayed";
  ReplayOutcome outcome;
  for (auto _ : state) {
    outcome = ReplayRecording(bytes, out);
    state.PauseTiming();
    std::error_code ignored;
    std::filesystem::remove_all(out, ignored);
    state.ResumeTiming();
  }
  if (!outcome.ok || outcome.flightLog.empty() || outcome.cycles < 7200 ||
      outcome.leg.ER_Samples != p.m_monitor.Leg().ER_Samples) {
    state.SkipWithError("the replay did not run the whole leg to its flight log");
  }
  state.counters["cycles"] = static_cast<double>(outcome.cycles);
  state.counters["recording_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReplayTwoHourLeg)->Unit(benchmark::kMillisecond);

}  // namespace
