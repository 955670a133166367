#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/recording_format.h"
#include "monitor/leg_record.h"
#include "records/leg_texts.h"

namespace quilvane {

// What a replay of a recording came to.
struct ReplayOutcome {
  bool ok = false;                  // the recording was read and replayed
  std::string problem;              // why not
  std::filesystem::path flightLog;  // the flight log written (empty when the leg had no end)
  LegRecord leg;                    // the leg as the replayed monitor ended it
  std::size_t cycles = 0;           // full cycles replayed
};

// Runs the monitor on a recording's bytes, in this process on a clock that shows
// the recorded times, and writes the flight log it produces under `outFolder`
// (OUTPUT/<day>/, TEMP/ for the error log), as the live program did.
// `rule` takes the average ground speed as the version that flew the leg may have.
ReplayOutcome ReplayRecording(std::string_view recording, const std::filesystem::path& outFolder,
                              AverageSpeedRule rule = AverageSpeedRule::ElapsedSeconds);

// The same for a recording already read (nullopt: the bytes were not a recording).
ReplayOutcome ReplayRecording(const std::optional<RecordingContent>& content, const std::filesystem::path& outFolder,
                              AverageSpeedRule rule = AverageSpeedRule::ElapsedSeconds);

// The usage text of quilvane-replay.
std::string ReplayUsageText();

// quilvane-replay's command line: RECORDING --out DIR (returns 0 when a flight log was
// written), or --check LOG RECORDING (see RunReplayCheck).
int RunReplayCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace quilvane
