#include "records/flight_log_check.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "records/flight_log.h"
#include "util/code_page.h"
#include "util/paths.h"
#include "util/text.h"

namespace quilvane {

namespace {

constexpr std::string_view kIdLabel = "Validation-ID:";
constexpr std::string_view kRevisionOpen = "(Rev. ";
constexpr std::string_view kSections[] = {"Takeoff:", "Enroute:", "Landing:", "Errors:", "Summary:"};

// The lines of a text ended by CR LF, LF or a lone CR.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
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

// The value after a label, when the line (after its indent) begins with it.
std::optional<std::string_view> ValueAfter(std::string_view line, std::string_view label) {
  const std::string_view text = TrimBlanks(line);
  if (text.substr(0, label.size()) != label) {
    return std::nullopt;
  }
  return TrimBlanks(text.substr(label.size()));
}

bool IsSectionHeading(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  for (const std::string_view section : kSections) {
    if (text == section) {
      return true;
    }
  }
  return false;
}

// "477 061 C44 (Rev. 1)" into the ID and the revision; false when the form is not there.
bool ParseIdLine(std::string_view value, FlightLogCheck& check) {
  const std::size_t open = value.rfind(kRevisionOpen);
  if (open == std::string_view::npos || value.empty() || value.back() != ')') {
    return false;
  }
  // The ID is everything before the one blank that precedes "(Rev. ", so an ID
  // with a blank too many does not match.
  std::string_view id = value.substr(0, open);
  if (!id.empty() && id.back() == ' ') {
    id.remove_suffix(1);
  }
  check.printedId = std::string(id);
  const std::string_view digits =
      value.substr(open + kRevisionOpen.size(), value.size() - 1 - open - kRevisionOpen.size());
  int revision = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), revision);
  // Anything but a plain number is revision 0, which never matches a printed ID.
  check.printedRevision = (error == std::errc() && end == digits.data() + digits.size()) ? revision : 0;
  return true;
}

// Checks one log: the lines from its heading (or the file's start) to the next heading.
FlightLogCheck CheckOneLog(const std::vector<std::string_view>& lines) {
  FlightLogCheck check;
  std::array<bool, 9> found{};
  bool idFound = false;
  bool idReadable = false;
  std::string_view section;
  for (const std::string_view line : lines) {
    if (IsSectionHeading(line)) {
      section = TrimBlanks(line);
      continue;
    }
    if (section == "Errors:") {
      continue;  // the copied error log: its lines are the pilot's errors, never values
    }
    for (std::size_t i = 0; i < CheckedValues().size(); ++i) {
      const CheckedValue& value = CheckedValues()[i];
      if (found[i] || section != value.section) {
        continue;
      }
      if (const auto text = ValueAfter(line, value.label)) {
        check.values.*value.member = std::string(*text);
        found[i] = true;
      }
    }
    if (!idFound) {
      if (const auto text = ValueAfter(line, kIdLabel)) {
        idFound = true;
        idReadable = ParseIdLine(*text, check);
      }
    }
  }

  bool anyFound = idFound;
  for (const bool valueFound : found) {
    anyFound = anyFound || valueFound;
  }
  if (!anyFound) {
    check.problem = "none of the checked values and no \"" + std::string(kIdLabel) + "\" line";
    return check;
  }
  std::string missing;
  for (std::size_t i = 0; i < CheckedValues().size(); ++i) {
    if (!found[i]) {
      missing += std::string(missing.empty() ? "" : ", ") + CheckedValues()[i].section + " " + CheckedValues()[i].label;
    }
  }
  if (!idFound) {
    missing += std::string(missing.empty() ? "" : ", ") + std::string(kIdLabel);
  }
  if (!missing.empty()) {
    check.problem = "missing " + missing;
    return check;
  }
  if (!idReadable) {
    check.problem = "the Validation-ID line has no \"(Rev. n)\"";
    return check;
  }
  const std::int16_t revision = (check.printedRevision >= INT16_MIN && check.printedRevision <= INT16_MAX)
                                    ? static_cast<std::int16_t>(check.printedRevision)
                                    : std::int16_t{0};
  clsValidate probe = check.values;
  if (revision == 1) {
    check.computedId = probe.GenerateID();
  }
  check.verdict = probe.TestID(revision, check.printedId) && !check.printedId.empty() ? FlightLogVerdict::Match
                                                                                      : FlightLogVerdict::Mismatch;
  return check;
}

}  // namespace

const std::array<CheckedValue, 9>& CheckedValues() {
  static const std::array<CheckedValue, 9> values = {{
      {"TO_SysTime", "Takeoff:", "System Time UTC:", &clsValidate::TO_SysTime},
      {"TO_Location", "Takeoff:", "Location:", &clsValidate::TO_Location},
      {"LD_SysTime", "Landing:", "System Time UTC:", &clsValidate::LD_SysTime},
      {"LD_Location", "Landing:", "Location:", &clsValidate::LD_Location},
      {"ER_MaxGS", "Enroute:", "Max./Avg. Groundspeed:", &clsValidate::ER_MaxGS},
      {"ER_Aircraft", "Enroute:", "Aircraft:", &clsValidate::ER_Aircraft},
      {"ER_MaxAlt", "Enroute:", "Max. altitude:", &clsValidate::ER_MaxAlt},
      {"SU_Distance", "Summary:", "Direct distance:", &clsValidate::SU_Distance},
      {"SU_Valid", "Summary:", "Valid:", &clsValidate::SU_Valid},
  }};
  return values;
}

std::string FlightLogTextFromBytes(std::string_view fileBytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (fileBytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    fileBytes.remove_prefix(kByteOrderMark.size());
  }
  if (IsValidUtf8(fileBytes)) {
    return std::string(fileBytes);
  }
  // On Windows the ANSI code page; elsewhere that leaves the bytes as they are.
  std::string text = FromFileCodePage(fileBytes);
  if (IsValidUtf8(text)) {
    return text;
  }
  return Windows1252ToUtf8(fileBytes);
}

std::vector<FlightLogCheck> CheckFlightLogBytes(std::string_view fileBytes) {
  const std::string text = FlightLogTextFromBytes(fileBytes);
  const std::vector<std::string_view> lines = SplitLines(text);
  const std::string_view heading = TrimBlanks(kFlightLogHeading);

  // Each heading begins a log; lines before the first heading belong to the first.
  std::vector<std::vector<std::string_view>> logs(1);
  bool headingSeen = false;
  for (const std::string_view line : lines) {
    if (line.substr(0, heading.size()) == heading) {
      if (headingSeen) {
        logs.emplace_back();
      }
      headingSeen = true;
    }
    logs.back().push_back(line);
  }

  std::vector<FlightLogCheck> checks;
  checks.reserve(logs.size());
  for (const auto& log : logs) {
    checks.push_back(CheckOneLog(log));
  }
  if (!headingSeen && checks.front().verdict == FlightLogVerdict::NotAFlightLog) {
    checks.front().problem = "no \"" + std::string(heading) + "\" heading; " + checks.front().problem;
  }
  return checks;
}

}  // namespace quilvane
