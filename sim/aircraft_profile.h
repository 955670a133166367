#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilvane::sim {

// The simulator's engine-type numbers.
enum class EngineType : std::uint8_t { Piston = 0, Jet = 1, Sailplane = 2, Helicopter = 3, Rocket = 4, Turboprop = 5 };

// How an aircraft flies in the stand-in: its identity, its speeds and rates per
// phase, and its weights. Speeds are indicated airspeeds except on the ground,
// where they are ground speeds.
struct AircraftProfile {
  EngineType engineType = EngineType::Piston;
  std::uint16_t engineCount = 1;
  std::string title;  // the title the simulator shows, UTF-8

  double taxiKnots = 12;           // taxi speed
  double taxiSeconds = 20;         // time spent taxiing out and in
  double rotateKnots = 55;         // indicated speed at lift-off
  double groundAcceleration = 3;   // knots per second on the take-off roll
  double brakingDeceleration = 3;  // knots per second on the roll-out
  double climbKnots = 75;          // indicated speed in the climb
  double climbFpm = 700;           // rate of climb
  double cruiseFeet = 5500;        // cruise altitude above sea level
  double cruiseKnots = 110;        // indicated speed in cruise
  double descentKnots = 115;       // indicated speed in the descent
  double descentFpm = 600;         // normal rate of descent
  double approachKnots = 65;       // indicated speed on final
  double touchdownFpm = 0;         // rate of sink at touchdown; 0: what the flare leaves
  double airAcceleration = 2;      // knots per second of speed change in the air

  double grossWeightPounds = 2400;  // at the gate, fuel included
  double fuelPounds = 300;          // fuel on board at the gate
  double burnPoundsPerHour = 60;    // fuel flow in cruise
  double maxIndicatedKnots = 163;   // the aircraft's speed limit, for its configuration file
};

// Sensible figures for an aircraft of an engine type (a light single, an airliner, ...).
AircraftProfile DefaultProfile(EngineType type);

// The engine type of a scenario word ("piston", "jet", "sailplane", "helicopter",
// "rocket", "turboprop", or the number 0..5); false when the word is none.
bool EngineTypeFromWord(std::string_view word, EngineType& type);

// The scenario word of an engine type.
std::string_view EngineTypeWord(EngineType type);

}  // namespace quilvane::sim
