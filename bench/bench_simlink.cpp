// The cost of one full sample (the clock, position and flags batches) through the
// in-process link and through the POSIX link to a running quilvane-sim, and, as
// the floor of the POSIX link, three round trips that each carry one 1-byte read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sim/aircraft_state.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "simlink/fsuipc_client.h"
#include "simlink/in_process_transport.h"
#include "simlink/posix_transport.h"
#include "simlink/sim_readers.h"
#include "util/clock.h"

extern char** environ;

namespace {

using namespace quilvane;

sim::AircraftState ParkedAircraft() {
  sim::AircraftState state;
  state.latitude = 47.458056;
  state.longitude = 8.548056;
  state.altitudeFeet = 1416;
  state.onGround = true;
  state.totalWeightPounds = 2300;
  state.title = "Cessna Skyhawk 172SP";
  state.localTime = 38000.5;
  return state;
}

// Opens the link over `transport` and times full samples (the first, which also
// reads the title, is taken before the clock starts).
void TimeSamples(benchmark::State& state, IpcTransport& transport) {
  FsuipcClient client(transport);
  std::int32_t result = 0;
  if (!client.FsuipcOpen(0, result)) {
    state.SkipWithError("open failed");
    return;
  }
  ManualClock clock(38000.5);
  SimReader reader(client, clock);
  SimSample sample;
  reader.ReadSimSample(sample);
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader.ReadSimSample(sample));
  }
}

void BM_SampleInProcess(benchmark::State& state) {
  sim::OffsetSpace space;
  sim::PublishState(ParkedAircraft(), space);
  sim::RequestProcessor processor(space);
  InProcessTransport transport([&processor](std::span<std::uint8_t> buffer) { return processor.Process(buffer); });
  TimeSamples(state, transport);
}
BENCHMARK(BM_SampleInProcess);

// A quilvane-sim process serving a private runtime folder for the benchmarks below.
class SimProcess {
 public:
  SimProcess() : m_folder(std::filesystem::temp_directory_path() / ("quilvane-bench-" + std::to_string(getpid()))) {
    std::string path = QUILVANE_SIM_PATH;
    std::string option = "--runtime-dir";
    std::string folder = m_folder.string();
    char* argv[] = {path.data(), option.data(), folder.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, environ) != 0) {
      m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 300 && m_pid > 0; ++i) {
      PosixTransport probe(m_folder);
      if (probe.FindServer() != ServerFind::None) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~SimProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status = 0;
      waitpid(m_pid, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  const std::filesystem::path& Folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  pid_t m_pid = -1;
};

void BM_SamplePosix(benchmark::State& state) {
  SimProcess sim;
  PosixTransport transport(sim.Folder());
  TimeSamples(state, transport);
}
BENCHMARK(BM_SamplePosix)->UseRealTime();

void BM_ThreeOneByteRoundTripsPosix(benchmark::State& state) {
  SimProcess sim;
  PosixTransport transport(sim.Folder());
  FsuipcClient client(transport);
  std::int32_t result = 0;
  if (!client.FsuipcOpen(0, result)) {
    state.SkipWithError("open failed");
    return;
  }
  std::uint8_t byte = 0;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      client.FsuipcRead(0x036D, 1, &byte, result);
      client.FsuipcProcess(result);
    }
    benchmark::DoNotOptimize(byte);
  }
}
BENCHMARK(BM_ThreeOneByteRoundTripsPosix)->UseRealTime();

}  // namespace
