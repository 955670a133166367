#pragma once

#include <ostream>
#include <string>

namespace quilvane {

// Exit codes of quilvane-replay --check.
enum ReplayCheckExitCode : int {
  kReplayCheckSame = 0,      // the log is what the sound, complete recording flew
  kReplayCheckDiffers = 1,   // the log differs, or the recording is damaged, incomplete or has no end
  kReplayCheckUnusable = 2,  // a file cannot be read, or is not a flight log or a recording
};

// quilvane-replay --check LOG RECORDING: replays the recording through the monitor (in a
// folder of its own under the system's temporary folder, removed afterwards) and compares
// the flight log it writes with the posted one, value by value and the Validation-ID.
// Prints what the recording is, then either "the log is what the recording flew" or each
// difference on its own line. Returns a ReplayCheckExitCode.
int RunReplayCheck(const std::string& logFile, const std::string& recordingFile, std::ostream& out, std::ostream& err);

}  // namespace quilvane
