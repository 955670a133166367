#pragma once

#include <cstdint>
#include <string>

#include "util/date_time.h"

namespace quilvane::sim {

// The simulator version words the interface publishes (0xFADE + the simulator's number).
inline constexpr std::uint32_t kFs2002Word = 0xFADE0006;
inline constexpr std::uint32_t kFs2004Word = 0xFADE0007;

// Everything the stand-in simulator publishes, in plain units. The flight model
// fills it; PublishState turns it into the interface's raw offsets.
struct AircraftState {
  // Position and motion.
  double latitude = 0;        // degrees, north positive
  double longitude = 0;       // degrees, east positive
  double altitudeFeet = 0;    // feet (the interface's factor: metres x 3.2768)
  double headingDegrees = 0;  // true heading, 0..360
  double groundSpeedKnots = 0;
  double indicatedKnots = 0;
  double verticalFeetPerMinute = 0;
  double touchdownFeetPerMinute = 0;  // vertical speed at the last touchdown (negative: sinking)
  double gForce = 1.0;                // load factor, 1 in level flight and standing
  bool onGround = true;
  double totalWeightPounds = 0;

  // Rule-related switches.
  bool slew = false;
  bool crashed = false;
  bool overspeed = false;
  double simRate = 1.0;

  // Identity of the loaded aircraft.
  std::string title;            // UTF-8; published as Windows-1252
  std::uint16_t counter = 1;    // changes with every aircraft load
  std::uint8_t engineType = 0;  // 0 piston, 1 jet, 2 sailplane, 3 helicopter, 4 rocket, 5 turboprop
  std::uint16_t engineCount = 1;

  // Weather.
  double windDirectionDegrees = 0;  // where the wind blows from
  double windSpeedKnots = 0;

  // The simulator's clock: local date-time and the zone offset (UTC = local + offset).
  DayCount localTime = 0;
  std::int16_t zoneOffsetMinutes = 0;

  // Installation and versions.
  std::string installationFolder;             // ends with a separator, as the simulator gives it
  std::string aircraftPath;                   // flight-model file, relative to the installation folder
  std::uint32_t fsuipcVersion = 0x36240000;   // 3.624
  std::uint32_t simVersionWord = 0xFADE0007;  // FS2004
};

}  // namespace quilvane::sim
