#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/flight_log_reading.h"

namespace quilvane {

// What a flight log says about its own leg, and whether its lines agree with each other.
// The Validation-ID only shows that nine printed values were not changed by mistake; a
// log edited with care and its ID recomputed still matches. Such an edit seldom keeps
// every other line in step (the error count with the copied errors, the verdicts with
// the count, the distance with the two positions, the times with each other), and these
// are the checks that notice it.

// How the leg ended, as its log says.
enum class LegOutcome {
  Validated,  // landed, no errors
  NotValid,   // landed with errors
  Crashed,    // ended by a crash
  Aborted,    // the pilot aborted it
  Unknown,    // the log's verdict lines are missing or unreadable
};

// The leg's verdict and what the log's lines say against each other.
struct FlightLogReview {
  LegOutcome outcome = LegOutcome::Unknown;
  int errorCount = -1;                // the "Error count:" line; -1 when it is missing or no number
  bool tookOff = true;                // false when the log has no take-off (a leg ended on the ground)
  std::vector<std::string> gaps;      // each time the leg went unwatched ("Leg resumed after ...")
  std::vector<std::string> problems;  // each way the log contradicts itself, one sentence each

  // True when no line contradicts another.
  bool Consistent() const { return problems.empty(); }
};

// "VALIDATED", "not valid (errors: 4)", "CRASHED (errors: 1)", "ABORTED by the pilot
// (errors: 0)" and, for a leg that never took off, " before take-off" after it.
std::string LegOutcomeText(const FlightLogReview& review);

// Reads the verdict and runs every check on one log.
FlightLogReview ReviewFlightLog(const FlightLogText& log);

// A printed position "N47° 27.480' / E8° 32.880'" as latitude and longitude; false when
// the text is not one.
bool ParsePrintedPosition(std::string_view text, double& latitude, double& longitude);

}  // namespace quilvane
