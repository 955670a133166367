#include "leg_fixture.h"

namespace quilvane::testing {
namespace {

using CycleTest = LegFixture;

TEST_F(CycleTest, RefreshTime1000MakesEveryTickFull) {
  ConnectAndSettle();
  for (int i = 0; i < 5; ++i) {
    const double before = m_monitor.LastSampleTimer();
    Tick(0.1);
    EXPECT_GT(m_monitor.LastSampleTimer(), before) << "tick " << i;
  }
}

TEST_F(CycleTest, RefreshTime2500TakesAFullSampleAfterMoreThanTwoSeconds) {
  ConnectAndSettle();
  m_settings.RefreshTime = 2500;
  Tick(3);
  const double full = m_monitor.LastSampleTimer();
  // Ticks every two seconds (the timer's longest interval): 2 s is not more than 2 s.
  Tick(2);
  EXPECT_EQ(m_monitor.LastSampleTimer(), full) << "a quick cycle";
  Tick(0.5);
  EXPECT_GT(m_monitor.LastSampleTimer(), full) << "2.5 s after the last full one";
}

TEST_F(CycleTest, QuickCyclesReadOnlyTheCrashFlag) {
  ConnectAndSettle();
  m_settings.RefreshTime = 2500;
  Tick(3);
  const int sends = m_transport.SendCount();
  aircraft.latitude += 0.01;
  Tick(1);
  EXPECT_EQ(m_transport.SendCount() - sends, 1) << "one single-value batch";
  EXPECT_NE(m_monitor.Sample().Latitude, aircraft.latitude);
}

TEST_F(CycleTest, CycleTimingAveragesOverTenCycles) {
  ConnectAndSettle();
  for (int i = 0; i < 12; ++i) {
    Tick();
  }
  // Thirteen cycles in all: the window restarted at the eleventh.
  EXPECT_EQ(m_monitor.CycleCount(), 3);
  EXPECT_GE(m_monitor.CycleDurationSum(), 0);
}

TEST_F(CycleTest, ALegAcrossMidnight) {
  m_clock.SetLocalNow(MakeDateTime(2004, 3, 10, 23, 59, 0));
  aircraft.localTime = m_clock.LocalNow();
  StartLegAndTakeOff();
  m_settings.RefreshTime = 2500;
  Tick(55);  // 23:59:58, a full cycle that also renews the wind
  const double lastBeforeMidnight = m_monitor.LastSampleTimer();
  ASSERT_GT(lastBeforeMidnight, 86390);
  ASSERT_EQ(m_monitor.LastWindTimer(), lastBeforeMidnight);
  Tick(1);  // 23:59:59: not more than 2 s, a quick cycle
  EXPECT_EQ(m_monitor.LastSampleTimer(), lastBeforeMidnight);
  // Midnight: the time of day is smaller than the last sample's, so the cycle is full
  // and the wind component is renewed, though only two seconds passed.
  Tick(1);
  EXPECT_LT(m_monitor.LastSampleTimer(), 1);
  EXPECT_LT(m_monitor.LastWindTimer(), 1);
  // A slew spell after midnight: its lines go to the new day's system log.
  aircraft.slew = true;
  Tick(3);
  const auto newDay = SystemLogLines("2004-03-11");
  EXPECT_EQ(CountStartingWith(newDay, "ERROR NEW:      [Slew off]"), 1) << Joined(newDay);
  const auto oldDay = SystemLogLines("2004-03-10");
  EXPECT_TRUE(Contains(oldDay, "Starting leg, on-ground"));
  EXPECT_EQ(CountStartingWith(oldDay, "ERROR"), 0);
  // The leg's error log keeps its name from the start of the leg.
  EXPECT_EQ(m_logs.ErrorLogPath().filename(), "$ERRORS_2004-03-10--22-59-01.TXT");
}

TEST_F(CycleTest, WindComponentIsRenewedAtMostEveryTwentySeconds) {
  ConnectAndSettle();
  aircraft.headingDegrees = 280;
  aircraft.windDirectionDegrees = 100;  // from behind a 280 degree heading: a tail wind
  aircraft.windSpeedKnots = 20;
  aircraft.indicatedKnots = 100;
  Tick(21);
  const double first = m_monitor.LastWindTimer();
  EXPECT_NEAR(m_monitor.Sample().WindComponent, 20, 0.5);
  aircraft.windSpeedKnots = 40;
  Tick(10);
  EXPECT_EQ(m_monitor.LastWindTimer(), first);
  EXPECT_NEAR(m_monitor.Sample().WindComponent, 20, 0.5);
  Tick(11);
  EXPECT_NEAR(m_monitor.Sample().WindComponent, 40, 0.5);
}

TEST_F(CycleTest, ALostLinkEnRouteDisconnectsAndTheLegGoesOnAfterAReconnect) {
  StartLegAndTakeOff();
  m_monitor.cmdKeyLock_Click();
  m_transport.faults().unansweredSends = -1;
  Tick();
  EXPECT_EQ(m_monitor.LegState(), EnRoute) << "the leg is not ended";
  const MainView& view = m_monitor.View();
  EXPECT_FALSE(view.timerEnabled);
  EXPECT_TRUE(view.cmdConnect.visible);
  EXPECT_EQ(view.cmdConnect.caption, "Connect");
  EXPECT_TRUE(view.lblNotConnect.visible);
  EXPECT_FALSE(view.fraGround.visible || view.fraEnroute.visible || view.fraLocation.visible);
  EXPECT_FALSE(view.cmdStart.visible || view.cmdAbort.visible);
  EXPECT_FALSE(view.cmdStat.enabled);
  EXPECT_FALSE(m_monitor.KeyLocked());
  EXPECT_EQ(SystemLogLines().back(), "Connection closed.");
  EXPECT_FALSE(m_client.IsOpen());

  // While the link is down nothing ticks; the pilot reconnects.
  Tick(30);
  m_transport.faults() = {};
  m_connection.cmdConnect_Click();
  EXPECT_TRUE(view.timerEnabled);
  EXPECT_EQ(m_monitor.LegState(), EnRoute);
  EXPECT_EQ(CountStartingWith(SystemLogLines(), "Connection open to "), 2);
  // The cycle that lost the link saw "FS available" red: one error, resolved after the reconnect.
  const auto lines = ErrorLogLines();
  EXPECT_EQ(CountStartingWith(lines, "ERROR NEW:      [FS available]"), 1) << Joined(lines);
  EXPECT_EQ(CountStartingWith(lines, "ERROR RESOLVED: [FS available] (Duration 00:00:30)"), 1) << Joined(lines);
  Land();
  EXPECT_EQ(m_monitor.LegState(), Landed);
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 1);
}

TEST_F(CycleTest, ASampleNoSimulatorCanShowIsALostReadAndLeavesNoTraceInTheLeg) {
  StartLegAndTakeOff();
  // Believed, these gave a validated log with a matching ID.
  aircraft.indicatedKnots = 16777216;
  aircraft.altitudeFeet = 7e9;
  Tick();
  EXPECT_EQ(m_monitor.LegState(), EnRoute);
  EXPECT_FALSE(m_monitor.View().timerEnabled);
  EXPECT_EQ(SystemLogLines().back(), "Connection closed.");
  EXPECT_EQ(m_monitor.View().lblEState[2].color, kColorRed) << "FS available";

  aircraft.indicatedKnots = 90;
  aircraft.altitudeFeet = 1500;
  Tick(30);
  m_connection.cmdConnect_Click();
  const auto lines = ErrorLogLines();
  EXPECT_EQ(CountStartingWith(lines, "ERROR NEW:      [FS available]"), 1) << Joined(lines);
  Land();
  EXPECT_EQ(m_monitor.LegState(), Landed);
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 1);
  EXPECT_FALSE(m_monitor.Leg().SU_Valid);
  EXPECT_LT(m_monitor.Leg().ER_MaxIAS, 1000);
  EXPECT_LT(m_monitor.Leg().ER_MaxAlt, 10000);
}

TEST_F(CycleTest, StartingWithoutTheSimulator) {
  m_transport.faults().noServer = true;
  m_connection.Form_Activate();
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text,
            "Cannot connect FSUIPC to Microsoft Flight Simulator.\n\nMessage: Cannot link to FSUIPC or WideClient");
  const auto lines = SystemLogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1].rfind("Quilvane.EXE started (", 0), 0u);
  EXPECT_EQ(lines[2], "Connection closed.");
  EXPECT_TRUE(m_monitor.View().lblNotConnect.visible);
  // A second try with the button, still without the simulator: one more message, one more line.
  m_connection.cmdConnect_Click();
  EXPECT_EQ(m_ui.messages.size(), 2u);
  EXPECT_EQ(SystemLogLines().size(), 4u);
  m_connection.Form_Activate();  // later activations connect no more
  EXPECT_EQ(m_ui.messages.size(), 2u);
}

TEST_F(CycleTest, OutdatedInterfaceWarnsOnceAtConnectAndTheConfigurationWarningFollowsIt) {
  aircraft.fsuipcVersion = 0x34400000;  // 3.440
  sim::PublishState(aircraft, m_space);
  std::filesystem::remove(m_appFolder / "appdata" / "Microsoft" / "FS9" / "FS9.CFG");
  ConnectAndSettle();
  ASSERT_FALSE(m_warnings.shown.empty());
  EXPECT_EQ(m_warnings.shown[0], 1);
  // No file: the readability (4), realism (3) and weather (2) warnings, in that order, every full cycle.
  const std::vector<int> perCycle = {4, 3, 2};
  EXPECT_EQ(std::vector<int>(m_warnings.shown.begin() + 1, m_warnings.shown.end()), perCycle);
  Tick();
  EXPECT_EQ(m_warnings.shown.size(), 7u);
}

TEST_F(CycleTest, InterfaceVersionThreePointFourFiveIsCurrent) {
  aircraft.fsuipcVersion = 0x34500000;  // 3.450
  sim::PublishState(aircraft, m_space);
  ConnectAndSettle();
  EXPECT_TRUE(m_warnings.shown.empty());
}

TEST_F(CycleTest, NestedTicksAreDropped) {
  ConnectAndSettle();
  // Events are taken between the link's batches and at the cycle's end: every tick that
  // comes in meanwhile is dropped.
  int nested = 0;
  int dropped = 0;
  m_ui.onProcessEvents = [&] {
    const double before = m_monitor.LastSampleTimer();
    ++nested;
    m_monitor.Timer1_Timer();
    dropped += m_monitor.LastSampleTimer() == before ? 1 : 0;
  };
  Tick();
  EXPECT_GE(nested, 2) << "between the batches and at the end";
  EXPECT_EQ(dropped, nested);
  EXPECT_FALSE(m_monitor.CycleBusy());
}

TEST_F(CycleTest, TrackingSendsThePositionEveryFullCycle) {
  ConnectAndSettle();
  EXPECT_TRUE(m_positions.sent.empty());
  m_settings.TrackingOn = 1;
  Tick();
  Tick();
  EXPECT_EQ(m_positions.sent.size(), 2u);
}

}  // namespace
}  // namespace quilvane::testing
