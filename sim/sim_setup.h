#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_options.h"
#include "util/clock.h"

namespace quilvane::sim {

// Reads the scenario the options name (the built-in one when none), finding
// airport identifiers in the options' airport list or else in the first of
// `airportLists` that can be read; false with the message to show.
bool LoadScenario(const SimOptions& options, const std::vector<std::filesystem::path>& airportLists, Scenario& scenario,
                  std::string& problem);

// Lays the command line over the scenario, and gives it the PC's clock and time
// zone where it names none.
void ApplySimOptions(const SimOptions& options, const Clock& pcClock, Scenario& scenario);

}  // namespace quilvane::sim
