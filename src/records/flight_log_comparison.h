#pragma once

#include <string>
#include <vector>

#include "records/flight_log_reading.h"

namespace quilvane {

// Compares a posted flight log with the one a replay of the leg's recording wrote, line
// by line: the heading, every value (the Validation-ID among them), the copied error log,
// the creation time and the names of the image and the recording (the folders differ
// from PC to PC, so only the file names count; a log that names no recording, as older
// versions wrote them, is not held to one). Returns each difference as a sentence;
// none when the posted log is what the recording flew.
std::vector<std::string> CompareFlightLogs(const FlightLogText& posted, const FlightLogText& replayed);

}  // namespace quilvane
