#pragma once

#include <string>

#include "monitor/leg_record.h"
#include "records/cls_validate.h"
#include "util/format_locale.h"

namespace quilvane {

// The values that the flight log and the summary image both print and that enter the
// Validation-ID. Both reports take them from here, so that what the log prints, what
// the image prints and what the ID is computed over can never drift apart.

// The date-time pattern of the system times that enter the ID.
inline constexpr const char* kLegTimePattern = "dd/MM/yyyy HH:mm:ss";

// Minute boundaries between take-off and landing (a calendar difference in minutes,
// not elapsed seconds / 60); a leg that crosses none counts as one minute.
long long FlightMinutes(const LegRecord& leg);

// Direct distance over flight minutes, in knots.
double AverageGroundSpeed(const LegRecord& leg);

// "N5° 51.710' / W60° 37.117'": a position as the reports print it.
std::string PositionText(double latitude, double longitude);

// "VALIDATED" when take-off, landing and summary are all valid, otherwise
// "not valid! (errors: n)".
std::string FlightValidText(const LegRecord& leg, const FormatLocale& locale);

// A clsValidate whose nine properties hold the leg's printed texts; GenerateID not yet called.
clsValidate ValidationOfLeg(const LegRecord& leg, const FormatLocale& locale);

// The ID line's value: ID + " (Rev. " + revision + ")".
std::string ValidationIdText(const LegRecord& leg, const FormatLocale& locale);

}  // namespace quilvane
