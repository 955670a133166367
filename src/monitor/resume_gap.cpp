#include "monitor/resume_gap.h"

#include <algorithm>
#include <cmath>

#include "geo/coordinates.h"
#include "geo/geodesy.h"
#include "util/number_format.h"

namespace quilvane {
namespace {

// Slower than this is never assumed: the en-route jump check floors the ground speed the same way.
constexpr double kSlowestLimitKnots = 100;

// The simulator's clock may run ahead of the PC's by this much (seconds, and share of the
// gap) before the difference counts as a changed simulation rate: its clock is read in
// whole seconds, and a pause or a stutter only ever holds it back.
constexpr double kClockToleranceSeconds = 60;
constexpr double kClockToleranceShare = 0.10;

std::string Duration(double days, const FormatLocale& locale) {
  return FormatDateTime(std::max(0.0, days), "HH:mm:ss", locale);
}

}  // namespace

SampleMark MarkOf(const SimSample& sample) {
  return SampleMark{sample.PcLocalTime, sample.PcUtcTime, sample.SimLocalTime, sample.Latitude,
                    sample.Longitude,   sample.Altitude,  sample.TotalWeight};
}

GapFindings JudgeResumeGap(const SampleMark& before, const SimSample& now, double speedLimitKnots, ErrorCounter& errors,
                           const FormatLocale& locale) {
  GapFindings found;
  if (before.pcUtcTime == 0) {
    return found;
  }
  const auto number = [&locale](double value, const char* pattern) { return FormatNumber(value, pattern, locale); };
  const double pcDays = now.PcUtcTime - before.pcUtcTime;
  const std::string unwatched = " while Quilvane was not running";

  if (before.totalWeight > 0 && now.TotalWeight > before.totalWeight) {
    errors.RaiseError("Refueled: last total gross weight=" + number(before.totalWeight, "0.0000") + "lbs, " +
                          "total gross weight now=" + number(now.TotalWeight, "0.0000") + "lbs" + unwatched,
                      now);
    found.refueled = true;
  }

  const double limit = std::max({kSlowestLimitKnots, speedLimitKnots, now.GroundSpeed});
  const double hours = std::max(pcDays, 0.0) * 24.0;
  const double distance = GreatCircleDistance(before.latitude, before.longitude, now.Latitude, now.Longitude);
  // Twice the distance the fastest speed covers, the margin the en-route check gives too.
  if (distance > 2 * limit * hours) {
    errors.RaiseError(
        "Jump: Position last=" + FormatCoordinate(before.latitude, "NS", 3) + "/" +
            FormatCoordinate(before.longitude, "EW", 3) + ", Position now=" + FormatCoordinate(now.Latitude, "NS", 3) +
            "/" + FormatCoordinate(now.Longitude, "EW", 3) + ", Distance=" + number(distance, "0.0") + "nm in " +
            Duration(pcDays, locale) + ", more than " + number(limit, "0") + "kts could fly" + unwatched,
        now);
    found.jumped = true;
  }

  const double simSeconds = (now.SimLocalTime - before.simLocalTime) * 86400.0;
  const double pcSeconds = pcDays * 86400.0;
  if (simSeconds > pcSeconds * (1 + kClockToleranceShare) + kClockToleranceSeconds) {
    errors.RaiseError("Rate: simulator time advanced " + Duration(simSeconds / 86400.0, locale) + " in " +
                          Duration(pcDays, locale) + " of PC time" + unwatched,
                      now);
    found.rate = true;
  }
  return found;
}

}  // namespace quilvane
