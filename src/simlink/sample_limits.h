#pragma once

// What no simulator can report: the limits past which a sample is taken for a lie.

namespace quilvane {

// The values of a sample that are held to a range.
enum class SampleQuantity {
  ClockYear,
  ClockDayOfYear,
  ClockHour,
  ClockMinute,
  ClockSecond,
  ZoneOffsetMinutes,
  LatitudeDegrees,
  LongitudeDegrees,
  AltitudeFeet,
  IasKnots,
  GroundSpeedKnots,
  VerticalSpeedFeetPerMinute,
  TotalWeightPounds,
  SimRate,
  WindSpeedKnots,
  GForce,
};

// True when `value` is finite and within what any aircraft flown in FS2002/2004 can
// show for that quantity. A sample holding any value outside counts as not read.
bool WithinSampleLimits(SampleQuantity quantity, double value);

// The furthest the simulator's UTC clock may go back from one sample to the next, in
// days. Setting its time of day back (the clock sync does, by up to 23 h 59 min) stays
// within it; a clock that jumps back further is not the simulator's.
inline constexpr double kLongestClockStepBackDays = 1.0;

}  // namespace quilvane
