#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "records/app_folders.h"

namespace quilvane::testing {

// The time stamp before every log text: "dd.MM.yyyy HH:mm:ss" and two blanks.
inline constexpr std::size_t kLogTimeStampLength = 21;

// The lines of a log's text without their line ends and time stamps (a shorter line stays whole).
inline std::vector<std::string> LogLinesWithoutTimeStamps(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line.size() >= kLogTimeStampLength ? line.substr(kLogTimeStampLength) : line);
  }
  return lines;
}

// The lines of a log file as its bytes are, without time stamps; none when it cannot be read.
inline std::vector<std::string> LogFileLines(const std::filesystem::path& file) {
  return LogLinesWithoutTimeStamps(ReadWholeFile(file));
}

// The system log of a program's run under `appFolder`: the lines of every day folder
// in OUTPUT (TEMP aside) in date order, without time stamps.
inline std::vector<std::string> RunSystemLogLines(const std::filesystem::path& appFolder) {
  std::vector<std::string> lines;
  std::error_code ec;
  std::vector<std::filesystem::path> days;
  for (const auto& entry : std::filesystem::directory_iterator(appFolder / "OUTPUT", ec)) {
    if (entry.path().filename() != "TEMP") {
      days.push_back(entry.path());
    }
  }
  std::sort(days.begin(), days.end());
  for (const std::filesystem::path& day : days) {
    const std::vector<std::string> dayLines = LogFileLines(day / "SystemLog.TXT");
    lines.insert(lines.end(), dayLines.begin(), dayLines.end());
  }
  return lines;
}

}  // namespace quilvane::testing
