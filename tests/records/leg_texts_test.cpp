/*
 * Tests the helpers that derive leg figures and the texts shown for validation: FlightSeconds,
 * AverageGroundSpeed, IfTookOff and ValidationOfLeg. LegBetween builds a leg that only has times
 * and distance, so each case isolates the arithmetic.
 */
#include "records/leg_texts.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

LegRecord LegBetween(DayCount takeOff, DayCount landing, double distance) {
  LegRecord leg;
  leg.TO_SysTime = takeOff;
  leg.LD_SysTime = landing;
  leg.SU_Distance = distance;
  return leg;
}

TEST(LegTexts, FlightTimeIsTheElapsedTimeButAtLeastAMinute) {
  struct Case {
    DayCount takeOff;
    DayCount landing;
    double seconds;
  };
  // The elapsed time is absolute and never below 60 s, so 40 s counts as 60 and a one-second hop
  // across a minute boundary does too; 25 hours stays 90000 s.
  const Case cases[] = {
      {MakeDateTime(2005, 2, 7, 10, 0, 10), MakeDateTime(2005, 2, 7, 10, 0, 50), 60},  // 40 s: one minute
      {MakeDateTime(2005, 2, 7, 10, 0, 59), MakeDateTime(2005, 2, 7, 10, 1, 0), 60},   // a minute boundary in a second
      {MakeDateTime(2005, 2, 7, 10, 0, 0), MakeDateTime(2005, 2, 7, 10, 2, 59), 179},
      {MakeDateTime(2005, 2, 7, 23, 59, 0), MakeDateTime(2005, 2, 8, 0, 1, 0), 120},    // across midnight
      {MakeDateTime(2005, 2, 7, 10, 5, 0), MakeDateTime(2005, 2, 7, 10, 0, 0), 300},    // reversed: absolute
      {MakeDateTime(2005, 2, 7, 10, 0, 0), MakeDateTime(2005, 2, 8, 11, 0, 0), 90000},  // 25 hours
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(FlightSeconds(LegBetween(c.takeOff, c.landing, 0)), c.seconds, 1e-3);
  }
}

TEST(LegTexts, AverageGroundSpeedIsTheDistanceOverTheTimeFlown) {
  // 4.5 nm in 90 s: 180 kt. Counting minute boundaries (one here) would claim 270 kt,
  // faster than the aircraft ever flew.
  const LegRecord hop = LegBetween(MakeDateTime(2005, 2, 7, 10, 0, 20), MakeDateTime(2005, 2, 7, 10, 1, 50), 4.5);
  // 4.5 nm over 90 s is 4.5 * 3600 / 90 = 180 kt.
  EXPECT_NEAR(AverageGroundSpeed(hop), 180.0, 1e-6);
  // Under a minute counts as one.
  const LegRecord shortHop = LegBetween(MakeDateTime(2005, 2, 7, 10, 0, 10), MakeDateTime(2005, 2, 7, 10, 0, 40), 2.5);
  // 30 s is raised to 60 s, so 2.5 nm gives 2.5 * 60 = 150 kt.
  EXPECT_NEAR(AverageGroundSpeed(shortHop), 150.0, 1e-6);
}

TEST(LegTexts, ALegThatNeverTookOffPrintsNoTakeOff) {
  // An abort in Ready: the take-off record holds zeros, the landing the abort's place.
  LegRecord leg = LegBetween(0, MakeDateTime(2005, 2, 7, 10, 5, 0), 0);
  leg.LD_Lat = 47.45;
  leg.LD_Lon = 8.55;
  EXPECT_EQ(FlightSeconds(leg), 0);
  EXPECT_EQ(AverageGroundSpeed(leg), 0);
  const clsValidate v = ValidationOfLeg(leg, FormatLocale{});
  EXPECT_EQ(v.TO_SysTime, "") << "not 30/12/1899 00:00:00";
  EXPECT_EQ(v.TO_Location, "") << "not N0° / E0°";
  EXPECT_EQ(v.ER_MaxGS, "0.0 kts / 0.0 kts");
  EXPECT_EQ(v.SU_Distance, "0.0 nm");
  EXPECT_EQ(IfTookOff(leg, "x"), "");
  leg.TO_SysTime = MakeDateTime(2005, 2, 7, 10, 1, 0);
  EXPECT_EQ(IfTookOff(leg, "x"), "x");
}

TEST(LegTexts, ValidationTextsAreThePrintedValues) {
  LegRecord leg = LegBetween(MakeDateTime(2005, 2, 7, 10, 54, 38), MakeDateTime(2005, 2, 7, 12, 58, 38), 626.5);
  leg.TO_Lat = 5.86183;
  leg.TO_Lon = -60.61862;
  leg.ER_AircraftType = "P1";
  leg.ER_Aircraft = "P-38L \"Jane\" w/tanks";
  leg.ER_MaxGS = 404.5;
  leg.ER_MaxAlt = 30082.4;
  leg.ER_ErrorCount = 3;
  leg.SU_Valid = false;
  FormatLocale locale;
  locale.dateSeparator = ".";
  const clsValidate v = ValidationOfLeg(leg, locale);
  EXPECT_EQ(v.TO_SysTime, "07.02.2005 10:54:38");
  EXPECT_EQ(v.TO_Location, "N5\xC2\xB0 51.710' / W60\xC2\xB0 37.117'");
  // 10:54:38 to 12:58:38 is 124 minutes, and 626.5 * 60 / 124 = 303.15, printed as 303.1.
  EXPECT_EQ(v.ER_MaxGS, "404.5 kts / 303.1 kts");  // 626.5 nm over 124 minutes
  EXPECT_EQ(v.ER_Aircraft, "[P1] P-38L \"Jane\" w/tanks");
  EXPECT_EQ(v.ER_MaxAlt, "30082 ft");
  EXPECT_EQ(v.SU_Distance, "626.5 nm");
  EXPECT_EQ(v.SU_Valid, "not valid! (errors: 3)");

  clsValidate check = v;
  const std::string text = ValidationIdText(leg, locale);
  // The text is an 11-character ID followed by the revision suffix, and TestID must accept that ID
  // for revision 1 against the same values.
  ASSERT_EQ(text.size(), 11u + 9u);
  EXPECT_EQ(text.substr(11), " (Rev. 1)");
  EXPECT_TRUE(check.TestID(1, text.substr(0, 11)));
}

}  // namespace
}  // namespace quilvane
