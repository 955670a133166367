/*
 * Tests day counts, where day 0 is 1899-12-30 and the fraction is the time of day. Calendar fields
 * become counts through DayCountFromFields, which carries any out-of-range field, and come back
 * through FieldsFromDayCountToSecond. FormatDateTime prints counts with a pattern and a locale,
 * and UtcDayCountFromTime turns POSIX seconds into counts.
 */
#include "util/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quilvane {
namespace {

// The time of day defaults to midnight.
CalendarFields Fields(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  CalendarFields f;
  f.year = y;
  f.month = mo;
  f.day = d;
  f.hour = h;
  f.minute = mi;
  f.second = s;
  return f;
}

TEST(DateTime, DayCountsOfKnownDates) {
  struct Case {
    CalendarFields fields;
    double dayCount;
  };
  // For -1.75 the whole part -1 names 1899-12-29 and 0.75 its 18:00, so the sign belongs to the
  // count as a whole and not to the time.
  const Case cases[] = {
      {Fields(1899, 12, 30), 0.0},
      {Fields(1899, 12, 31), 1.0},
      {Fields(1900, 1, 1, 12), 2.5},
      {Fields(2005, 2, 7, 10, 54, 38), 38390.0 + (10 * 3600 + 54 * 60 + 38) / 86400.0},
      {Fields(2000, 2, 29, 6), 36585.25},
      // Before the epoch the fraction still counts forward from the day's midnight.
      {Fields(1899, 12, 29, 6), -1.25},
      {Fields(1899, 12, 29, 18), -1.75},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DayCountFromFields(c.fields), c.dayCount, 1e-9) << c.fields.year << "-" << c.fields.month;
    const CalendarFields back = FieldsFromDayCountToSecond(c.dayCount);
    EXPECT_EQ(back.year, c.fields.year);
    EXPECT_EQ(back.month, c.fields.month);
    EXPECT_EQ(back.day, c.fields.day);
    EXPECT_EQ(back.hour, c.fields.hour);
    EXPECT_EQ(back.minute, c.fields.minute);
    EXPECT_EQ(back.second, c.fields.second);
  }
}

TEST(DateTime, FieldsCarryOver) {
  // Month 13 rolls into January of the next year, and day 0 is the last day of the month before
  // (29 February, as 2004 is a leap year); second 60 rolls into the next day.
  EXPECT_DOUBLE_EQ(DayCountFromFields(Fields(2004, 13, 1)), DayCountFromFields(Fields(2005, 1, 1)));
  EXPECT_DOUBLE_EQ(DayCountFromFields(Fields(2004, 3, 0)), DayCountFromFields(Fields(2004, 2, 29)));
  EXPECT_NEAR(DayCountFromFields(Fields(2004, 1, 1, 23, 59, 60)), DayCountFromFields(Fields(2004, 1, 2)), 1e-9);
}

TEST(DateTime, ExtremeFieldsCarryWithoutOverflow) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // Day d of December 1899 is day count d - 30, however far from the month it lies.
  EXPECT_EQ(DayCountFromFields(Fields(1899, 12, kMin)), static_cast<double>(kMin) - 30.0);
  EXPECT_EQ(DayCountFromFields(Fields(1899, 12, kMax)), static_cast<double>(kMax) - 30.0);
  // Hours and seconds carry into days: 2^31 - 1 hours are 89478485 days and 7 hours.
  EXPECT_NEAR(DayCountFromFields(Fields(1899, 12, 30, kMax)), 89478485.0 + 7.0 / 24.0, 1e-6);
  // -2^31 seconds are 24855 days and 11648 seconds before the epoch, which is day -24856 at 74752
  // seconds past midnight, hence -24856 minus 74752/86400.
  EXPECT_NEAR(DayCountFromFields(Fields(1899, 12, 30, 0, 0, kMin)), -24856.0 - (86400.0 - 11648.0) / 86400.0, 1e-6);
  // The largest and smallest years: 400 years are 146097 days.
  const double lastYear = DayCountFromFields(Fields(kMax, 1, 1));
  const double fourHundredEarlier = DayCountFromFields(Fields(kMax - 400, 1, 1));
  // The difference is exact because day counts near these years stay far inside the integers a
  // double holds exactly.
  EXPECT_EQ(lastYear - fourHundredEarlier, 146097.0);
  const double firstYear = DayCountFromFields(Fields(kMin, 1, 1));
  EXPECT_EQ(DayCountFromFields(Fields(kMin + 400, 1, 1)) - firstYear, 146097.0);
  // Month -2^31 less one floors to -178956971 years with remainder 3, that is April of 2004 -
  // 178956971; that subtraction of one already lies outside int.
  EXPECT_EQ(DayCountFromFields(Fields(2004, kMin, 1)), DayCountFromFields(Fields(2004 - 178956971, 4, 1)));
}

TEST(DateTime, FormatsEveryPatternTheProgramPrints) {
  const double t = DayCountFromFields(Fields(2005, 2, 7, 10, 54, 38));
  // The default locale separates dates with a slash and times with a colon, as the expected texts
  // show.
  const FormatLocale slash;
  FormatLocale dotted;
  dotted.dateSeparator = ".";
  struct Case {
    const char* pattern;
    const FormatLocale* locale;
    const char* text;
  };
  // Only a slash in the pattern takes the locale's date separator; dots and dashes print as
  // written, and MMM gives the English month abbreviation.
  const Case cases[] = {
      {"dd/MM/yyyy HH:mm:ss", &slash, "07/02/2005 10:54:38"},
      {"dd/MM/yyyy HH:mm:ss", &dotted, "07.02.2005 10:54:38"},
      {"dd/MM/yyyy hh:mm:ss", &slash, "07/02/2005 10:54:38"},
      {"dd.MM.yyyy HH:mm:ss", &slash, "07.02.2005 10:54:38"},
      {"HH:mm:ss", &slash, "10:54:38"},
      {"HH-mm-ss", &slash, "10-54-38"},
      {"yyyy-MM-dd", &dotted, "2005-02-07"},
      {"yyyy-MM-dd--HH-mm-ss", &slash, "2005-02-07--10-54-38"},
      {"dd/MMM/yyyy HH:mm:ss", &slash, "07/Feb/2005 10:54:38"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime(t, c.pattern, *c.locale), c.text) << c.pattern;
  }
  FormatLocale other;
  other.timeSeparator = ".";
  EXPECT_EQ(FormatDateTime(t, "HH:mm:ss", other), "10.54.38");
}

TEST(DateTime, DifferencesShowTheirTimeOfDayPart) {
  // 25/24 is one day and one hour: only the time-of-day part prints.
  EXPECT_EQ(FormatDateTime(25.0 / 24.0, "HH:mm:ss", FormatLocale{}), "01:00:00");
  EXPECT_EQ(FormatDateTime(0.5 + 1.0 / 86400.0, "HH:mm:ss", FormatLocale{}), "12:00:01");
  // A negative difference keeps its fraction counting forward.
  EXPECT_EQ(FormatDateTime(-0.25, "HH:mm:ss", FormatLocale{}), "06:00:00");
}

TEST(DateTime, RoundsToTheNearestSecondAndCarriesIntoTheNextDay) {
  // 23:59:59.6 rounds up to the next second, and the carry moves day, month and year.
  const double almostMidnight = DayCountFromFields(Fields(2004, 12, 31, 23, 59, 59)) + 0.6 / 86400.0;
  EXPECT_EQ(FormatDateTime(almostMidnight, "dd/MM/yyyy HH:mm:ss", FormatLocale{}), "01/01/2005 00:00:00");
  // This is day -1 at 23:59:59.6, so rounding carries forward to midnight of day 0.
  const double beforeEpoch = -1.0 - (86399.6 / 86400.0);  // 1899-12-29 23:59:59.6
  EXPECT_EQ(FormatDateTime(beforeEpoch, "dd/MM/yyyy HH:mm:ss", FormatLocale{}), "30/12/1899 00:00:00");
}

TEST(DateTime, BadValuesGiveTheEpoch) {
  // NaN and a count far outside any calendar both print as day 0.
  EXPECT_EQ(FormatDateTime(std::nan(""), "yyyy-MM-dd", FormatLocale{}), "1899-12-30");
  EXPECT_EQ(FormatDateTime(1e300, "yyyy-MM-dd", FormatLocale{}), "1899-12-30");
}

TEST(DateTime, PosixTimesInUtc) {
  // The POSIX epoch is day 25569; 1107773678 seconds are 12821 days plus 39278 seconds, giving day
  // 38390 at 10:54:38.
  EXPECT_DOUBLE_EQ(UtcDayCountFromTime(0), 25569.0);
  EXPECT_EQ(FormatDateTime(UtcDayCountFromTime(1107773678), "dd/MM/yyyy HH:mm:ss", FormatLocale{}),
            "07/02/2005 10:54:38");
}

}  // namespace
}  // namespace quilvane
