#pragma once

#include "geo/airport_database.h"
#include "monitor/error_counter.h"
#include "simlink/sim_config_files.h"
#include "simlink/sim_readers.h"
#include "util/clock.h"
#include "util/format_locale.h"

namespace quilvane {

// Makes the sample read run the jump and refuel checks, the three configuration
// checks and the nearest-airport lookup (loading the airport file when the table
// is empty). Every reference must outlive `hooks`.
void WireSampleHooks(SampleHooks& hooks, ErrorCounter& errors, SimConfigFiles& config, AirportDatabase& airports,
                     const Clock& clock, const FormatLocale& locale);

}  // namespace quilvane
