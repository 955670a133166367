/*
 * Converts an aircraft state into the raw forms and fixed offsets of the offset space, and reads
 * the clock part back. PublishState scales each quantity to its raw unit, rounds it and, for
 * position, speeds and g-force, clamps it to the width it is stored in. WritesPublishedClock spots
 * a client write that lands on the clock fields, and ReadPublishedClock turns those bytes back
 * into a local time.
 */
#include "sim/publisher.h"

#include <cmath>
#include <limits>

#include "sim/angles.h"
#include "simlink/raw_units.h"
#include "simlink/sim_readers.h"
#include "util/code_page.h"

namespace quilvane::sim {
namespace {

// Raw altitude units per foot: the client divides by both factors in turn.
constexpr double kAltitudeUnitsPerFoot = kAltitudeUnitsPerFootDivisor1 * kAltitudeUnitsPerFootDivisor2;

std::int64_t ClampToInt64(double value) {
  // 2^63 is exact as a double; longitudes near +-180 degrees come close to it.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  // The negated comparison sends NaN, which fails every comparison, to the minimum instead of into
  // llround.
  if (!(value >= -kTwoTo63)) {
    return std::numeric_limits<std::int64_t>::min();
  }
  // The largest double below 2^63 is 2^63 - 1024, so every value that gets past this rounds to a
  // representable int64.
  if (value >= kTwoTo63) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(std::llround(value));
}

std::int32_t ClampToInt32(double value) {
  // NaN and anything at or below -2^31 give the minimum, so that lround only sees values whose
  // rounding fits: -2147483647.6 rounds to -2147483648.
  if (!(value > -2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value >= 2147483647.0) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(std::lround(value));
}

}  // namespace

void PublishState(const AircraftState& s, OffsetSpace& space) {
  // Clock.
  const CalendarFields clock = FieldsFromDayCountToSecond(s.localTime);
  CalendarFields newYear;
  newYear.year = clock.year;
  newYear.month = 1;
  newYear.day = 1;
  CalendarFields today = clock;
  today.hour = today.minute = today.second = today.millisecond = 0;
  // The day of the year is the count of days from 1 January to today's midnight, plus one. For
  // example, 1 February gives 31 + 1 = 32, and lround absorbs any fraction in the day counts.
  const int dayOfYear = static_cast<int>(std::lround(DayCountFromFields(today) - DayCountFromFields(newYear))) + 1;
  space.SetU8(0x0238, static_cast<std::uint8_t>(clock.hour));
  space.SetU8(0x0239, static_cast<std::uint8_t>(clock.minute));
  space.SetU8(0x023A, static_cast<std::uint8_t>(clock.second));
  space.SetU16(0x023E, static_cast<std::uint16_t>(dayOfYear));
  space.SetU16(0x0240, static_cast<std::uint16_t>(clock.year));
  space.SetS16(0x0246, s.zoneOffsetMinutes);

  // Position and speeds.
  space.SetS64(0x0560, ClampToInt64(s.latitude * kLatitudeUnitsPerDegree));
  space.SetS64(0x0568, ClampToInt64(s.longitude * kLongitudeUnitsPerDegree));
  space.SetS64(0x0570, ClampToInt64(s.altitudeFeet * kAltitudeUnitsPerFoot));
  space.SetS32(0x02C8, ClampToInt32(s.verticalFeetPerMinute / kVerticalSpeedFeetPerMinutePerUnit));
  space.SetS32(0x030C, ClampToInt32(s.touchdownFeetPerMinute / kVerticalSpeedFeetPerMinutePerUnit));
  // The scaled value is clamped to the int16 range before narrowing, so a large g-force saturates
  // instead of wrapping.
  space.SetS16(0x11BA, static_cast<std::int16_t>(std::clamp(std::lround(s.gForce * kGForceUnits), -32768L, 32767L)));
  space.SetS32(0x02BC, ClampToInt32(s.indicatedKnots * kIasUnitsPerKnot));
  space.SetS32(0x02B4, ClampToInt32(s.groundSpeedKnots * kGroundSpeedUnitsPerKnot));
  const double heading = Wrap360(s.headingDegrees);
  space.SetU32(0x0580, static_cast<std::uint32_t>(std::llround(heading * kHeadingUnitsPerDegree)));

  // Flags.
  space.SetU16(0x0366, s.onGround ? 1 : 0);
  space.SetU8(0x036D, s.overspeed ? 1 : 0);
  space.SetU16(0x05DC, s.slew ? 1 : 0);
  space.SetU16(0x0840, s.crashed ? 1 : 0);
  space.SetS16(0x0C1A, static_cast<std::int16_t>(std::lround(s.simRate * kSimRateUnits)));
  space.SetDouble(0x30C0, s.totalWeightPounds);

  // Identity.
  space.SetU16(0x32FC, s.counter);
  // Texts are converted to Windows-1252 and cut to their 256-byte field. A text of 256 bytes or
  // more leaves no NUL in the field.
  space.SetText(0x3D00, Utf8ToWindows1252(s.title), 256);
  space.SetU8(0x0609, s.engineType);
  space.SetU16(0x0AEC, s.engineCount);

  // Weather.
  space.SetS16(0x0E90, static_cast<std::int16_t>(std::lround(s.windSpeedKnots)));
  // The direction becomes a fraction of a full turn in 16 bits: 90 degrees gives 16384.
  space.SetU16(0x0E92, static_cast<std::uint16_t>(std::lround(Wrap360(s.windDirectionDegrees) * 65536.0 / 360.0)));

  // Installation and versions.
  space.SetText(0x3E00, Utf8ToWindows1252(s.installationFolder), 256);
  space.SetText(0x3C00, Utf8ToWindows1252(s.aircraftPath), 256);
  space.SetU32(0x3304, s.fsuipcVersion);
  space.SetU32(0x3308, s.simVersionWord);
}

DayCount ReadPublishedClock(const OffsetSpace& space, DayCount previous) {
  const int hour = space.GetU8(0x0238);
  const int minute = space.GetU8(0x0239);
  const int second = space.GetU8(0x023A);
  const int dayOfYear = space.GetU16(0x023E);
  const int year = space.GetU16(0x0240);
  // Bytes outside these ranges keep the previous time. Day 366 passes for any year.
  if (hour > 23 || minute > 59 || second > 59 || dayOfYear < 1 || dayOfYear > 366 || year < 1900 || year > 9999) {
    return previous;
  }
  CalendarFields fields;
  fields.year = year;
  fields.month = 1;
  // The day of the year goes in as a day of January. Seconds are the finest field read back, and
  // the zone offset is not read.
  fields.day = dayOfYear;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  return DayCountFromFields(fields);
}

bool WritesPublishedClock(std::uint32_t offset, std::uint32_t count) {
  // The year is the last clock field: two bytes.
  constexpr std::uint32_t kClockEnd = kOffsetClockYear + 2;
  // This is a half-open overlap test between [offset, offset + count) and the clock fields. A
  // write that ends exactly at kOffsetClockTime, starts at kClockEnd or has a count of 0 does not
  // count.
  return offset < kClockEnd && offset + count > kOffsetClockTime;
}

}  // namespace quilvane::sim
