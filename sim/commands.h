#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/aircraft_profile.h"

namespace quilvane::sim {

// What a command does. The same words work on standard input and after
// "at mm:ss" in a scenario.
enum class Verb {
  Start,         // leave the gate
  Slew,          // slew mode on or off
  Rate,          // simulation rate
  Refuel,        // add fuel
  JumpPosition,  // move by degrees at once
  JumpAltitude,  // climb or sink by feet at once
  Crash,         // the crash flag
  Change,        // load another aircraft
  Overspeed,     // the overspeed warning
  Silent,        // stop answering the client for a while
  Wind,          // wind direction and speed
  Realism,       // rewrite the realism settings good or bad
  Weather,       // rewrite the weather settings good or bad
  Status,        // print where the aircraft is
  Help,          // print the commands
  Exit,          // end the program
};

// One parsed command with its arguments.
struct Command {
  Verb verb = Verb::Status;
  bool on = true;                        // slew, crash, overspeed on; realism, weather good
  double value = 0;                      // rate, pounds, degrees north, feet, seconds, wind direction
  double value2 = 0;                     // degrees east of a jump, wind speed
  std::string title;                     // the new aircraft's title ("" keeps it)
  std::optional<EngineType> engineType;  // the new aircraft's engine type, if given
  std::optional<int> engineCount;        // the new aircraft's engine count, if given
};

// Reads one command line such as "slew on", "rate 2", "refuel 200 lb",
// "jump 0.5 deg east", "jump 2000 ft"; false with a reason when it is not one.
bool ParseCommand(std::string_view line, Command& command, std::string& problem);

// The command words with a line of help each.
std::string CommandHelp();

// The longest silence a command may ask for, seconds.
inline constexpr double kMaxSilentSeconds = 3600;

// The fastest simulation rate (the published form is a signed 16-bit count of 1/256).
inline constexpr double kMaxSimRate = 127;

}  // namespace quilvane::sim
