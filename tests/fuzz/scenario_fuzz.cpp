// quilvane-sim's scenario files, with a few airports known by identifier.
#include <string_view>

#include "sim/airport_lookup.h"
#include "sim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilvane::sim;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The finder knows only two identifiers, so a scenario's airport names either resolve to a fixed
  // point or fail.
  const AirportFinder find = [](std::string_view ident, AirportPoint& point) {
    if (ident == "LSZH") {
      point = {47.458056, 8.548056};
      return true;
    }
    if (ident == "LSGG") {
      point = {46.238098, 6.108950};
      return true;
    }
    return false;
  };
  Scenario scenario;
  ScenarioError error;
  ParseScenario(text, find, scenario, error);
  std::uint32_t word = 0;
  // The version parser gets at most the first 32 bytes of the same input; substr clips a shorter
  // input.
  ParseFsuipcVersion(text.substr(0, 32), word);
  return 0;
}
