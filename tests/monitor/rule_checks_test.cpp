/*
 * Tests the per-sample rule checks one at a time: the jump and refuel checks with the error lines
 * they write, the whole-second count between two times, the lamp colours and readiness flags that
 * UpdateRuleLamps sets, and the flag and position texts. The fixture wires an ErrorCounter to a
 * RecordingLog, a ManualClock and a default FormatLocale, so each check's output can be read back
 * from m_log.errorLines. Times are day numbers, so one second is 1 / 86400 of a unit.
 */
#include "monitor/rule_checks.h"

#include <gtest/gtest.h>

#include "monitor/error_counter.h"
#include "recording_log.h"

namespace quilvane::testing {
namespace {

class RuleChecksTest : public ::testing::Test {
 protected:
  // m_errors is declared after m_locale, m_clock and m_log, so those three are already constructed
  // when it receives them.
  RuleChecksTest() : m_errors(m_log, m_clock, m_locale) {}

  // A sample one second after the previous one, both at the same place.
  static SimSample Moving(double seconds) {
    // The previous and current positions are equal and SimRate is 1, so a case differs from a
    // resting sample only by what it adds afterwards.
    SimSample s;
    s.PrevPcUtcTime = 38000.5;
    s.PcUtcTime = 38000.5 + seconds / 86400.0;
    s.PrevLatitude = s.Latitude = 47.0;
    s.PrevLongitude = s.Longitude = 8.0;
    s.PrevAltitude = s.Altitude = 5000;
    s.SimRate = 1.0;
    return s;
  }

  FormatLocale m_locale;
  ManualClock m_clock{38000.5};
  RecordingLog m_log;
  ErrorCounter m_errors;
};

TEST_F(RuleChecksTest, JumpCheckCases) {
  struct Case {
    const char* name;
    double seconds;
    double dLat;
    double dLon;
    double groundSpeed;
    double climb;
    double verticalSpeed;
    bool jump;
  };
  // Worked row: 0.3 degrees of latitude is 18 nm, far more than 1 s at 80 kt covers, so it is a
  // jump; the expected log shows the check used 2 s and 100 kt against the real 1 s and 80 kt. A
  // change of 0.25 degrees is not examined, even with a 9000 ft climb.
  const Case cases[] = {
      {"first sample", -1, 5, 0, 80, 0, 0, false},
      {"0.25 exactly is not examined", 1, 0.25, 0.2, 80, 9000, 0, false},
      {"0.3 in a second at 80 kt", 1, 0.3, 0, 80, 0, 0, true},
      {"longitude gate", 1, 0, -0.3, 80, 0, 0, true},
      {"after ten minutes at 450 kt, climbing 3000 ft", 600, 0.3, 0, 450, 3000, 500, false},
      {"two minutes, 4000 ft down at 2500 ft/min", 120, 0.3, 0, 450, -4000, -2500, false},
      {"two minutes, 5000 ft up at 500 ft/min", 120, 0.3, 0, 450, 5000, 500, true},
      // A fast descent is measured by its own rate, not the 1000 ft/min floor.
      {"two minutes, 9000 ft down at 3000 ft/min", 120, 0.3, 0, 450, -9000, -3000, false},
      {"two minutes, 13000 ft down at 3000 ft/min", 120, 0.3, 0, 450, -13000, -3000, true},
      {"two minutes, 9000 ft up at 3000 ft/min", 120, 0.3, 0, 450, 9000, 3000, false},
  };
  for (const Case& c : cases) {
    // A negative seconds value marks a first sample: it is built with no elapsed time and
    // PrevPcUtcTime is cleared, and the check then reports no jump even after a 5-degree move.
    SimSample s = Moving(c.seconds < 0 ? 0 : c.seconds);
    if (c.seconds < 0) {
      s.PrevPcUtcTime = 0;
    }
    s.Latitude += c.dLat;
    s.Longitude += c.dLon;
    s.GroundSpeed = c.groundSpeed;
    s.Altitude += c.climb;
    s.VerticalSpeed = c.verticalSpeed;
    const std::size_t linesBefore = m_log.errorLines.size();
    EXPECT_EQ(CheckJump(s, m_errors, m_locale), c.jump) << c.name;
    // A detected jump writes exactly five error lines and a non-jump writes none; the count is
    // taken as a difference so that lines from earlier cases do not count.
    EXPECT_EQ(m_log.errorLines.size() - linesBefore, c.jump ? 5u : 0u) << c.name;
  }
  // errorLines[0] is the first line of the first jump found, the 0.3-degree case, and pins the
  // text format: minutes to three decimals, one decimal for distance, time and speed.
  EXPECT_EQ(m_log.errorLines[0],
            "ERROR:          Jump: Position last=N47\xC2\xB0 00.000'/E8\xC2\xB0 00.000', Position now=N47\xC2\xB0 "
            "18.000'/E8\xC2\xB0 00.000', Distance=18.0nm, Time=2.0secs (really 1.0secs), GS=100.0kts (really "
            "80.0kts)");
}

// The count is of whole-second boundaries crossed, not of time elapsed: 0.9 s to 1.1 s past t
// gives 1 although only 0.2 s pass, 0.1 s to 0.9 s gives 0, and swapping the arguments changes
// nothing.
TEST_F(RuleChecksTest, WholeSecondsCountSecondBoundaries) {
  const double t = 38000.5;
  EXPECT_EQ(WholeSecondsBetween(t, t + 1.0 / 86400), 1);
  EXPECT_EQ(WholeSecondsBetween(t + 1.0 / 86400, t), 1);
  EXPECT_EQ(WholeSecondsBetween(t + 0.9 / 86400, t + 1.1 / 86400), 1) << "0.2 s across a boundary";
  EXPECT_EQ(WholeSecondsBetween(t + 0.1 / 86400, t + 0.9 / 86400), 0);
  EXPECT_EQ(WholeSecondsBetween(t, t + 600.0 / 86400), 600);
}

TEST_F(RuleChecksTest, RefuelIsAnyRiseAfterTheFirstSample) {
  struct Case {
    double before;
    double after;
    bool refuel;
  };
  // A previous weight of 0 stands for no earlier sample and never counts; an equal or lower weight
  // is no refuel, while any rise, even 0.0001 lb, is one.
  const Case cases[] = {{0, 2400, false}, {2400, 2400, false}, {2400, 2399, false}, {2400, 2400.0001, true}};
  for (const Case& c : cases) {
    SimSample s;
    s.PrevTotalWeight = c.before;
    s.TotalWeight = c.after;
    CheckRefuel(s, m_errors, m_locale);
    EXPECT_EQ(s.Refueled, c.refuel) << c.before << " -> " << c.after;
  }
  // Only the last case refuels, so errorLines[0] is its entry, with both weights shown to four
  // decimals.
  EXPECT_EQ(m_log.errorLines[0],
            "ERROR:          Refueled: last total gross weight=2400.0000lbs, total gross weight now=2400.0001lbs");
}

TEST_F(RuleChecksTest, TheAircraftTypeLampIsGreenForPistonHelicopterAndTurbopropOnly) {
  const struct {
    std::int16_t engineType;
    std::uint32_t color;
  } cases[] = {
      {0, kColorGreen},   // piston
      {1, kColorYellow},  // jet
      {2, kColorYellow},  // sailplane
      {3, kColorGreen},   // helicopter
      {4, kColorYellow},  // rocket
      {5, kColorGreen},   // turboprop
      {6, kColorYellow},  // none the simulator names
      {-1, kColorYellow},
  };
  // Each case starts from a fresh view and sample, so lamp 5 depends only on the engine type, and
  // readiness stays true for every type, including ones the simulator does not name.
  for (const auto& c : cases) {
    MainView view;
    SimSample s;
    s.OnGround = true;
    s.SimRate = 1.0;
    s.EngineType = c.engineType;
    UpdateRuleLamps(s, view, "FS2004", 0);
    EXPECT_EQ(view.lblGState[5].color, c.color) << c.engineType;
    EXPECT_TRUE(s.OnGroundReady) << c.engineType << ": never blocks readiness";
  }
}

// The same view and sample are changed block by block, so each block starts from the previous
// one's state; the last argument of UpdateRuleLamps is compared with s.AircraftCounter.
TEST_F(RuleChecksTest, LampsAndReadiness) {
  MainView view;
  SimSample s;
  s.OnGround = true;
  s.SimRate = 1.0;
  s.ReadOk = true;
  s.RealismOk = true;
  s.WeatherOk = true;
  s.AircraftCounter = 3;
  UpdateRuleLamps(s, view, "FS2004", 3);
  EXPECT_TRUE(s.OnGroundReady);
  EXPECT_TRUE(s.EnRouteOk);
  EXPECT_EQ(view.fraGroundColor, kColorGreen);

  // A jet, bad realism on FS2002 and bad weather are warnings only; on FS2004 realism is red.
  s.EngineType = 1;
  s.RealismOk = false;
  s.WeatherOk = false;
  s.Overspeed = true;
  UpdateRuleLamps(s, view, "FS2002", 3);
  EXPECT_EQ(view.lblGState[5].color, kColorYellow);
  EXPECT_EQ(view.lblGState[6].color, kColorYellow);
  EXPECT_EQ(view.lblGState[7].color, kColorYellow);
  EXPECT_EQ(view.lblEState[1].color, kColorYellow);
  EXPECT_TRUE(s.OnGroundReady);
  EXPECT_TRUE(s.EnRouteOk);
  UpdateRuleLamps(s, view, "FS2004", 3);
  EXPECT_EQ(view.lblGState[6].color, kColorRed);
  EXPECT_TRUE(s.OnGroundReady) << "realism never blocks readiness";

  // Rate 0.999 is not 1x: both rate lamps red.
  s.SimRate = 0.999;
  UpdateRuleLamps(s, view, "FS2004", 3);
  EXPECT_EQ(view.lblGState[4].color, kColorRed);
  EXPECT_EQ(view.lblEState[4].color, kColorRed);
  EXPECT_FALSE(s.OnGroundReady);
  EXPECT_FALSE(s.EnRouteOk);
  // A rate that is not 1x clears both readiness flags, and the en-route frame turns red with them.
  EXPECT_EQ(view.fraEnrouteColor, kColorRed);

  // Ground speed 5.0 is not below 5; another aircraft counter breaks "Same A/C".
  s.SimRate = 1.0;
  s.GroundSpeed = 5.0;
  UpdateRuleLamps(s, view, "FS2004", 4);
  EXPECT_EQ(view.lblGState[1].color, kColorRed);
  EXPECT_EQ(view.lblEState[8].color, kColorRed);
  EXPECT_FALSE(view.lblEState[7].exists);
}

// The set flags are listed in a fixed order, followed by the rate only when it is not exactly 1,
// written with the locale's decimal separator; no flags at rate 1 gives an empty string.
TEST_F(RuleChecksTest, FlagsAndPositionTexts) {
  SimSample s;
  s.SimRate = 1.0;
  EXPECT_EQ(FlagsText(s, m_locale), "");
  s.SimRate = 0.999;
  EXPECT_EQ(FlagsText(s, m_locale), "[RATE=0.999]");
  s.Slew = s.Overspeed = s.Crashed = s.Jumped = true;
  s.SimRate = 2;
  EXPECT_EQ(FlagsText(s, m_locale), "[SLEW] [OVERSPEED] [CRASHED] [JUMPED] [RATE=2]");
  FormatLocale comma;
  comma.decimalSeparator = ',';
  s.SimRate = 0.5;
  EXPECT_EQ(FlagsText(s, comma), "[SLEW] [OVERSPEED] [CRASHED] [JUMPED] [RATE=0,5]");

  SimSample p;
  p.Latitude = 47.458;
  p.Longitude = -8.548;
  p.Altitude = 1416.4;
  p.GroundSpeed = 4.6;
  p.Ias = 3.2;
  p.VerticalSpeed = -12.5;
  // Worked rounding: 0.458 degrees is 27.48 minutes, shown as 27.5; 0.548 degrees is 32.88, shown
  // as 32.9; 4.6 kt shows as 5; and -12.5 ft/min shows as -13. A negative longitude is written
  // with W.
  EXPECT_EQ(PositionText(p, m_locale),
            "N47\xC2\xB0 27.5' / W8\xC2\xB0 32.9' at 1416ft GS:5kts, IAS:3kts, VS:-13ft/min");
  p.NearAirportFound = true;
  p.NearAirportIdent = "LSZH";
  p.NearAirportDistance = 0.04;
  // When a nearest airport is found, its ident and distance go after the altitude, the distance to
  // one decimal, so 0.04 shows as 0.0.
  EXPECT_EQ(PositionText(p, m_locale),
            "N47\xC2\xB0 27.5' / W8\xC2\xB0 32.9' at 1416ft (LSZH/0.0nm) GS:5kts, IAS:3kts, VS:-13ft/min");
}

}  // namespace
}  // namespace quilvane::testing
