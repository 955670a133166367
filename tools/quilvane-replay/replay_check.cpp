/*
 * Checks a posted flight log against a leg recording by replaying the recording and comparing the
 * log the replay writes with the posted one, value by value. RunReplayCheck reads and classifies
 * the log, decodes the recording, prints whether it is sound, then replays it into a ScratchFolder
 * that removes its output on destruction. When the replay's log differs, a second replay with the
 * minute-boundary average-speed rule gets one more chance before the differences are printed.
 * Soundness never changes what is compared, only the exit code: a match on a damaged or incomplete
 * recording still returns kReplayCheckDiffers.
 */
#include "quilvane-replay/replay_check.h"

#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "journal/recording_format.h"
#include "quilvane-replay/leg_replay.h"
#include "records/app_folders.h"
#include "records/flight_log_check.h"
#include "records/flight_log_comparison.h"
#include "util/paths.h"

namespace quilvane {

namespace {

// A folder of its own for one replay, removed when the check is done.
class ScratchFolder {
 public:
  // With the error_code overload, a failed temp_directory_path gives an empty path, so the folder
  // name then stands relative to the current directory. The folder itself is not created here; the
  // replay creates it.
  ScratchFolder() {
    std::error_code ec;
    std::random_device random;
    m_path = std::filesystem::temp_directory_path(ec) / ("quilvane-replay-check-" + std::to_string(random()));
  }
  // remove_all with an error_code does not throw, so the destructor cannot throw; a folder that
  // was never made is simply not found.
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  // Copies are deleted so that two objects never remove the same folder.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// What the recording is, and whether it can be trusted whole; false when it cannot.
bool DescribeRecording(const std::string& name, const RecordingContent& content, std::size_t size, std::ostream& out) {
  // The line is left open: each branch below ends it, either on the same line or after a newline
  // with its finding.
  out << "recording: " << name << ", written by Quilvane " << content.header.programVersion << " (format "
      << static_cast<int>(content.version) << "), " << content.records.size() << " records";
  // Torn must be tested first: a torn tail also leaves goodLength below the file size, and without
  // this order it would be reported as a checksum mismatch.
  if (content.goodLength < size && content.torn) {
    out << "\n    INCOMPLETE: it is cut short inside its last record; only the records before it were replayed\n";
    return false;
  }
  if (content.goodLength < size) {
    out << "\n    DAMAGED: a checksum does not match after record " << content.records.size() << " (byte "
        << content.goodLength << " of " << size << "); only the records before it were replayed\n";
    return false;
  }
  // Format versions before 2 wrote no closing record, so an unsealed recording of theirs still
  // counts as sound.
  if (content.version < 2) {
    out << ", of a version that did not close its recordings: its end cannot be confirmed\n";
    return true;
  }
  if (!content.sealed) {
    out << "\n    INCOMPLETE: it has no closing record (cut short, or the program stopped before the report)\n";
    return false;
  }
  out << ", complete\n";
  return true;
}

// The posted log that belongs to the replayed leg: the one that landed when it did, else the last.
const FlightLogCheck& PostedLogOfLeg(const std::vector<FlightLogCheck>& posted, const FlightLogText& replayed) {
  // Null when the replayed log has no landing system time; every posted log then falls through to
  // the last one.
  const std::string* landing = replayed.Find("Landing:", "System Time UTC:");
  for (const FlightLogCheck& check : posted) {
    const std::string* posted = check.text.Find("Landing:", "System Time UTC:");
    if (landing != nullptr && posted != nullptr && *posted == *landing) {
      return check;
    }
  }
  // For example, a file holding three logs, none of which landed at the replayed time, is compared
  // through its third log.
  return posted.back();
}

}  // namespace

int RunReplayCheck(const std::string& logFile, const std::string& recordingFile, std::ostream& out, std::ostream& err) {
  const std::string logBytes = ReadWholeFile(PathFromUtf8(logFile));
  const std::vector<FlightLogCheck> posted = CheckFlightLogBytes(logBytes);
  // Only the first log's verdict is tested: a file that is not a flight log at all comes back with
  // NotAFlightLog first.
  if (posted.front().verdict == FlightLogVerdict::NotAFlightLog) {
    err << "quilvane-replay: " << logFile << ": not a flight log (" << posted.front().problem << ")\n";
    return kReplayCheckUnusable;
  }
  const std::string recordingBytes = ReadWholeFile(PathFromUtf8(recordingFile));
  const std::optional<RecordingContent> content = DecodeRecording(recordingBytes);
  if (!content) {
    err << "quilvane-replay: " << recordingFile << ": not a Quilvane recording (or one of another version)\n";
    return kReplayCheckUnusable;
  }
  const bool sound = DescribeRecording(recordingFile, *content, recordingBytes.size(), out);

  const ScratchFolder scratch;
  // The bytes are decoded again inside ReplayRecording, using the default ElapsedSeconds rule.
  const ReplayOutcome outcome = ReplayRecording(recordingBytes, scratch.Path());
  // A leg without an end leaves nothing to compare; this is exit code 1, not 2, because both files
  // were usable.
  if (!outcome.ok || outcome.flightLog.empty()) {
    out << logFile << ": cannot be compared: the leg in the recording has no end, so the replay wrote no flight log\n";
    return kReplayCheckDiffers;
  }
  const std::vector<FlightLogCheck> replayedLogs = CheckFlightLogBytes(ReadWholeFile(outcome.flightLog));
  const FlightLogCheck& replayed = replayedLogs.front();
  const FlightLogCheck& log = PostedLogOfLeg(posted, replayed.text);
  const std::vector<std::string> differences = CompareFlightLogs(log.text, replayed.text);
  if (differences.empty()) {
    out << logFile << ": the log is what the recording flew (Validation-ID " << replayed.printedId << ", leg "
        << LegOutcomeText(replayed.review) << ")\n";
    return sound ? kReplayCheckSame : kReplayCheckDiffers;
  }
  // Earlier versions took the average ground speed over minute boundaries: a log they
  // wrote is what its recording flew when the replay takes it their way.
  const ScratchFolder earlierScratch;
  const ReplayOutcome earlier =
      ReplayRecording(recordingBytes, earlierScratch.Path(), AverageSpeedRule::MinuteBoundaries);
  if (earlier.ok && !earlier.flightLog.empty()) {
    const std::vector<FlightLogCheck> earlierLogs = CheckFlightLogBytes(ReadWholeFile(earlier.flightLog));
    const FlightLogCheck& earlierLog = PostedLogOfLeg(posted, earlierLogs.front().text);
    // If the earlier rule does not match either, the differences printed below are those of the
    // first replay, not of this one.
    if (CompareFlightLogs(earlierLog.text, earlierLogs.front().text).empty()) {
      out << logFile << ": the log is what the recording flew (Validation-ID " << earlierLogs.front().printedId
          << ", leg " << LegOutcomeText(earlierLogs.front().review)
          << "; its average ground speed is taken over minute boundaries, as earlier versions did)\n";
      return sound ? kReplayCheckSame : kReplayCheckDiffers;
    }
  }
  out << logFile << ": DIFFERS from what the recording flew:\n";
  for (const std::string& difference : differences) {
    out << "    " << difference << "\n";
  }
  out << "    (the recording gives Validation-ID " << replayed.printedId << ", leg " << LegOutcomeText(replayed.review)
      << ")\n";
  return kReplayCheckDiffers;
}

}  // namespace quilvane
