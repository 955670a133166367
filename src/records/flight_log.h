#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/leg_record.h"
#include "monitor/monitor_ports.h"
#include "records/app_folders.h"
#include "records/leg_texts.h"
#include "util/clock.h"
#include "util/format_locale.h"

namespace quilvane {

// What the flight log needs besides the leg: where and when it is written and the
// link's and the program's names. The caller fills it at the end of the leg.
struct FlightLogContext {
  const AppFolders& folders;                 // OUTPUT/<day> for a log written without an image
  const Clock& clock;                        // the file name without an image, and the creation line
  const FormatLocale& locale;                // separators of the printed numbers and times
  std::string simVersionName;                // "FS2004", kept since the connection
  std::string fsuipcVersionText;             // "3.455g", kept since the connection
  std::filesystem::path errorLogPath;        // the leg's error log, copied into the "Errors:" section
  std::string versionText;                   // the program's version text without the file date
  std::filesystem::path recordingPath = {};  // the leg's recording, named after the footer; empty: none
  AverageSpeedRule averageRule = AverageSpeedRule::ElapsedSeconds;  // a replay of an earlier version's leg
};

// The width of the label column of the flight log's value lines.
inline constexpr std::size_t kFlightLogLabelWidth = 26;

// The heading that opens every flight log.
inline constexpr const char* kFlightLogHeading = "Flight Log -- from Quilvane ";

// The flight log's file: the image's path with its extension replaced by ".TXT", so
// the two share their name; without an image OUTPUT/<day>/FlightLog_<HH-mm-ss>.TXT.
std::filesystem::path FlightLogPath(const LegRecord& leg, const FlightLogContext& context);

// The flight log's lines in order; the "Errors:" entry holds the copied error log
// after its own CR LF, since it goes into the file as one write. With a recording, three
// lines after the footer name it, so that the pilot posts it with the log.
std::vector<std::string> FlightLogLines(const LegRecord& leg, const FlightLogContext& context);

// Writes the finished leg's flight log (an existing file of the same name is appended
// to). The file is whole or unchanged: written under a temporary name and renamed
// once every byte is on the disk; a full disk leaves the old file as it was and says
// why in the result.
ReportFile WriteFlightLog(const LegRecord& leg, const FlightLogContext& context);

}  // namespace quilvane
