#include "sim/sim_setup.h"

#include "sim/airport_lookup.h"
#include "util/regular_file.h"

namespace quilvane::sim {
namespace {

// Scenario files are small; a larger file is a mistake.
constexpr std::uintmax_t kMaxScenarioBytes = 1024 * 1024;

// Reads a scenario file, or says in plain words why not. Only a regular file is
// opened: a pipe or a device would hold the program up, and a folder is a slip.
bool ReadScenarioFile(const std::filesystem::path& file, std::string& text, std::string& problem) {
  FileRead read = ReadRegularFile(file, kMaxScenarioBytes);
  if (read.status != FileReadStatus::Read) {
    problem = "cannot read the scenario " + file.string() + ": " +
              FileReadProblem(read.status, read.error, kMaxScenarioBytes);
    return false;
  }
  text = std::move(read.bytes);
  if (text.empty()) {
    problem = "the scenario " + file.string() + " is empty";
    return false;
  }
  return true;
}

// The message with every control character (escape sequences, NUL, the C1 range)
// written as \xNN, so a scenario's bytes never reach the terminal as commands.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      const auto shown = c1 ? static_cast<unsigned char>(text[++i]) : byte;
      out += "\\x";
      out += kHex[shown >> 4];
      out += kHex[shown & 0xF];
    } else {
      out += text[i];
    }
  }
  return out;
}

bool LoadScenarioText(const SimOptions& options, const std::vector<std::filesystem::path>& airportLists,
                      Scenario& scenario, std::string& problem);

}  // namespace

bool LoadScenario(const SimOptions& options, const std::vector<std::filesystem::path>& airportLists, Scenario& scenario,
                  std::string& problem) {
  const bool loaded = LoadScenarioText(options, airportLists, scenario, problem);
  if (!loaded) {
    problem = Printable(problem);
  }
  return loaded;
}

namespace {

bool LoadScenarioText(const SimOptions& options, const std::vector<std::filesystem::path>& airportLists,
                      Scenario& scenario, std::string& problem) {
  std::string text(DefaultScenarioText());
  std::string name = "(built-in scenario)";
  if (!options.scenarioFile.empty()) {
    name = options.scenarioFile.string();
    if (!ReadScenarioFile(options.scenarioFile, text, problem)) {
      return false;
    }
  }
  // The airport list is read only when the scenario names an airport.
  AirportLookup airports;
  bool loaded = false;
  std::string airportProblem;
  const AirportFinder find = [&](std::string_view ident, AirportPoint& point) {
    if (!loaded) {
      loaded = true;
      std::vector<std::filesystem::path> candidates = airportLists;
      if (!options.airportsFile.empty()) {
        candidates = {options.airportsFile};
      }
      for (const std::filesystem::path& file : candidates) {
        if (airports.LoadFile(file, airportProblem)) {
          airportProblem.clear();
          break;
        }
      }
    }
    return airports.Find(ident, point);
  };
  ScenarioError error;
  if (!ParseScenario(text, find, scenario, error)) {
    // Line 0 is the file as a whole (no route, weights that do not add up).
    problem = name + (error.line > 0 ? ":" + std::to_string(error.line) : std::string()) + ": " + error.message;
    if (!airportProblem.empty()) {
      problem += " (" + airportProblem + ")";
    }
    return false;
  }
  return true;
}

}  // namespace

void ApplySimOptions(const SimOptions& options, const Clock& pcClock, Scenario& scenario) {
  if (!scenario.hasClock) {
    scenario.setup.localTime = pcClock.LocalNow();
  }
  if (!scenario.hasZone) {
    scenario.setup.zoneOffsetMinutes = static_cast<std::int16_t>(pcClock.TimeZone().biasMinutes);
  }
  scenario.fs2002 = scenario.fs2002 || options.fs2002;
  scenario.fsuipcVersion = options.fsuipcVersion.value_or(scenario.fsuipcVersion);
  scenario.zeroVersionSeconds = options.zeroVersionSeconds.value_or(scenario.zeroVersionSeconds);
  scenario.goodRealism = scenario.goodRealism && !options.badRealism;
  scenario.goodWeather = scenario.goodWeather && !options.badWeather;
}

}  // namespace quilvane::sim
