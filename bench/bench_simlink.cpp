// The cost of one full sample (the clock, position and flags batches) through the
// in-process link and through the POSIX link to a running quilvane-sim; three round
// trips that each carry one 1-byte read; and one such round trip beside a plain
// socket ping-pong of the same frame between two processes, the floor of any link
// over a local socket.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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
#include "simlink/request_buffer.h"
#include "simlink/sim_offsets.h"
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

// The program's link, open to a quilvane-sim of its own.
class OpenPosixLink {
 public:
  OpenPosixLink() : m_transport(m_sim.Folder()), m_client(m_transport) {
    std::int32_t result = 0;
    m_open = m_client.FsuipcOpen(0, result);
  }
  // False, with the benchmark failed, when the link did not open.
  bool Open(benchmark::State& state) {
    if (!m_open) {
      state.SkipWithError("open failed");
    }
    return m_open;
  }
  FsuipcClient& Client() { return m_client; }

 private:
  SimProcess m_sim;
  PosixTransport m_transport;
  FsuipcClient m_client;
  bool m_open = false;
};

void BM_ThreeOneByteRoundTripsPosix(benchmark::State& state) {
  OpenPosixLink link;
  if (!link.Open(state)) {
    return;
  }
  FsuipcClient& client = link.Client();
  std::int32_t result = 0;
  std::uint8_t byte = 0;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      client.FsuipcRead(kFieldOverspeed.offset, kFieldOverspeed.size, &byte, result);
      client.FsuipcProcess(result);
    }
    benchmark::DoNotOptimize(byte);
  }
}
BENCHMARK(BM_ThreeOneByteRoundTripsPosix)->UseRealTime();

// A child process that answers every whole frame it reads from its end of a socket pair
// with a 4-byte reply, blocking in between: the plainest ping-pong two processes can play.
class EchoProcess {
 public:
  explicit EchoProcess(std::size_t frameSize) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      return;
    }
    m_pid = fork();
    if (m_pid == 0) {
      close(ends[0]);
      std::vector<std::uint8_t> frame(frameSize);
      const std::uint8_t reply[4] = {1, 0, 0, 0};
      while (recv(ends[1], frame.data(), frame.size(), MSG_WAITALL) == static_cast<ssize_t>(frame.size()) &&
             send(ends[1], reply, sizeof reply, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof reply)) {
      }
      _exit(0);
    }
    close(ends[1]);
    m_fd = m_pid > 0 ? ends[0] : -1;
    if (m_pid < 0) {
      close(ends[0]);
    }
  }
  ~EchoProcess() {
    if (m_fd >= 0) {
      close(m_fd);  // the child reads the end and leaves
    }
    if (m_pid > 0) {
      int status = 0;
      waitpid(m_pid, &status, 0);
    }
  }
  EchoProcess(const EchoProcess&) = delete;
  EchoProcess& operator=(const EchoProcess&) = delete;

  // Sends the frame and waits for the reply; false when the echo is gone.
  bool RoundTrip(const std::vector<std::uint8_t>& frame) const {
    std::uint8_t reply[4] = {};
    return m_fd >= 0 && send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()) &&
           recv(m_fd, reply, sizeof reply, MSG_WAITALL) == static_cast<ssize_t>(sizeof reply) && reply[0] == 1;
  }

 private:
  pid_t m_pid = -1;
  int m_fd = -1;
};

// The frame the link sends for every request buffer: the length and the buffer's name.
std::vector<std::uint8_t> LinkFrame() {
  char name[40];
  std::snprintf(name, sizeof name, "FSASMLIB:IPC:%X:1", static_cast<unsigned>(getpid()));
  const std::size_t length = std::strlen(name);
  std::vector<std::uint8_t> frame(4 + length);
  StoreU32(frame.data(), static_cast<std::uint32_t>(length));
  std::memcpy(frame.data() + 4, name, length);
  return frame;
}

// The median of some durations, in microseconds.
double MedianMicroseconds(std::vector<double>& seconds) {
  if (seconds.empty()) {
    return 0;
  }
  const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
  std::nth_element(seconds.begin(), middle, seconds.end());
  return *middle * 1e6;
}

// Keeps this process, and the processes it starts meanwhile, on the processor it runs on.
class OneProcessor {
 public:
  OneProcessor() {
    m_kept = sched_getaffinity(0, sizeof m_before, &m_before) == 0;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() {
    if (m_kept) {
      sched_setaffinity(0, sizeof m_before, &m_before);
    }
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

 private:
  cpu_set_t m_before{};
  bool m_kept = false;
};

// One link round trip (a 1-byte read of the overspeed flag sent to quilvane-sim and its
// answer delivered) and one ping-pong of the link's own frame with an echo process, taken
// in turns so that both see the same machine. The counters give each one's median in
// microseconds and "ratio", the link's median over the bare socket's (medians, so that a
// burst of other work on a shared machine does not land on one side only). All three
// processes share one processor: each exchange then costs both sides the same two switches
// between processes, where otherwise whether a peer sleeps on the other processor (and how
// long it takes to wake) would decide more than the link's own work.
void BM_LinkRoundTripOverSocketPingPong(benchmark::State& state) {
  const OneProcessor oneProcessor;
  OpenPosixLink link;
  if (!link.Open(state)) {
    return;
  }
  FsuipcClient& client = link.Client();
  std::int32_t result = 0;
  const std::vector<std::uint8_t> frame = LinkFrame();
  const EchoProcess echo(frame.size());
  using Steady = std::chrono::steady_clock;
  std::vector<double> linkTimes;
  std::vector<double> socketTimes;
  std::int64_t failed = 0;
  bool linkFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool link = (turn == 0) == linkFirst;
      std::uint8_t overspeed = 0xFF;
      const Steady::time_point start = Steady::now();
      const bool answered = link
                                ? client.FsuipcRead(kFieldOverspeed.offset, kFieldOverspeed.size, &overspeed, result) &&
                                      client.FsuipcProcess(result)
                                : echo.RoundTrip(frame);
      const std::chrono::duration<double> took = Steady::now() - start;
      (link ? linkTimes : socketTimes).push_back(took.count());
      failed += answered && (!link || overspeed == 0) ? 0 : 1;
    }
    linkFirst = !linkFirst;
  }
  if (failed > 0) {
    state.SkipWithError("a round trip went unanswered");
    return;
  }
  const double linkUs = MedianMicroseconds(linkTimes);
  const double socketUs = MedianMicroseconds(socketTimes);
  state.counters["link_us"] = linkUs;
  state.counters["socket_us"] = socketUs;
  state.counters["ratio"] = linkUs / socketUs;
}
BENCHMARK(BM_LinkRoundTripOverSocketPingPong)->UseRealTime();

}  // namespace
