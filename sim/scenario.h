#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/airport_lookup.h"
#include "sim/commands.h"
#include "sim/flight_setup.h"

namespace quilvane::sim {

// A command the scenario runs at a time after the leg has started.
struct TimedCommand {
  double seconds = 0;  // real seconds after the start of the leg
  Command command;
  std::string text;  // the command as the scenario writes it
  int line = 0;      // where the scenario says so
};

// A leg for the stand-in to fly: the aircraft and route, the simulator it
// pretends to be, the state of its configuration files, when to leave the gate,
// and the rule-breaking commands to run on the way.
struct Scenario {
  FlightSetup setup;
  bool hasClock = false;                     // false: the caller sets the PC's local time
  bool hasZone = false;                      // false: the caller sets the PC's zone offset
  bool fs2002 = false;                       // FS2002 instead of FS2004
  std::uint32_t fsuipcVersion = 0x36240000;  // the interface's version word
  double zeroVersionSeconds = 0;             // answer zero version words this long after start-up
  bool goodRealism = true;
  bool goodWeather = true;
  std::optional<double> startAfterSeconds;  // empty: wait for Enter (or "start")
  std::vector<TimedCommand> events;         // in time order
};

// Where a scenario went wrong.
struct ScenarioError {
  int line = 0;  // 1-based; 0 for the scenario as a whole
  std::string message;
};

// Finds an airport by identifier for "from ... to ..." lines.
using AirportFinder = std::function<bool(std::string_view ident, AirportPoint& point)>;

// Reads a scenario text; false with the first error and its line number.
bool ParseScenario(std::string_view text, const AirportFinder& findAirport, Scenario& scenario, ScenarioError& error);

// The scenario flown when none is given: a light single parked at Zurich, bound
// for Geneva, waiting for Enter.
std::string_view DefaultScenarioText();

// Reads an interface version as "3.624", "3.455g" or a word such as "0x36240000";
// false when the text is none of these.
bool ParseFsuipcVersion(std::string_view text, std::uint32_t& word);

}  // namespace quilvane::sim
