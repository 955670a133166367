// The quilvane-sim program itself, flown over the real POSIX link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "geo/geodesy.h"
#include "journal/recording_file.h"
#include "journal/recording_format.h"
#include "leg_run.h"
#include "simlink/fsuipc_client.h"
#include "simlink/posix_transport.h"
#include "util/ini_file.h"
#include "util/paths.h"

// The process environment is copied in Start so the child inherits it, with TMPDIR optionally
// replaced.
extern char** environ;

namespace quilvane::sim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits for a condition, giving up after a generous deadline.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = 10s) {
  // Polls every 20 ms against the steady clock, so wall-clock changes neither shorten nor stretch
  // the deadline.
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  // The condition is tried once more after the deadline, so a state reached during the last sleep
  // still counts.
  return condition();
}

// quilvane-sim as a child process with a pipe to its standard input.
class SimProcess {
 public:
  SimProcess(fs::path runtimeFolder, fs::path errorFile)
      : m_runtime(std::move(runtimeFolder)), m_errors(std::move(errorFile)) {}
  // If the program is still running at WaitForExit's 10 s deadline after SIGTERM, SIGKILL follows
  // and a blocking waitpid reaps it.
  ~SimProcess() {
    // m_pid is -1 before a successful start and after WaitForExit has reaped the child, so no
    // signal goes to an id another process may now hold.
    if (m_pid > 0) {
      // Asked to stop, it tidies up its temporary folders; killed, it could not.
      kill(m_pid, SIGTERM);
      if (WaitForExit() < 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
      }
    }
    // The write end of the pipe is owned here and is closed after the child is gone.
    if (m_input >= 0) {
      close(m_input);
    }
  }

  // Gives the program its own temporary folder (TMPDIR) instead of the system's.
  void SetTempFolder(const fs::path& folder) { m_tempFolder = folder; }

  // Starts the program; with `waitForLink`, returns once its socket answers.
  bool Start(const std::vector<std::string>& extra, bool waitForLink = true) {
    // Every run gets --runtime-dir so that the socket appears in the folder the test's
    // PosixTransport instances probe.
    std::vector<std::string> args = {QUILVANE_SIM_PATH, "--runtime-dir", m_runtime.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until posix_spawn has run.
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child must not keep the write end, or it would never see end-of-file on its standard
    // input. Standard output is discarded, and standard error goes to the errors file, truncated
    // on each start.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      // rfind with position 0 is a prefix test; the inherited TMPDIR is dropped only when a
      // replacement is set, so exactly one TMPDIR entry remains.
      if (m_tempFolder.empty() || std::string_view(*variable).rfind("TMPDIR=", 0) != 0) {
        environment.emplace_back(*variable);
      }
    }
    if (!m_tempFolder.empty()) {
      environment.push_back("TMPDIR=" + m_tempFolder.string());
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) {
      envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    // argv[0] is used as a path without a PATH search, because posix_spawn is called rather than
    // posix_spawnp.
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its read end and keeps the write end even when spawning failed, so the
    // destructor closes it either way.
    close(pipeEnds[0]);
    m_input = pipeEnds[1];
    if (rc != 0) {
      m_pid = -1;
      return false;
    }
    // Without waitForLink, Start returns as soon as the process exists, which tests of early
    // failures need because the program stops before any socket answers.
    return !waitForLink || WaitFor([&] {
      PosixTransport probe(m_runtime);
      return probe.FindServer() != ServerFind::None;
    });
  }

  // Types a line on the program's standard input.
  void Type(const std::string& line) {
    const std::string text = line + "\n";
    // A short or failed write fails the test; as in any void helper, the assertion returns only
    // from Type.
    ASSERT_EQ(write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // The exit status once the program has ended, -1 when it is still running at the deadline.
  int WaitForExit() {
    int status = 0;
    // WNOHANG keeps each poll from blocking, and once waitpid reports the child it has been
    // reaped, so m_pid is cleared.
    const bool ended = WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; });
    if (!ended) {
      return -1;
    }
    m_pid = -1;
    // A normal exit yields its code, and an end by any signal is reported as 128.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  void Signal(int signal) { kill(m_pid, signal); }

  // Reads the whole errors file on each call, so the text covers everything written since the last
  // Start.
  std::string Errors() const {
    std::ifstream in(m_errors);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  fs::path m_runtime;
  fs::path m_errors;
  fs::path m_tempFolder;
  pid_t m_pid = -1;
  int m_input = -1;
};

// Reads every published value in one batch, as the client's readers do in three.
bool ReadAll(FsuipcClient& client, RawSample& sample) {
  static const std::pair<std::uint32_t, std::uint32_t> kRanges[] = {
      {0x0238, 16}, {0x02B4, 24}, {0x0366, 8}, {0x0560, 40}, {0x05DC, 2}, {0x0609, 1},   {0x0840, 2},   {0x0AEC, 2},
      {0x0C1A, 2},  {0x0E90, 4},  {0x30C0, 8}, {0x32FC, 2},  {0x3304, 8}, {0x3C00, 256}, {0x3D00, 256}, {0x3E00, 256}};
  // Every answer buffer is created before any read is issued, so the outer vector never
  // reallocates while the client holds pointers into it.
  std::vector<std::vector<std::uint8_t>> answers;
  for (const auto& [offset, count] : kRanges) {
    answers.emplace_back(count);
  }
  std::int32_t result = 0;
  // FsuipcRead queues the request with its destination pointer, and the bytes arrive only when
  // FsuipcProcess runs the whole batch.
  for (std::size_t i = 0; i < std::size(kRanges); ++i) {
    if (!client.FsuipcRead(kRanges[i].first, kRanges[i].second, answers[i].data(), result)) {
      return false;
    }
  }
  if (!client.FsuipcProcess(result)) {
    return false;
  }
  // The answers are placed at their offsets in a fresh OffsetSpace, which DecodeRaw turns into one
  // sample.
  OffsetSpace space;
  for (std::size_t i = 0; i < std::size(kRanges); ++i) {
    space.Write(kRanges[i].first, answers[i]);
  }
  sample = DecodeRaw(space);
  return true;
}

class SimProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is named by process id, so parallel test processes use separate roots, and anything
    // left from an earlier process with the same id is removed first.
    m_root = fs::temp_directory_path() / ("quilvane-sim-process-" + std::to_string(getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
  void TearDown() override { fs::remove_all(m_root); }

  fs::path WriteScenario(const std::string& name, const std::string& text) const {
    const fs::path file = m_root / name;
    std::ofstream(file) << text;
    return file;
  }

  fs::path m_root;
};

TEST_F(SimProcessTest, FliesTheScenarioOverTheLinkAndTakesCommandsOnStandardInput) {
  const fs::path scenario = WriteScenario("hop.scn",
                                          "aircraft turboprop 2 Beech King Air 350\n"
                                          "maxspeed 263 kt\n"
                                          "from 47.458056 8.548056 1416 ft to 46.238098 6.108950 1411 ft\n"
                                          "taxi 15 kt 60 s\n");
  SimProcess sim(m_root / "run", m_root / "errors.txt");
  // The given appdata and data folders let the test find the written files, and the run is
  // expected to stay put, not be tidied away.
  ASSERT_TRUE(sim.Start({"--scenario", scenario.string(), "--autostart", "0", "--appdata",
                         (m_root / "appdata").string(), "--data-dir", (m_root / "install").string()}));
  PosixTransport transport(m_root / "run");
  FsuipcClient client(transport);
  std::int32_t result = -1;
  ASSERT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);

  // Rolling out of the gate.
  RawSample first;
  // The samples are polled until ground speed passes 5, because right after the start the aircraft
  // may still be parked.
  ASSERT_TRUE(WaitFor([&] { return ReadAll(client, first) && first.groundSpeed > 5; })) << sim.Errors();
  EXPECT_EQ(first.title, "Beech King Air 350");
  EXPECT_EQ(first.engineType, 5);
  EXPECT_TRUE(first.onGround);
  RawSample second;
  // The second sample must lie a measurable distance from the first, so the jump check compares
  // two positions of a moving aircraft.
  ASSERT_TRUE(WaitFor([&] {
    return ReadAll(client, second) &&
           GreatCircleDistance(first.latitude, first.longitude, second.latitude, second.longitude) > 0.005;
  }));
  EXPECT_FALSE(ClientSeesJump(first, second, 1));

  // The files are where the published texts and the application-data folder lead.
  const fs::path simConfig = m_root / "appdata" / "Microsoft" / "FS9" / "FS9.CFG";
  EXPECT_EQ(ReadIniString(Utf8FromPath(simConfig), "REALISM", "CrashDetection", ""), "1");
  // This builds the path the way the client does: the install folder plus the aircraft path from
  // the sample, minus the file name, plus AIRCRAFT.CFG.
  const fs::path aircraftConfig =
      NativePathFromSimulator(ParentFolder(second.installFolder + second.aircraftPath) + "\\AIRCRAFT.CFG");
  EXPECT_EQ(ReadIniString(Utf8FromPath(aircraftConfig), "Reference Speeds", "max_indicated_speed", ""), "263");

  // An overlong line is dropped whole: its tail never runs as a command of its own.
  sim.Type(std::string(5000, 'x') + "crash");
  sim.Type(std::string(3000, 'x') + "\n" + std::string(3000, 'y') + "crash");
  // Seeing slew set shows that input went on being read after the long lines, and crashed staying
  // false shows that no "crash" ran from their tails.
  sim.Type("slew on");
  RawSample s;
  EXPECT_TRUE(WaitFor([&] { return ReadAll(client, s) && s.slew; }));
  EXPECT_FALSE(s.crashed);
  sim.Type("rate 2");
  EXPECT_TRUE(WaitFor([&] { return ReadAll(client, s) && s.rateRaw == 512; }));
  sim.Type("change Piper J-3 Cub");
  // A change of aircraft raises the counter by one from its first value and sets the new title.
  EXPECT_TRUE(WaitFor([&] { return ReadAll(client, s) && s.counter == first.counter + 1; }));
  EXPECT_EQ(s.title, "Piper J-3 Cub");
  sim.Type("exit");
  EXPECT_EQ(sim.WaitForExit(), 0);
  EXPECT_TRUE(fs::exists(simConfig)) << "a given folder stays";
}

TEST_F(SimProcessTest, ItsOwnFoldersAreTemporaryAndGoneAfterIt) {
  SimProcess sim(m_root / "run", m_root / "errors.txt");
  ASSERT_TRUE(sim.Start({}));
  PosixTransport transport(m_root / "run");
  FsuipcClient client(transport);
  std::int32_t result = -1;
  ASSERT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  RawSample s;
  ASSERT_TRUE(ReadAll(client, s));
  ASSERT_FALSE(s.installFolder.empty());
  // The install text ends in '/', so parent_path of the path made from it is the install folder
  // itself.
  EXPECT_EQ(s.installFolder.back(), '/');
  const fs::path install = PathFromUtf8(s.installFolder).parent_path();
  EXPECT_TRUE(fs::exists(install / "Aircraft"));
  std::error_code error;
  // The install folder must sit two levels under the system temporary folder; equivalent compares
  // the actual files, so a temporary path reached through a link still matches.
  EXPECT_TRUE(fs::equivalent(install.parent_path().parent_path(), fs::temp_directory_path(), error)) << install;
  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.WaitForExit(), 0);
  // After a clean exit on SIGTERM, the program's own folder, one level above install, must be
  // gone.
  EXPECT_FALSE(fs::exists(install.parent_path()));
}

TEST_F(SimProcessTest, ItTidiesUpAfterARunThatWasKilled) {
  // A finished process: its id is free.
  pid_t gone = fork();
  if (gone == 0) {
    _exit(0);
  }
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  // A temporary folder of this test's own, so no other run's sim sweeps it meanwhile.
  const fs::path temp = m_root / "tmp";
  fs::create_directories(temp);
  const fs::path stale = temp / "quilvane-sim-zzDEAD";
  const fs::path live = temp / "quilvane-sim-zzLIVE";
  const fs::path foreign = temp / "quilvane-sim-zzMINE";
  // Three folders share the program's name prefix: one owned by the ended process, one by this
  // running test process, and one with no owner.pid at all.
  for (const auto& [folder, owner] : {std::pair{stale, std::to_string(gone)}, std::pair{live, std::to_string(getpid())},
                                      std::pair{foreign, std::string()}}) {
    fs::create_directories(folder / "FS9");
    if (!owner.empty()) {
      std::ofstream(folder / "owner.pid") << owner << "\n";
    }
  }
  SimProcess sim(m_root / "run", m_root / "errors.txt");
  sim.SetTempFolder(temp);
  ASSERT_TRUE(sim.Start({}));
  // These checks run as soon as Start returns, so the sweep must be finished by the time the
  // program answers on its socket.
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live)) << "its owner still runs";
  EXPECT_TRUE(fs::exists(foreign)) << "not one of ours";
  fs::remove_all(stale);
  fs::remove_all(live);
  fs::remove_all(foreign);
}

TEST_F(SimProcessTest, AnswersZeroVersionsAtFirstAsANetworkClientDoes) {
  SimProcess sim(m_root / "run", m_root / "errors.txt");
  // The first open fails with a wrong-version result, and the 10 s WaitFor deadline outlasts the 4
  // s of zero versions, so a retry succeeds with the version given.
  ASSERT_TRUE(sim.Start({"--zero-versions", "4", "--fsuipc-version", "3.44"}));
  PosixTransport transport(m_root / "run");
  FsuipcClient client(transport);
  std::int32_t result = -1;
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcWrongVersion);
  EXPECT_TRUE(WaitFor([&] { return client.FsuipcOpen(0, result); }));
  EXPECT_EQ(client.FsuipcVersion(), 0x34400000u);
}

TEST_F(SimProcessTest, AScenarioMistakeStopsItWithTheLineNumber) {
  const fs::path scenario =
      WriteScenario("bad.scn", "# a mistake on line 3\nfrom 47.4 8.5 to 46.2 6.1\nat 00:30 loop the loop\n");
  SimProcess sim(m_root / "run", m_root / "errors.txt");
  // Start does not wait for the link, because the scenario is rejected before any socket opens.
  ASSERT_TRUE(sim.Start({scenario.string()}, false));
  EXPECT_EQ(sim.WaitForExit(), 2);
  EXPECT_NE(sim.Errors().find("bad.scn:3: unknown command 'loop'"), std::string::npos) << sim.Errors();
}

TEST_F(SimProcessTest, AReplayServesTheRecordingWhateverAClientWrites) {
  RecordingHeader header;
  header.simVersionName = "FS2004";
  header.fsuipcVersionText = "3.455g";
  RecordingRecord parked;
  parked.kind = RecordKind::Cycle;
  parked.pcLocalTime = 38057.5;
  // Each read pairs an offset with the bytes recorded there; the 12 at 0x0238 is what the later
  // clock check expects.
  parked.reads = {{0x0238, {12, 0, 0}}, {0x023E, {70, 0}}, {0x0240, {0xD4, 0x07}}, {0x0840, {0, 0}}};
  RecordingEncoder encoder;
  const std::string head = encoder.Header(header);
  // The encoder's header followed by one Cycle record forms the whole recording file.
  std::ofstream(m_root / "leg.qvrec", std::ios::binary) << head << encoder.Record(parked);
  SimProcess sim(m_root / "run", m_root / "errors.txt");
  ASSERT_TRUE(sim.Start({"--replay", (m_root / "leg.qvrec").string()})) << sim.Errors();
  {
    // A client that zeroes the version words, sets the crash flag and the clock.
    PosixTransport transport(m_root / "run");
    FsuipcClient client(transport);
    std::int32_t result = -1;
    ASSERT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
    const std::uint8_t zeros[8] = {};
    const std::uint8_t one[2] = {1, 0};
    const std::uint8_t midnight[3] = {0, 0, 0};
    ASSERT_TRUE(client.FsuipcWrite(0x3304, 8, zeros, result));
    ASSERT_TRUE(client.FsuipcWrite(0x0840, 2, one, result));
    ASSERT_TRUE(client.FsuipcWrite(0x0238, 3, midnight, result));
    ASSERT_TRUE(client.FsuipcProcess(result));
  }
  // Every later client still finds the recorded simulator.
  PosixTransport transport(m_root / "run");
  FsuipcClient client(transport);
  std::int32_t result = -1;
  ASSERT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  EXPECT_EQ(client.FsuipcVersion(), 0x34550007u);
  // Seeded with 7 so that a read which filled nothing cannot pass as 0.
  std::uint16_t crashed = 7;
  std::uint8_t clock[3] = {};
  ASSERT_TRUE(client.FsuipcRead(0x0840, 2, &crashed, result));
  ASSERT_TRUE(client.FsuipcRead(0x0238, 3, clock, result));
  ASSERT_TRUE(client.FsuipcProcess(result));
  // The earlier write of 1 is not seen, because the replay answers from the recording.
  EXPECT_EQ(crashed, 0);
  EXPECT_EQ(clock[0], 12) << "the recorded clock";
  sim.Type("exit");
  EXPECT_EQ(sim.WaitForExit(), 0);
}

TEST_F(SimProcessTest, AReplayOfSomethingThatIsNoRecordingFileStopsItWithTheReason) {
  std::ofstream(m_root / "big.qvrec", std::ios::binary) << "QVREC";
  // The file is one byte over the limit, extended with zero bytes after its five header bytes.
  fs::resize_file(m_root / "big.qvrec", kMaxRecordingBytes + 1);
  ASSERT_EQ(mkfifo((m_root / "pipe.qvrec").c_str(), 0600), 0);
  const struct {
    fs::path file;
    std::string says;
  } cases[] = {
      // An uncaught exception ended the program; the device and the large file filled
      // the memory, and the pipe held it up for good.
      {m_root, ": it is a folder"},
      {"/dev/zero", "/dev/zero: not a regular file"},
      {m_root / "pipe.qvrec", "pipe.qvrec: not a regular file"},
      {m_root / "big.qvrec", "big.qvrec: larger than 64 MiB"},
      {m_root / "none.qvrec", "none.qvrec: no such file"},
  };
  // Each case starts its own program on the same runtime folder, and it is reaped by WaitForExit
  // before the next one starts.
  for (const auto& c : cases) {
    SimProcess sim(m_root / "run", m_root / "errors.txt");
    ASSERT_TRUE(sim.Start({"--replay", c.file.string()}, false));
    // Status 1 stands for an unreadable recording here, against 2 for a scenario mistake.
    EXPECT_EQ(sim.WaitForExit(), 1) << c.file;
    // Every message starts with the program name and the path followed by a colon, so the reason
    // is matched separately.
    EXPECT_NE(sim.Errors().find("quilvane-sim: cannot read the recording " + c.file.string() + ":"), std::string::npos)
        << sim.Errors();
    EXPECT_NE(sim.Errors().find(c.says), std::string::npos) << sim.Errors();
  }
}

}  // namespace
}  // namespace quilvane::sim
