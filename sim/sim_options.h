#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quilvane::sim {

// The command line of quilvane-sim. Options given here win over the scenario's lines.
struct SimOptions {
  std::filesystem::path scenarioFile;          // empty: the built-in parked Cessna
  std::filesystem::path airportsFile;          // empty: look for data/airports.txt
  std::optional<double> autostartSeconds;      // leave the gate after this wait, Enter or not
  std::filesystem::path runtimeFolder;         // empty: the user's runtime folder
  std::string windowClass;                     // empty: the primary class
  bool fs2002 = false;                         // be FS2002 instead of FS2004
  std::optional<std::uint32_t> fsuipcVersion;  // the interface version word to publish
  std::optional<double> zeroVersionSeconds;    // zero version words this long after start-up
  std::filesystem::path appDataFolder;         // empty: a temporary folder (or the user's, see below)
  bool userAppData = false;                    // write FS9.CFG where the user's programs look for it
  std::filesystem::path dataFolder;            // the installation folder; empty: a temporary folder
  bool badRealism = false;                     // write realism settings that fail the rules
  bool badWeather = false;                     // write weather settings that fail the rules
  std::filesystem::path replayFile;            // a leg recording to serve instead of a scenario
  double replaySpeed = 1;                      // how many times faster than recorded it is served
  bool help = false;                           // print the usage text and stop
};

// Reads the arguments (without the program name); false with a reason.
bool ParseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& problem);

// The --help text.
std::string SimUsageText();

}  // namespace quilvane::sim
