#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "util/format_locale.h"

namespace quilvane {

// A date-time as a count of days since 1899-12-30 00:00; the fraction is the time
// of day. For negative values the whole part still names the day and the fraction
// counts forward from that day's midnight, so -1.25 is 1899-12-29 06:00.
using DayCount = double;

// The parts of a date-time on the calendar (proleptic Gregorian).
struct CalendarFields {
  int year = 1899;
  int month = 12;  // 1..12
  int day = 30;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Day count of the given calendar fields; out-of-range fields are carried over
// (month 13 is January of the next year, second 60 the next minute).
DayCount DayCountFromFields(const CalendarFields& fields);

// Day count of a date and time of day given by their numbers.
DayCount MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Calendar fields of a day count, rounded to the nearest millisecond.
CalendarFields FieldsFromDayCount(DayCount value);

// Calendar fields rounded to the nearest whole second, as printed dates show them.
CalendarFields FieldsFromDayCountToSecond(DayCount value);

// Day count of a POSIX time, in the machine's local time zone.
DayCount LocalDayCountFromTime(std::time_t time);

// Day count of a POSIX time in UTC.
DayCount UtcDayCountFromTime(std::time_t time);

// Formats a date-time with a pattern of dd, MM, MMM, yyyy, HH (or hh, 24-hour),
// mm and ss; "/" prints the locale's date separator and ":" its time separator,
// every other character is copied. A time difference formatted with a time pattern
// shows its time-of-day part, so 25 hours print as 01:00:00.
std::string FormatDateTime(DayCount value, std::string_view pattern, const FormatLocale& locale);

}  // namespace quilvane
