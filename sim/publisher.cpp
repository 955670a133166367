#include "sim/publisher.h"

#include <cmath>
#include <limits>

#include "sim/angles.h"
#include "simlink/raw_units.h"
#include "simlink/sim_offsets.h"
#include "util/code_page.h"

namespace quilvane::sim {
namespace {

// Raw altitude units per foot: the client divides by both factors in turn.
constexpr double kAltitudeUnitsPerFoot = kAltitudeUnitsPerFootDivisor1 * kAltitudeUnitsPerFootDivisor2;

std::int64_t ClampToInt64(double value) {
  // 2^63 is exact as a double; longitudes near +-180 degrees come close to it.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!(value >= -kTwoTo63)) {
    return std::numeric_limits<std::int64_t>::min();
  }
  if (value >= kTwoTo63) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(std::llround(value));
}

std::int32_t ClampToInt32(double value) {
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
  const int dayOfYear = static_cast<int>(std::lround(DayCountFromFields(today) - DayCountFromFields(newYear))) + 1;
  space.SetU8(kFieldClockTime.offset, static_cast<std::uint8_t>(clock.hour));
  space.SetU8(kFieldClockTime.offset + 1, static_cast<std::uint8_t>(clock.minute));
  space.SetU8(kFieldClockTime.offset + 2, static_cast<std::uint8_t>(clock.second));
  space.SetU16(kFieldClockDayOfYear.offset, static_cast<std::uint16_t>(dayOfYear));
  space.SetU16(kFieldClockYear.offset, static_cast<std::uint16_t>(clock.year));
  space.SetS16(kFieldZoneOffset.offset, s.zoneOffsetMinutes);

  // Position and speeds.
  space.SetS64(kFieldLatitude.offset, ClampToInt64(s.latitude * kLatitudeUnitsPerDegree));
  space.SetS64(kFieldLongitude.offset, ClampToInt64(s.longitude * kLongitudeUnitsPerDegree));
  space.SetS64(kFieldAltitude.offset, ClampToInt64(s.altitudeFeet * kAltitudeUnitsPerFoot));
  space.SetS32(kFieldVerticalSpeed.offset, ClampToInt32(s.verticalFeetPerMinute / kVerticalSpeedFeetPerMinutePerUnit));
  space.SetS32(kFieldTouchdownVerticalSpeed.offset,
               ClampToInt32(s.touchdownFeetPerMinute / kVerticalSpeedFeetPerMinutePerUnit));
  space.SetS16(kFieldGForce.offset,
               static_cast<std::int16_t>(std::clamp(std::lround(s.gForce * kGForceUnits), -32768L, 32767L)));
  space.SetS32(kFieldIas.offset, ClampToInt32(s.indicatedKnots * kIasUnitsPerKnot));
  space.SetS32(kFieldGroundSpeed.offset, ClampToInt32(s.groundSpeedKnots * kGroundSpeedUnitsPerKnot));
  const double heading = Wrap360(s.headingDegrees);
  space.SetU32(kFieldHeading.offset, static_cast<std::uint32_t>(std::llround(heading * kHeadingUnitsPerDegree)));

  // Flags.
  space.SetU16(kFieldOnGround.offset, s.onGround ? 1 : 0);
  space.SetU8(kFieldOverspeed.offset, s.overspeed ? 1 : 0);
  space.SetU16(kFieldSlew.offset, s.slew ? 1 : 0);
  space.SetU16(kFieldCrashed.offset, s.crashed ? 1 : 0);
  space.SetS16(kFieldSimRate.offset, static_cast<std::int16_t>(std::lround(s.simRate * kSimRateUnits)));
  space.SetDouble(kFieldTotalWeight.offset, s.totalWeightPounds);

  // Identity.
  space.SetU16(kFieldAircraftCounter.offset, s.counter);
  space.SetText(kFieldAircraftTitle.offset, Utf8ToWindows1252(s.title), kSimTextSize);
  space.SetU8(kFieldEngineType.offset, s.engineType);
  space.SetU16(kFieldEngineCount.offset, s.engineCount);

  // Weather.
  space.SetS16(kFieldWindSpeed.offset, static_cast<std::int16_t>(std::lround(s.windSpeedKnots)));
  space.SetU16(kFieldWindDirection.offset,
               static_cast<std::uint16_t>(std::lround(Wrap360(s.windDirectionDegrees) * 65536.0 / 360.0)));

  // Installation and versions.
  space.SetText(kFieldInstallFolder.offset, Utf8ToWindows1252(s.installationFolder), kSimTextSize);
  space.SetText(kFieldAircraftModelPath.offset, Utf8ToWindows1252(s.aircraftPath), kSimTextSize);
  space.SetU32(kFieldFsuipcVersion.offset, s.fsuipcVersion);
  space.SetU32(kFieldSimVersion.offset, s.simVersionWord);
}

DayCount ReadPublishedClock(const OffsetSpace& space, DayCount previous) {
  const int hour = space.GetU8(kFieldClockTime.offset);
  const int minute = space.GetU8(kFieldClockTime.offset + 1);
  const int second = space.GetU8(kFieldClockTime.offset + 2);
  const int dayOfYear = space.GetU16(kFieldClockDayOfYear.offset);
  const int year = space.GetU16(kFieldClockYear.offset);
  if (hour > 23 || minute > 59 || second > 59 || dayOfYear < 1 || dayOfYear > 366 || year < 1900 || year > 9999) {
    return previous;
  }
  CalendarFields fields;
  fields.year = year;
  fields.month = 1;
  fields.day = dayOfYear;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  return DayCountFromFields(fields);
}

bool WritesPublishedClock(std::uint32_t offset, std::uint32_t count) {
  // The year is the last clock field.
  constexpr std::uint32_t kClockEnd = kFieldClockYear.offset + kFieldClockYear.size;
  return offset < kClockEnd && offset + count > kFieldClockTime.offset;
}

}  // namespace quilvane::sim
