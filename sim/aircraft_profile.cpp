/*
 * Maps engine types to starting aircraft profiles, and to and from scenario words. DefaultProfile
 * begins with the struct's defaults and overrides only what differs for each type, so any field a
 * case leaves alone keeps the light-single value. The word table is indexed by the enum's numbers:
 * EngineTypeFromWord casts a found index to EngineType, and EngineTypeWord indexes the table with
 * one.
 */
#include "sim/aircraft_profile.h"

#include <array>

#include "sim/scenario_text.h"

namespace quilvane::sim {
namespace {

// Position i must hold the word of EngineType number i, because reordering it would change which
// type every word and digit names.
constexpr std::array<std::string_view, 6> kEngineWords = {"piston",     "jet",    "sailplane",
                                                          "helicopter", "rocket", "turboprop"};

}  // namespace

AircraftProfile DefaultProfile(EngineType type) {
  AircraftProfile p;
  p.engineType = type;
  switch (type) {
    case EngineType::Piston:
      // The defaults of the struct are a light single.
      p.title = "Cessna Skyhawk 172SP";
      break;
    case EngineType::Jet:
    case EngineType::Rocket:
      // Jet and Rocket share the airliner figures and differ only in title and engine count, 2
      // against 1.
      p.title = type == EngineType::Jet ? "Boeing 737-800" : "Bell X-1";
      p.engineCount = type == EngineType::Jet ? 2 : 1;
      p.taxiKnots = 18;
      p.rotateKnots = 145;
      p.groundAcceleration = 4.5;
      p.brakingDeceleration = 4;
      p.climbKnots = 250;
      p.climbFpm = 2500;
      p.cruiseFeet = 24000;
      p.cruiseKnots = 280;
      p.descentKnots = 270;
      p.descentFpm = 2000;
      p.approachKnots = 140;
      p.airAcceleration = 2.5;
      p.grossWeightPounds = 150000;
      p.fuelPounds = 30000;
      p.burnPoundsPerHour = 5500;
      p.maxIndicatedKnots = 340;
      break;
    case EngineType::Sailplane:
      // Towed up and gliding: no engines, no fuel.
      p.title = "Schweizer 2-32 Sailplane";
      p.engineCount = 0;
      // Ground acceleration, braking and air acceleration stay at the struct's 3, 3 and 2 knots
      // per second.
      p.taxiKnots = 5;
      p.rotateKnots = 45;
      p.climbKnots = 60;
      p.climbFpm = 400;
      p.cruiseFeet = 4000;
      p.cruiseKnots = 60;
      p.descentKnots = 60;
      p.descentFpm = 300;
      p.approachKnots = 50;
      p.grossWeightPounds = 1340;
      p.fuelPounds = 0;
      p.burnPoundsPerHour = 0;
      p.maxIndicatedKnots = 136;
      break;
    case EngineType::Helicopter:
      // The single engine, the braking of 3 and the air acceleration of 2 knots per second come
      // from the struct defaults.
      p.title = "Bell 206B JetRanger";
      p.taxiKnots = 8;
      p.rotateKnots = 25;
      p.groundAcceleration = 4;
      p.climbKnots = 80;
      p.climbFpm = 900;
      p.cruiseFeet = 3000;
      p.cruiseKnots = 110;
      p.descentKnots = 100;
      p.descentFpm = 700;
      p.approachKnots = 50;
      p.grossWeightPounds = 3200;
      p.fuelPounds = 500;
      p.burnPoundsPerHour = 180;
      p.maxIndicatedKnots = 130;
      break;
    case EngineType::Turboprop:
      p.title = "Beech King Air 350";
      p.engineCount = 2;
      p.taxiKnots = 15;
      p.rotateKnots = 100;
      p.groundAcceleration = 4;
      p.climbKnots = 160;
      p.climbFpm = 1800;
      p.cruiseFeet = 12000;
      p.cruiseKnots = 220;
      p.descentKnots = 210;
      p.descentFpm = 1500;
      p.approachKnots = 110;
      p.grossWeightPounds = 15000;
      p.fuelPounds = 2500;
      p.burnPoundsPerHour = 650;
      p.maxIndicatedKnots = 263;
      break;
  }
  return p;
}

bool EngineTypeFromWord(std::string_view word, EngineType& type) {
  for (std::size_t i = 0; i < kEngineWords.size(); ++i) {
    // A word matches either its table word through SameWord or exactly the one digit of its index,
    // so "3" gives Helicopter while "03" matches nothing.
    if (SameWord(word, kEngineWords[i]) || word == std::string_view("012345").substr(i, 1)) {
      type = static_cast<EngineType>(i);
      return true;
    }
  }
  // type is left unchanged when nothing matches.
  return false;
}

std::string_view EngineTypeWord(EngineType type) {
  const auto index = static_cast<std::size_t>(type);
  // A value outside 0..5, which only a cast can produce, reads as "piston".
  return index < kEngineWords.size() ? kEngineWords[index] : std::string_view("piston");
}

}  // namespace quilvane::sim
