// A leg recording served by quilvane-sim: which cycle's reads are in the offset
// space when, and the files the program reads beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "sim/replay_player.h"
#include "sim/replay_source.h"
#include "sim/request_processor.h"
#include "simlink/fsuipc_client.h"
#include "simlink/in_process_transport.h"
#include "simlink/sim_config_files.h"
#include "simlink/sim_offsets.h"
#include "simlink/sim_readers.h"
#include "util/clock.h"
#include "util/paths.h"

namespace quilvane::sim {
namespace {

namespace fs = std::filesystem;

// Day counts measure time in days, so one second is 1/86400 of a day; Cycle uses this to turn its
// seconds into pcLocalTime.
constexpr double kSecond = 1.0 / 86400.0;
// The header's startUtc and every cycle's time count from here, and the fixture's ManualClock
// starts here too.
constexpr DayCount kStart = 38057.5;  // 11/03/2004 12:00

RecordedRead Bytes(std::uint16_t offset, std::vector<std::uint8_t> bytes) {
  return RecordedRead{offset, std::move(bytes)};
}

// Fills a full 256-byte block with zeros after the text, so a recorded text overwrites the whole
// field and not only its first characters.
RecordedRead Text(std::uint16_t offset, const std::string& text) {
  std::vector<std::uint8_t> bytes(256, 0);
  std::copy(text.begin(), text.end(), bytes.begin());
  return RecordedRead{offset, bytes};
}

// Builds one Cycle record secondsIn after kStart. realismOk always copies simConfigOk, and
// weatherOk is true only when both flags are, so passing simConfigOk false, as the last cycle
// does, fails all three checks at once.
RecordingRecord Cycle(double secondsIn, std::vector<RecordedRead> reads, bool weatherOk = true,
                      bool simConfigOk = true) {
  RecordingRecord record;
  record.kind = RecordKind::Cycle;
  record.pcLocalTime = kStart + secondsIn * kSecond;
  record.simConfigOk = simConfigOk;
  record.realismOk = simConfigOk;
  record.weatherOk = simConfigOk && weatherOk;
  record.reads = std::move(reads);
  return record;
}

// A parked aircraft that leaves the ground, a program stopped for three hours,
// weather that fails and passes again, a configuration file that cannot be read.
RecordingContent Recording() {
  RecordingContent content;
  content.header.simVersionName = "FS2004";
  content.header.fsuipcVersionText = "3.455g";
  content.header.startUtc = kStart;
  // Cycle 0 at second 0: the clock reads 12:00:00, the aircraft is on the ground and the weather
  // fails. Its install folder and model path belong to the recording PC, and SetOwnTexts replaces
  // them in the first test.
  content.records.push_back(Cycle(0,
                                  {Bytes(kFieldClockTime.offset, {12, 0, 0}), Bytes(kFieldOnGround.offset, {1, 0}),
                                   Text(kFieldAircraftTitle.offset, "Cessna Skyhawk 172SP"),
                                   Text(kFieldInstallFolder.offset, "C:\\Flight Simulator 9\\"),
                                   Text(kFieldAircraftModelPath.offset, "Aircraft\\c172\\c172.air")},
                                  false));
  // An Event between cycles 0 and 1. It is not a Cycle, so it adds nothing to CycleCount and gets
  // no due time.
  RecordingRecord begun;
  begun.kind = RecordKind::Event;
  begun.pcLocalTime = kStart + 0.5 * kSecond;
  content.records.push_back(begun);
  // LegFacts carry no reads. They supply Vne and Vcruise, which the player later writes into the
  // aircraft file, where ReadMaxIndicatedSpeed and ReadCruiseSpeed find them.
  RecordingRecord facts;
  facts.kind = RecordKind::LegFacts;
  facts.vne = 163;
  facts.vcruise = 124;
  content.records.push_back(facts);
  // Cycle 1, one recorded second in: the aircraft is airborne and the weather still fails.
  content.records.push_back(
      Cycle(1, {Bytes(kFieldClockTime.offset, {12, 0, 1}), Bytes(kFieldOnGround.offset, {0, 0})}, false));
  // Cycle 2 comes three hours later, a gap that replay shortens. Its four-byte read at 0xFFFE is
  // the one PublishDue must drop. From here the weather passes.
  content.records.push_back(
      Cycle(3 * 3600.0 + 1, {Bytes(kFieldClockTime.offset, {15, 0, 1}), Bytes(0xFFFE, {1, 2, 3, 4})}));
  // Cycle 3 comes two seconds later with only a clock read and an unreadable configuration file.
  // On-ground therefore keeps cycle 1's value, and every check fails.
  content.records.push_back(Cycle(3 * 3600.0 + 3, {Bytes(kFieldClockTime.offset, {15, 0, 3})}, true, false));
  return content;
}

TEST(ReplaySource, PublishesEachCycleWhenItIsDueAtTheGivenSpeed) {
  // At 2.0x every recorded time is halved when it becomes a due time. CycleCount is 4 because the
  // Event and LegFacts records are not cycles.
  ReplaySource source(Recording(), 2.0);
  ASSERT_EQ(source.CycleCount(), 4u);
  // One second, three hours shortened to the longest gap, two seconds; all halved.
  EXPECT_DOUBLE_EQ(source.RecordedSeconds(), 1 + kLongestReplayedGapSeconds + 2);
  // Cycle 1 was recorded 1 s in, so at 2.0x it is due 0.5 s in; RecordedSeconds itself is not
  // halved.
  EXPECT_DOUBLE_EQ(source.DueAt(1), 0.5);
  EXPECT_DOUBLE_EQ(source.DueAt(2), (1 + kLongestReplayedGapSeconds) / 2);
  EXPECT_EQ(source.AircraftTitle(), "Cessna Skyhawk 172SP");
  EXPECT_EQ(source.Vne(), 163);
  EXPECT_EQ(source.Vcruise(), 124);

  OffsetSpace space;
  // Set before PublishFirst, so the first publication already carries this machine's install
  // folder and model path in place of the recorded ones.
  source.SetOwnTexts("/tmp/fs9/", "Aircraft\\Cessna\\Cessna.air");
  source.PublishFirst(space);
  EXPECT_EQ(source.Published(), 1u);
  EXPECT_EQ(space.GetU16(kFieldOnGround.offset), 1) << "the state before the leg is there from the start";
  EXPECT_EQ(space.GetText(kFieldAircraftTitle.offset, kFieldAircraftTitle.size), "Cessna Skyhawk 172SP");
  // The recording PC's paths are not served: they name nothing here.
  EXPECT_EQ(space.GetText(kFieldInstallFolder.offset, kFieldInstallFolder.size), "/tmp/fs9/");
  EXPECT_EQ(space.GetText(kFieldAircraftModelPath.offset, kFieldAircraftModelPath.size),
            "Aircraft\\Cessna\\Cessna.air");
  // The version words are built from the header texts, not from any recorded read; these are the
  // same words the scenario tests expect for those texts.
  EXPECT_EQ(space.GetU32(kFieldFsuipcVersion.offset), 0x34550007u) << "3.455g";
  EXPECT_EQ(space.GetU32(kFieldSimVersion.offset), 0xFADE0007u) << "FS2004";
  // Checks reflect the last cycle published, here cycle 0 with its failing weather.
  EXPECT_FALSE(source.Checks().weatherOk);

  // PublishDue publishes every cycle due at or before the given time and returns how many it
  // published: 0.49 is short of 0.5, and 0.5 itself counts as due.
  EXPECT_EQ(source.PublishDue(0.49, space), 0u);
  // The clock's seconds byte still holds cycle 0's value.
  EXPECT_EQ(space.GetU8(kFieldClockTime.offset + 2), 0);
  EXPECT_EQ(source.PublishDue(0.5, space), 1u);
  EXPECT_EQ(space.GetU16(kFieldOnGround.offset), 0) << "airborne";
  EXPECT_EQ(space.GetU8(kFieldClockTime.offset + 2), 1) << "the clock follows the recorded simulator time";
  EXPECT_EQ(space.GetU8(kFieldClockTime.offset), 12);
  // NextDue is cycle 2's due time, (1 + gap) / 2. At 5.5 the shortened gap is 10 s, which is also
  // why the player test reports 13.0 s recorded.
  EXPECT_DOUBLE_EQ(source.NextDue().value_or(-1), 5.5);

  // Both late cycles at once, in order; the read past the space's end is left out.
  EXPECT_EQ(source.PublishDue(100, space), 2u);
  // Cycle 2 set the hour to 15, then cycle 3 set the seconds to 3; publishing in order leaves the
  // later cycle's bytes on top.
  EXPECT_EQ(space.GetU8(kFieldClockTime.offset), 15);
  EXPECT_EQ(space.GetU8(kFieldClockTime.offset + 2), 3);
  EXPECT_EQ(space.GetU16(kFieldOnGround.offset), 0) << "a read that did not change is not in the record and stays";
  // The checks now come from cycle 3, whose unreadable configuration file failed them all.
  EXPECT_FALSE(source.Checks().simConfigOk);
  // Once the last cycle is out, nothing more is due.
  EXPECT_FALSE(source.NextDue().has_value());
}

TEST(ReplaySource, AnEmptyOrEventOnlyRecordingHasNothingDue) {
  RecordingContent content = Recording();
  // Dropping the first cycle and then every remaining Cycle leaves only the Event and LegFacts
  // records.
  content.records.erase(content.records.begin());
  std::erase_if(content.records, [](const RecordingRecord& r) { return r.kind == RecordKind::Cycle; });
  ReplaySource source(content, 0);
  OffsetSpace space;
  // PublishFirst still runs with no cycle to publish, and even an enormous time publishes nothing.
  source.PublishFirst(space);
  EXPECT_EQ(source.CycleCount(), 0u);
  EXPECT_EQ(source.PublishDue(1e9, space), 0u);
  EXPECT_FALSE(source.NextDue().has_value());
}

// The player with its files, read back by the program's own configuration checks
// over the in-process link.
class ReplayPlayerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order. So m_space and m_processor exist before the transport
  // that routes every client buffer into m_processor.Process, and m_clock exists before the reader
  // and checks that take it. The random suffix keeps concurrent runs out of each other's
  // directories.
  ReplayPlayerTest()
      : m_root(fs::temp_directory_path() / ("quilvane-replay-player-" + std::to_string(std::random_device()()))),
        m_files({m_root / "appdata", m_root / "install", false}),
        m_transport([this](std::span<std::uint8_t> buffer) { return m_processor.Process(buffer); }),
        m_client(m_transport),
        m_reader(m_client, m_clock),
        m_config(m_reader, m_clock, FormatLocale{}, [this] { return Utf8FromPath(m_root / "appdata"); }) {
    // The checks need the simulator version name to find its files; it matches the name in the
    // recording header.
    m_config.SetSimVersionName("FS2004");
  }
  ~ReplayPlayerTest() override {
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  // Opens the link once the player published its version words.
  void Connect() {
    std::int32_t result = 0;
    // On failure the open's result code is printed with the assertion.
    ASSERT_TRUE(m_client.FsuipcOpen(0, result)) << result;
  }

  // The checks look at the file at most every 300 s of the program's clock.
  void Later() { m_clock.AdvanceSeconds(301); }

  fs::path m_root;
  SimFiles m_files;
  OffsetSpace m_space;
  // Client requests read and write m_space, the same space the player publishes into.
  RequestProcessor m_processor{m_space};
  InProcessTransport m_transport;
  FsuipcClient m_client;
  // The clock starts at kStart and moves only through Later, so the test controls when the checks'
  // 300 s re-read window has passed.
  ManualClock m_clock{kStart};
  SimReader m_reader;
  SimConfigFiles m_config;
};

TEST_F(ReplayPlayerTest, HoldsTheStartUntilEnterAndWritesTheFilesAsTheRecordingReadThem) {
  ReplayPlayer player(Recording(), 1.0, m_files);
  std::string problem;
  // Prepare publishes cycle 0 and writes the files from its checks and from LegFacts. The link is
  // opened only afterwards, because Connect needs the published version words.
  ASSERT_TRUE(player.Prepare(m_space, problem)) << problem;
  Connect();
  EXPECT_TRUE(m_config.CheckSimConfigReadable());
  EXPECT_TRUE(m_config.CheckRealism());
  // Cycle 0 recorded failing weather, and the check reads that back from the file.
  EXPECT_FALSE(m_config.CheckWeather()) << "the first cycle's weather failed";
  EXPECT_EQ(m_config.ReadMaxIndicatedSpeed(), 163) << Utf8FromPath(m_config.AircraftConfigFilePath());
  EXPECT_EQ(m_config.ReadCruiseSpeed(), 124);

  // Before Enter the player holds cycle 0 however much time passes, and it has no next due time.
  player.Tick(30, m_space);
  EXPECT_EQ(m_space.GetU16(kFieldOnGround.offset), 1) << "nothing moves before Enter";
  EXPECT_FALSE(player.SecondsToNext().has_value());
  // An empty line is Enter. At 1.0x cycle 1 is due 1 s after the start, so after 0.25 s there are
  // 0.75 s left.
  player.ExecuteLine("");
  player.Tick(0.25, m_space);
  EXPECT_DOUBLE_EQ(player.SecondsToNext().value_or(-1), 0.75);
  player.Tick(0.75, m_space);
  EXPECT_EQ(m_space.GetU16(kFieldOnGround.offset), 0);

  // Ten more seconds bring the replay to 11 s, when cycle 2 is due, the first cycle whose weather
  // passes. Later moves the program's clock past the 300 s the check waits before reading the file
  // again.
  player.Tick(kLongestReplayedGapSeconds, m_space);
  Later();
  EXPECT_TRUE(m_config.CheckWeather()) << "the file follows the recorded checks";
  EXPECT_FALSE(player.Finished());

  // Two more seconds reach 13 s and cycle 3, the last cycle; its unreadable configuration makes
  // the player remove that file.
  player.Tick(2, m_space);
  EXPECT_TRUE(player.Finished());
  Later();
  EXPECT_FALSE(m_config.CheckSimConfigReadable()) << "a file the recording PC could not read is gone";
  const auto messages = player.TakeMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "replay started: 4 cycles, 13.0 s recorded, at 1.0x");
  // rfind at position 0 only tests that the message starts with this text, and the rest is not
  // checked. The 13.0 s is 1 + 10 + 2.
  EXPECT_EQ(messages[1].rfind("replay finished: 4 cycles, 13.0 s recorded, replayed in 13.0 s (1.0x)", 0), 0u)
      << messages[1];

  player.ExecuteLine("exit");
  EXPECT_TRUE(player.ExitRequested());
}

TEST_F(ReplayPlayerTest, StartsByItselfAfterTheAutostartWait) {
  // At 20x the 13 recorded seconds take 0.65 s once the replay has started.
  ReplayPlayer player(Recording(), 20.0, m_files);
  std::string problem;
  ASSERT_TRUE(player.Prepare(m_space, problem)) << problem;
  // Without Enter the player starts by itself after 5 s: 4.9 s falls short and 5.1 s is past it.
  player.SetAutostart(5);
  player.Tick(4.9, m_space);
  EXPECT_FALSE(player.SecondsToNext().has_value());
  player.Tick(0.2, m_space);
  ASSERT_TRUE(player.SecondsToNext().has_value());
  player.Tick(1, m_space);  // 20 recorded seconds: everything
  EXPECT_TRUE(player.Finished());
}

}  // namespace
}  // namespace quilvane::sim
