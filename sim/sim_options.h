#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quilvane::sim {

// The command line of quilvane-sim. Options given here win over the scenario's lines.
struct SimOptions {
  std::filesystem::path scenarioFile;  // empty: the built-in parked Cessna
  std::filesystem::path airportsFile;  // empty: look for data/airports.txt
  std::optional<double> autostartSeconds;
  std::filesystem::path runtimeFolder;  // empty: the user's runtime folder
  std::string windowClass;              // empty: the primary class
  bool fs2002 = false;
  std::optional<std::uint32_t> fsuipcVersion;
  std::optional<double> zeroVersionSeconds;
  std::filesystem::path appDataFolder;  // empty: a temporary folder (or the user's, see below)
  bool userAppData = false;             // write FS9.CFG where the user's programs look for it
  std::filesystem::path dataFolder;     // the installation folder; empty: a temporary folder
  bool badRealism = false;
  bool badWeather = false;
  bool help = false;
};

// Reads the arguments (without the program name); false with a reason.
bool ParseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& problem);

// The --help text.
std::string SimUsageText();

}  // namespace quilvane::sim
