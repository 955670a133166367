/*
 * Fills the sample-read hooks with lambdas that capture the given objects by reference. The checks
 * forward to the rule checks, and the configuration object binds its own checks.
 */
#include "monitor/sample_hooks.h"

#include "monitor/rule_checks.h"

namespace quilvane {

void WireSampleHooks(SampleHooks& hooks, ErrorCounter& errors, SimConfigFiles& config, AirportDatabase& airports,
                     const Clock& clock, const FormatLocale& locale) {
  hooks.checkJump = [&errors, &locale](SimSample& sample) { return CheckJump(sample, errors, locale); };
  hooks.checkRefuel = [&errors, &locale](SimSample& sample) { CheckRefuel(sample, errors, locale); };
  config.BindChecks(hooks);
  // Ensures the airport table is loaded on each lookup, and passes the clock's seconds since
  // midnight. When no airport is found it returns false and leaves ident and distance untouched.
  hooks.findNearestAirport = [&airports, &clock](double lat, double lon, std::string& ident, double& distance) {
    airports.EnsureLoaded();
    int index = 0;
    double found = 0;
    if (!airports.FindNearestAirport(lat, lon, clock.SecondsSinceMidnight(), index, found)) {
      return false;
    }
    ident = airports.IdentTrimmed(index);
    distance = found;
    return true;
  };
}

}  // namespace quilvane
