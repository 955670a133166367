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

TEST(LegTexts, FlightMinutesCountMinuteBoundariesNotElapsedTime) {
  struct Case {
    DayCount takeOff;
    DayCount landing;
    long long minutes;
  };
  const Case cases[] = {
      {MakeDateTime(2005, 2, 7, 10, 0, 10), MakeDateTime(2005, 2, 7, 10, 0, 50), 1},  // none: counts as one
      {MakeDateTime(2005, 2, 7, 10, 0, 59), MakeDateTime(2005, 2, 7, 10, 1, 0), 1},   // one boundary in a second
      {MakeDateTime(2005, 2, 7, 10, 0, 0), MakeDateTime(2005, 2, 7, 10, 2, 59), 2},
      {MakeDateTime(2005, 2, 7, 23, 59, 0), MakeDateTime(2005, 2, 8, 0, 1, 0), 2},     // across midnight
      {MakeDateTime(2005, 2, 7, 10, 5, 0), MakeDateTime(2005, 2, 7, 10, 0, 0), 5},     // reversed: absolute
      {MakeDateTime(2005, 2, 7, 10, 0, 0), MakeDateTime(2005, 2, 8, 11, 0, 0), 1500},  // 25 hours
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlightMinutes(LegBetween(c.takeOff, c.landing, 0)), c.minutes);
  }
}

TEST(LegTexts, AverageGroundSpeedOfALegInsideOneMinuteIsSixtyTimesTheDistance) {
  const LegRecord leg = LegBetween(MakeDateTime(2005, 2, 7, 10, 0, 10), MakeDateTime(2005, 2, 7, 10, 0, 40), 2.5);
  EXPECT_DOUBLE_EQ(AverageGroundSpeed(leg), 150.0);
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
  EXPECT_EQ(v.ER_MaxGS, "404.5 kts / 303.1 kts");  // 626.5 nm over 124 minutes
  EXPECT_EQ(v.ER_Aircraft, "[P1] P-38L \"Jane\" w/tanks");
  EXPECT_EQ(v.ER_MaxAlt, "30082 ft");
  EXPECT_EQ(v.SU_Distance, "626.5 nm");
  EXPECT_EQ(v.SU_Valid, "not valid! (errors: 3)");

  clsValidate check = v;
  const std::string text = ValidationIdText(leg, locale);
  ASSERT_EQ(text.size(), 11u + 9u);
  EXPECT_EQ(text.substr(11), " (Rev. 1)");
  EXPECT_TRUE(check.TestID(1, text.substr(0, 11)));
}

}  // namespace
}  // namespace quilvane
