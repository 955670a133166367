#include "records/flight_log_comparison.h"

#include <algorithm>

#include "records/route_map_fetch.h"

namespace quilvane {

namespace {

// Error lines that differ are listed up to this many; the rest are counted.
constexpr std::size_t kMostErrorLinesListed = 10;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The file name of a path written on any system ("C:\x\y.JPG" or "/x/y.JPG").
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Where(const FlightLogValue& value) {
  return (value.section.empty() ? "" : value.section + " ") + value.label;
}

void CompareValues(const FlightLogText& posted, const FlightLogText& replayed, std::vector<std::string>& out) {
  // The n-th line with a section and label in one log pairs with the n-th in the other.
  std::vector<bool> matched(posted.values.size(), false);
  for (const FlightLogValue& want : replayed.values) {
    bool found = false;
    for (std::size_t i = 0; i < posted.values.size(); ++i) {
      const FlightLogValue& have = posted.values[i];
      if (matched[i] || have.section != want.section || have.label != want.label) {
        continue;
      }
      matched[i] = true;
      found = true;
      if (have.value != want.value) {
        out.push_back(Where(want) + " the log says " + Quoted(have.value) + ", the recording gives " +
                      Quoted(want.value));
      }
      break;
    }
    if (!found) {
      out.push_back(Where(want) + " is missing from the log; the recording gives " + Quoted(want.value));
    }
  }
  for (std::size_t i = 0; i < posted.values.size(); ++i) {
    if (!matched[i]) {
      out.push_back(Where(posted.values[i]) + " " + Quoted(posted.values[i].value) +
                    " is in the log, but not in what the recording gives");
    }
  }
}

// The lines at the end of the error log that the summary image's map download wrote while
// the report was made: a replay fetches no map, so they are not the leg's.
std::size_t MapLinesAtEnd(const std::vector<std::string>& lines) {
  std::size_t kept = lines.size();
  for (std::size_t i = lines.size(); i-- > 0;) {
    const std::string_view text = ErrorEntryText(lines[i]);
    const bool detail = text.substr(0, 2) == "  " && i > 0 &&
                        ErrorEntryText(lines[i - 1]).substr(0, kMapFetchFailedLine.size()) == kMapFetchFailedLine;
    const bool head = text.substr(0, kMapFetchFailedLine.size()) == kMapFetchFailedLine ||
                      (text.size() >= kMapNotUsedLineEnd.size() &&
                       text.substr(text.size() - kMapNotUsedLineEnd.size()) == kMapNotUsedLineEnd);
    if (!detail && !head) {
      break;
    }
    kept = i;
  }
  return lines.size() - kept;
}

void CompareErrors(const FlightLogText& posted, const FlightLogText& replayed, std::vector<std::string>& out) {
  const std::size_t postedLines = posted.errorLines.size() - MapLinesAtEnd(posted.errorLines);
  const std::size_t replayedLines = replayed.errorLines.size() - MapLinesAtEnd(replayed.errorLines);
  const std::size_t lines = std::max(postedLines, replayedLines);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < lines; ++i) {
    const std::string have = i < postedLines ? posted.errorLines[i] : "(none)";
    const std::string want = i < replayedLines ? replayed.errorLines[i] : "(none)";
    if (have == want) {
      continue;
    }
    if (++differing <= kMostErrorLinesListed) {
      out.push_back("Errors: line " + std::to_string(i + 1) + " the log says " + Quoted(have) +
                    ", the recording gives " + Quoted(want));
    }
  }
  if (differing > kMostErrorLinesListed) {
    out.push_back("Errors: " + std::to_string(differing - kMostErrorLinesListed) + " more lines differ");
  }
}

void CompareText(const std::string& what, const std::string& have, const std::string& want,
                 std::vector<std::string>& out) {
  if (have != want) {
    out.push_back(what + " the log says " + Quoted(have) + ", the recording gives " + Quoted(want));
  }
}

}  // namespace

std::vector<std::string> CompareFlightLogs(const FlightLogText& posted, const FlightLogText& replayed) {
  std::vector<std::string> differences;
  CompareText("the heading:", posted.heading, replayed.heading, differences);
  CompareValues(posted, replayed, differences);
  CompareErrors(posted, replayed, differences);
  CompareText("the image:", FileNameOf(posted.imagePath), FileNameOf(replayed.imagePath), differences);
  // Logs of versions before recordings were named have no such line.
  if (!posted.recordingPath.empty()) {
    CompareText("the recording:", FileNameOf(posted.recordingPath), FileNameOf(replayed.recordingPath), differences);
  }
  CompareText("the creation time:", posted.createdOn, replayed.createdOn, differences);
  return differences;
}

}  // namespace quilvane
