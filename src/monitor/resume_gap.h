#pragma once

#include "monitor/error_counter.h"
#include "simlink/sim_sample.h"
#include "util/date_time.h"
#include "util/format_locale.h"

namespace quilvane {

// What the last good sample said, kept with a leg so that a restarted program can
// judge what happened while nobody watched (fuel, distance, the simulator's clock).
struct SampleMark {
  DayCount pcLocalTime = 0;   // the PC's local time when it was taken; 0: no sample yet
  DayCount pcUtcTime = 0;     // the PC's UTC then
  DayCount simLocalTime = 0;  // the simulator's local time then
  double latitude = 0;
  double longitude = 0;
  double altitude = 0;     // feet
  double totalWeight = 0;  // pounds

  // Field-by-field equality.
  bool operator==(const SampleMark&) const = default;
};

// The mark of a sample.
SampleMark MarkOf(const SimSample& sample);

// What the first good sample after a restart says about the time nobody watched.
struct GapFindings {
  bool refueled = false;  // the total weight went up
  bool jumped = false;    // further than the aircraft could have flown in that time
  bool rate = false;      // the simulator's clock ran clearly faster than the PC's

  bool Any() const { return refueled || jumped || rate; }
};

// Compares the sample taken before the program stopped with the first one after,
// the way the rule checks compare two samples, and writes a one-off entry for each
// rule broken meanwhile. `speedLimitKnots` is the fastest the aircraft can be
// taken to have flown (its reference speed, or the fastest seen on the leg).
GapFindings JudgeResumeGap(const SampleMark& before, const SimSample& now, double speedLimitKnots, ErrorCounter& errors,
                           const FormatLocale& locale);

}  // namespace quilvane
