/*
 * Runs a real simulator process in a private folder and drives it through PosixTransport and
 * FsuipcClient: open and handshake, a full sample through SimReader, and setting the clock through
 * ClockSync. Further cases check that a killed simulator fails the exchange, that the same client
 * can reopen once the simulator restarts, and that a refused server class or version fails the
 * open. They also check that the request buffer is sealed and that a folder others can write to is
 * refused. Each test starts the simulator before it opens the client, and it opens the client
 * before any read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "sim_process.h"
#include "simlink/clock_sync.h"
#include "simlink/fsuipc_client.h"
#include "simlink/posix_link.h"
#include "simlink/posix_transport.h"
#include "simlink/sim_offsets.h"
#include "simlink/sim_readers.h"
#include "util/clock.h"
#include "util/date_time.h"

namespace quilvane {
namespace {

class PosixLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test runs apart, and removing the folder first clears
    // whatever an earlier run left in it.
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
  // The PC clock is fixed at 2004, so a time after 2020 shows that the sample's clock comes from
  // the simulator and not from pcClock.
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
  // The format keeps only hours and minutes, so the 15 seconds written are not compared.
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
  // FsuipcRead only queues the request and still succeeds after the kill; the failure shows only
  // when FsuipcProcess sends.
  ASSERT_TRUE(client.FsuipcRead(kFieldOnGround.offset, kFieldOnGround.size, &onGround, result));
  EXPECT_FALSE(client.FsuipcProcess(result));
  EXPECT_EQ(result, kFsuipcSendFailed);
  // A failed send leaves the client open, so the caller must close it before trying again.
  EXPECT_TRUE(client.IsOpen());

  client.FsuipcClose();
  // With the process gone, opening finds no server rather than a stale one.
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcNoServer);

  ASSERT_TRUE(sim.Start());
  // The same client object opens again once the simulator has restarted.
  EXPECT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  ASSERT_TRUE(client.FsuipcRead(kFieldOnGround.offset, kFieldOnGround.size, &onGround, result));
  EXPECT_TRUE(client.FsuipcProcess(result));
  EXPECT_EQ(onGround, 1);
}

TEST_F(PosixLinkTest, FallbackClassAndVersionRefusal) {
  SimProcess sim(m_folder);
  // The simulator announces the fallback class and the given version, and the client refuses the
  // open with kFsuipcWrongServer.
  ASSERT_TRUE(sim.Start({"--class", "FS98MAIN", "--fsuipc-version", "0x19980004"}));
  PosixTransport transport(m_folder);
  FsuipcClient client(transport);
  std::int32_t result = -1;
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcWrongServer);
}

TEST_F(PosixLinkTest, TheBufferHasNoNameOthersCanOpenAndCannotBeResized) {
  SimProcess sim(m_folder);
  ASSERT_TRUE(sim.Start());
  // An object left under the buffer's name by a killed program of old no longer
  // matters: the buffer is anonymous and travels with the message.
  char name[64];
  std::snprintf(name, sizeof name, "/FSASMLIB:IPC:%X:1", static_cast<unsigned>(getpid()));
  // O_EXCL makes the test fail rather than reuse an object that already has this name.
  const int stale = shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(stale, 0);
  PosixTransport transport(m_folder);
  FsuipcClient client(transport);
  std::int32_t result = -1;
  EXPECT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  close(stale);
  shm_unlink(name);

  // Our own buffer is sealed: nobody holding it can shrink it under the view.
  const int buffer = CreateSealedBuffer("FSASMLIB:IPC:1:1", kRequestBufferSize);
  ASSERT_GE(buffer, 0);
  EXPECT_TRUE(IsSealedBuffer(buffer, kRequestBufferSize));
  // A sealed buffer refuses both shrinking and growing.
  EXPECT_NE(ftruncate(buffer, 0), 0);
  EXPECT_NE(ftruncate(buffer, 2 * kRequestBufferSize), 0);
  close(buffer);
}

TEST_F(PosixLinkTest, AFolderOpenToOthersIsNeverUsed) {
  SimProcess sim(m_folder);
  ASSERT_TRUE(sim.Start());
  // Opened to everyone, the folder is refused as if no server were there; restoring 0700 lets the
  // same client open.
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
  // Valid names need an uppercase hex field and a non-empty number field, with no path parts
  // before or after.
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
