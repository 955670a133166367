/*
 * Turns a leg's record into the texts that the reports print and that the Validation-ID is
 * computed over, and derives the flight time and average speed they show. ValidationOfLeg fills a
 * clsValidate with those texts, and ValidationIdText generates the ID from it and appends the
 * revision. A leg that never took off gets blank take-off texts.
 */
#include "records/leg_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "geo/coordinates.h"
#include "util/number_format.h"

namespace quilvane {

namespace {

// No leg counts as flown in less than this.
constexpr double kShortestFlightSeconds = 60;

// Whole minutes since the epoch of a date-time rounded to the second, so that
// 10:00:59.9999 counts as 10:01:00 the way the printed time shows it.
long long MinuteNumber(DayCount value) {
  const CalendarFields fields = FieldsFromDayCountToSecond(value);
  const DayCount midnight = MakeDateTime(fields.year, fields.month, fields.day);
  // Floor makes the midnight's day count whole before llround turns it into an integer. For
  // example, day 45000 at 10:05 gives 45000*1440 + 605.
  const long long day = std::llround(std::floor(midnight));
  return day * 24 * 60 + fields.hour * 60 + fields.minute;
}

}  // namespace

long long FlightMinutes(const LegRecord& leg) {
  // Because of llabs, the order of the two times does not matter. 10:00:59 to 10:01:01 crosses one
  // boundary. 10:00:01 to 10:00:59 crosses none, and that becomes 1, so the MinuteBoundaries
  // division never divides by zero.
  const long long minutes = std::llabs(MinuteNumber(leg.LD_SysTime) - MinuteNumber(leg.TO_SysTime));
  return minutes == 0 ? 1 : minutes;
}

double FlightSeconds(const LegRecord& leg) {
  if (!TookOff(leg)) {
    return 0;
  }
  // The times are in days, so multiplying by 86400 gives seconds. A 2-second hop counts as 60 s.
  return std::max(kShortestFlightSeconds, std::fabs(leg.LD_SysTime - leg.TO_SysTime) * 86400.0);
}

double AverageGroundSpeed(const LegRecord& leg, AverageSpeedRule rule) {
  if (rule == AverageSpeedRule::MinuteBoundaries) {
    // For example, 10 nm from 10:00:50 to 10:02:10 crosses 2 minute boundaries and gives 300 kts.
    // The 80 seconds actually flown give 450 kts.
    return leg.SU_Distance / (static_cast<double>(FlightMinutes(leg)) / 60.0);
  }
  const double seconds = FlightSeconds(leg);
  return seconds > 0 ? leg.SU_Distance / (seconds / 3600.0) : 0;
}

std::string IfTookOff(const LegRecord& leg, std::string text) {
  return TookOff(leg) ? std::move(text) : std::string();
}

std::string PositionText(double latitude, double longitude) {
  return FormatCoordinate(latitude, "NS", 3) + " / " + FormatCoordinate(longitude, "EW", 3);
}

std::string FlightValidText(const LegRecord& leg, const FormatLocale& locale) {
  if (leg.LD_Valid && leg.TO_Valid && leg.SU_Valid) {
    return "VALIDATED";
  }
  return "not valid! (errors: " + FormatNumber(leg.ER_ErrorCount, "0", locale) + ")";
}

clsValidate ValidationOfLeg(const LegRecord& leg, const FormatLocale& locale, AverageSpeedRule rule) {
  clsValidate validate;
  // Only the take-off texts depend on TookOff. The landing texts are always filled.
  validate.TO_SysTime = IfTookOff(leg, FormatDateTime(leg.TO_SysTime, kLegTimePattern, locale));
  validate.TO_Location = IfTookOff(leg, PositionText(leg.TO_Lat, leg.TO_Lon));
  validate.LD_SysTime = FormatDateTime(leg.LD_SysTime, kLegTimePattern, locale);
  validate.LD_Location = PositionText(leg.LD_Lat, leg.LD_Lon);
  // ER_MaxGS carries both the maximum and the average speed, so the chosen rule changes the ID.
  validate.ER_MaxGS = FormatNumber(leg.ER_MaxGS, "0.0", locale) + " kts / " +
                      FormatNumber(AverageGroundSpeed(leg, rule), "0.0", locale) + " kts";
  validate.ER_Aircraft = "[" + leg.ER_AircraftType + "] " + leg.ER_Aircraft;
  validate.ER_MaxAlt = FormatNumber(leg.ER_MaxAlt, "0", locale) + " ft";
  validate.SU_Distance = FormatNumber(leg.SU_Distance, "0.0", locale) + " nm";
  validate.SU_Valid = FlightValidText(leg, locale);
  return validate;
}

std::string ValidationIdText(const LegRecord& leg, const FormatLocale& locale, AverageSpeedRule rule) {
  clsValidate validate = ValidationOfLeg(leg, locale, rule);
  const std::string id = validate.GenerateID();
  return id + " (Rev. " + FormatNumber(validate.VersId, "0", locale) + ")";
}

}  // namespace quilvane
