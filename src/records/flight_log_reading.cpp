/*
 * Turns a flight log's text back into its values. SplitTextLines cuts it into lines,
 * ReadFlightLogs starts a new log at each heading line after the first, and ReadOneLog walks one
 * log's lines. It keeps two pieces of state: the current section and the field that takes the next
 * line whole. Find and FindAnywhere then look values up in the result.
 */
#include "records/flight_log_reading.h"

#include "records/flight_log.h"
#include "util/text.h"

namespace quilvane {

namespace {

constexpr std::string_view kImageTrailerLabel = "Validation-Graphic:";
constexpr std::string_view kCreatedOn = "This file was created on ";

bool IsSectionHeading(std::string_view text) {
  for (const std::string_view section : kFlightLogSections) {
    if (text == section) {
      return true;
    }
  }
  return false;
}

// "Label:   value": the label runs to the first colon that ends the text or is followed by
// a blank, so the colons inside times and paths ("09:00:02", "C:\") stay in the value.
bool SplitValueLine(std::string_view text, std::string_view& label, std::string_view& value) {
  // Example: "System Time UTC:   09:00:02" splits at the colon after "UTC", whose next character
  // is a blank, giving the value "09:00:02". A line with no such colon is not a value line.
  for (std::size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', at + 1)) {
    if (at + 1 == text.size() || text[at + 1] == ' ') {
      label = text.substr(0, at + 1);
      value = TrimBlanks(text.substr(at + 1));
      return true;
    }
  }
  return false;
}

FlightLogText ReadOneLog(const std::vector<std::string_view>& lines) {
  FlightLogText log;
  std::string section;
  std::string* nextLineGoesTo = nullptr;
  for (const std::string_view line : lines) {
    const std::string_view text = TrimBlanks(line);
    // This test comes first, so a path after a trailer label is kept whole even when it looks like
    // a value or a heading.
    if (nextLineGoesTo != nullptr) {
      *nextLineGoesTo = std::string(text);
      nextLineGoesTo = nullptr;
      continue;
    }
    // Only the first heading line of a log is taken, and its prefix is matched after trimming.
    if (log.heading.empty() && text.substr(0, TrimBlanks(kFlightLogHeading).size()) == TrimBlanks(kFlightLogHeading)) {
      log.heading = std::string(text);
      continue;
    }
    if (IsSectionHeading(text)) {
      section = std::string(text);
      continue;
    }
    // Every line up to the next section heading is an error line, trailer labels included. The
    // untrimmed line is kept so that ErrorEntryText finds the time stamp at its fixed place.
    if (section == "Errors:") {
      // The copied error log: its lines are the pilot's errors, never values.
      if (!text.empty()) {
        log.errorLines.emplace_back(line);
      }
      continue;
    }
    if (text == kImageTrailerLabel) {
      nextLineGoesTo = &log.imagePath;
      continue;
    }
    if (text == kRecordingTrailerLabel) {
      nextLineGoesTo = &log.recordingPath;
      continue;
    }
    if (!text.empty() && text.front() == '(') {
      continue;  // the trailer's hints to the pilot
    }
    if (text.substr(0, kCreatedOn.size()) == kCreatedOn) {
      log.createdOn = std::string(text.substr(kCreatedOn.size()));
      continue;
    }
    std::string_view label;
    std::string_view value;
    if (SplitValueLine(text, label, value)) {
      // The sections' values are indented; the lines after the summary ("FSUIPC:",
      // "Validation-ID:" ...) stand at the left edge, under no section.
      const bool indented = !line.empty() && (line.front() == ' ' || line.front() == '\t');
      log.values.push_back({indented ? section : std::string(), std::string(label), std::string(value)});
    }
  }
  return log;
}

}  // namespace

// A linear search; the returned pointer stays valid only while values is unchanged.
const std::string* FlightLogText::Find(std::string_view section, std::string_view label) const {
  for (const FlightLogValue& value : values) {
    if (value.section == section && value.label == label) {
      return &value.value;
    }
  }
  return nullptr;
}

const std::string* FlightLogText::FindAnywhere(std::string_view label) const {
  for (const FlightLogValue& value : values) {
    if (value.label == label) {
      return &value.value;
    }
  }
  return nullptr;
}

std::string_view ErrorEntryText(std::string_view line) {
  // "dd.MM.yyyy HH:mm:ss" and the two blanks after it.
  constexpr std::size_t kStampWidth = 21;
  // 21 is the 19 characters of the stamp plus two blanks. Only the two blanks at characters 19 and
  // 20 are tested, not the digits.
  if (line.size() >= kStampWidth && line[kStampWidth - 2] == ' ' && line[kStampWidth - 1] == ' ') {
    return line.substr(kStampWidth);
  }
  return TrimBlanks(line);
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // A CR directly followed by LF counts as one break. "a\n\nb" gives "a", "" and "b"; a final
    // break adds no empty line, and empty text gives no lines.
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

std::vector<FlightLogText> ReadFlightLogs(std::string_view text, bool& headingSeen) {
  const std::string_view heading = TrimBlanks(kFlightLogHeading);
  // Starts with one empty log, so that lines before the first heading have a place and the result
  // is never empty.
  std::vector<std::vector<std::string_view>> logs(1);
  headingSeen = false;
  for (const std::string_view line : SplitTextLines(text)) {
    // The heading is matched at the very start of the untrimmed line, so an indented heading does
    // not start a new log.
    if (line.substr(0, heading.size()) == heading) {
      if (headingSeen) {
        logs.emplace_back();
      }
      headingSeen = true;
    }
    logs.back().push_back(line);
  }
  std::vector<FlightLogText> read;
  read.reserve(logs.size());
  for (const auto& lines : logs) {
    read.push_back(ReadOneLog(lines));
  }
  return read;
}

}  // namespace quilvane
