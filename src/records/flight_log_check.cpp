/*
 * Decodes a flight log file into UTF-8, cuts it into its logs and checks each one against its
 * Validation-ID. CheckFlightLogBytes runs FlightLogTextFromBytes, then ReadFlightLogs, then
 * CheckOneLog on each log. CheckOneLog copies the values named by CheckedValues into a
 * clsValidate, parses the ID line and asks TestID whether the printed ID fits. A check stays
 * NotAFlightLog with a problem text until every value and a readable ID line are found; only then
 * does it get Match or Mismatch and a review.
 */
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

// "477 061 C44 (Rev. 1)" into the ID and the revision; false when the form is not there.
bool ParseIdLine(std::string_view value, FlightLogCheck& check) {
  // rfind takes the last "(Rev. ", and the value must end in ")": "477 061 C44 (Rev. 1)" gives
  // open 12, the ID "477 061 C44" and the digits "1".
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
  // The ID is kept even when the revision after it turns out not to be a number.
  check.printedId = std::string(id);
  const std::string_view digits =
      value.substr(open + kRevisionOpen.size(), value.size() - 1 - open - kRevisionOpen.size());
  int revision = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), revision);
  // Anything but a plain number is revision 0, which never matches a printed ID.
  check.printedRevision = (error == std::errc() && end == digits.data() + digits.size()) ? revision : 0;
  return true;
}

// Checks one log: the nine values, the ID, and the log against itself.
FlightLogCheck CheckOneLog(FlightLogText text) {
  FlightLogCheck check;
  // found[i] records whether CheckedValues()[i] was printed; the text itself goes through the
  // member pointer into check.values.
  std::array<bool, 9> found{};
  for (std::size_t i = 0; i < CheckedValues().size(); ++i) {
    const CheckedValue& value = CheckedValues()[i];
    if (const std::string* printed = text.Find(value.section, value.label)) {
      check.values.*value.member = *printed;
      found[i] = true;
    }
  }
  const std::string* idLine = text.FindAnywhere(kIdLabel);
  const bool idFound = idLine != nullptr;
  // ParseIdLine runs only when the line exists. Both lookups must come before the move below,
  // because idLine points into text's values.
  const bool idReadable = idFound && ParseIdLine(*idLine, check);
  check.text = std::move(text);

  bool anyFound = idFound;
  for (const bool valueFound : found) {
    anyFound = anyFound || valueFound;
  }
  if (!anyFound) {
    check.problem = "none of the checked values and no \"" + std::string(kIdLabel) + "\" line";
    return check;
  }
  std::string missing;
  // Builds, for example, "missing Takeoff: Location:, Validation-ID:" from the section and label
  // of each absent value.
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
  // A revision outside the int16 range becomes 0, like an unreadable one.
  const std::int16_t revision = (check.printedRevision >= INT16_MIN && check.printedRevision <= INT16_MAX)
                                    ? static_cast<std::int16_t>(check.printedRevision)
                                    : std::int16_t{0};
  clsValidate probe = check.values;
  // Only revision 1 gets a recomputed ID; for any other revision computedId stays empty.
  if (revision == 1) {
    check.computedId = probe.GenerateID();
  }
  // Match needs TestID to accept the printed ID and that ID to be non-empty; && binds before ?:.
  check.verdict = probe.TestID(revision, check.printedId) && !check.printedId.empty() ? FlightLogVerdict::Match
                                                                                      : FlightLogVerdict::Mismatch;
  // The review is made only here, so a NotAFlightLog check carries a default-constructed one.
  check.review = ReviewFlightLog(check.text);
  return check;
}

}  // namespace

const std::array<CheckedValue, 9>& CheckedValues() {
  // Built once, on the first call; each entry pairs the log's section and label with the
  // clsValidate member the printed text is copied into.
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
  // The last resort reads the bytes, with any byte-order mark already dropped, as Windows-1252.
  return Windows1252ToUtf8(fileBytes);
}

std::vector<FlightLogCheck> CheckFlightLogBytes(std::string_view fileBytes) {
  const std::string text = FlightLogTextFromBytes(fileBytes);
  bool headingSeen = false;
  std::vector<FlightLogText> logs = ReadFlightLogs(text, headingSeen);
  std::vector<FlightLogCheck> checks;
  checks.reserve(logs.size());
  for (FlightLogText& log : logs) {
    checks.push_back(CheckOneLog(std::move(log)));
  }
  // front() always exists, since ReadFlightLogs returns at least one log even for empty content.
  // The heading hint is added only when no heading line was seen and that first check failed.
  if (!headingSeen && checks.front().verdict == FlightLogVerdict::NotAFlightLog) {
    checks.front().problem =
        "no \"" + std::string(TrimBlanks(kFlightLogHeading)) + "\" heading; " + checks.front().problem;
  }
  return checks;
}

}  // namespace quilvane
