#pragma once

#include <cstdint>
#include <string>

#include "util/date_time.h"

namespace quilvane {

// Everything the program knows about the aircraft and the two clocks, taken once
// per full monitor cycle, plus the results the rule checks store into it. Every
// other part of the program reads the simulator through this record. Before the
// first sample every field is zero, false or empty. Field names follow the names
// the rest of the program uses for them.
struct SimSample {
  DayCount SimLocalTime = 0;         // the simulator's local date and time
  DayCount SimUtcTime = 0;           // the simulator's UTC: SimLocalTime + SimZoneOffset / 1440
  DayCount PcLocalTime = 0;          // the PC's local date and time when the sample was taken
  DayCount PcUtcTime = 0;            // the PC's date and time in UTC
  std::int16_t SimZoneOffset = 0;    // minutes; simulator UTC = local + this (positive west of Greenwich)
  DayCount PrevPcUtcTime = 0;        // PcUtcTime of the previous sample; 0 until a second sample exists
  double PcTimer = 0;                // seconds since the PC's local midnight (single-precision counter)
  double PrevPcTimer = 0;            // PcTimer of the previous sample
  double Latitude = 0;               // degrees, north positive
  double Longitude = 0;              // degrees, east positive
  double Altitude = 0;               // feet
  double PrevLatitude = 0;           // Latitude of the previous sample
  double PrevLongitude = 0;          // Longitude of the previous sample
  double PrevAltitude = 0;           // Altitude of the previous sample
  bool NearAirportFound = false;     // an airport was found near the aircraft (looked up on the ground only)
  std::string NearAirportIdent;      // that airport's identifier, blanks trimmed; kept when none is found
  double NearAirportDistance = 0;    // nautical miles to that airport; kept when none is found
  double GroundSpeed = 0;            // knots
  double Ias = 0;                    // indicated airspeed, knots
  double VerticalSpeed = 0;          // feet per minute, climb positive
  double WindComponent = 0;          // knots along the flight path, positive = tail wind
  double Heading = 0;                // true heading, degrees 0..360, read with the position
  double PrevTotalWeight = 0;        // pounds; TotalWeight before this sample's flag read
  double TotalWeight = 0;            // total gross weight, pounds
  bool ReadOk = false;               // the last sample read went through (set by the monitor cycle)
  bool OnGround = false;             // the aircraft is on the ground
  bool Slew = false;                 // slew mode is on
  bool RealismOk = false;            // the simulator's realism settings pass
  bool WeatherOk = false;            // the simulator's weather settings pass
  bool Crashed = false;              // the simulator reports a crash
  bool Overspeed = false;            // the simulator's overspeed warning is on
  std::string AircraftTitle;         // title of the loaded aircraft (UTF-8)
  std::int16_t AircraftCounter = 0;  // the simulator's aircraft counter; changes with every aircraft load
  std::int16_t EngineType = 0;       // 0 piston, 1 jet, 2 sailplane, 3 helicopter, 4 rocket, 5 turboprop
  double SimRate = 0;                // simulation rate, 1.0 = real time
  bool SimConfigOk = false;          // the simulator's configuration file could be opened and read
  bool Refueled = false;             // a refuelling was detected; cleared by the monitor cycle
  bool Jumped = false;               // the jump check found a position or altitude jump in this sample
  bool OnGroundReady = false;        // the on-ground lamps that block a take-off are all green
  bool EnRouteOk = false;            // the en-route lamps that count as errors are all green

  // Field-by-field equality, so a whole sample can be compared at once.
  bool operator==(const SimSample&) const = default;
};

}  // namespace quilvane
