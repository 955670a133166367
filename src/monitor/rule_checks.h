#pragma once

#include <cstdint>
#include <string>

#include "monitor/main_view.h"
#include "simlink/sim_sample.h"
#include "util/format_locale.h"

namespace quilvane {

class ErrorCounter;

// Detects a refuelling: any rise of the total weight after a first sample. Reports
// it once through the error counter and sets the sample's Refueled flag.
void CheckRefuel(SimSample& sample, ErrorCounter& errors, const FormatLocale& locale);

// Detects a position or altitude jump since the previous sample and reports it;
// the result becomes the sample's Jumped flag.
bool CheckJump(const SimSample& sample, ErrorCounter& errors, const FormatLocale& locale);

// The whole seconds between two date-times, counted as second boundaries crossed.
std::int64_t WholeSecondsBetween(double earlier, double later);

// Colours the sixteen lamps and the two frames and sets OnGroundReady and EnRouteOk.
void UpdateRuleLamps(SimSample& sample, MainView& view, const std::string& simVersionName,
                     std::int16_t takeOffAircraftId);

// The sample's state flags as "[SLEW] [OVERSPEED] [CRASHED] [JUMPED] [RATE=2]"; "" when clean.
std::string FlagsText(const SimSample& sample, const FormatLocale& locale);

// The sample's position, nearby airport and speeds for an error entry.
std::string PositionText(const SimSample& sample, const FormatLocale& locale);

}  // namespace quilvane
