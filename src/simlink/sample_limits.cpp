#include "simlink/sample_limits.h"

#include <array>
#include <cmath>

namespace quilvane {
namespace {

struct SampleLimit {
  SampleQuantity quantity;
  double lowest;
  double highest;
};

// Generous on purpose: a real flight must never be refused, so each limit lies well
// past anything FS2002 or FS2004 can show, and only a lying or garbled answer passes it.
// - The clock: the fields the simulator's own calendar can hold. Its dates are the
//   system's, which begin in 1601; four digits are all a printed date has room for.
// - The zone: no zone lies a whole day away from UTC.
// - Latitude and longitude: the globe ends at the poles and at the date line; a hair
//   more, as the raw value of the pole itself converts to a shade above 90 degrees.
// - Altitude: nothing flown in these simulators gets near 100,000 ft; twice that is
//   allowed. Below, the lowest ground (the Dead Sea shore, -1,400 ft) with room to spare.
// - Speeds: the fastest aircraft ever flown reached about 3,900 kt (Mach 6.7); 5,000 kt
//   either way, as the simulator's speeds may be signed when the aircraft moves backwards.
// - Vertical speed: nothing climbs or sinks faster than the fastest speed above
//   (5,000 kt is about 506,000 ft/min).
// - Weight: the heaviest aircraft ever flown weighed about 1.4 million lb.
// - Simulation rate: the simulator runs at most 128 times as fast; no rate is negative.
// - Wind: the strongest jet streams blow at about 250 kt; four times that is allowed.
// - Load factor: airframes break long before 20 G either way.
constexpr std::array<SampleLimit, 16> kLimits = {{
    {SampleQuantity::ClockYear, 1601, 9999},
    {SampleQuantity::ClockDayOfYear, 1, 366},
    {SampleQuantity::ClockHour, 0, 23},
    {SampleQuantity::ClockMinute, 0, 59},
    {SampleQuantity::ClockSecond, 0, 59},
    {SampleQuantity::ZoneOffsetMinutes, -1440, 1440},
    {SampleQuantity::LatitudeDegrees, -90.000001, 90.000001},
    {SampleQuantity::LongitudeDegrees, -180.000001, 180.000001},
    {SampleQuantity::AltitudeFeet, -5000, 200000},
    {SampleQuantity::IasKnots, -5000, 5000},
    {SampleQuantity::GroundSpeedKnots, -5000, 5000},
    {SampleQuantity::VerticalSpeedFeetPerMinute, -510000, 510000},
    {SampleQuantity::TotalWeightPounds, 0, 2000000},
    {SampleQuantity::SimRate, 0, 128},
    {SampleQuantity::WindSpeedKnots, 0, 1000},
    {SampleQuantity::GForce, -20, 20},
}};

}  // namespace

bool WithinSampleLimits(SampleQuantity quantity, double value) {
  for (const SampleLimit& limit : kLimits) {
    if (limit.quantity == quantity) {
      // Written so that NaN fails: every comparison with it is false.
      return value >= limit.lowest && value <= limit.highest;
    }
  }
  return std::isfinite(value);
}

}  // namespace quilvane
