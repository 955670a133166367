#pragma once

#include <cstdint>
#include <string>

#include "sim/aircraft_profile.h"
#include "util/date_time.h"

namespace quilvane::sim {

// One end of a leg: where the aircraft stands and how high the field is.
struct RoutePoint {
  std::string ident;  // the airport identifier, "" for bare coordinates
  double latitude = 0;
  double longitude = 0;
  double elevationFeet = 0;  // field elevation above sea level
};

// Everything the flight model needs to fly one leg.
struct FlightSetup {
  RoutePoint departure;                // where the aircraft stands at the start
  RoutePoint destination;              // where it parks at the end
  AircraftProfile aircraft;            // what flies the leg
  double windDirectionDegrees = 0;     // where the wind blows from
  double windSpeedKnots = 0;           // wind speed, knots
  DayCount localTime = 0;              // the simulator's local date-time at start
  std::int16_t zoneOffsetMinutes = 0;  // UTC = local + this (positive west)
};

}  // namespace quilvane::sim
