/*
 * Reviews one flight log against itself: its verdict lines, error count, copied error log, times,
 * speeds and distance must agree. ReviewFlightLog hands the log to a Reviewer, whose Run calls its
 * steps in a fixed order because later steps read what earlier ones stored. ReadErrors counts the
 * error log's entries; ReadVerdicts keeps pointers to the verdict lines and sets the error count,
 * the take-off flag and the outcome. CheckVerdicts, CheckTimes and CheckDistance then compare
 * these. Every disagreement becomes one sentence in problems, and no problem stops the run.
 */
#include "records/flight_log_review.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "geo/geodesy.h"
#include "util/date_time.h"
#include "util/text.h"

namespace quilvane {

namespace {

// The counted one-off error: realism settings that fail at take-off.
constexpr std::string_view kRealismError = "ERROR:          Realism-Settings are not valid!";
constexpr std::string_view kNewError = "ERROR NEW:";
constexpr std::string_view kResumed = "Leg resumed after ";
// A crash counted en route ends the leg in the same cycle.
constexpr std::string_view kCrashError = "ERROR NEW:      [not crashed]";
// The error total stops here.
constexpr int kMaxErrorCount = 32767;

// A printed distance is rounded to 0.1 nm, a printed position to 0.001 minute: the
// distance of the printed positions may differ from the printed one by this much.
constexpr double kDistanceSlack = 0.05 + 0.004;

// Reads the whole text as a decimal number written with "." or "," ("1234.5", "-3,0").
bool ReadNumber(std::string_view text, double& value) {
  // Commas become dots, and a leading "+" is skipped because from_chars accepts none. The whole
  // text must be read: "-3,0" gives -3.0, while "12 kts" fails.
  std::string plain(TrimBlanks(text));
  for (char& c : plain) {
    if (c == ',') c = '.';
  }
  if (plain.empty()) return false;
  const char* begin = plain.data() + (plain[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, plain.data() + plain.size(), value);
  return error == std::errc() && end == plain.data() + plain.size();
}

// A number followed by its unit: "53.9 nm" with unit " nm".
bool ReadNumberWithUnit(std::string_view text, std::string_view unit, double& value) {
  text = TrimBlanks(text);
  if (text.size() < unit.size() || text.substr(text.size() - unit.size()) != unit) return false;
  return ReadNumber(text.substr(0, text.size() - unit.size()), value);
}

// The whole numbers of a text, any other characters separating them.
std::vector<long long> NumbersIn(std::string_view text) {
  std::vector<long long> numbers;
  std::size_t at = 0;
  while (at < text.size()) {
    // Every non-digit, a minus sign too, separates, so no number comes out negative; "30/12/1899
    // 00:00:00" gives 30, 12, 1899, 0, 0, 0.
    if (text[at] < '0' || text[at] > '9') {
      ++at;
      continue;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // A digit run too long for long long empties the whole list, which fails every caller's count
    // test.
    if (error != std::errc()) return {};
    numbers.push_back(value);
    at = static_cast<std::size_t>(end - text.data());
  }
  return numbers;
}

// "00:26:35" as seconds; nothing when it is not a time of day.
std::optional<long long> ReadDuration(std::string_view text) {
  const std::vector<long long> n = NumbersIn(text);
  // Needs exactly three numbers, with hours up to 23: "00:26:35" gives 1595.
  if (n.size() != 3 || n[0] > 23 || n[1] > 59 || n[2] > 59) return std::nullopt;
  return n[0] * 3600 + n[1] * 60 + n[2];
}

// A printed date-time as whole days and the second of the day, so that differences and
// minute boundaries are exact whatever the date.
struct PrintedTime {
  long long day = 0;
  long long second = 0;
  long long Seconds() const { return day * 86400 + second; }
  // Whole minutes counted from day 0; CheckAverageSpeed's minute-based average uses them.
  long long Minute() const { return day * 1440 + second / 60; }
};

std::optional<PrintedTime> ReadPrintedTime(std::string_view text) {
  const std::vector<long long> n = NumbersIn(text);
  // The numbers are read as day, month, year, hour, minute and second, and each range is checked
  // before the calendar is asked.
  if (n.size() != 6 || n[1] < 1 || n[1] > 12 || n[0] < 1 || n[0] > 31 || n[2] < 1 || n[2] > 9999 || n[3] > 23 ||
      n[4] > 59 || n[5] > 59) {
    return std::nullopt;
  }
  const DayCount midnight = MakeDateTime(static_cast<int>(n[2]), static_cast<int>(n[1]), static_cast<int>(n[0]));
  // 31/02 would roll over into March: a date that does not exist is no date.
  const CalendarFields fields = FieldsFromDayCountToSecond(midnight);
  if (fields.day != n[0] || fields.month != n[1]) return std::nullopt;
  // The day count is rounded to whole days, and the time of day is kept apart as seconds.
  return PrintedTime{std::llround(midnight), n[3] * 3600 + n[4] * 60 + n[5]};
}

// One coordinate: hemisphere letter, degrees, "°", minutes, "'".
bool ReadCoordinate(std::string_view text, std::string_view letters, double limit, double& value) {
  text = TrimBlanks(text);
  constexpr std::string_view kDegreeSign = "\xC2\xB0";
  // letters holds the positive hemisphere first and the negative one second; the text must end in
  // "'" and hold a degree sign.
  if (text.size() < 2 || (text[0] != letters[0] && text[0] != letters[1]) || text.back() != '\'') return false;
  const std::size_t degreeAt = text.find(kDegreeSign);
  if (degreeAt == std::string_view::npos) return false;
  double degrees = 0;
  double minutes = 0;
  if (!ReadNumber(text.substr(1, degreeAt - 1), degrees) ||
      !ReadNumber(text.substr(degreeAt + kDegreeSign.size(), text.size() - 1 - degreeAt - kDegreeSign.size()),
                  minutes) ||
      degrees < 0 || minutes < 0 || minutes > 60) {
    return false;
  }
  // Example: "N 48°21.500'" gives 48 + 21.5 / 60 = 48.358333. The limit is tested on the combined
  // value, and the second letter then flips the sign.
  value = degrees + minutes / 60.0;
  if (value > limit) return false;
  if (text[0] == letters[1]) value = -value;
  return true;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Number(double value, int decimals) {
  char buffer[64];
  // Fixed-point text with exactly `decimals` digits after the point.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Collects the review while the checks run.
class Reviewer {
 public:
  explicit Reviewer(const FlightLogText& log) : m_log(log) {}

  FlightLogReview Run() {
    ReadErrors();
    ReadVerdicts();
    CheckVerdicts();
    CheckTimes();
    CheckDistance();
    return std::move(m_review);
  }

 private:
  // The value of a line, or nothing (and a problem) when the line is missing.
  const std::string* Need(std::string_view section, std::string_view label) {
    // Unlike Find, a missing line is also recorded as a problem.
    const std::string* value = m_log.Find(section, label);
    if (value == nullptr) {
      Problem("the line \"" + std::string(label) + "\" of the section \"" + std::string(section) + "\" is missing");
    }
    return value;
  }

  void Problem(std::string text) { m_review.problems.push_back(std::move(text)); }

  void ReadErrors() {
    for (const std::string& line : m_log.errorLines) {
      const std::string_view text = ErrorEntryText(line);
      // An entry counts when it starts with "ERROR NEW:" or is exactly the realism error; a crash
      // is noted only for the exact crash text.
      if (text.substr(0, kNewError.size()) == kNewError || text == kRealismError) {
        ++m_countedEntries;
        m_crashCounted = m_crashCounted || text == kCrashError;
      } else if (text.substr(0, kResumed.size()) == kResumed) {
        // "Leg resumed after " entries are kept, without their stamp, as the leg's gaps.
        m_review.gaps.emplace_back(text);
      }
    }
  }

  void ReadVerdicts() {
    m_takeoffValid = Need("Takeoff:", "Valid:");
    m_enrouteValid = Need("Enroute:", "Valid:");
    m_landingValid = Need("Landing:", "Valid:");
    m_summaryValid = Need("Summary:", "Valid:");
    m_aborted = Need("Enroute:", "Flight aborted:");
    // The count must be a whole, non-negative int; otherwise errorCount is not set here.
    if (const std::string* count = Need("Enroute:", "Error count:")) {
      int value = -1;
      const auto [end, error] = std::from_chars(count->data(), count->data() + count->size(), value);
      if (error == std::errc() && end == count->data() + count->size() && value >= 0) {
        m_review.errorCount = value;
      } else {
        Problem("the error count " + Quoted(*count) + " is not a number");
      }
    }
    // A leg that never took off prints no take-off time (earlier versions printed day
    // count 0: 30/12/1899 00:00:00).
    if (const std::string* takeoff = m_log.Find("Takeoff:", "System Time UTC:")) {
      const std::optional<PrintedTime> time = ReadPrintedTime(*takeoff);
      // A take-off counts unless its time is empty or reads as day 0 at second 0. A non-empty text
      // that is not a date still counts as a take-off.
      m_review.tookOff = !takeoff->empty() && (!time || time->Seconds() != 0);
    }
    // The first match wins: a crashed landing beats an abort, and an abort beats the summary's
    // verdict. With none of them the outcome is left as it was.
    if (m_landingValid != nullptr && *m_landingValid == "CRASHED") {
      m_review.outcome = LegOutcome::Crashed;
    } else if (m_aborted != nullptr && *m_aborted == "ABORTED BY USER") {
      m_review.outcome = LegOutcome::Aborted;
    } else if (m_summaryValid != nullptr && *m_summaryValid == "VALIDATED") {
      m_review.outcome = LegOutcome::Validated;
    } else if (m_summaryValid != nullptr && m_summaryValid->rfind("not valid! (errors: ", 0) == 0) {
      m_review.outcome = LegOutcome::NotValid;
    }
  }

  void CheckVerdicts() {
    const int count = m_review.errorCount;
    // The count must equal the counted entries, except that a count at the 32767 cap may stand for
    // more: 32767 with 40000 entries passes, 3 with 4 does not.
    if (count >= 0 && count != m_countedEntries && !(count == kMaxErrorCount && m_countedEntries > count)) {
      Problem("the error count is " + std::to_string(count) + ", but the copied error log holds " +
              std::to_string(m_countedEntries) + " counted errors (\"ERROR NEW\" entries and failed realism settings)");
    }
    if (m_takeoffValid && *m_takeoffValid != "VALIDATED") {
      Problem("the take-off reads " + Quoted(*m_takeoffValid) + ", but the program always validates the take-off");
    }
    const bool aborted = m_aborted != nullptr && *m_aborted == "ABORTED BY USER";
    if (m_aborted && !aborted && *m_aborted != "no") {
      Problem("\"Flight aborted:\" reads " + Quoted(*m_aborted) + ", neither \"no\" nor \"ABORTED BY USER\"");
    }
    if (m_landingValid) {
      const std::string& landing = *m_landingValid;
      // Only the first fitting rule of this chain is reported for the landing.
      if (landing != "VALIDATED" && landing != "CRASHED" && landing != "not valid") {
        Problem("the landing reads " + Quoted(landing) + ", none of \"VALIDATED\", \"CRASHED\", \"not valid\"");
      } else if (aborted && landing != "not valid") {
        Problem("the leg was aborted, but the landing reads " + Quoted(landing) +
                " (an aborted leg's is \"not valid\")");
      } else if (!aborted && landing == "not valid") {
        Problem("the landing reads \"not valid\", but the leg was neither aborted nor crashed");
      } else if (m_crashCounted && landing != "CRASHED") {
        Problem("the copied error log counts a crash, but the landing reads " + Quoted(landing) +
                " (a crash ends the leg \"CRASHED\")");
      }
      if (m_enrouteValid && count >= 0) {
        // A landing ends the leg with "VALIDATED" exactly when no error was counted; a
        // crash or an abort ends it "not valid!!" whatever the count.
        const bool landed = landing == "VALIDATED";
        // Example: the landing "VALIDATED" with count 0 expects "VALIDATED"; the same landing with
        // count 2, or "CRASHED" with any count, expects "not valid!!".
        const std::string expected = landed && count == 0 ? "VALIDATED" : "not valid!!";
        if (*m_enrouteValid != expected) {
          Problem("the en-route verdict reads " + Quoted(*m_enrouteValid) + ", but with " + std::to_string(count) +
                  " errors and the landing " + Quoted(landing) + " it is " + Quoted(expected));
        }
      }
    }
    if (m_summaryValid && m_takeoffValid && m_enrouteValid && m_landingValid && count >= 0) {
      const bool valid =
          *m_takeoffValid == "VALIDATED" && *m_enrouteValid == "VALIDATED" && *m_landingValid == "VALIDATED";
      // With count 2 and any verdict above that is not "VALIDATED", the summary must read "not
      // valid! (errors: 2)".
      const std::string expected = valid ? "VALIDATED" : "not valid! (errors: " + std::to_string(count) + ")";
      if (*m_summaryValid != expected) {
        Problem("the summary's verdict reads " + Quoted(*m_summaryValid) + ", but the lines above it give " +
                Quoted(expected));
      }
    }
  }

  void CheckTimes() {
    const std::string* takeoff = Need("Takeoff:", "System Time UTC:");
    const std::string* landing = Need("Landing:", "System Time UTC:");
    if (takeoff == nullptr || landing == nullptr) return;
    // An empty take-off time means the leg ended before take-off, and CheckNoTakeOff judges it
    // instead.
    if (takeoff->empty()) {
      CheckNoTakeOff();
      return;
    }
    const std::optional<PrintedTime> to = ReadPrintedTime(*takeoff);
    const std::optional<PrintedTime> ld = ReadPrintedTime(*landing);
    if (!to) Problem("the take-off time " + Quoted(*takeoff) + " is no date and time");
    if (!ld) Problem("the landing time " + Quoted(*landing) + " is no date and time");
    if (!to || !ld) return;
    const long long seconds = ld->Seconds() - to->Seconds();
    // A negative span stops here, so the flight-time, creation and speed tests are skipped.
    if (seconds < 0) {
      Problem("the landing (" + *landing + ") comes before the take-off (" + *takeoff + ")");
      return;
    }
    // Reached only for a take-off time that reads as day 0, since only that leaves tookOff false
    // at this point.
    if (!m_review.tookOff && m_review.outcome != LegOutcome::Aborted && m_review.outcome != LegOutcome::Crashed) {
      Problem("the log has no take-off, but the leg was neither aborted nor crashed");
    }
    if (const std::string* flight = Need("Summary:", "Flight time:")) {
      // Durations show their time of day; each printed time is rounded to the second.
      const std::optional<long long> printed = ReadDuration(*flight);
      // Example: take-off 09:00:02 and landing 09:26:37 are 1595 s apart, so "00:26:35" fits. A
      // difference of 86399 is one second across the day's wrap, such as 23:59:59 printed for an
      // expected 00:00:00.
      const long long expected = seconds % 86400;
      if (!printed) {
        Problem("the flight time " + Quoted(*flight) + " is no time");
      } else if (std::llabs(*printed - expected) > 1 && std::llabs(*printed - expected) != 86399) {
        Problem("the flight time reads " + *flight + ", but take-off and landing are " + FormatSeconds(expected) +
                " apart");
      }
    }
    // The log is written after the landing (each time rounded to the second).
    if (const std::optional<PrintedTime> created = ReadPrintedTime(m_log.createdOn)) {
      // A creation time that is no date and time skips this test without a problem; one second of
      // rounding is allowed.
      if (created->Seconds() < ld->Seconds() - 1) {
        Problem("the log says it was created on " + m_log.createdOn + ", before the landing (" + *landing + ")");
      }
    }
    CheckAverageSpeed(*to, *ld);
  }

  static std::string FormatSeconds(long long seconds) {
    char buffer[32];
    // Hours are not wrapped at 24, so 90000 s prints as "25:00:00".
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
  }

  // A leg that ended before its take-off (an abort in Ready) prints no take-off, no
  // flight time and no distance flown.
  void CheckNoTakeOff() {
    if (m_review.outcome != LegOutcome::Aborted && m_review.outcome != LegOutcome::Crashed) {
      Problem("the log has no take-off, but the leg was neither aborted nor crashed");
    }
    const std::string* flight = m_log.Find("Summary:", "Flight time:");
    if (flight != nullptr && !flight->empty()) {
      Problem("the log has no take-off, but a flight time of " + *flight);
    }
    const std::string* distance = m_log.Find("Summary:", "Direct distance:");
    // The distance must read zero with either decimal separator; missing flight-time or distance
    // lines are not reported here.
    if (distance != nullptr && *distance != "0.0 nm" && *distance != "0,0 nm") {
      Problem("the log has no take-off, but a direct distance of " + *distance);
    }
  }

  // The average ground speed is the direct distance over the seconds between the two
  // printed times (at least a minute); logs of earlier versions took the minute
  // boundaries between them instead (at least one). Either agrees.
  void CheckAverageSpeed(const PrintedTime& to, const PrintedTime& ld) {
    double distance = 0;
    const std::string* distanceText = m_log.Find("Summary:", "Direct distance:");
    if (distanceText == nullptr || !ReadNumberWithUnit(*distanceText, " nm", distance)) return;
    // Example: 53.9 nm over 1595 s gives 121.66 kts with a slack of about 0.24. A printed average
    // fits when it is near either this speed or the minute-based one.
    const long long seconds = std::max(60LL, std::llabs(ld.Seconds() - to.Seconds()));
    // The slack's terms are the effect of a one-second error on the speed, the distance's 0.05 nm
    // spread over the time, 0.05 kts for the printed speed, and a tiny margin.
    const double bySeconds = distance / (static_cast<double>(seconds) / 3600.0);
    // Each printed time is rounded to the second, and the distance to 0.1 nm.
    const double secondsSlack = bySeconds / static_cast<double>(seconds) + 0.05 * 3600.0 / seconds + 0.05 + 1e-6;
    // Example: minutes 540 and 566 are 26 apart, so 53.9 nm gives 124.38 kts with a slack of 3 /
    // 26 + 0.05, about 0.17.
    const long long minutes = std::max(1LL, std::llabs(ld.Minute() - to.Minute()));
    const double byMinutes = distance / (static_cast<double>(minutes) / 60.0);
    const double minutesSlack = 0.05 * 60.0 / static_cast<double>(minutes) + 0.05 + 1e-6;
    auto check = [&](std::string_view what, std::string_view text, double printed) {
      if (std::fabs(printed - bySeconds) > secondsSlack && std::fabs(printed - byMinutes) > minutesSlack) {
        Problem(std::string(what) + " reads " + Quoted(text) + ", but " + Number(distance, 1) + " nm in " +
                FormatSeconds(seconds) + " give " + Number(bySeconds, 1) + " kts");
      }
    };
    double average = 0;
    // A missing average line is not a problem here; one that is present must parse with " kts".
    if (const std::string* text = m_log.Find("Summary:", "Average GS:")) {
      if (ReadNumberWithUnit(*text, " kts", average)) {
        check("the average ground speed", *text, average);
      } else {
        Problem("the average ground speed " + Quoted(*text) + " is no speed");
      }
    }
    if (const std::string* text = m_log.Find("Enroute:", "Max./Avg. Groundspeed:")) {
      const std::size_t slash = text->find(" / ");
      double maximum = 0;
      // The en-route text must read "<max> kts / <avg> kts", and only the average is tested
      // against the distance.
      if (slash == std::string::npos || !ReadNumberWithUnit(text->substr(0, slash), " kts", maximum) ||
          !ReadNumberWithUnit(text->substr(slash + 3), " kts", average)) {
        Problem("the maximum and average ground speed " + Quoted(*text) + " are not two speeds");
      } else {
        check("the en-route average ground speed", *text, average);
      }
    }
  }

  void CheckDistance() {
    const std::string* from = m_log.Find("Takeoff:", "Location:");
    const std::string* to = m_log.Find("Landing:", "Location:");
    const std::string* printed = Need("Summary:", "Direct distance:");
    // Missing locations end the test without a problem; only the distance line is needed.
    if (from == nullptr || to == nullptr || printed == nullptr) return;
    double fromLat = 0, fromLon = 0, toLat = 0, toLon = 0, distance = 0;
    if (from->empty() && !m_review.tookOff) {
      return;  // no take-off, no distance: CheckNoTakeOff judges it
    }
    if (!ParsePrintedPosition(*from, fromLat, fromLon)) {
      Problem("the take-off location " + Quoted(*from) + " is no position");
      return;
    }
    if (!ParsePrintedPosition(*to, toLat, toLon)) {
      Problem("the landing location " + Quoted(*to) + " is no position");
      return;
    }
    if (!ReadNumberWithUnit(*printed, " nm", distance)) {
      Problem("the direct distance " + Quoted(*printed) + " is no distance");
      return;
    }
    const double between = GreatCircleDistance(fromLat, fromLon, toLat, toLon);
    if (std::fabs(between - distance) > kDistanceSlack) {
      Problem("the direct distance reads " + *printed + ", but the take-off and landing locations are " +
              Number(between, 1) + " nm apart");
    }
  }

  const FlightLogText& m_log;
  FlightLogReview m_review;
  // The "ERROR NEW" entries and failed realism settings that ReadErrors counted.
  int m_countedEntries = 0;
  bool m_crashCounted = false;
  // These point into m_log's values; each is nullptr when its line is missing.
  const std::string* m_takeoffValid = nullptr;
  const std::string* m_enrouteValid = nullptr;
  const std::string* m_landingValid = nullptr;
  const std::string* m_summaryValid = nullptr;
  const std::string* m_aborted = nullptr;
};

}  // namespace

// Examples: "not valid (errors: 2)", or "CRASHED (errors: 1), before take-off" for a leg that
// never took off. Unknown returns its text without that suffix.
std::string LegOutcomeText(const FlightLogReview& review) {
  const std::string errors = "(errors: " + std::to_string(review.errorCount) + ")";
  std::string text;
  switch (review.outcome) {
    case LegOutcome::Validated: text = "VALIDATED"; break;
    case LegOutcome::NotValid: text = "not valid " + errors; break;
    case LegOutcome::Crashed: text = "CRASHED " + errors; break;
    case LegOutcome::Aborted: text = "ABORTED by the pilot " + errors; break;
    case LegOutcome::Unknown: return "unknown (the verdict lines are missing)";
  }
  return review.tookOff ? text : text + ", before take-off";
}

FlightLogReview ReviewFlightLog(const FlightLogText& log) {
  // The Reviewer borrows the log only for the length of Run, and its review is moved out.
  return Reviewer(log).Run();
}

bool ParsePrintedPosition(std::string_view text, double& latitude, double& longitude) {
  const std::size_t slash = text.find(" / ");
  if (slash == std::string_view::npos) return false;
  // The position is split at " / ": N or S up to 90, then E or W up to 180. On failure either
  // output may already hold a value.
  return ReadCoordinate(text.substr(0, slash), "NS", 90.0, latitude) &&
         ReadCoordinate(text.substr(slash + 3), "EW", 180.0, longitude);
}

}  // namespace quilvane
