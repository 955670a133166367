/*
 * Turns the published offset space back into plain values. RawSample holds one reading, and
 * DecodeRaw fills it field by field from the kField offsets. It scales raw integers by fixed
 * factors and reads each text up to its field's size. LegRun::Sample republishes the model state
 * before every decode, so each sample matches the offsets as they stand at that moment.
 */
#pragma once

#include <cstdint>
#include <string>

#include "sim/offset_space.h"
#include "simlink/sim_offsets.h"

namespace quilvane::sim {

// The values Quilvane reads from the simulator, decoded from the published raw
// offsets with the client's own conversion constants. The tests judge the
// stand-in by these, so a wrong raw form fails them even when the model is right.
struct RawSample {
  double latitude = 0;
  double longitude = 0;
  double altitude = 0;       // feet
  double verticalSpeed = 0;  // ft/min
  double ias = 0;            // knots
  double groundSpeed = 0;    // knots
  double heading = 0;        // degrees, -180..180
  bool onGround = false;
  bool overspeed = false;
  bool slew = false;
  bool crashed = false;
  // A raw value of 256 decodes to a rate of 1, since simRate = rateRaw / 256. OnGroundReady
  // requires exactly that value.
  std::int16_t rateRaw = 0;
  double simRate = 0;
  double totalWeight = 0;
  std::uint16_t counter = 0;
  std::string title;
  int engineType = 0;
  int engineCount = 0;
  int windSpeed = 0;
  double windDirection = 0;
  int hour = 0, minute = 0, second = 0, dayOfYear = 0, year = 0;
  std::int16_t zoneOffset = 0;
  std::string installFolder;
  std::string aircraftPath;
  std::uint32_t fsuipcVersion = 0;
  std::uint32_t simVersionWord = 0;
  double clockSeconds = 0;  // seconds since 1 January of `year`, from the clock bytes
};

// Decodes the published offsets.
inline RawSample DecodeRaw(const OffsetSpace& space) {
  RawSample s;
  s.hour = space.GetU8(kFieldClockTime.offset);
  s.minute = space.GetU8(kFieldClockTime.offset + 1);
  s.second = space.GetU8(kFieldClockTime.offset + 2);
  s.dayOfYear = space.GetU16(kFieldClockDayOfYear.offset);
  s.year = space.GetU16(kFieldClockYear.offset);
  s.zoneOffset = space.GetS16(kFieldZoneOffset.offset);
  // Day 71 at 23:59:00 gives 70 * 86400 + 23 * 3600 + 59 * 60 = 6134340 s. Day 1 at midnight gives
  // zero.
  s.clockSeconds = (s.dayOfYear - 1) * 86400.0 + s.hour * 3600.0 + s.minute * 60.0 + s.second;
  s.latitude = static_cast<double>(space.GetS64(kFieldLatitude.offset)) / 477302101697422.0;
  s.longitude = static_cast<double>(space.GetS64(kFieldLongitude.offset)) / 5.12409557603043e16;
  s.altitude = static_cast<double>(space.GetS64(kFieldAltitude.offset)) / 10000.0 / 131072.0;
  s.verticalSpeed = space.GetS32(kFieldVerticalSpeed.offset) * 0.7689468515625;
  s.ias = space.GetS32(kFieldIas.offset) / 128.0;
  s.groundSpeed = space.GetS32(kFieldGroundSpeed.offset) / 33714.631081984;
  // These flags count as set only for the exact value 1. Any other nonzero raw value reads as
  // false.
  s.onGround = space.GetU16(kFieldOnGround.offset) == 1;
  s.overspeed = space.GetU8(kFieldOverspeed.offset) == 1;
  s.slew = space.GetU16(kFieldSlew.offset) == 1;
  s.crashed = space.GetU16(kFieldCrashed.offset) == 1;
  s.rateRaw = space.GetS16(kFieldSimRate.offset);
  s.simRate = s.rateRaw / 256.0;
  s.totalWeight = space.GetDouble(kFieldTotalWeight.offset);
  s.counter = space.GetU16(kFieldAircraftCounter.offset);
  // A text that fills its field has no terminating NUL and comes back at the full field size.
  s.title = space.GetText(kFieldAircraftTitle.offset, kFieldAircraftTitle.size);
  s.engineType = space.GetU8(kFieldEngineType.offset);
  s.engineCount = space.GetU16(kFieldEngineCount.offset);
  s.heading = space.GetS32(kFieldHeading.offset) / 11930464.7111111;
  s.windSpeed = space.GetS16(kFieldWindSpeed.offset);
  // A signed 16-bit value scaled by 360/65536. So 16384 reads as 90 degrees, and raw words from
  // 32768 up read as negative angles.
  s.windDirection = space.GetS16(kFieldWindDirection.offset) * 360.0 / 65536.0;
  s.installFolder = space.GetText(kFieldInstallFolder.offset, kFieldInstallFolder.size);
  s.aircraftPath = space.GetText(kFieldAircraftModelPath.offset, kFieldAircraftModelPath.size);
  s.fsuipcVersion = space.GetU32(kFieldFsuipcVersion.offset);
  s.simVersionWord = space.GetU32(kFieldSimVersion.offset);
  return s;
}

}  // namespace quilvane::sim
