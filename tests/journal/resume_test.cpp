// A leg taken up again after the program was killed en route: the in-process
// stand-in flies on, a second program starts on the same folder and resumes.

#include <algorithm>
#include <memory>

#include "records/flight_log_check.h"
#include "restarted_program.h"

namespace quilvane::testing {
namespace {

// ResumeTest gives the first program, the LegFixture, a journal in the DATA folder and keeps a
// slot for a second program. That second program is built on the same folder, processor, clock,
// locale and settings, so both journals name one file.
class ResumeTest : public LegFixture {
 protected:
  void SetUp() override {
    LegFixture::SetUp();
    // SetUp runs after the members are built, so m_journal already exists here. Observing from the
    // start lets cmdStart_Click write the Ready journal the first test expects.
    m_monitor.AddLegObserver(&m_journal);
  }

  // Flies the first program from take-off into cruise with one slew error.
  void FlyFirstPartWithOneError() {
    // Slew is red for one tick and green the next, which is one spell and so one counted error.
    // The latitude steps keep the leg moving into EnRoute.
    StartLegAndTakeOff();
    aircraft.latitude -= 0.01;
    aircraft.slew = true;
    Tick();
    aircraft.slew = false;
    Tick();
    aircraft.latitude -= 0.01;
    Tick();
    ASSERT_EQ(m_monitor.LegState(), EnRoute);
    ASSERT_EQ(m_monitor.Leg().ER_ErrorCount, 1) << Joined(ErrorLogLines());
  }

  // The program is killed; the stand-in flies on for `seconds`; a second program starts.
  void KillAndRestart(double seconds) {
    aircraft.latitude -= 0.05;
    m_clock.AdvanceSeconds(seconds);
    // localTime counts in days, so seconds/86400 keeps the simulator at rate 1x. For example, 300
    // s adds 300/86400 ≈ 0.00347 of a day.
    aircraft.localTime += seconds / 86400.0;
    // The state is published before the second program is built, so its first reads already see
    // the aircraft after the gap.
    sim::PublishState(aircraft, m_space);
    // The first program's objects are left untouched, as after a kill. From here on only the
    // restarted program is ticked.
    m_restarted = std::make_unique<RestartedProgram>(m_processor, m_appFolder, m_clock, m_locale, m_settings);
  }

  // One timer tick of the restarted program after `seconds`.
  void TickRestarted(double seconds = 1.0) {
    m_clock.AdvanceSeconds(seconds);
    aircraft.localTime += seconds / 86400.0;
    sim::PublishState(aircraft, m_space);
    // A cycle runs only while the restarted view's timer is enabled. Ticks taken while
    // disconnected still move the clock but run no cycle.
    if (m_restarted->monitor.View().timerEnabled) {
      m_restarted->monitor.Timer1_Timer();
    }
  }

  // Answers the resume question and connects, as the program's start-up does.
  bool AnswerAndConnect(bool yes) {
    // Form_Activate connects first, so Loaded() can read the title and counter. The answer is set
    // before OfferResume asks. One tick then lets the resumed monitor run its first cycle. The
    // result is OfferResume's.
    RestartedProgram& p = *m_restarted;
    p.connection.Form_Activate();
    p.ui.yesNoAnswer = yes;
    const bool resumed = p.journal.OfferResume(p.monitor, p.Loaded());
    TickRestarted();
    return resumed;
  }

  // The same path as both journals use, so tests can check the file's presence directly.
  std::filesystem::path JournalFile() const { return m_folders.DataFolder() / LegJournal::kFileName; }

  // Files in DATA whose name begins with `prefix`.
  std::vector<std::filesystem::path> DataFiles(const std::string& prefix) const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(m_folders.DataFolder())) {
      // rfind(prefix, 0) == 0 only looks for a match at position 0, which makes it a starts-with
      // test.
      if (entry.path().filename().string().rfind(prefix, 0) == 0) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // Base-class members such as m_folders, m_clock and m_logs are built before this member, so they
  // are ready when it is initialised.
  LegJournal m_journal{m_folders.DataFolder() / LegJournal::kFileName, m_clock, m_logs, m_ui, m_locale};
  std::unique_ptr<RestartedProgram> m_restarted;
};

TEST_F(ResumeTest, JournalIsKeptWhileTheLegIsUnderWayAndGoesWithItsEnd) {
  ConnectAndSettle();
  EXPECT_FALSE(std::filesystem::exists(JournalFile())) << "no leg, no journal";
  m_monitor.cmdStart_Click();
  ASSERT_TRUE(m_journal.ReadJournal().has_value()) << "Ready is worth keeping";
  EXPECT_EQ(m_journal.ReadJournal()->state.legState, Ready);
  m_ui.yesNoAnswer = true;
  m_monitor.cmdAbort_Click();
  EXPECT_FALSE(std::filesystem::exists(JournalFile())) << "an aborted leg leaves no journal";
  // The prefix with a dot matches files beside the journal, but not copies put aside under
  // "leg-journal-…".
  EXPECT_TRUE(DataFiles("leg-journal.").empty()) << "nor its temporary file or the room kept beside it";
}

TEST_F(ResumeTest, ResumedLegKeepsItsTakeOffAndErrorsAndLogsTheGap) {
  // The real flight log is needed so the report bytes can be read back and passed to
  // CheckFlightLogBytes.
  UseRealFlightLog();
  FlyFirstPartWithOneError();
  const LegRecord before = m_monitor.Leg();
  // A 300 s gap is what the log later shows as "00:05:00".
  KillAndRestart(300);

  ASSERT_TRUE(AnswerAndConnect(true));
  RestartedProgram& p = *m_restarted;
  ASSERT_EQ(p.ui.askedQuestions.size(), 1u);
  const std::string question = p.ui.askedQuestions[0].text;
  EXPECT_NE(question.find("Leg started: 10/03/2004 09:00:01 UTC"), std::string::npos) << question;
  EXPECT_NE(question.find("Take-off from: LSZH"), std::string::npos) << question;
  EXPECT_EQ(question.find("Another aircraft"), std::string::npos) << question;
  EXPECT_EQ(p.monitor.LegState(), EnRoute);
  EXPECT_TRUE(p.monitor.View().fraEnroute.visible) << "the window has the en-route look again";

  // Fly on, land at LSZB and hand the baton on.
  aircraft.latitude = 46.9122;
  aircraft.longitude = 7.4992;
  // Moving to the LSZB position and 1200 s in one tick is enough; the landing checks come in the
  // next ticks.
  TickRestarted(1200);
  aircraft.onGround = true;
  aircraft.verticalFeetPerMinute = 0;
  aircraft.groundSpeedKnots = 3;
  aircraft.indicatedKnots = 3;
  TickRestarted();
  ASSERT_EQ(p.monitor.LegState(), Landed);
  TickRestarted();
  // Clicking Start while Landed ends the leg: the state becomes Dropped and the flight log is
  // written.
  p.monitor.cmdStart_Click();
  ASSERT_EQ(p.monitor.LegState(), Dropped);

  const LegRecord& after = p.monitor.Leg();
  EXPECT_EQ(after.TO_SysTime, before.TO_SysTime);
  EXPECT_EQ(after.TO_Airport, "LSZH");
  EXPECT_EQ(after.BatonGotUtc, before.BatonGotUtc);
  // The only counted error is the slew spell from before the kill, so the gap adds a log line but
  // no count.
  EXPECT_EQ(after.ER_ErrorCount, 1) << "the gap is logged, not counted";
  EXPECT_EQ(after.LD_Airport, "LSZB");

  const std::string log = ReadWholeFile(p.flightLogReporter.lastFlightLog);
  ASSERT_FALSE(log.empty());
  const std::string text = FlightLogTextFromBytes(log);
  EXPECT_NE(text.find("  Error count:            1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR NEW:      [Slew off]"), std::string::npos) << "the error from before the kill";
  EXPECT_NE(text.find("  Leg resumed after 00:05:00 without monitoring\r\n"), std::string::npos) << text;
  const auto checks = CheckFlightLogBytes(log);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match) << checks[0].problem;
  EXPECT_FALSE(std::filesystem::exists(JournalFile())) << "the journal goes with the report";
}

// What happened while nobody watched, judged by the first sample after the restart the
// way the rule checks judge two samples: each counts as the normal error, from the
// moment monitoring stopped, and the gap line stays.
struct GapCase {
  const char* name;
  // The test starts simSeconds at 600, the same as the PC gap. A case changes it only to make
  // simulator time run at a different rate.
  void (*meanwhile)(sim::AircraftState&, double& simSeconds);  // over the 600 s gap
  // An empty string means the case expects no such entry. The test reads counted[0] to tell the
  // two kinds of case apart.
  const char* oneOff;                                          // the one-off entry's start; "" none
  const char* counted;                                         // the counted entry; "" none
  bool resolves;  // the lamp is green again at once (a refuelling stays red for the leg)
};

class ResumeGapTest : public ResumeTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(ResumeGapTest, RulesBrokenDuringTheGapAreCounted) {
  FlyFirstPartWithOneError();
  aircraft.groundSpeedKnots = 110;
  double simSeconds = 600;
  GetParam().meanwhile(aircraft, simSeconds);
  // The program is killed; the simulator flies on as the case says.
  m_clock.AdvanceSeconds(600);
  aircraft.localTime += simSeconds / 86400.0;
  sim::PublishState(aircraft, m_space);
  m_restarted = std::make_unique<RestartedProgram>(m_processor, m_appFolder, m_clock, m_locale, m_settings);
  ASSERT_TRUE(AnswerAndConnect(true));
  // A second restarted tick, after the one AnswerAndConnect already ran.
  TickRestarted();
  RestartedProgram& p = *m_restarted;
  const auto lines = ErrorLogLines();
  EXPECT_TRUE(Contains(lines, "Leg resumed after 00:10:00 without monitoring")) << Joined(lines);
  const bool broken = GetParam().counted[0] != '\0';
  // The expected count is 1 for the slew error alone, plus 1 when the gap broke a rule.
  // FlownOnCleanly has an empty counted field, so it expects 1.
  EXPECT_EQ(p.monitor.Leg().ER_ErrorCount, broken ? 2 : 1) << Joined(lines);
  if (broken) {
    EXPECT_EQ(CountStartingWith(lines, GetParam().oneOff), 1) << Joined(lines);
    EXPECT_EQ(CountStartingWith(lines, GetParam().counted), 1) << Joined(lines);
    // "(Duration 00:10:0" matches any duration from 00:10:00 to 00:10:09, because the error runs
    // from the kill through the ticks after it. Refuelled expects no such resolved line.
    EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("(Duration 00:10:0") != std::string::npos; }),
              GetParam().resolves)
        << "the error runs from the moment monitoring stopped: " << Joined(lines);
  }
}

// The name generator takes each case's name field, so failures report the case, for example
// Teleported.
INSTANTIATE_TEST_SUITE_P(
    WhileNobodyWatched, ResumeGapTest,
    ::testing::Values(
        GapCase{"FlownOnCleanly", [](sim::AircraftState& a, double&) { a.latitude -= 0.3; }, "", "", false},
        GapCase{"Refuelled", [](sim::AircraftState& a, double&) { a.totalWeightPounds += 150; },
                "ERROR:          Refueled: last total gross weight=", "ERROR NEW:      [Refueled]", false},
        GapCase{"Teleported", [](sim::AircraftState& a, double&) { a.latitude -= 8.0; },
                "ERROR:          Jump: Position last=", "ERROR NEW:      [no jump]", true},
        GapCase{"FlownAtFourTimesTheRate", [](sim::AircraftState&, double& simSeconds) { simSeconds = 2400; },
                "ERROR:          Rate: simulator time advanced 00:40:0", "ERROR NEW:      [Rate 1x]", true}),
    [](const ::testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

TEST_F(ResumeTest, AKillBetweenTwoSnapshotsLosesNoCycle) {
  // Only what moves is written between snapshots: every cycle's sums, maxima and last
  // sample still come back exactly.
  FlyFirstPartWithOneError();
  // The 47 extra cycles each change position, altitude and speeds, so every cycle leaves something
  // that must come back.
  for (int i = 0; i < 47; ++i) {
    aircraft.latitude -= 0.002;
    aircraft.altitudeFeet += 10;
    aircraft.groundSpeedKnots = 90 + i % 7;
    aircraft.indicatedKnots = 85 + i % 5;
    Tick();
  }
  ASSERT_TRUE(std::filesystem::exists(m_folders.DataFolder() / "leg-journal.delta"));
  // With 47 cycles written, the delta file must exceed 40 × 148 = 5920 bytes.
  EXPECT_GT(std::filesystem::file_size(m_folders.DataFolder() / "leg-journal.delta"), 40u * 148u)
      << "the cycles went to the records, not to snapshots";
  // No time passes and nothing is published between this snapshot and the restart, so the restored
  // state must match it field for field.
  const MonitorResumeState before = m_monitor.SaveResumeState();
  m_restarted = std::make_unique<RestartedProgram>(m_processor, m_appFolder, m_clock, m_locale, m_settings);
  RestartedProgram& p = *m_restarted;
  p.connection.Form_Activate();
  // OfferResume is called without a tick, so the comparison sees exactly what the journal
  // restored, before any new cycle changes it.
  ASSERT_TRUE(p.journal.OfferResume(p.monitor, p.Loaded()));
  const MonitorResumeState after = p.monitor.SaveResumeState();
  EXPECT_EQ(after.leg, before.leg);
  EXPECT_EQ(after.maxAltitude, before.maxAltitude);
  EXPECT_EQ(after.maxGroundSpeed, before.maxGroundSpeed);
  EXPECT_EQ(after.conditions, before.conditions);
}

TEST_F(ResumeTest, NoStartsInWaitingAndKeepsTheJournalAside) {
  FlyFirstPartWithOneError();
  const std::string journalBytes = ReadWholeFile(JournalFile());
  KillAndRestart(60);
  EXPECT_FALSE(AnswerAndConnect(false));
  RestartedProgram& p = *m_restarted;
  EXPECT_EQ(p.monitor.LegState(), Waiting);
  // The aircraft is still airborne after the 60 s gap, so the new leg waits for the ground.
  EXPECT_EQ(p.monitor.View().cmdStart.caption, "Waiting for on-ground ...") << "airborne: no new leg yet";
  EXPECT_FALSE(p.monitor.View().fraEnroute.visible);
  EXPECT_FALSE(std::filesystem::exists(JournalFile()));
  const auto aside = DataFiles("leg-journal-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].filename().string(), "leg-journal-2004-03-10--10-01-06");
  // The file put aside must equal, byte for byte, the journal read before the restart.
  EXPECT_EQ(ReadWholeFile(aside[0]), journalBytes) << "kept as it was";
}

TEST_F(ResumeTest, AnotherAircraftIsOfferedAndNamedInTheQuestionAndTheLog) {
  FlyFirstPartWithOneError();
  // Title and counter change during the kill. The question and the gap log line then name both the
  // old and the new aircraft.
  aircraft.title = "Beech Baron 58";
  aircraft.counter = 2;
  KillAndRestart(30);
  ASSERT_TRUE(AnswerAndConnect(true));
  RestartedProgram& p = *m_restarted;
  const std::string expected = "aircraft was Cessna Skyhawk 172SP / Counter 1, now Beech Baron 58 / Counter 2";
  EXPECT_NE(p.ui.askedQuestions.at(0).text.find(expected), std::string::npos) << p.ui.askedQuestions[0].text;
  const auto lines = ErrorLogLines();
  // The aircraft comparison is added in brackets after the gap duration on the same log line.
  EXPECT_TRUE(Contains(lines, "Leg resumed after 00:00:30 without monitoring (" + expected + ")")) << Joined(lines);
}

TEST_F(ResumeTest, DamagedJournalIsNeverOfferedAndIsPutAside) {
  FlyFirstPartWithOneError();
  std::string bytes = ReadWholeFile(JournalFile());
  // Flipping the lowest bit of the middle byte keeps the length the same, so only a check of the
  // content can find the damage.
  bytes[bytes.size() / 2] ^= 0x01;
  // The file is rewritten in binary with truncation, so only the one flipped bit differs.
  std::ofstream(JournalFile(), std::ios::binary | std::ios::trunc) << bytes;
  KillAndRestart(30);
  // The answer is yes, yet nothing is resumed and no question is asked. The journal is put aside
  // instead.
  EXPECT_FALSE(AnswerAndConnect(true));
  EXPECT_TRUE(m_restarted->ui.askedQuestions.empty());
  EXPECT_EQ(m_restarted->monitor.LegState(), Waiting);
  EXPECT_EQ(DataFiles("leg-journal-unreadable-").size(), 1u);
}

}  // namespace
}  // namespace quilvane::testing
