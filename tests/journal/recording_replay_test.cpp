// Whole legs recorded as they are flown on the in-process link, then replayed by
// quilvane-replay's code: the replay writes the same flight log as the live run.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "journal/leg_continuity.h"
#include "journal/leg_recorder.h"
#include "journal/recorded_track.h"
#include "journal/recording_file.h"
#include "journal/recording_format.h"
#include "leg_fixture.h"
#include "quilvane-replay/leg_replay.h"
#include "records/flight_log_check.h"
#include "records/leg_texts.h"
#include "restarted_program.h"
#include "util/text.h"

namespace quilvane::testing {
namespace {

// A summary image that takes its time, as one with a map download does.
class SlowImageReporter final : public LegReporter {
 public:
  SlowImageReporter(LegReporter& inner, ManualClock& clock) : m_inner(inner), m_clock(clock) {}
  ReportFile BuildSummaryImage(const FinishedLeg& leg) override {
    ReportFile image = m_inner.BuildSummaryImage(leg);
    m_clock.AdvanceSeconds(7);
    return image;
  }
  ReportFile WriteFlightLog(const FinishedLeg& leg) override { return m_inner.WriteFlightLog(leg); }

 private:
  LegReporter& m_inner;
  ManualClock& m_clock;
};

class RecordingReplayTest : public LegFixture {
 protected:
  void SetUp() override {
    LegFixture::SetUp();
    UseRealFlightLog();
    m_recorder.WrapHooks(m_reader.Hooks());
    m_reader.SetTap(&m_recorder);
    m_monitor.AddLegObserver(&m_recorder);
    m_flightLogReporter.recording = &m_recorder;
  }

  // Flies from LSZH towards LSZB with a head wind, `ticks` samples `seconds` apart.
  void Cruise(int ticks, double seconds = 21) {
    aircraft.onGround = false;
    aircraft.headingDegrees = 235;
    aircraft.windDirectionDegrees = 235;
    aircraft.windSpeedKnots = 12;
    for (int i = 0; i < ticks; ++i) {
      aircraft.groundSpeedKnots = 100 + 10 * (i % 5);
      aircraft.indicatedKnots = 105 + 10 * (i % 5);
      aircraft.altitudeFeet = 1500 + 400 * (i % 5);
      aircraft.verticalFeetPerMinute = 400;
      aircraft.totalWeightPounds -= 1;
      aircraft.latitude -= 0.002;
      Tick(seconds);
    }
  }

  // A whole leg with one error: `cycles` cruise cycles before a slew and as many after it.
  void FlyWithOneSlewError(int cycles) {
    StartLegAndTakeOff();
    Cruise(cycles);
    aircraft.slew = true;
    Tick(2);
    aircraft.slew = false;
    Cruise(cycles);
    ArriveLandAndDrop();
    ASSERT_EQ(m_monitor.Leg().ER_ErrorCount, 1);
  }

  // The recording of the leg just flown.
  std::string RecordingBytes() const {
    return ReadWholeFile(LegRecorder::RecordingPath(m_folders, m_monitor.Leg().BatonGotUtc));
  }

  // A flight log with its application folder taken out (the image's path names it).
  static std::string WithoutFolder(const std::string& log, const std::filesystem::path& folder) {
    return ReplaceAll(FromFileCodePage(log), Utf8FromPath(folder), "@APP@");
  }

  // Replays the recording and compares the flight logs.
  void ExpectReplayGivesTheSameFlightLog() { ExpectReplayGivesTheSameFlightLog(m_flightLogReporter, m_recorder); }

  // The same for the flight log `reporter` wrote, with `recorder` the last to record the leg.
  void ExpectReplayGivesTheSameFlightLog(const FlightLogOnlyReporter& reporter, const LegRecorder& recorder) {
    ASSERT_FALSE(reporter.lastFlightLog.empty());
    EXPECT_TRUE(recorder.File().empty()) << "the recording is closed with the report";
    const std::filesystem::path out = m_appFolder / "replayed";
    const ReplayOutcome outcome = ReplayRecording(RecordingBytes(), out);
    ASSERT_TRUE(outcome.ok) << outcome.problem;
    ASSERT_FALSE(outcome.flightLog.empty());
    const std::string live = ReadWholeFile(reporter.lastFlightLog);
    const std::string replayed = ReadWholeFile(outcome.flightLog);
    EXPECT_EQ(WithoutFolder(replayed, out), WithoutFolder(live, m_appFolder));
    const auto checks = CheckFlightLogBytes(replayed);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match) << checks[0].problem;
    EXPECT_EQ(checks[0].printedId, CheckFlightLogBytes(live).at(0).printedId);
  }

  LegRecorder m_recorder{m_monitor, m_folders, m_clock, m_client, m_locale, VersionText(false, m_locale)};
};

TEST_F(RecordingReplayTest, CleanLegReplaysToTheSameFlightLog) {
  StartLegAndTakeOff();
  Cruise(40);
  ArriveLandAndDrop();
  ASSERT_TRUE(m_monitor.Leg().SU_Valid);
  ExpectReplayGivesTheSameFlightLog();
}

TEST_F(RecordingReplayTest, LegWithRuleErrorsReplaysToTheSameFlightLog) {
  StartLegAndTakeOff();
  Cruise(2);
  aircraft.slew = true;
  Tick(2);
  Tick(2);
  aircraft.slew = false;
  Tick(2);
  aircraft.simRate = 2;
  Tick();
  aircraft.simRate = 1;
  Tick();
  aircraft.totalWeightPounds += 80;
  Tick();
  aircraft.overspeed = true;
  Tick(3);
  Tick(3);
  aircraft.overspeed = false;
  aircraft.latitude -= 1.0;  // a jump
  Tick();
  Cruise(2);
  ArriveLandAndDrop();
  ASSERT_GE(m_monitor.Leg().ER_ErrorCount, 5) << Joined(ErrorLogLines());
  ExpectReplayGivesTheSameFlightLog();
}

TEST_F(RecordingReplayTest, CrashReplaysToTheSameFlightLog) {
  StartLegAndTakeOff();
  Cruise(3);
  aircraft.crashed = true;
  Tick();
  ASSERT_EQ(m_monitor.LegState(), Waiting);
  ExpectReplayGivesTheSameFlightLog();
}

TEST_F(RecordingReplayTest, FlightLogMadeAfterASlowSummaryImageReplaysWithItsCreationTime) {
  SlowImageReporter slow(m_flightLogReporter, m_clock);
  m_reporter.forwardTo = &slow;
  StartLegAndTakeOff();
  Cruise(3);
  ArriveLandAndDrop();
  ExpectReplayGivesTheSameFlightLog();
}

TEST_F(RecordingReplayTest, CrashCaughtByAQuickCycleReplaysToTheSameFlightLog) {
  StartLegAndTakeOff();
  Cruise(3);
  // From here a full cycle every few seconds, the crash flag alone in between.
  m_settings.RefreshTime = 3000;
  Tick(5);
  aircraft.crashed = true;
  Tick(1);
  ASSERT_EQ(m_monitor.LegState(), Waiting) << "the quick cycle ended the leg";
  ASSERT_FALSE(m_flightLogReporter.lastFlightLog.empty());
  ExpectReplayGivesTheSameFlightLog();
}

TEST_F(RecordingReplayTest, LegResumedAfterAKillReplaysWithTheGapLine) {
  LegJournal journal(m_folders.DataFolder() / LegJournal::kFileName, m_clock, m_logs, m_ui, m_locale);
  m_monitor.AddLegObserver(&journal);
  StartLegAndTakeOff();
  Cruise(3);
  aircraft.slew = true;
  Tick();
  aircraft.slew = false;
  Cruise(2);
  // Killed; the stand-in flies on for five minutes, a long way: no jump is counted
  // by the restarted program, whose sample starts afresh.
  aircraft.latitude -= 0.4;
  m_clock.AdvanceSeconds(300);
  aircraft.localTime += 300 / 86400.0;
  sim::PublishState(aircraft, m_space);
  RestartedProgram p(m_processor, m_appFolder, m_clock, m_locale, m_settings);
  LegContinuity continuity(p.monitor, p.reader, p.client, p.folders, m_clock, p.logs, p.ui, m_locale, true);
  p.flightLogReporter.recording = &continuity.Recorder();
  p.connection.Form_Activate();
  ASSERT_TRUE(continuity.OfferResume());
  const auto tick = [&](double seconds) {
    m_clock.AdvanceSeconds(seconds);
    aircraft.localTime += seconds / 86400.0;
    aircraft.latitude -= 0.002;
    sim::PublishState(aircraft, m_space);
    p.monitor.Timer1_Timer();
  };
  for (int i = 0; i < 5; ++i) {
    tick(21);
  }
  // Landing, with only the restarted program's timer running.
  aircraft.onGround = true;
  aircraft.verticalFeetPerMinute = 0;
  aircraft.groundSpeedKnots = 3;
  aircraft.indicatedKnots = 3;
  tick(1);
  ASSERT_EQ(p.monitor.LegState(), Landed);
  tick(1);
  p.monitor.cmdStart_Click();
  ASSERT_EQ(p.monitor.LegState(), Dropped);
  const std::string live = ReadWholeFile(p.flightLogReporter.lastFlightLog);
  ASSERT_NE(live.find("Leg resumed after 00:05:"), std::string::npos) << live;
  ASSERT_EQ(p.monitor.Leg().ER_ErrorCount, 1) << live;
  ExpectReplayGivesTheSameFlightLog(p.flightLogReporter, continuity.Recorder());
}

TEST_F(RecordingReplayTest, AbortedLegReplaysToTheSameFlightLog) {
  ConnectAndSettle();
  m_monitor.cmdStart_Click();
  Tick(30);
  m_ui.yesNoAnswer = true;
  m_monitor.cmdAbort_Click();
  ASSERT_TRUE(m_monitor.Leg().ER_Aborted);
  ExpectReplayGivesTheSameFlightLog();
}

TEST_F(RecordingReplayTest, EnRouteRecordsStayUnderOneHundredBytes) {
  StartLegAndTakeOff();
  Cruise(30, 1);
  ArriveLandAndDrop();
  const auto content = DecodeRecording(RecordingBytes());
  ASSERT_TRUE(content.has_value());
  ASSERT_GT(content->records.size(), 30u);
  // The first record holds every read the program ever made, and the one after
  // BEGIN the aircraft's texts read for the leg; every other cycle stays small.
  int small = 0;
  for (std::size_t i = 3; i < content->records.size(); ++i) {
    const RecordingRecord& record = content->records[i];
    if (record.kind == RecordKind::Cycle) {
      EXPECT_LT(RecordingEncoder().Record(record).size(), 100u) << i;
      ++small;
    }
  }
  EXPECT_GT(small, 30);
  EXPECT_EQ(content->header.simVersionName, "FS2004");
  EXPECT_EQ(content->header.fsuipcVersionText, "3.455g");
  EXPECT_EQ(content->header.startUtc, m_monitor.Leg().BatonGotUtc);
}

TEST_F(RecordingReplayTest, TornOrDamagedRecordingsAreReadUpToTheLastSoundRecord) {
  StartLegAndTakeOff();
  Cruise(3);
  ArriveLandAndDrop();
  const std::string bytes = RecordingBytes();
  const auto whole = DecodeRecording(bytes);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->goodLength, bytes.size());
  std::size_t lastCount = 0;
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    const auto cut = DecodeRecording(std::string_view(bytes).substr(0, length));
    if (!cut) {
      continue;  // the header itself is cut
    }
    ASSERT_LE(cut->records.size(), whole->records.size());
    EXPECT_GE(cut->records.size(), lastCount) << "a longer piece never holds fewer records";
    lastCount = cut->records.size();
    for (std::size_t i = 0; i < cut->records.size(); ++i) {
      ASSERT_EQ(cut->records[i], whole->records[i]) << "cut at " << length;
    }
    const ReplayOutcome outcome = ReplayRecording(std::string_view(bytes).substr(0, length), m_appFolder / "cut");
    EXPECT_TRUE(outcome.ok);
  }
  std::string damaged = bytes;
  damaged[damaged.size() - 20] ^= 0x40;
  const auto read = DecodeRecording(damaged);
  ASSERT_TRUE(read.has_value());
  EXPECT_LT(read->records.size(), whole->records.size());
  EXPECT_FALSE(ReplayRecording("not a recording", m_appFolder / "x").ok);
}

// The frames of a recording as RecordingEncoder writes them: where each record begins.
std::vector<std::size_t> FrameStarts(const RecordingContent& content) {
  RecordingEncoder encoder;
  std::vector<std::size_t> starts{encoder.Header(content.header).size()};
  for (const RecordingRecord& record : content.records) {
    starts.push_back(starts.back() + encoder.Record(record).size());
  }
  return starts;
}

TEST_F(RecordingReplayTest, TheReportSealsTheRecordingAndItsChainNoticesRecordsTakenOutOrCut) {
  StartLegAndTakeOff();
  Cruise(6);
  ArriveLandAndDrop();
  const std::string bytes = RecordingBytes();
  const auto whole = DecodeRecording(bytes);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->version, kRecordingVersion);
  EXPECT_TRUE(whole->sealed);
  EXPECT_EQ(whole->goodLength, bytes.size());
  EXPECT_EQ(whole->header.programVersion, VersionText(false, m_locale));

  // A record taken out of the middle: each frame's checksum goes on from the one before,
  // so the one after the gap no longer fits, and the recording ends there, unsealed.
  const std::vector<std::size_t> starts = FrameStarts(*whole);
  const std::size_t k = whole->records.size() / 2;
  std::string cutOut = bytes;
  cutOut.erase(starts[k], starts[k + 1] - starts[k]);
  const auto gap = DecodeRecording(cutOut);
  ASSERT_TRUE(gap.has_value());
  EXPECT_EQ(gap->records.size(), k);
  EXPECT_FALSE(gap->sealed);
  EXPECT_LT(gap->goodLength, cutOut.size());

  // Two records swapped: the same.
  std::string swapped = bytes.substr(0, starts[k]) + bytes.substr(starts[k + 1], starts[k + 2] - starts[k + 1]) +
                        bytes.substr(starts[k], starts[k + 1] - starts[k]) + bytes.substr(starts[k + 2]);
  ASSERT_EQ(swapped.size(), bytes.size());
  EXPECT_EQ(DecodeRecording(swapped)->records.size(), k);

  // Cut after its last record, before the closing one: every record is there, but not the end.
  const auto cut = DecodeRecording(std::string_view(bytes).substr(0, starts.back()));
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->records.size(), whole->records.size());
  EXPECT_FALSE(cut->sealed);
}

TEST_F(RecordingReplayTest, TheRecordingsTrackFollowsTheFlightAndTheErrorsRaised) {
  FlyWithOneSlewError(4);
  const std::vector<TrackPoint> track = m_recorder.FlownTrack(m_monitor.Leg().BatonGotUtc);
  ASSERT_GE(track.size(), 8u);
  EXPECT_EQ(m_recorder.RecordingFile(m_monitor.Leg().BatonGotUtc),
            LegRecorder::RecordingPath(m_folders, m_monitor.Leg().BatonGotUtc));
  // From the take-off to the landing position, southwards as flown.
  EXPECT_NEAR(track.front().lat, m_monitor.Leg().TO_Lat, 1e-9);
  EXPECT_NEAR(track.back().lat, m_monitor.Leg().LD_Lat, 1e-9);
  EXPECT_NEAR(track.back().lon, m_monitor.Leg().LD_Lon, 1e-9);
  int raisedAt = -1;
  for (std::size_t i = 1; i < track.size(); ++i) {
    EXPECT_LE(track[i].lat, track[i - 1].lat + 1e-12) << i;
    EXPECT_GE(track[i].errors, track[i - 1].errors) << i;
    if (track[i].errors == 1 && track[i - 1].errors == 0) raisedAt = static_cast<int>(i);
  }
  EXPECT_EQ(track.front().errors, 0);
  EXPECT_EQ(track.back().errors, 1);
  EXPECT_GT(raisedAt, 3) << "the slew came after four cruise cycles";
}

TEST_F(RecordingReplayTest, ReplayCheckTellsTheGenuineLogFromOneEditedAndReSigned) {
  FlyWithOneSlewError(3);
  const std::string log = Utf8FromPath(m_flightLogReporter.lastFlightLog);
  const std::string recording = Utf8FromPath(m_recorder.RecordingFile(m_monitor.Leg().BatonGotUtc));
  ASSERT_NE(ReadWholeFile(m_flightLogReporter.lastFlightLog).find("Leg-Recording:\r\n" + recording + "\r\n"),
            std::string::npos);

  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunReplayCommand({"--check", log, recording}, out, err), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find(log + ": the log is what the recording flew (Validation-ID "), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("(format 2), "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(", complete\n"), std::string::npos) << out.str();

  // The pilot's edit: no error, valid, and the ID recomputed for the edited values.
  LegRecord clean = m_monitor.Leg();
  clean.ER_ErrorCount = 0;
  clean.SU_Valid = true;
  std::string edited = ReadWholeFile(m_flightLogReporter.lastFlightLog);
  edited = ReplaceAll(edited, "Error count:            1", "Error count:            0");
  edited = ReplaceAll(edited, "  Valid:                  not valid!!", "  Valid:                  VALIDATED");
  edited = ReplaceAll(edited, "not valid! (errors: 1)", "VALIDATED");
  edited = ReplaceAll(edited, ValidationIdText(m_monitor.Leg(), m_locale), ValidationIdText(clean, m_locale));
  const std::filesystem::path editedFile = m_appFolder / "edited.TXT";
  std::ofstream(editedFile, std::ios::binary) << edited;
  ASSERT_EQ(CheckFlightLogBytes(edited).at(0).verdict, FlightLogVerdict::Match) << "re-signed: the ID matches";

  out.str("");
  EXPECT_EQ(RunReplayCommand({"--check", Utf8FromPath(editedFile), recording}, out, err), 1);
  const std::string said = out.str();
  EXPECT_NE(said.find(": DIFFERS from what the recording flew:\n"), std::string::npos) << said;
  for (const std::string& line : {
           std::string("    Enroute: Error count: the log says \"0\", the recording gives \"1\"\n"),
           std::string("    Enroute: Valid: the log says \"VALIDATED\", the recording gives \"not valid!!\"\n"),
           std::string(
               "    Summary: Valid: the log says \"VALIDATED\", the recording gives \"not valid! (errors: 1)\"\n"),
           "    Validation-ID: the log says \"" + ValidationIdText(clean, m_locale) + "\", the recording gives \"" +
               ValidationIdText(m_monitor.Leg(), m_locale) + "\"\n",
       }) {
    EXPECT_NE(said.find(line), std::string::npos) << line << said;
  }

  // A recording cut short cannot vouch for the genuine log.
  const std::filesystem::path cut = m_appFolder / "cut.qvrec";
  const std::string bytes = RecordingBytes();
  struct Case {
    std::string bytes;
    std::string says;
  };
  std::string flipped = bytes;
  flipped[flipped.size() / 2] ^= 0x10;
  const Case cases[] = {
      {bytes.substr(0, FrameStarts(*DecodeRecording(bytes)).back()), "INCOMPLETE: it has no closing record"},
      {bytes.substr(0, bytes.size() - 5), "INCOMPLETE: it is cut short inside its last record"},
      {flipped, "DAMAGED: a checksum does not match after record "},
  };
  for (const Case& c : cases) {
    std::ofstream(cut, std::ios::binary | std::ios::trunc) << c.bytes;
    out.str("");
    EXPECT_EQ(RunReplayCommand({"--check", log, Utf8FromPath(cut)}, out, err), 1) << out.str();
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
  }

  // Files that are no log or no recording.
  EXPECT_EQ(RunReplayCommand({"--check", recording, recording}, out, err), 2);
  EXPECT_EQ(RunReplayCommand({"--check", log, log}, out, err), 2);
}

// A recording written before recordings were sealed (format 1) with its flight log, as
// an earlier version made them: still replayed and checked, its end named unconfirmed.
TEST(RecordingFormatTest, AnOlderRecordingIsStillReplayedAndChecked) {
  const std::filesystem::path fixtures = std::filesystem::path(QUILVANE_SOURCE_DIR) / "tests" / "journal" / "fixtures";
  const auto content = DecodeRecording(ReadWholeFile(fixtures / "version1_leg.qvrec"));
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ(content->version, 1);
  EXPECT_FALSE(content->sealed);
  EXPECT_FALSE(RecordedTrack(*content).empty());
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunReplayCommand(
                {"--check", Utf8FromPath(fixtures / "version1_leg.TXT"), Utf8FromPath(fixtures / "version1_leg.qvrec")},
                out, err),
            0)
      << out.str() << err.str();
  EXPECT_NE(out.str().find("(format 1), 80 records, of a version that did not close its recordings"), std::string::npos)
      << out.str();
  // That version took the average ground speed over minute boundaries; the check says so.
  EXPECT_NE(out.str().find("the log is what the recording flew (Validation-ID 60E 094 115, leg not valid (errors: 1); "
                           "its average ground speed is taken over minute boundaries, as earlier versions did)"),
            std::string::npos)
      << out.str();
}

TEST_F(RecordingReplayTest, ARecordingStopsWholeAtItsSizeLimit) {
  constexpr std::uintmax_t kLimit = 2000;
  m_recorder.SetSizeLimit(kLimit);
  StartLegAndTakeOff();
  Cruise(60, 1);
  const std::string bytes = RecordingBytes();
  ASSERT_GT(bytes.size(), kLimit / 2) << "the leg filled most of it";
  EXPECT_LE(bytes.size(), kLimit);
  // Cut between two records, never inside one: every byte of it is read back.
  const auto content = DecodeRecording(bytes);
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ(content->goodLength, bytes.size());
  Cruise(5, 1);
  EXPECT_EQ(RecordingBytes(), bytes) << "nothing is added once it stopped";
  EXPECT_TRUE(ReplayRecording(bytes, m_appFolder / "replayed").ok);
}

TEST_F(RecordingReplayTest, ARecordingTooLargeToGoOnWithIsLeftAsItIs) {
  StartLegAndTakeOff();
  Cruise(3);
  const std::string before = RecordingBytes();
  // A program started again on this leg, which may keep less than the file holds.
  LegRecorder restarted{m_monitor, m_folders, m_clock, m_client, m_locale, VersionText(false, m_locale)};
  restarted.SetSizeLimit(before.size() - 1);
  restarted.AfterFullCycle(m_monitor);
  restarted.AfterFullCycle(m_monitor);
  EXPECT_TRUE(restarted.File().empty()) << "not recorded into";
  EXPECT_EQ(RecordingBytes(), before) << "neither cut nor written over";
}

// quilvane-replay on files that are no recordings, or no files at all.
class ReplayCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder =
        std::filesystem::temp_directory_path() /
        ("quilvane-replay-command-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  // The exit code of quilvane-replay FILE --out <folder>/out; its messages in m_err.
  int Run(const std::filesystem::path& file) {
    m_err.str("");
    std::ostringstream out;
    return RunReplayCommand({Utf8FromPath(file), "--out", Utf8FromPath(m_folder / "out")}, out, m_err);
  }

  std::filesystem::path m_folder;
  std::ostringstream m_err;
};

TEST_F(ReplayCommandTest, OnlyARegularFileWithinTheLimitIsRead) {
  struct Case {
    const char* what;
    std::function<std::filesystem::path()> make;
    int exitCode;
    std::string says;
  };
  std::vector<Case> cases = {
      {"missing", [&] { return m_folder / "none.qvrec"; }, 1,
       "cannot read " + Utf8FromPath(m_folder / "none.qvrec") + ": no such file"},
      // The folder ended the program with an uncaught exception.
      {"a folder", [&] { return m_folder; }, 1, ": it is a folder"},
      // Read until the memory ran out, however large.
      {"larger than 64 MiB",
       [&] {
         std::ofstream(m_folder / "big.qvrec", std::ios::binary) << "QVREC";
         std::filesystem::resize_file(m_folder / "big.qvrec", kMaxRecordingBytes + 1);
         return m_folder / "big.qvrec";
       },
       1, "big.qvrec: larger than 64 MiB"},
      {"not a recording",
       [&] {
         std::ofstream(m_folder / "note.qvrec", std::ios::binary) << "a note";
         return m_folder / "note.qvrec";
       },
       2, "note.qvrec: not a Quilvane recording"},
  };
#ifndef _WIN32
  // Waited for a writer for good, or read without end.
  cases.push_back({"a pipe",
                   [&] {
                     EXPECT_EQ(mkfifo((m_folder / "pipe.qvrec").c_str(), 0600), 0);
                     return m_folder / "pipe.qvrec";
                   },
                   1, "pipe.qvrec: not a regular file"});
  cases.push_back(
      {"an endless device", [] { return std::filesystem::path("/dev/zero"); }, 1, "/dev/zero: not a regular file"});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.make()), c.exitCode) << c.what;
    EXPECT_NE(m_err.str().find(c.says), std::string::npos) << c.what << " said: " << m_err.str();
  }
}

}  // namespace
}  // namespace quilvane::testing
