#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "simlink/clock_sync.h"
#include "simlink/fsuipc_client.h"
#include "simlink/posix_link.h"
#include "simlink/posix_transport.h"
#include "simlink/sim_readers.h"
#include "util/clock.h"
#include "util/date_time.h"

extern char** environ;

namespace quilvane {
namespace {

// Runs the quilvane-sim program in a private runtime folder for one test.
class SimProcess {
 public:
  explicit SimProcess(std::filesystem::path folder) : m_folder(std::move(folder)) {}
  ~SimProcess() { Kill(SIGTERM); }

  bool Start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {QUILVANE_SIM_PATH, "--runtime-dir", m_folder.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Not our stderr: an orphaned simulator must not hold the test runner's pipe open.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      m_pid = -1;
      return false;
    }
    // Ready once its socket answers; a loaded machine may take a while to start it.
    for (int i = 0; i < 1000; ++i) {
      PosixTransport probe(m_folder);
      if (probe.FindServer() != ServerFind::None) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Ends the program with `signal`, and for good if it has not ended five seconds later.
  void Kill(int signal) {
    if (m_pid <= 0) {
      return;
    }
    kill(m_pid, signal);
    int status = 0;
    for (int i = 0; i < 500 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
  }

 private:
  std::filesystem::path m_folder;
  pid_t m_pid = -1;
};

class PosixLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() / ("quilvane-link-" + std::to_string(getpid()));
    std::filesystem::remove_all(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::filesystem::path m_folder;
};

TEST_F(PosixLinkTest, OpensHandshakesAndReadsTheParkedAircraft) {
  SimProcess sim(m_folder);
  ASSERT_TRUE(sim.Start());
  PosixTransport transport(m_folder);
  FsuipcClient client(transport);
  std::int32_t result = -1;
  ASSERT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  EXPECT_EQ(client.SimVersionWord(), 7u);

  // A full sample through the readers: clock, position and flags, then the title.
  ManualClock pcClock(DayCountFromFields(CalendarFields{2004, 3, 10, 12, 0, 0, 0}));
  SimReader reader(client, pcClock);
  SimSample sample;
  ASSERT_TRUE(reader.ReadSimSample(sample));
  EXPECT_GT(sample.SimLocalTime, DayCountFromFields(CalendarFields{2020, 1, 1, 0, 0, 0, 0}));
  EXPECT_NEAR(sample.Latitude, 47.458056, 1e-6);
  EXPECT_NEAR(sample.Longitude, 8.548056, 1e-6);
  EXPECT_TRUE(sample.OnGround);
  EXPECT_LT(sample.GroundSpeed, 5.0);
  EXPECT_EQ(sample.SimRate, 1.0);
  EXPECT_GT(sample.TotalWeight, 0);
  EXPECT_FALSE(sample.AircraftTitle.empty());
  EXPECT_FALSE(sample.Slew || sample.Crashed);

  // The clock can be set: 2004-03-10 21:30:15 is day 70.
  ClockSync sync(client, reader);
  ASSERT_TRUE(sync.WriteSimClock(DayCountFromFields(CalendarFields{2004, 3, 10, 21, 30, 15, 0})));
  DayCount simLocal = 0;
  std::int16_t zone = 0;
  ASSERT_TRUE(reader.ReadSimClock(simLocal, zone));
  EXPECT_EQ(FormatDateTime(simLocal, "yyyy-MM-dd HH:mm", FormatLocale{}), "2004-03-10 21:30");
}

TEST_F(PosixLinkTest, ADeadSimulatorFailsTheProcessAndARestartedOneOpensAgain) {
  SimProcess sim(m_folder);
  ASSERT_TRUE(sim.Start());
  PosixTransport transport(m_folder);
  FsuipcClient client(transport);
  std::int32_t result = -1;
  ASSERT_TRUE(client.FsuipcOpen(0, result));

  sim.Kill(SIGKILL);
  std::uint16_t onGround = 0;
  ASSERT_TRUE(client.FsuipcRead(0x0366, 2, &onGround, result));
  EXPECT_FALSE(client.FsuipcProcess(result));
  EXPECT_EQ(result, kFsuipcSendFailed);
  EXPECT_TRUE(client.IsOpen());

  client.FsuipcClose();
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcNoServer);

  ASSERT_TRUE(sim.Start());
  EXPECT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  ASSERT_TRUE(client.FsuipcRead(0x0366, 2, &onGround, result));
  EXPECT_TRUE(client.FsuipcProcess(result));
  EXPECT_EQ(onGround, 1);
}

TEST_F(PosixLinkTest, FallbackClassAndVersionRefusal) {
  SimProcess sim(m_folder);
  ASSERT_TRUE(sim.Start({"--class", "FS98MAIN", "--fsuipc-version", "0x19980004"}));
  PosixTransport transport(m_folder);
  FsuipcClient client(transport);
  std::int32_t result = -1;
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcWrongServer);
}

TEST_F(PosixLinkTest, AStaleBufferOfOurNameGivesCode5) {
  SimProcess sim(m_folder);
  ASSERT_TRUE(sim.Start());
  char name[64];
  std::snprintf(name, sizeof name, "/FSASMLIB:IPC:%X:1", static_cast<unsigned>(getpid()));
  const int fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  PosixTransport transport(m_folder);
  FsuipcClient client(transport);
  std::int32_t result = -1;
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcMappingFailed);
  close(fd);
  shm_unlink(name);
  EXPECT_TRUE(client.FsuipcOpen(0, result));
}

TEST_F(PosixLinkTest, AFolderOpenToOthersIsNeverUsed) {
  SimProcess sim(m_folder);
  ASSERT_TRUE(sim.Start());
  chmod(m_folder.c_str(), 0777);
  PosixTransport transport(m_folder);
  FsuipcClient client(transport);
  std::int32_t result = -1;
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcNoServer);
  chmod(m_folder.c_str(), 0700);
  EXPECT_TRUE(client.FsuipcOpen(0, result));
}

TEST(PosixLinkNames, MappingNamesAreChecked) {
  EXPECT_TRUE(IsValidMappingName("FSASMLIB:IPC:1A2B:1"));
  EXPECT_TRUE(IsValidMappingName("FSASMLIB:IPC:FFFFFFFF:12"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC:1a2b:1"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC:1A2B:"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC::1"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC:1A2B:1/../../x"));
  EXPECT_FALSE(IsValidMappingName("../FSASMLIB:IPC:1:1"));
  EXPECT_FALSE(IsValidMappingName(""));
}

}  // namespace
}  // namespace quilvane
