/*
 * Drives the whole monitor through LegFixture, ticking a simulated aircraft, to check how each
 * rule break is logged and counted over a leg: refuelling, slew, rate changes, position and
 * altitude jumps, an aircraft change, crashes and bad realism settings. An error that starts
 * writes an ERROR NEW line, and when it ends an ERROR RESOLVED line with its duration; entries
 * that begin with ERROR: take five lines. Tests read the error and system logs and the leg record
 * after each Tick.
 */
#include "leg_fixture.h"

namespace quilvane::testing {
namespace {

using RuleErrorTest = LegFixture;

// The five lines of an error entry that begins with `head`, as written.
std::vector<std::string> EntryAt(const std::vector<std::string>& lines, const std::string& head) {
  // The condition i + 4 < size keeps the five-line slice in range; if no head has four lines after
  // it, the result is empty, and the caller's size check reports that.
  for (std::size_t i = 0; i + 4 < lines.size(); ++i) {
    if (lines[i] == head) {
      return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(i + 5)};
    }
  }
  return {};
}

TEST_F(RuleErrorTest, RefuelEnRouteIsReportedAndCountedOnce) {
  StartLegAndTakeOff();
  aircraft.totalWeightPounds = 2460.5;
  // Two ticks follow the rise from 2400 to 2460.5 lb, yet the error counts once, and only one
  // ERROR NEW entry is written.
  Tick();
  Tick();
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 1);
  EXPECT_EQ(m_monitor.View().lblEState[6].color, kColorRed);
  const auto lines = ErrorLogLines();
  const auto entry = EntryAt(
      lines, "ERROR:          Refueled: last total gross weight=2400.0000lbs, total gross weight now=2460.5000lbs");
  ASSERT_EQ(entry.size(), 5u) << Joined(lines);
  // Using rfind with position 0 tests whether the line starts with the text, so only the start of
  // the AT line is fixed.
  EXPECT_EQ(entry[1].rfind(
                "      AT        N47\xC2\xB0 27.5' / E8\xC2\xB0 32.9' at 1500ft GS:90kts, IAS:85kts, VS:700ft/min", 0),
            0u)
      << entry[1];
  EXPECT_EQ(entry[2], "      STATE     ");
  EXPECT_EQ(entry[3], "      AIRCRAFT  Cessna Skyhawk 172SP / Counter 1");
  EXPECT_EQ(entry[4], " ");
  EXPECT_EQ(CountStartingWith(lines, "ERROR NEW:      [Refueled]"), 1);
  // Every error line stands in the system log too.
  EXPECT_EQ(CountStartingWith(SystemLogLines(), "ERROR NEW:      [Refueled]"), 1);
  Land();
  // The refuel keeps the leg from being valid after it lands.
  EXPECT_FALSE(m_monitor.Leg().SU_Valid);
}

TEST_F(RuleErrorTest, SlewOpensAndResolvesOneError) {
  StartLegAndTakeOff();
  aircraft.slew = true;
  // Ten ticks in slew and then one without it give a duration of 00:00:10, so each plain Tick
  // stands for one second here.
  for (int i = 0; i < 10; ++i) {
    Tick();
  }
  aircraft.slew = false;
  Tick();
  const auto lines = ErrorLogLines();
  EXPECT_EQ(CountStartingWith(lines, "ERROR NEW:      [Slew off]"), 1) << Joined(lines);
  EXPECT_TRUE(Contains(lines, "ERROR RESOLVED: [Slew off] (Duration 00:00:10)")) << Joined(lines);
  EXPECT_TRUE(Contains(lines, "      STATE     [SLEW]"));
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 1);
}

TEST_F(RuleErrorTest, RateChangesCountEachChange) {
  StartLegAndTakeOff();
  const double rates[] = {2, 4, 1};
  // Each rate is held for two ticks. Every change resolves the previous rate error and opens a new
  // one, and the return to 1 opens and resolves its error in the same cycle, which gives three of
  // each.
  for (const double rate : rates) {
    aircraft.simRate = rate;
    Tick();
    Tick();
  }
  const auto lines = ErrorLogLines();
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 3) << Joined(lines);
  EXPECT_EQ(CountStartingWith(lines, "ERROR NEW:      [Rate 1x]"), 3);
  EXPECT_EQ(CountStartingWith(lines, "ERROR RESOLVED: [Rate 1x]"), 3);
  EXPECT_TRUE(Contains(lines, "      STATE     [RATE=2]"));
  EXPECT_TRUE(Contains(lines, "      STATE     [RATE=4]"));
  // Back at 1x the new error is resolved in the same cycle.
  EXPECT_EQ(lines[lines.size() - 5], "ERROR RESOLVED: [Rate 1x] (Duration 00:00:00)") << Joined(lines);
}

TEST_F(RuleErrorTest, PositionAndAltitudeJumps) {
  StartLegAndTakeOff();
  // 0.3 degrees north in one second at 80 kt.
  aircraft.groundSpeedKnots = 80;
  aircraft.latitude += 0.3;
  Tick();
  EXPECT_EQ(m_monitor.View().lblEState[0].color, kColorRed);
  Tick();
  // The jump lamp is red only for the sample holding the jump, and the next tick turns it green
  // again.
  EXPECT_EQ(m_monitor.View().lblEState[0].color, kColorGreen);
  // 0.3 degrees and 5000 ft in two minutes at 450 kt: the position fits (30 nm
  // allowed), the altitude does not (4000 ft allowed at the floor of 1000 ft/min).
  // 500 ft/min reads back as 499.8 through the raw form.
  aircraft.groundSpeedKnots = 450;
  aircraft.verticalFeetPerMinute = 500;
  aircraft.latitude += 0.3;
  aircraft.altitudeFeet += 5000;
  // Tick(120) makes one sample two minutes after the last, so the check sees both the 0.3 degrees
  // and the 5000 ft over 120 s.
  Tick(120);
  Tick();
  const auto lines = ErrorLogLines();
  bool positionFound = false;
  bool altitudeFound = false;
  for (const std::string& line : lines) {
    if (line.rfind(
            "ERROR:          Jump: Position last=N47\xC2\xB0 27.480'/E8\xC2\xB0 32.880', Position now=N47\xC2\xB0 "
            "45.480'/E8\xC2\xB0 32.880', Distance=18.0nm, Time=2.0secs (really 1.0secs), GS=100.0kts (really 80.0kts)",
            0) == 0) {
      positionFound = true;
    }
    if (line ==
        "ERROR:          Jump: Altitude last=1500.0ft, Altitude now=6500.0ft, Distance=5000.0ft, Time=120.0secs, "
        "(really 120.0secs), VS=1000.0ft/min(really 499.8ft/min)") {
      altitudeFound = true;
    }
  }
  EXPECT_TRUE(positionFound) << Joined(lines);
  EXPECT_TRUE(altitudeFound) << Joined(lines);
  // Both jumps open and resolve the same no jump error, once each, so the leg's count is 2.
  EXPECT_EQ(CountStartingWith(lines, "ERROR NEW:      [no jump]"), 2);
  EXPECT_EQ(CountStartingWith(lines, "ERROR RESOLVED: [no jump]"), 2);
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 2);
}

// A rule broken in the very sample that lands: a jump onto another airport's ground,
// or fuel taken on at touch-down. What the error log shows is counted, and the leg is
// not valid.
struct LandingBreak {
  // A case name, the change made to the aircraft in the landing sample, and the ERROR NEW head
  // that change must produce.
  const char* name;
  void (*land)(sim::AircraftState&);
  const char* error;
};

class LandingBreakTest : public LegFixture, public ::testing::WithParamInterface<LandingBreak> {};

TEST_P(LandingBreakTest, IsCountedBeforeTheLandingJudgesTheLeg) {
  StartLegAndTakeOff();
  Tick();
  ASSERT_EQ(m_monitor.Leg().ER_ErrorCount, 0);
  // The break is applied before the landing fields are set, so both reach the monitor in the same
  // Tick.
  GetParam().land(aircraft);
  aircraft.onGround = true;
  aircraft.groundSpeedKnots = 0;
  aircraft.indicatedKnots = 0;
  aircraft.altitudeFeet = 1400;
  Tick();
  // The leg does land, and the error from that same sample is already counted and marks the leg
  // invalid.
  ASSERT_EQ(m_monitor.LegState(), Landed);
  EXPECT_EQ(CountStartingWith(ErrorLogLines(), GetParam().error), 1) << Joined(ErrorLogLines());
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 1);
  EXPECT_FALSE(m_monitor.Leg().SU_Valid);
}

INSTANTIATE_TEST_SUITE_P(
    JumpAndRefuel, LandingBreakTest,
    ::testing::Values(LandingBreak{"Teleport",
                                   [](sim::AircraftState& a) {
                                     a.latitude = 46.238;  // LSGG, about 123 nm from the take-off
                                     a.longitude = 6.109;
                                   },
                                   "ERROR NEW:      [no jump]"},
                      LandingBreak{"RefuelAtTouchDown", [](sim::AircraftState& a) { a.totalWeightPounds += 300; },
                                   "ERROR NEW:      [Refueled]"}),
    [](const ::testing::TestParamInfo<LandingBreak>& info) { return std::string(info.param.name); });

TEST_F(RuleErrorTest, AircraftChangeIsAnError) {
  StartLegAndTakeOff();
  aircraft.title = "Boeing 737-400";
  aircraft.counter = 2;
  aircraft.engineType = 1;
  // Title, counter and engine type change in one tick; the sample takes the new title, and the
  // entry's AIRCRAFT line shows it with counter 2.
  Tick();
  const auto lines = ErrorLogLines();
  EXPECT_EQ(CountStartingWith(lines, "ERROR NEW:      [Same A/C]"), 1) << Joined(lines);
  EXPECT_TRUE(Contains(lines, "      AIRCRAFT  Boeing 737-400 / Counter 2"));
  EXPECT_EQ(m_monitor.Sample().AircraftTitle, "Boeing 737-400");
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 1);
}

// A crash seen en route ends the leg in one tick: the state goes back to Waiting, and one flight
// log is reported as crashed and invalid, with the crash as its one error.
TEST_F(RuleErrorTest, CrashSeenByAFullCycleEndsTheLeg) {
  StartLegAndTakeOff();
  aircraft.crashed = true;
  Tick();
  EXPECT_EQ(m_monitor.LegState(), Waiting);
  ASSERT_EQ(m_reporter.flightLogs.size(), 1u);
  EXPECT_TRUE(m_reporter.flightLogs[0].LD_Crashed);
  EXPECT_FALSE(m_reporter.flightLogs[0].SU_Valid);
  EXPECT_EQ(m_reporter.flightLogs[0].ER_ErrorCount, 1) << "the crash lamp counted first";
}

TEST_F(RuleErrorTest, CrashInReadyCountsAsTheTakeOffFirst) {
  ConnectAndSettle();
  m_monitor.cmdStart_Click();
  aircraft.crashed = true;
  // Right after the start, the first tick with a crash still moves the leg to EnRoute, and only
  // the second tick ends it.
  Tick();
  EXPECT_EQ(m_monitor.LegState(), EnRoute);
  Tick();
  EXPECT_EQ(m_monitor.LegState(), Waiting);
  EXPECT_EQ(m_reporter.flightLogs.size(), 1u);
}

class QuickCrashTest : public LegFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(QuickCrashTest, CrashSeenByAQuickCycleEndsTheLegInAnyState) {
  const bool enRoute = GetParam();
  if (enRoute) {
    StartLegAndTakeOff();
  } else {
    ConnectAndSettle();
  }
  // With RefreshTime at 2500, the 3 s step is long enough for a full cycle and the following 1 s
  // step is not, which is what makes the second one a quick cycle.
  m_settings.RefreshTime = 2500;
  Tick(3);  // a full cycle
  aircraft.crashed = true;
  Tick(1);  // one second later: a quick cycle
  EXPECT_EQ(m_monitor.LegState(), Waiting);
  ASSERT_EQ(m_reporter.flightLogs.size(), 1u);
  EXPECT_TRUE(m_reporter.flightLogs[0].LD_Crashed);
  EXPECT_EQ(m_monitor.View().lblGState[2].color, kColorRed);
  EXPECT_EQ(m_monitor.LastSampleTimer(), 0) << "the next tick is a full one";
}

INSTANTIATE_TEST_SUITE_P(EnRouteAndWaiting, QuickCrashTest, ::testing::Values(true, false));

TEST_F(RuleErrorTest, RealismAndUnreadableConfigurationAtTakeOff) {
  // The config file is written under the app folder before take-off with CrashDetection=0; the
  // test expects one realism error line, one counted error and warning 3 shown first.
  std::ofstream(m_appFolder / "appdata" / "Microsoft" / "FS9" / "FS9.CFG")
      << "[REALISM]\nCrashDetection=0\n[Weather]\nLoadWeather=1\nDownloadWindsAloft=1\nDisableTurbulence=0\n";
  StartLegAndTakeOff();
  const auto lines = ErrorLogLines();
  EXPECT_EQ(CountStartingWith(lines, "ERROR:          Realism-Settings are not valid!"), 1) << Joined(lines);
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 1);
  EXPECT_FALSE(m_warnings.shown.empty());
  EXPECT_EQ(m_warnings.shown.front(), 3);
}

}  // namespace
}  // namespace quilvane::testing
