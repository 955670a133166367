#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quilvane {

// A flight log read back from its text, as an organiser receives it: every value line
// with the section it stands in, the copied error log and the files the trailer names.
// Reading never fails; what is missing is simply not there.

// One "label: value" line of a flight log.
struct FlightLogValue {
  std::string section;  // the heading it stands under ("Takeoff:" ...); "" before the first and unindented
  std::string label;    // the label without indent and padding, e.g. "System Time UTC:"
  std::string value;    // the text after the label, blanks trimmed
};

// One flight log's text, read line by line.
struct FlightLogText {
  std::string heading;                  // the first line, "Flight Log -- from Quilvane v.0.001 R0"
  std::vector<FlightLogValue> values;   // every value line outside the error section, in order
  std::vector<std::string> errorLines;  // the copied error log's lines, empty ones left out
  std::string imagePath;                // the line after "Validation-Graphic:"
  std::string recordingPath;            // the line after "Leg-Recording:" (logs of older versions have none)
  std::string createdOn;                // the time after "This file was created on "

  // The first value with this label in this section; nullptr when there is none.
  const std::string* Find(std::string_view section, std::string_view label) const;

  // The first value with this label in any section; nullptr when there is none.
  const std::string* FindAnywhere(std::string_view label) const;
};

// The sections of a flight log, in their order.
inline constexpr std::string_view kFlightLogSections[] = {
    "Takeoff:", "Enroute:", "Landing:", "Errors:", "Summary:", "Touchdown:"};

// The trailer line that introduces the leg recording's path.
inline constexpr std::string_view kRecordingTrailerLabel = "Leg-Recording:";

// The text of a copied error log line after its time stamp ("dd.MM.yyyy HH:mm:ss" and two
// blanks); a line without one, trimmed.
std::string_view ErrorEntryText(std::string_view line);

// The lines of a text ended by CR LF, LF or a lone CR.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// Every flight log of a text (UTF-8): a file appended to twice holds two, each beginning
// with the heading line; lines before the first heading belong to the first log. Sets
// `headingSeen` when at least one heading was there.
std::vector<FlightLogText> ReadFlightLogs(std::string_view text, bool& headingSeen);

}  // namespace quilvane
