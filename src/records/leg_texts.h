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

// How the average ground speed is taken. Earlier versions divided by the minute
// boundaries between take-off and landing, which makes a short hop fly faster than the
// aircraft ever did; a replay of their recordings can ask for it to check their logs.
enum class AverageSpeedRule {
  ElapsedSeconds,    // the seconds flown, at least one minute
  MinuteBoundaries,  // earlier versions: the minute boundaries crossed, at least one
};

// Seconds flown between take-off and landing, at least one minute (a hop of a few
// seconds would otherwise fly faster than the aircraft ever did); 0 without a take-off.
double FlightSeconds(const LegRecord& leg);

// Minute boundaries between take-off and landing, at least one (the earlier rule).
long long FlightMinutes(const LegRecord& leg);

// Direct distance over the time flown, in knots; 0 without a take-off.
double AverageGroundSpeed(const LegRecord& leg, AverageSpeedRule rule = AverageSpeedRule::ElapsedSeconds);

// `text` for a leg that took off; "" for one that never did (an abort in Ready),
// whose take-off record holds nothing but zeros that would print as 30/12/1899 at
// N0° E0°.
std::string IfTookOff(const LegRecord& leg, std::string text);

// "N5° 51.710' / W60° 37.117'": a position as the reports print it.
std::string PositionText(double latitude, double longitude);

// "VALIDATED" when take-off, landing and summary are all valid, otherwise
// "not valid! (errors: n)".
std::string FlightValidText(const LegRecord& leg, const FormatLocale& locale);

// A clsValidate whose nine properties hold the leg's printed texts; GenerateID not yet called.
clsValidate ValidationOfLeg(const LegRecord& leg, const FormatLocale& locale,
                            AverageSpeedRule rule = AverageSpeedRule::ElapsedSeconds);

// The ID line's value: ID + " (Rev. " + revision + ")".
std::string ValidationIdText(const LegRecord& leg, const FormatLocale& locale,
                             AverageSpeedRule rule = AverageSpeedRule::ElapsedSeconds);

}  // namespace quilvane
