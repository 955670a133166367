/*
 * Converts between DayCount values and proleptic Gregorian calendar fields, and formats them with
 * a small pattern language. DaysFromCivil and CivilFromDays count days from 1970-01-01, and
 * kEpochOffsetDays shifts them to the 1899-12-30 epoch. SplitDayCount is the one place where a
 * double becomes a day number and a rounded millisecond of day, and FieldsFrom builds the fields
 * from it. DayCountFromFields goes the other way, using 64-bit carries. FormatDateTime rounds to
 * the second first, then walks the pattern in runs of equal characters.
 */
#include "util/date_time.h"

#include <cmath>
#include <cstdint>

namespace quilvane {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Days from 1970-01-01 to the given civil date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Each year is taken to start in March, so a leap day is the last day of its year; January and
  // February count with the year before.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // doy is the day within that March-based year: March 1 gives 0, and April 1 gives (153 * 1 + 2)
  // / 5 = 31.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(y + (m <= 2 ? 1 : 0));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

// 1899-12-30 counted from 1970-01-01.
const std::int64_t kEpochOffsetDays = DaysFromCivil(1899, 12, 30);

// Splits a day count into a signed day number and the milliseconds into that day,
// following the rule that a negative value's fraction counts forward from midnight.
void SplitDayCount(DayCount value, std::int64_t roundTo, std::int64_t& dayNumber, std::int64_t& msOfDay) {
  // Non-finite or huge values become 0, that is 1899-12-30 00:00, so the int64 casts below stay
  // defined.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) {
    value = 0;
  }
  const double whole = std::trunc(value);
  const double fraction = std::fabs(value - whole);
  dayNumber = static_cast<std::int64_t>(whole);
  // With roundTo 1000 the fraction is rounded to whole seconds: a fraction worth 43,199.6 s gives
  // 43,200,000 ms, which is 12:00:00.
  msOfDay = static_cast<std::int64_t>(
                std::llround(fraction * static_cast<double>(kMsPerDay) / static_cast<double>(roundTo))) *
            roundTo;
  // For example, 0.99999999 with roundTo 1000 is 86,399.999 s. That rounds to 86,400,000 ms and
  // becomes day 1 at 00:00.
  if (msOfDay >= kMsPerDay) {
    // A time of day that rounds up to 24:00 is the next calendar day's midnight,
    // whichever side of the epoch the day lies.
    msOfDay -= kMsPerDay;
    dayNumber += 1;
  }
}

CalendarFields FieldsFrom(DayCount value, std::int64_t roundTo) {
  std::int64_t dayNumber = 0;
  std::int64_t msOfDay = 0;
  SplitDayCount(value, roundTo, dayNumber, msOfDay);
  CalendarFields fields;
  // dayNumber counts from 1899-12-30; adding kEpochOffsetDays makes it count from 1970-01-01, as
  // CivilFromDays expects.
  CivilFromDays(dayNumber + kEpochOffsetDays, fields.year, fields.month, fields.day);
  fields.hour = static_cast<int>(msOfDay / 3'600'000);
  fields.minute = static_cast<int>(msOfDay / 60'000 % 60);
  fields.second = static_cast<int>(msOfDay / 1000 % 60);
  fields.millisecond = static_cast<int>(msOfDay % 1000);
  return fields;
}

void AppendTwoDigits(std::string& out, int value) {
  // Only the two lowest decimal digits of value are written.
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

std::size_t RunLength(std::string_view pattern, std::size_t pos) {
  std::size_t end = pos;
  while (end < pattern.size() && pattern[end] == pattern[pos]) {
    ++end;
  }
  return end - pos;
}

}  // namespace

DayCount DayCountFromFields(const CalendarFields& f) {
  // Every field is widened before any arithmetic: a scenario may write day
  // -2147483648 or year 2147483647, and the carries must not overflow on the way.
  const std::int64_t monthIndex = static_cast<std::int64_t>(f.year) * 12 + (static_cast<std::int64_t>(f.month) - 1);
  // This is floor division, so month 0 of 2020 (index 24239) gives year 2019, month 12.
  const std::int64_t year = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
  const auto month = static_cast<unsigned>(monthIndex - year * 12 + 1);
  // The day is added as an offset from the first of the month, so day 0 is the last day of the
  // month before.
  const std::int64_t days = DaysFromCivil(year, month, 1) + (static_cast<std::int64_t>(f.day) - 1) - kEpochOffsetDays;
  const std::int64_t ms = ((static_cast<std::int64_t>(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
  // Whole days and the rest are carried apart: days times milliseconds per day
  // would not fit 64 bits for the largest years.
  const std::int64_t carriedDays = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  const std::int64_t dayNumber = days + carriedDays;
  const std::int64_t msOfDay = ms - carriedDays * kMsPerDay;
  const double fraction = static_cast<double>(msOfDay) / static_cast<double>(kMsPerDay);
  // Days before the epoch keep their fraction counting forward: day -1 at 06:00 is -1.25.
  return dayNumber >= 0 ? static_cast<double>(dayNumber) + fraction : static_cast<double>(dayNumber) - fraction;
}

DayCount MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
  CalendarFields fields;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  return DayCountFromFields(fields);
}

CalendarFields FieldsFromDayCount(DayCount value) {
  return FieldsFrom(value, 1);
}

CalendarFields FieldsFromDayCountToSecond(DayCount value) {
  return FieldsFrom(value, 1000);
}

DayCount UtcDayCountFromTime(std::time_t time) {
  // kEpochOffsetDays is negative, so time 0 (1970-01-01 UTC) gives 25569.
  return static_cast<double>(time) / 86400.0 - static_cast<double>(kEpochOffsetDays);
}

DayCount LocalDayCountFromTime(std::time_t time) {
  // If the conversion to local time fails, the day count is given in UTC instead.
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &time) != 0) {
    return UtcDayCountFromTime(time);
  }
#else
  if (localtime_r(&time, &local) == nullptr) {
    return UtcDayCountFromTime(time);
  }
#endif
  CalendarFields f;
  f.year = local.tm_year + 1900;
  f.month = local.tm_mon + 1;
  f.day = local.tm_mday;
  f.hour = local.tm_hour;
  f.minute = local.tm_min;
  f.second = local.tm_sec;
  // Only whole seconds reach the fields, as time_t holds no fraction, and tm_isdst is not
  // consulted: the result is the wall-clock reading.
  return DayCountFromFields(f);
}

std::string FormatDateTime(DayCount value, std::string_view pattern, const FormatLocale& locale) {
  // Values are rounded to the second before formatting, so 23:59:59.6 prints as the next day's
  // 00:00:00 and the date and time stay consistent.
  const CalendarFields f = FieldsFromDayCountToSecond(value);
  std::string out;
  out.reserve(pattern.size() + 4);
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const char c = pattern[pos];
    // Runs of a letter with no matching count, such as "ddd" or a single "M", fall to the last
    // branch and are copied as they stand.
    const std::size_t run = RunLength(pattern, pos);
    if (c == 'd' && run == 2) {
      AppendTwoDigits(out, f.day);
    } else if (c == 'M' && run == 2) {
      AppendTwoDigits(out, f.month);
    } else if (c == 'M' && run == 3) {
      // month is always 1..12 here, since it comes from CivilFromDays, so the index is in range.
      out += locale.monthAbbreviations[static_cast<std::size_t>(f.month - 1)];
    } else if (c == 'y' && run == 4) {
      // A negative year prints as '-' followed by the digits of its magnitude.
      const int y = f.year < 0 ? -f.year : f.year;
      if (f.year < 0) {
        out += '-';
      }
      // The year is written as two pairs of digits: 2024 gives "20" then "24". Only four digits
      // ever show.
      AppendTwoDigits(out, y / 100);
      AppendTwoDigits(out, y % 100);
    } else if ((c == 'H' || c == 'h') && run == 2) {
      AppendTwoDigits(out, f.hour);
    } else if (c == 'm' && run == 2) {
      AppendTwoDigits(out, f.minute);
    } else if (c == 's' && run == 2) {
      AppendTwoDigits(out, f.second);
    } else if (c == '/') {
      for (std::size_t i = 0; i < run; ++i) {
        out += locale.dateSeparator;
      }
    } else if (c == ':') {
      for (std::size_t i = 0; i < run; ++i) {
        out += locale.timeSeparator;
      }
    } else {
      out.append(pattern.substr(pos, run));
    }
    pos += run;
  }
  return out;
}

}  // namespace quilvane
