// Legs disrupted the way real legs are, in each state of the leg, through the whole
// session and the real main window: what the window shows afterwards, that the
// journal is gone once everything is written, and the flight logs the legs end with
// (each checked by the verifier, so a log that names the wrong leg or hides an
// error fails here).
#include <QTest>
#include <algorithm>
#include <optional>

#include "journal/leg_journal.h"
#include "main_window_fixture.h"
#include "records/flight_log_check.h"
#include "support/small_file_system.h"
#include "util/paths.h"

namespace quilvane::testing {
namespace {

namespace fs = std::filesystem;

enum class Disruption {
  LinkLost,            // the link fails for a cycle; the pilot clicks "Connect"
  SimulatorRestarted,  // the simulator is killed and started again from another folder
  ProgramKilled,       // Quilvane is killed and started again; the pilot resumes
  LinkLostThenKilled,  // the link fails, and Quilvane is killed before it is back
  Abort,               // "ABORT LEG", answered Yes
  Crash,               // the simulator reports a crash
  ClickDuringReport,   // the leg ends, and the pilot clicks everything while its reports are written
  FullDisk,            // the disk is full when the leg ends; room is made and Quilvane started again
};

// What the window shows: the leg button, ABORT/RESET, and which lamp panel.
struct Look {
  const char* start;  // cmdStart's caption
  bool startEnabled;  // whether it can be clicked
  const char* abort;  // cmdAbort's caption; nullptr: not shown
  bool enroutePanel;  // the en-route lamps show (else the on-ground ones)
};

struct DisruptionCase {
  const char* name;
  std::int16_t state;  // where the leg is when it happens
  Disruption disruption;
  std::int16_t stateAfter;
  Look look;
  bool flyNewLeg;                     // afterwards a new leg is flown from the gate
  std::vector<const char*> verdicts;  // the "Valid:" of every flight log written, in order
};

// A failing case names itself.
void PrintTo(const DisruptionCase& c, std::ostream* out) {
  *out << c.name;
}

const Look kAtTheGate{"I have the baton, BEGIN", true, nullptr, false};
const Look kReady{"On ground, ready for flight", false, "ABORT LEG", false};
const Look kEnRoute{"En-Route...", false, "ABORT LEG", true};
const Look kLanded{"Baton is free, END", true, nullptr, false};
const Look kDropped{"Baton dropped", false, "RESET", false};
const Look kEndedAirborne{"Waiting for on-ground ...", false, nullptr, false};

constexpr const char* kValid = "VALIDATED";

class DisruptionTest : public MainWindowFixture, public ::testing::WithParamInterface<DisruptionCase> {
 protected:
  static constexpr int kRouteSteps = 100;

  Monitor& TheMonitor() { return m_session->GetMonitor(); }

  // Parked at LSZH, or on the way to LSZB `m_step` steps out of kRouteSteps.
  void PlaceOnRoute() {
    aircraft.latitude = 47.458 - 0.546 * m_step / kRouteSteps;
    aircraft.longitude = 8.548 - 1.049 * m_step / kRouteSteps;
  }

  void FlyTo(int step) {
    while (m_step < step) {
      ++m_step;
      PlaceOnRoute();
      Tick();
    }
  }

  void Land() {
    FlyTo(kRouteSteps);
    aircraft.onGround = true;
    aircraft.altitudeFeet = 1617;
    aircraft.groundSpeedKnots = 0;
    aircraft.indicatedKnots = 0;
    ASSERT_TRUE(TickUntil(Landed)) << TheMonitor().LegState();
    Tick();
  }

  void BackAtTheGate() {
    m_step = 0;
    aircraft.onGround = true;
    aircraft.altitudeFeet = 1416;
    aircraft.groundSpeedKnots = 0;
    aircraft.indicatedKnots = 0;
    aircraft.crashed = false;
    PlaceOnRoute();
    Tick();
    Tick();
  }

  void BringTo(std::int16_t state) {
    Tick();
    if (state == Waiting) {
      return;
    }
    Click("cmdStart");
    if (state == Ready) {
      return;
    }
    TakeOff();
    FlyTo(kRouteSteps / 2);
    if (state == EnRoute) {
      return;
    }
    Land();
    if (state == Dropped) {
      Click("cmdStart");
    }
  }

  // Flies a leg under way to LSZB and hands the baton on.
  void FinishLeg() {
    const std::int16_t state = TheMonitor().LegState();
    if (state == Ready) {
      TakeOff();
    }
    if (state == Ready || state == EnRoute) {
      Land();
    }
    if (LegUnderWay(state)) {
      ASSERT_EQ(TheMonitor().LegState(), Landed);
      Click("cmdStart");
    }
  }

  // The program is killed (no shut-down steps) and started again on the same folder.
  void KillAndStartAgain() {
    m_startAt = m_clock->LocalNow();
    m_window.reset();
    m_session.reset();
    OpenWindow(0, true);
    Tick();
  }

  void LoseTheLinkFor(const std::function<void()>& meanwhile) {
    m_transport->faults().unansweredSends = -1;
    Tick();
    EXPECT_TRUE(Shows("cmdConnect")) << "the lost link shows the not-connected window";
    EXPECT_FALSE(Shows("cmdStart"));
    if (meanwhile) {
      meanwhile();
    }
    m_transport->faults().unansweredSends = 0;
    Click("cmdConnect");
  }

  void Disrupt(const DisruptionCase& c) {
    switch (c.disruption) {
      case Disruption::LinkLost: LoseTheLinkFor({}); break;
      case Disruption::SimulatorRestarted:
        LoseTheLinkFor([this] {
          // Started again from another installation, its offsets fresh.
          fs::create_directories(m_folder / "fs9b" / "Aircraft" / "c172");
          std::error_code ec;
          fs::copy_file(m_folder / "fs9" / "Aircraft" / "c172" / "AIRCRAFT.CFG",
                        m_folder / "fs9b" / "Aircraft" / "c172" / "AIRCRAFT.CFG", ec);
          // The old installation is gone: a program that kept its aircraft file reads nothing.
          fs::remove_all(m_folder / "fs9");
          aircraft.installationFolder = Utf8FromPath(m_folder / "fs9b") + "/";
          m_space = sim::OffsetSpace();
          sim::PublishState(aircraft, m_space);
        });
        break;
      case Disruption::ProgramKilled: KillAndStartAgain(); break;
      case Disruption::LinkLostThenKilled:
        m_transport->faults().unansweredSends = -1;
        Tick();
        KillAndStartAgain();
        break;
      case Disruption::Abort:
        m_ui.yesNoAnswer = true;
        Click("cmdAbort");
        break;
      case Disruption::Crash:
        aircraft.crashed = true;
        Tick();
        Tick();  // in Ready the crash is a take-off first
        break;
      case Disruption::ClickDuringReport: ClickEverythingDuringTheReport(c.state); break;
      case Disruption::FullDisk: FillTheDiskThenEndTheLeg(); break;
    }
  }

  void ClickEverythingDuringTheReport(std::int16_t state) {
    int tries = 0;
    m_ui.onProcessEvents = [this, &tries] {
      if (!TheMonitor().Reporting() || tries > 0) {
        return;
      }
      ++tries;
      // What the window shows now, and every click a pilot might make on it.
      m_window->Paint();
      for (const char* name : {"cmdAbort", "cmdStart", "cmdConnect"}) {
        auto* button = Find<QPushButton>(name);
        EXPECT_FALSE(button->isVisible() && button->isEnabled()) << name << " can be clicked during the report";
        QTest::mouseClick(button, Qt::LeftButton);
      }
      // And the same clicks as a window that forwarded them anyway.
      TheMonitor().cmdAbort_Click();  // RESET
      TheMonitor().cmdStart_Click();  // BEGIN
      m_session->Connection().cmdConnect_Click();
    };
    m_ui.yesNoAnswer = true;
    Click(state == Landed ? "cmdStart" : "cmdAbort");
    m_ui.onProcessEvents = {};
    EXPECT_EQ(tries, 1) << "the report let the window take events";
  }

  // Another program takes every byte left on the disk.
  void FillTheDisk() {
    std::ofstream out(m_appFolder / ("filler" + std::to_string(++m_fillers)), std::ios::binary);
    const std::string block(512, 'x');
    while (out.write(block.data(), block.size()) && out.flush()) {
    }
  }

  void FillTheDiskThenEndTheLeg() {
    FillTheDisk();
    // The end of the leg frees the room the journal kept for it; the other program takes
    // that too before the reports are written.
    m_ui.onProcessEvents = [this] {
      if (TheMonitor().Reporting()) {
        FillTheDisk();
      }
    };
    const int messagesBefore = static_cast<int>(m_ui.messages.size());
    FinishLeg();
    ASSERT_GT(static_cast<int>(m_ui.messages.size()), messagesBefore) << "the pilot is told";
    const FakeUserInterface::Message& told = m_ui.messages.back();

    EXPECT_EQ(told.icon, MessageIcon::Critical);
    EXPECT_NE(told.text.find("Flight log " + Utf8FromPath(m_appFolder / "OUTPUT")), std::string::npos) << told.text;
    EXPECT_NE(told.text.find("space"), std::string::npos) << told.text;
    EXPECT_TRUE(fs::exists(JournalFile())) << "the leg is kept";
    EXPECT_TRUE(FlightLogs().empty()) << "no cut-off flight log is left";
    // Room again, and the next start writes the reports by itself.
    m_ui.onProcessEvents = {};
    for (int i = 1; i <= m_fillers; ++i) {
      fs::remove(m_appFolder / ("filler" + std::to_string(i)));
    }
    const std::size_t questions = m_ui.questions.size();
    KillAndStartAgain();
    EXPECT_EQ(m_ui.questions.size(), questions) << "a flown leg is reported without a question";
  }

  fs::path JournalFile() const { return m_appFolder / "DATA" / LegJournal::kFileName; }

  std::vector<fs::path> FlightLogs() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(m_appFolder / "OUTPUT", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("FlightLog_", 0) == 0 && entry.path().extension() == ".TXT") {
        found.push_back(entry.path());
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  void ExpectLook(const Look& look) {
    EXPECT_FALSE(Shows("cmdConnect"));
    EXPECT_TRUE(Shows("cmdStart"));
    EXPECT_EQ(Caption("cmdStart"), look.start);
    EXPECT_EQ(Find<QPushButton>("cmdStart")->isEnabled(), look.startEnabled);
    EXPECT_EQ(Shows("cmdAbort"), look.abort != nullptr);
    if (look.abort != nullptr) {
      EXPECT_EQ(Caption("cmdAbort"), look.abort);
      EXPECT_TRUE(Find<QPushButton>("cmdAbort")->isEnabled());
    }
    EXPECT_EQ(Shows("fraEnroute"), look.enroutePanel);
    EXPECT_EQ(Shows("fraGround"), !look.enroutePanel);
  }

  int m_step = 0;
  int m_fillers = 0;
  std::optional<SmallFileSystem> m_disk;
};

TEST_P(DisruptionTest, TheWindowTheJournalAndTheFlightLogsTellTheTruth) {
  const DisruptionCase& c = GetParam();
  m_mapService = "http://127.0.0.1:9";  // nothing answers there: the map is drawn offline
  if (c.disruption == Disruption::FullDisk) {
    m_disk.emplace(1024);
    if (!m_disk->Ready()) {
      GTEST_SKIP() << m_disk->Problem();
    }
    m_appFolder = m_disk->Folder();
  }
  OpenWindow(0, true);
  BringTo(c.state);
  Disrupt(c);
  Tick();

  EXPECT_EQ(TheMonitor().LegState(), c.stateAfter);
  ExpectLook(c.look);

  FinishLeg();
  if (c.flyNewLeg) {
    if (TheMonitor().LegState() == Dropped) {
      Click("cmdAbort");  // RESET
    }
    BackAtTheGate();
    BringTo(Ready);
    FinishLeg();
  }

  const std::vector<fs::path> logs = FlightLogs();
  ASSERT_EQ(logs.size(), c.verdicts.size());
  for (std::size_t i = 0; i < logs.size(); ++i) {
    const auto checks = CheckFlightLogBytes(ReadWholeFile(logs[i]));
    ASSERT_EQ(checks.size(), 1u) << logs[i];
    EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match) << checks[0].problem;
    EXPECT_EQ(checks[0].values.SU_Valid, c.verdicts[i]) << logs[i];
    const std::string text = FromFileCodePage(ReadWholeFile(logs[i]));
    if (c.disruption != Disruption::Abort && c.disruption != Disruption::Crash &&
        !(c.disruption == Disruption::ClickDuringReport && c.state == EnRoute)) {
      // The leg flown: from LSZH to LSZB, with the aircraft's reference speeds.
      EXPECT_NE(text.find("  Airport:                LSZH"), std::string::npos) << text;
      EXPECT_NE(text.find("  Airport:                LSZB"), std::string::npos) << text;
      EXPECT_NE(text.find("Vne=163kts, Vcruise=124kts"), std::string::npos) << text;
      EXPECT_NE(text.find("  Direct distance:        53."), std::string::npos) << text;
    }
  }
  EXPECT_FALSE(fs::exists(JournalFile())) << "everything is written: nothing is left to resume";
}

// An unattended run killed after the landing and started again: the leg it resumes has
// flown, so the hand on the leg button ends it (it never saw the take-off itself).
TEST_F(DisruptionTest, AnUnattendedRunResumedAfterTheLandingHandsTheBatonOn) {
  m_mapService = "http://127.0.0.1:9";
  OpenWindow(0, true);
  BringTo(Landed);
  KillAndStartAgain();
  ASSERT_EQ(TheMonitor().LegState(), Landed);
  m_window->SetAutoBaton(true);
  Tick();
  ASSERT_TRUE(QTest::qWaitFor([this] { return TheMonitor().LegState() == Dropped; }, 5000))
      << "END was never pressed: " << Caption("cmdStart");
  const std::vector<fs::path> logs = FlightLogs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(CheckFlightLogBytes(ReadWholeFile(logs[0]))[0].values.SU_Valid, kValid);
}

std::string CaseName(const ::testing::TestParamInfo<DisruptionCase>& info) {
  return info.param.name;
}

const char* const kOneError = "not valid! (errors: 1)";
const char* const kNoErrors = "not valid! (errors: 0)";

INSTANTIATE_TEST_SUITE_P(
    EveryState, DisruptionTest,
    ::testing::Values(
        // A lost link: the leg goes on in its state, with its look; en route it is an error.
        DisruptionCase{"WaitingLinkLost", Waiting, Disruption::LinkLost, Waiting, kAtTheGate, true, {kValid}},
        DisruptionCase{"ReadyLinkLost", Ready, Disruption::LinkLost, Ready, kReady, false, {kValid}},
        DisruptionCase{"EnRouteLinkLost", EnRoute, Disruption::LinkLost, EnRoute, kEnRoute, false, {kOneError}},
        DisruptionCase{"LandedLinkLost", Landed, Disruption::LinkLost, Landed, kLanded, false, {kValid}},
        DisruptionCase{"DroppedLinkLost", Dropped, Disruption::LinkLost, Dropped, kDropped, true, {kValid, kValid}},
        // The simulator started again elsewhere: the aircraft's file is found anew.
        DisruptionCase{
            "WaitingSimulatorRestarted", Waiting, Disruption::SimulatorRestarted, Waiting, kAtTheGate, true, {kValid}},
        DisruptionCase{"EnRouteSimulatorRestarted",
                       EnRoute,
                       Disruption::SimulatorRestarted,
                       EnRoute,
                       kEnRoute,
                       false,
                       {kOneError}},
        DisruptionCase{
            "LandedSimulatorRestarted", Landed, Disruption::SimulatorRestarted, Landed, kLanded, false, {kValid}},
        DisruptionCase{"DroppedSimulatorRestarted",
                       Dropped,
                       Disruption::SimulatorRestarted,
                       Dropped,
                       kDropped,
                       true,
                       {kValid, kValid}},
        // Quilvane killed and started again: the leg is resumed where it was.
        DisruptionCase{"ReadyProgramKilled", Ready, Disruption::ProgramKilled, Ready, kReady, false, {kValid}},
        DisruptionCase{"EnRouteProgramKilled", EnRoute, Disruption::ProgramKilled, EnRoute, kEnRoute, false, {kValid}},
        DisruptionCase{"LandedProgramKilled", Landed, Disruption::ProgramKilled, Landed, kLanded, false, {kValid}},
        // What the cycle that lost the link counted is in the journal before anything else happens.
        DisruptionCase{"EnRouteLinkLostThenKilled",
                       EnRoute,
                       Disruption::LinkLostThenKilled,
                       EnRoute,
                       kEnRoute,
                       false,
                       {kOneError}},
        DisruptionCase{
            "DroppedProgramKilled", Dropped, Disruption::ProgramKilled, Waiting, kAtTheGate, true, {kValid, kValid}},
        // The leg ended early: reported at once, and the window is ready for the next.
        DisruptionCase{"ReadyAbort", Ready, Disruption::Abort, Waiting, kAtTheGate, false, {kNoErrors}},
        DisruptionCase{"EnRouteAbort", EnRoute, Disruption::Abort, Waiting, kEndedAirborne, false, {kNoErrors}},
        DisruptionCase{"ReadyCrash", Ready, Disruption::Crash, Waiting, kEndedAirborne, false, {kOneError}},
        DisruptionCase{"EnRouteCrash", EnRoute, Disruption::Crash, Waiting, kEndedAirborne, false, {kOneError}},
        // Clicks while the reports are written change nothing of them.
        DisruptionCase{
            "LandedClickDuringReport", Landed, Disruption::ClickDuringReport, Dropped, kDropped, false, {kValid}},
        DisruptionCase{"EnRouteClickDuringReport",
                       EnRoute,
                       Disruption::ClickDuringReport,
                       Waiting,
                       kEndedAirborne,
                       false,
                       {kNoErrors}},
        // A full disk at the end of the leg: nothing is lost, and the next start reports it.
        DisruptionCase{"EnRouteFullDisk", EnRoute, Disruption::FullDisk, Waiting, kAtTheGate, false, {kValid}},
        DisruptionCase{"LandedFullDisk", Landed, Disruption::FullDisk, Waiting, kAtTheGate, false, {kValid}}),
    CaseName);

}  // namespace
}  // namespace quilvane::testing
