/*
 * Drives the monitor through whole legs on the shared fixture and checks the state it reaches
 * (Waiting, Ready, EnRoute, Landed, Dropped), the window's captions and buttons, the system log
 * lines, and the records handed to the fake reporter. Tests move the aircraft by changing its
 * fields and ticking, and they click buttons with yes/no answers preset on the fake interface.
 * Parameterised suites repeat one scenario for each way an en-route lamp can turn red after
 * landing, and for an abort from Ready and from EnRoute. A last fixture builds its own
 * ConnectionControl so a first start can import the shipped airport list.
 */
#include "leg_fixture.h"

#include <memory>

#include "geo/geodesy.h"

namespace quilvane::testing {
namespace {

using LegTest = LegFixture;

TEST_F(LegTest, StartUpAndConnectWriteTheirLines) {
  ConnectAndSettle();
  const auto lines = SystemLogLines();
  ASSERT_GE(lines.size(), 3u);
  // The first line written at start-up is a single space, ahead of the start line.
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1].rfind("Quilvane.EXE started (v.", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "Connection open to FS2004 / FSUIPC 3.455g");
  const MainView& view = m_monitor.View();
  EXPECT_EQ(view.caption.rfind("Quilvane v.", 0), 0u);
  EXPECT_FALSE(view.cmdConnect.visible);
  EXPECT_TRUE(view.cmdStart.visible);
  EXPECT_TRUE(view.fraGround.visible);
  EXPECT_FALSE(view.fraEnroute.visible);
  EXPECT_FALSE(view.lblNotConnect.visible);
  EXPECT_TRUE(view.cmdStat.enabled);
  EXPECT_TRUE(view.cmdStart.enabled);
  EXPECT_EQ(view.cmdStart.caption, "I have the baton, BEGIN");
  EXPECT_EQ(view.fraGroundColor, kColorGreen);
  EXPECT_TRUE(m_warnings.shown.empty()) << "a current interface and good settings warn of nothing";
}

TEST_F(LegTest, BeforeTheFirstCycleTheWindowHasTheWaitingLook) {
  // No Abort to click and no BEGIN before a sample has shown the aircraft ready:
  // an abort here would write a report for a leg that never began.
  const MainView& view = m_monitor.View();
  EXPECT_EQ(m_monitor.LegState(), Waiting);
  EXPECT_FALSE(view.cmdAbort.visible);
  EXPECT_FALSE(view.cmdStart.enabled);
  EXPECT_EQ(view.cmdStart.caption, "Waiting for on-ground ...");
  EXPECT_TRUE(view.fraGround.visible);
  EXPECT_FALSE(view.fraEnroute.visible);
  m_monitor.cmdAbort_Click();
  m_monitor.cmdStart_Click();
  EXPECT_EQ(m_monitor.LegState(), Waiting);
  EXPECT_TRUE(m_ui.questions.empty());
  EXPECT_TRUE(m_reporter.flightLogs.empty());
}

// No forwardTo is set here, so the fake reporter answers with its own summary.jpg and
// flightlog.txt names and no files are written.
TEST_F(LegTest, CleanLegFromBatonToDrop) {
  ConnectAndSettle();
  m_monitor.cmdStart_Click();
  EXPECT_EQ(m_monitor.LegState(), Ready);
  EXPECT_EQ(m_monitor.View().cmdAbort.caption, "ABORT LEG");
  EXPECT_TRUE(m_monitor.View().cmdAbort.visible);
  EXPECT_EQ(m_monitor.View().cmdStart.caption, "On ground, ready for flight");
  EXPECT_FALSE(m_monitor.View().cmdSet[0].enabled);
  EXPECT_EQ(m_monitor.Leg().ER_AircraftType, "P1");
  EXPECT_DOUBLE_EQ(m_monitor.Leg().ER_Vne, 163);
  EXPECT_DOUBLE_EQ(m_monitor.Leg().ER_Vcruise, 124);
  EXPECT_DOUBLE_EQ(m_monitor.Leg().ER_CrashTolerance, 1.5);
  // The baton time is the PC's UTC: 10:00:01 local at one hour east is 09:00:01.
  EXPECT_EQ(FormatDateTime(m_monitor.Leg().BatonGotUtc, "HH:mm:ss", m_locale), "09:00:01");

  // Rolling slower than 5 kt is still ready; 5.0 kt is the take-off.
  aircraft.groundSpeedKnots = 4.9;
  Tick();
  EXPECT_EQ(m_monitor.LegState(), Ready);
  // 5.0 kt itself: the raw speed's resolution puts 5.0 a hair below, so publish
  // the smallest raw value that reads 5.0 or more.
  aircraft.groundSpeedKnots = 5.00002;
  Tick();
  EXPECT_EQ(m_monitor.LegState(), EnRoute);
  const LegRecord& leg = m_monitor.Leg();
  EXPECT_EQ(leg.TO_Airport, "LSZH");
  EXPECT_NEAR(leg.TO_Lat, 47.458, 1e-9);
  EXPECT_DOUBLE_EQ(leg.TO_GrossWeight, 2400);
  EXPECT_EQ(leg.ER_Aircraft, "Cessna Skyhawk 172SP");
  EXPECT_EQ(m_monitor.View().cmdStart.caption, "En-Route...");
  EXPECT_FALSE(m_monitor.View().fraGround.visible);
  EXPECT_TRUE(m_monitor.View().fraEnroute.visible);

  // Fly to the other airport, climbing and burning fuel.
  aircraft.onGround = false;
  // The maxima come from the last pass: altitude 1500 + 400 × 4 = 3100 and ground speed 100 + 10 ×
  // 4 = 140.
  for (int i = 0; i < 5; ++i) {
    aircraft.groundSpeedKnots = 100 + 10 * i;
    aircraft.indicatedKnots = 95 + 10 * i;
    aircraft.altitudeFeet = 1500 + 400 * i;
    aircraft.verticalFeetPerMinute = 400;
    aircraft.totalWeightPounds -= 1;
    aircraft.latitude -= 0.01;
    Tick();
  }
  EXPECT_EQ(m_monitor.LegState(), EnRoute);
  EXPECT_DOUBLE_EQ(m_monitor.MaxAltitude(), 3100);
  aircraft.latitude = 46.9122;
  aircraft.longitude = 7.4992;
  aircraft.altitudeFeet = 1674;
  Tick(900);  // a quarter of an hour at 140 kt covers the 52 nm: no jump
  EXPECT_EQ(m_monitor.LegState(), EnRoute);
  EXPECT_EQ(leg.ER_ErrorCount, 0) << Joined(ErrorLogLines());
  Land();
  EXPECT_EQ(m_monitor.LegState(), Landed);
  EXPECT_TRUE(leg.SU_Valid);
  EXPECT_EQ(leg.LD_Airport, "LSZB");
  // The distance is only checked to within 10 nm of 50.
  EXPECT_NEAR(leg.SU_Distance, 50.0, 10.0);
  EXPECT_NEAR(leg.ER_MaxGS, 140, 1e-3);
  EXPECT_DOUBLE_EQ(leg.ER_MaxAlt, 3100);
  EXPECT_DOUBLE_EQ(leg.ER_Samples, 6);

  Tick();
  EXPECT_EQ(m_monitor.View().cmdStart.caption, "Baton is free, END");
  EXPECT_TRUE(m_monitor.View().cmdStart.enabled);
  EXPECT_FALSE(m_monitor.View().cmdAbort.visible);
  m_monitor.cmdStart_Click();
  EXPECT_EQ(m_monitor.LegState(), Dropped);
  EXPECT_EQ(m_monitor.View().cmdStart.caption, "Baton dropped");
  EXPECT_EQ(m_monitor.View().cmdAbort.caption, "RESET");
  ASSERT_EQ(m_reporter.flightLogs.size(), 1u);
  EXPECT_TRUE(m_reporter.flightLogs[0].SU_Valid);
  EXPECT_TRUE(m_monitor.Leg().TO_Valid && m_monitor.Leg().LD_Valid && m_monitor.Leg().SU_Valid);
  // These are the fake reporter's default paths; the flight log is opened for the pilot once.
  EXPECT_EQ(m_monitor.Leg().SU_ImagePath, "summary.jpg");
  ASSERT_EQ(m_ui.opened.size(), 1u);
  EXPECT_EQ(m_ui.opened[0], "flightlog.txt");

  const auto lines = SystemLogLines();
  EXPECT_TRUE(Contains(lines, "Starting leg, on-ground"));
  // Minutes are shown with two decimals: 0.458° × 60 = 27.48' and 0.548° × 60 = 32.88'; the degree
  // sign is UTF-8.
  EXPECT_TRUE(Contains(lines, "Take off from LSZH 0.0nm  (N47\xC2\xB0 27.48' / E8\xC2\xB0 32.88')"));
  EXPECT_TRUE(Contains(lines, "Aircraft=Cessna Skyhawk 172SP"));
  EXPECT_TRUE(Contains(lines, "Finished leg, on-ground"));
  EXPECT_EQ(CountStartingWith(lines, "ERROR"), 0);

  // In Dropped the abort button is RESET and asks nothing.
  m_monitor.cmdAbort_Click();  // RESET
  EXPECT_EQ(m_monitor.LegState(), Waiting);
  EXPECT_EQ(m_monitor.View().cmdStart.caption, "I have the baton, BEGIN");
}

TEST_F(LegTest, LandedTaxiAndLandAgain) {
  StartLegAndTakeOff();
  Land();
  ASSERT_EQ(m_monitor.LegState(), Landed);
  const double firstLanding = m_monitor.Leg().LD_Lat;
  // Taxiing on with every en-route rule green: the leg goes on.
  aircraft.groundSpeedKnots = 15;
  Tick();
  EXPECT_EQ(m_monitor.LegState(), EnRoute);
  aircraft.onGround = false;
  aircraft.groundSpeedKnots = 160;
  aircraft.latitude -= 0.1;
  Tick(10);
  EXPECT_NEAR(m_monitor.MaxGroundSpeed(), 160, 1e-3) << "the maxima keep growing";
  Land();
  EXPECT_EQ(m_monitor.LegState(), Landed);
  EXPECT_NE(m_monitor.Leg().LD_Lat, firstLanding);
  EXPECT_NEAR(m_monitor.Leg().ER_MaxGS, 160, 1e-3);
  EXPECT_TRUE(m_monitor.Leg().SU_Valid);
}

// Each way of turning an en-route lamp red while rolling at the gate after landing.
struct RedLampAtTheGate {
  // Test name suffix and printed name of the case.
  const char* what;
  // Changes the aircraft so that one en-route lamp turns red.
  void (*apply)(sim::AircraftState&);
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RedLampAtTheGate& c, std::ostream* out) {
  *out << c.what;
}

class LandedMoveTest : public LegFixture, public ::testing::WithParamInterface<RedLampAtTheGate> {};

TEST_P(LandedMoveTest, MovingAgainWithARedEnRouteLampKeepsTheLegLanded) {
  StartLegAndTakeOff();
  Land();
  ASSERT_EQ(m_monitor.LegState(), Landed);
  ASSERT_TRUE(m_monitor.Leg().SU_Valid);
  GetParam().apply(aircraft);
  aircraft.groundSpeedKnots = 15;
  // Three ticks show that Landed holds over time, not just for one sample.
  for (int i = 0; i < 3; ++i) {
    Tick();
    EXPECT_EQ(m_monitor.LegState(), Landed) << "the leg only goes on with every en-route lamp green";
  }
  // The landing stands as it was recorded: valid.
  EXPECT_TRUE(m_monitor.Leg().SU_Valid);
}

INSTANTIATE_TEST_SUITE_P(
    RedLamps, LandedMoveTest,
    ::testing::Values(RedLampAtTheGate{"Slew", [](sim::AircraftState& a) { a.slew = true; }},
                      RedLampAtTheGate{"RateTwo", [](sim::AircraftState& a) { a.simRate = 2; }},
                      RedLampAtTheGate{"RefuelledAtTheGate", [](sim::AircraftState& a) { a.totalWeightPounds += 200; }},
                      RedLampAtTheGate{"AnotherAircraft",
                                       [](sim::AircraftState& a) {
                                         // The title and the counter change together, the way
                                         // another aircraft is loaded.
                                         a.title = "Boeing 737-400";
                                         a.counter += 1;
                                       }}),
    [](const ::testing::TestParamInfo<RedLampAtTheGate>& info) { return std::string(info.param.what); });

// The first leg's 220 kt and 3000 ft must not leak into the second leg's record, which should show
// only 95, 90 and 1800.
TEST_F(LegTest, ASecondLegCarriesOnlyItsOwnMaxima) {
  // The first leg: high and fast.
  StartLegAndTakeOff();
  aircraft.groundSpeedKnots = 220;
  aircraft.indicatedKnots = 180;
  aircraft.altitudeFeet = 3000;
  aircraft.latitude -= 0.01;
  Tick();
  Land();
  ASSERT_EQ(m_monitor.LegState(), Landed);
  EXPECT_NEAR(m_monitor.Leg().ER_MaxGS, 220, 1e-3);
  Tick();
  m_monitor.cmdStart_Click();
  ASSERT_EQ(m_monitor.LegState(), Dropped);
  m_monitor.cmdAbort_Click();  // RESET
  ASSERT_EQ(m_monitor.LegState(), Waiting);

  // The second leg with the same monitor: low and slow.
  aircraft.groundSpeedKnots = 0;
  aircraft.indicatedKnots = 0;
  Tick();
  m_monitor.cmdStart_Click();
  ASSERT_EQ(m_monitor.LegState(), Ready);
  aircraft.groundSpeedKnots = 5.00002;
  Tick();
  ASSERT_EQ(m_monitor.LegState(), EnRoute);
  aircraft.onGround = false;
  aircraft.groundSpeedKnots = 95;
  aircraft.indicatedKnots = 90;
  aircraft.altitudeFeet = 1800;
  aircraft.verticalFeetPerMinute = 500;
  aircraft.latitude -= 0.01;
  Tick();
  Land();
  ASSERT_EQ(m_monitor.LegState(), Landed);
  Tick();
  m_monitor.cmdStart_Click();
  ASSERT_EQ(m_reporter.flightLogs.size(), 2u);
  const LegRecord& second = m_reporter.flightLogs[1];
  EXPECT_NEAR(second.ER_MaxGS, 95, 1e-3);
  EXPECT_NEAR(second.ER_MaxIAS, 90, 1e-3);
  EXPECT_NEAR(second.ER_MaxAlt, 1800, 1);
}

class AbortTest : public LegFixture, public ::testing::WithParamInterface<bool> {};

// Run once from Ready (false) and once from EnRoute after a take-off (true).
TEST_P(AbortTest, AbortEndsTheLegAfterYes) {
  const bool takeOffFirst = GetParam();
  if (takeOffFirst) {
    StartLegAndTakeOff();
  } else {
    ConnectAndSettle();
    m_monitor.cmdStart_Click();
  }
  const std::int16_t before = m_monitor.LegState();
  // No must leave the state as it was and report nothing.
  m_ui.yesNoAnswer = false;
  m_monitor.cmdAbort_Click();
  EXPECT_EQ(m_monitor.LegState(), before) << "No keeps the leg";
  EXPECT_TRUE(m_reporter.flightLogs.empty());

  m_ui.yesNoAnswer = true;
  m_monitor.cmdAbort_Click();
  EXPECT_EQ(m_ui.questions.back(), "Really abort?");
  // Enter must never confirm an abort.
  EXPECT_EQ(m_ui.askedQuestions.back().defaultButton, DefaultButton::No);
  EXPECT_EQ(m_monitor.LegState(), Waiting);
  ASSERT_EQ(m_reporter.flightLogs.size(), 1u);
  const LegRecord& leg = m_reporter.flightLogs[0];
  EXPECT_TRUE(leg.ER_Aborted);
  EXPECT_FALSE(leg.LD_Valid);
  EXPECT_FALSE(leg.SU_Valid);
  EXPECT_FALSE(leg.LD_Crashed);
  if (!takeOffFirst) {
    // Never took off: nothing was flown (not the distance from latitude 0, longitude 0).
    EXPECT_DOUBLE_EQ(leg.TO_Lat, 0);
    EXPECT_EQ(leg.SU_Distance, 0);
  } else {
    // After a take-off the distance is the great circle from the take-off point to the point
    // recorded as landing.
    EXPECT_NEAR(leg.SU_Distance, GreatCircleDistance(leg.TO_Lat, leg.TO_Lon, leg.LD_Lat, leg.LD_Lon), 1e-9);
  }
  std::string zone;
  bool daylight = false;
  // The zone and daylight outputs are only needed to call the conversion.
  EXPECT_NEAR(leg.BatonDroppedUtc, m_reader.LocalToUtc(m_clock.LocalNow(), zone, daylight), 1e-9)
      << "the baton leaves the pilot with the abort";
  EXPECT_TRUE(Contains(SystemLogLines(), "User clicked on ABORT, Flight aborted"));
  // The cycle run by the click shows Waiting at once: airborne, the start waits for the ground.
  EXPECT_EQ(m_monitor.View().cmdStart.caption, takeOffFirst ? "Waiting for on-ground ..." : "I have the baton, BEGIN");
}

INSTANTIATE_TEST_SUITE_P(ReadyAndEnRoute, AbortTest, ::testing::Values(false, true));

TEST_F(LegTest, StartDoesNothingOutsideWaitingAndLanded) {
  StartLegAndTakeOff();
  // Forces the button on so the click reaches the state check itself.
  m_monitor.View().cmdStart.enabled = true;  // even if the button were clickable
  m_monitor.cmdStart_Click();
  EXPECT_EQ(m_monitor.LegState(), EnRoute);
}

TEST_F(LegTest, KeyLockRules) {
  StartLegAndTakeOff();
  m_monitor.cmdKeyLock_Click();
  EXPECT_TRUE(m_monitor.KeyLocked());
  EXPECT_FALSE(m_monitor.View().cmdSettings.enabled);
  EXPECT_TRUE(m_monitor.View().cmdKeyLockHighlighted);

  // Abort only beeps; closing from the close box is refused.
  m_monitor.cmdAbort_Click();
  EXPECT_EQ(m_ui.beeps, 1);
  EXPECT_EQ(m_monitor.LegState(), EnRoute);
  EXPECT_TRUE(m_ui.questions.empty());
  // true is the close box and is refused under the lock; false is a system shutdown and is let
  // through.
  EXPECT_FALSE(m_connection.Form_QueryUnload(true));
  EXPECT_EQ(m_ui.messages.back().text, "Can't close - KeyLock is active!");
  EXPECT_TRUE(m_connection.Form_QueryUnload(false)) << "a system shutdown is not held";

  // Answering No keeps the lock; Yes releases it.
  m_ui.yesNoAnswer = false;
  m_monitor.cmdKeyLock_Click();
  EXPECT_TRUE(m_monitor.KeyLocked());
  EXPECT_EQ(m_ui.questions.back(), "Release keylock?");
  EXPECT_EQ(m_ui.askedQuestions.back().icon, MessageIcon::Question);
  EXPECT_EQ(m_ui.askedQuestions.back().defaultButton, DefaultButton::No);
  m_ui.yesNoAnswer = true;
  m_monitor.cmdKeyLock_Click();
  EXPECT_FALSE(m_monitor.KeyLocked());
  EXPECT_TRUE(m_monitor.View().cmdSettings.enabled);
  EXPECT_TRUE(m_connection.Form_QueryUnload(true));

  // A lost link releases the lock too; RESET works under the lock.
  m_monitor.cmdKeyLock_Click();
  // With this transport fault set, the next tick loses the link, which must release the lock.
  m_transport.faults().unansweredSends = -1;
  Tick();
  EXPECT_FALSE(m_monitor.KeyLocked());
  EXPECT_TRUE(m_connection.Form_QueryUnload(true));
}

TEST_F(LegTest, ResetWorksUnderTheKeyLock) {
  StartLegAndTakeOff();
  Land();
  Tick();
  m_monitor.cmdStart_Click();
  ASSERT_EQ(m_monitor.LegState(), Dropped);
  m_monitor.cmdKeyLock_Click();
  m_monitor.cmdAbort_Click();
  EXPECT_EQ(m_monitor.LegState(), Waiting);
  // No beep: RESET is allowed under the lock, unlike ABORT.
  EXPECT_EQ(m_ui.beeps, 0);
}

TEST_F(LegTest, ShutDownWritesTheClosingLine) {
  ConnectAndSettle();
  m_connection.Form_Unload();
  // Unloading writes the closing line and closes the client.
  EXPECT_EQ(SystemLogLines().back(), "Quilvane.EXE closed.");
  EXPECT_FALSE(m_client.IsOpen());
}

}  // namespace
}  // namespace quilvane::testing

namespace quilvane::testing {
namespace {

// A first start: no airports.dat yet, so the shipped list is imported once and the
// take-off names its airport without a manual import.
class NewInstallTest : public LegFixture {
 protected:
  void SetUp() override {
    LegFixture::SetUp();
    // The file saved by the base SetUp is deleted and the table emptied, so the next StartUp sees
    // a first install.
    std::filesystem::remove(m_airports.DatabaseFile());
    m_airports.FSHost_Load_Airport_Text(m_appFolder / "no-such-list.txt");  // an empty table
    ASSERT_EQ(m_airports.Count(), 0);
    ConnectionControl::Hooks hooks;
    // Points the import hook at the shipped list in the sources.
    hooks.installDefaultAirports = [this] {
      m_airports.InstallDefaultAirports(std::filesystem::path(QUILVANE_SOURCE_DIR) / "data" / "airports.txt");
    };
    m_startUp = std::make_unique<ConnectionControl>(m_monitor, m_client, m_config, m_logs, m_ui, m_warnings, m_locale,
                                                    "Quilvane", hooks);
  }
  std::unique_ptr<ConnectionControl> m_startUp;
};

TEST_F(NewInstallTest, TheShippedListIsInstalledOnceAtStartUp) {
  m_startUp->StartUp();
  ASSERT_TRUE(PathExists(m_airports.DatabaseFile()));
  EXPECT_GT(m_airports.Count(), 5000);
  // An unchanged write time proves that the second StartUp did not import again.
  const auto written = std::filesystem::last_write_time(m_airports.DatabaseFile());
  m_startUp->StartUp();  // a second start finds the file and leaves it alone
  EXPECT_EQ(std::filesystem::last_write_time(m_airports.DatabaseFile()), written);

  m_startUp->Form_Activate();
  Tick();
  m_monitor.cmdStart_Click();
  // 6 kt is above the 5 kt threshold, so one tick takes the leg EnRoute and names the airport from
  // the imported list.
  aircraft.groundSpeedKnots = 6;
  Tick();
  ASSERT_EQ(m_monitor.LegState(), EnRoute);
  EXPECT_EQ(m_monitor.Leg().TO_Airport, "LSZH");
}

}  // namespace
}  // namespace quilvane::testing
