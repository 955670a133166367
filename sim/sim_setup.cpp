#include "sim/sim_setup.h"

#include <fstream>
#include <iterator>

#include "sim/airport_lookup.h"

namespace quilvane::sim {
namespace {

// Scenario files are small; a larger file is a mistake.
constexpr std::uintmax_t kMaxScenarioBytes = 1024 * 1024;

}  // namespace

bool LoadScenario(const SimOptions& options, const std::vector<std::filesystem::path>& airportLists, Scenario& scenario,
                  std::string& problem) {
  std::string text(DefaultScenarioText());
  std::string name = "(built-in scenario)";
  if (!options.scenarioFile.empty()) {
    name = options.scenarioFile.string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(options.scenarioFile, error);
    std::ifstream in(options.scenarioFile, std::ios::binary);
    if (error || size > kMaxScenarioBytes || !in) {
      problem = "cannot read the scenario " + name;
      return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    problem = name + ":" + std::to_string(error.line) + ": " + error.message;
    if (!airportProblem.empty()) {
      problem += " (" + airportProblem + ")";
    }
    return false;
  }
  return true;
}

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
