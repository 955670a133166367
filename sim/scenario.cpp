/*
 * Parses a line-based scenario text into a Scenario. After its comment is stripped, each nonblank
 * line starts with a keyword that selects a parser, and the first line that fails stops the parse
 * with its line number and message. The route, clock, start mode, simulator, interface version,
 * checks, wind, zone and network settings go straight into the Scenario, and a repeated line
 * overwrites the earlier one. Aircraft settings collect in ProfileLines and are laid over the
 * engine type's defaults only after the last line. Whole-scenario checks follow, and then the
 * timed commands are sorted by time.
 */
#include "sim/scenario.h"

#include <algorithm>

#include "sim/route.h"
#include "sim/scenario_text.h"

namespace quilvane::sim {
namespace {

using Words = std::vector<std::string_view>;

// A leg shorter than this has no direction to fly in.
constexpr double kShortestLegMiles = 2;

// What the scenario says about the aircraft; applied over the engine type's
// defaults once the whole text is read, so the order of the lines does not matter.
struct ProfileLines {
  std::optional<EngineType> type;
  std::optional<int> engineCount;
  // An empty title keeps the default title, so a later aircraft line that has no title also drops
  // an earlier one.
  std::string title;
  std::optional<double> taxiKnots, taxiSeconds, rotateKnots, climbFpm, climbKnots, cruiseFeet, cruiseKnots, descentFpm,
      descentKnots, approachKnots, grossWeight, fuel, burn, maxIndicated, touchdownFpm;
};

const std::initializer_list<std::string_view> kKnots = {"kt", "kts", "knots"};
const std::initializer_list<std::string_view> kFeet = {"ft", "feet"};
const std::initializer_list<std::string_view> kFpm = {"fpm", "ft/min"};
const std::initializer_list<std::string_view> kPounds = {"lb", "lbs", "pounds"};
// Shared by the taxi time, the wait before the start and the network setting.
const std::initializer_list<std::string_view> kSeconds = {"s", "sec", "seconds"};

// Trims spaces, tabs and carriage returns from both ends, so "  flaps 10\r" becomes "flaps 10". An
// all-blank text gives an empty view.
std::string_view TrimBlanksOf(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// An index equal to the word count means the line was used up; otherwise the message names the
// first extra word and the line's keyword.
bool CheckEnd(const Words& words, std::size_t index, std::string& problem) {
  if (index < words.size()) {
    problem = "unexpected '" + std::string(words[index]) + "' after '" + std::string(words[0]) + "'";
    return false;
  }
  return true;
}

// Both bounds are inclusive. The message prints them as whole numbers, which loses nothing here
// because every range in this file has integer bounds.
bool InRange(double value, double low, double high, std::string_view what, std::string& problem) {
  if (value < low || value > high) {
    problem = std::string(what) + " must lie between " + std::to_string(static_cast<long>(low)) + " and " +
              std::to_string(static_cast<long>(high));
    return false;
  }
  return true;
}

// One number with its unit, checked against a range, as the whole rest of a line
// or followed by a second one.
bool ReadSetting(const Words& words, std::size_t& i, std::initializer_list<std::string_view> units,
                 std::string_view what, double low, double high, std::optional<double>& out, std::string& problem) {
  // Leaves `i` after the number and its unit, so a caller can read a second setting or check the
  // end. `out` is written only when both the reading and the range check pass, so on failure any
  // earlier value stays.
  double value = 0;
  if (!ReadQuantity(words, i, units, what, value, problem) || !InRange(value, low, high, what, problem)) {
    return false;
  }
  out = value;
  return true;
}

// Reads words[first, last) as one end of the route: either a latitude and a longitude, or an
// airport identifier found through `findAirport`, optionally followed by an elevation with its
// unit, such as "47.458056 8.548056 1416 ft".
bool ReadEnd(const Words& words, std::size_t first, std::size_t last, const AirportFinder& findAirport,
             std::string_view what, RoutePoint& point, std::string& problem) {
  if (first >= last) {
    problem = "missing the " + std::string(what) + " (an airport identifier or 'latitude longitude')";
    return false;
  }
  std::size_t i = first;
  double latitude = 0;
  // A first word that parses as a number commits the end to coordinates, so an identifier made
  // only of digits is never looked up.
  if (ParseDouble(words[i], latitude)) {
    double longitude = 0;
    if (i + 1 >= last || !ParseDouble(words[i + 1], longitude)) {
      problem = "the " + std::string(what) + " needs a latitude and a longitude";
      return false;
    }
    if (!InRange(latitude, -90, 90, "a latitude", problem) || !InRange(longitude, -180, 180, "a longitude", problem)) {
      return false;
    }
    // Clears any identifier that an earlier route line left in this end.
    point.ident.clear();
    point.latitude = latitude;
    point.longitude = longitude;
    i += 2;
  } else {
    AirportPoint found;
    // Without a finder, every identifier counts as unknown.
    if (!findAirport || !findAirport(words[i], found)) {
      problem = "unknown airport '" + std::string(words[i]) + "'";
      return false;
    }
    point.ident = std::string(words[i]);
    point.latitude = found.latitude;
    point.longitude = found.longitude;
    ++i;
  }
  // The elevation is 0 ft when the end gives none, not the value from an earlier line.
  point.elevationFeet = 0;
  if (i < last) {
    // The elevation is read from a copy bounded at `last`, so a departure's elevation reader
    // cannot run on into "to" and the destination.
    const Words rest(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(last));
    std::size_t j = 0;
    if (!ReadQuantity(rest, j, kFeet, "the field elevation", point.elevationFeet, problem) ||
        !InRange(point.elevationFeet, -1500, 15000, "a field elevation", problem)) {
      return false;
    }
    if (j < rest.size()) {
      problem = "unexpected '" + std::string(rest[j]) + "' in the " + std::string(what);
      return false;
    }
  }
  return true;
}

bool ParseRoute(const Words& words, const AirportFinder& findAirport, Scenario& scenario, std::string& problem) {
  // The first "to" after the keyword splits the line; the words before it are the departure and
  // the words after it the destination.
  const auto to = std::find_if(words.begin() + 1, words.end(), [](std::string_view w) { return SameWord(w, "to"); });
  if (to == words.end()) {
    problem = "write the route as 'from DEPARTURE to DESTINATION'";
    return false;
  }
  const auto toIndex = static_cast<std::size_t>(to - words.begin());
  if (!ReadEnd(words, 1, toIndex, findAirport, "departure", scenario.setup.departure, problem) ||
      !ReadEnd(words, toIndex + 1, words.size(), findAirport, "destination", scenario.setup.destination, problem)) {
    return false;
  }
  const double miles = Route::Distance({scenario.setup.departure.latitude, scenario.setup.departure.longitude},
                                       {scenario.setup.destination.latitude, scenario.setup.destination.longitude});
  // The same airport at both ends gives a distance of 0 and is refused here.
  if (miles < kShortestLegMiles) {
    problem = "departure and destination are less than 2 nm apart";
    return false;
  }
  return true;
}

// Example: "clock 2004-02-29 14:30" splits into year 2004, month 2 and day 29. The time has one
// colon, so it first reads as 14 min 30 s, which is 870 s, and scaling by 60 gives 52200 s, 14:30.
bool ParseClock(const Words& words, Scenario& scenario, std::string& problem) {
  if (words.size() != 3) {
    problem = "write the clock as 'clock yyyy-mm-dd hh:mm[:ss]' (the simulator's local time)";
    return false;
  }
  int year = 0, month = 0, day = 0;
  const std::string_view date = words[1];
  const std::size_t dash1 = date.find('-');
  // dash2 stays npos when the first dash is missing. The check below tests it before any of the
  // substr calls run.
  const std::size_t dash2 = dash1 == std::string_view::npos ? dash1 : date.find('-', dash1 + 1);
  double timeSeconds = 0;
  std::string_view time = words[2];
  // Two colons mean h:mm:ss; any other time is scaled below as hours and minutes.
  const bool hasSeconds = std::count(time.begin(), time.end(), ':') == 2;
  if (dash2 == std::string_view::npos || !ParseInt(date.substr(0, dash1), year) ||
      !ParseInt(date.substr(dash1 + 1, dash2 - dash1 - 1), month) || !ParseInt(date.substr(dash2 + 1), day) ||
      !ParseClockSeconds(time, timeSeconds)) {
    problem = "write the clock as 'clock yyyy-mm-dd hh:mm[:ss]'";
    return false;
  }
  // "hh:mm" reads as minutes and seconds on its own; a clock means hours and minutes.
  if (!hasSeconds) {
    timeSeconds *= 60;
  }
  const auto noSuchDate = [&] {
    problem = "no such date or time: " + std::string(words[1]) + " " + std::string(words[2]);
    return false;
  };
  // The plain ranges first; the calendar then tells whether the day exists in its month.
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || timeSeconds >= 86400) {
    return noSuchDate();
  }
  CalendarFields fields;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  // A day that its month lacks comes back from the round trip with other fields and is refused.
  const DayCount midnight = DayCountFromFields(fields);
  const CalendarFields check = FieldsFromDayCount(midnight);
  if (check.month != month || check.day != day) {
    return noSuchDate();
  }
  // The local time is a day count with the time of day as a fraction: 14:30 adds 52200 / 86400 ≈
  // 0.604 days.
  scenario.setup.localTime = midnight + timeSeconds / 86400.0;
  scenario.hasClock = true;
  return true;
}

// The type is required. A whole number right after it is the engine count, and the remaining words
// joined by JoinWords are the title. A title that begins with a number, as in "aircraft jet 747",
// therefore reads as 747 engines and is refused.
bool ParseAircraft(const Words& words, ProfileLines& lines, std::string& problem) {
  EngineType type = EngineType::Piston;
  if (words.size() < 2 || !EngineTypeFromWord(words[1], type)) {
    problem =
        "write 'aircraft TYPE [ENGINES] [TITLE]' with TYPE piston, jet, sailplane, helicopter, rocket or "
        "turboprop";
    return false;
  }
  lines.type = type;
  std::size_t i = 2;
  int count = 0;
  if (i < words.size() && ParseInt(words[i], count)) {
    if (count < 0 || count > 8) {
      problem = "an aircraft has 0 to 8 engines";
      return false;
    }
    lines.engineCount = count;
    ++i;
  }
  lines.title = JoinWords(words, i);
  if (lines.title.size() > 200) {
    problem = "the title is too long (at most 200 characters)";
    return false;
  }
  return true;
}

bool ParseStart(const Words& words, Scenario& scenario, std::string& problem) {
  // With no wait set, the leg waits for Enter; "now" sets a wait of 0.
  if (words.size() == 2 && SameWord(words[1], "enter")) {
    scenario.startAfterSeconds.reset();
    return true;
  }
  if (words.size() == 2 && SameWord(words[1], "now")) {
    scenario.startAfterSeconds = 0.0;
    return true;
  }
  // Starts after the "start after" words.
  std::size_t i = 2;
  std::optional<double> seconds;
  if (words.size() >= 3 && SameWord(words[1], "after") &&
      ReadSetting(words, i, kSeconds, "the wait before the start", 0, 86400, seconds, problem)) {
    scenario.startAfterSeconds = seconds;
    return CheckEnd(words, i, problem);
  }
  // `problem` is still empty only when the line did not have the "after" form at all; a
  // ReadSetting failure keeps its own more precise message.
  if (problem.empty()) {
    problem = "write 'start enter', 'start now' or 'start after N s'";
  }
  return false;
}

bool ParseTimed(const Words& words, std::string_view line, int lineNumber, Scenario& scenario, std::string& problem) {
  double seconds = 0;
  if (words.size() < 3 || !ParseClockSeconds(words[1], seconds)) {
    problem = "write timed commands as 'at mm:ss COMMAND' (or 'at h:mm:ss COMMAND')";
    return false;
  }
  // The command is the rest of the line after the time.
  const auto timeAt = static_cast<std::size_t>(words[1].data() - line.data());
  TimedCommand timed;
  timed.seconds = seconds;
  timed.line = lineNumber;
  timed.text = std::string(TrimBlanksOf(line.substr(timeAt + words[1].size())));
  if (!ParseCommand(timed.text, timed.command, problem)) {
    return false;
  }
  // A timed start could never come due, because times count from the start.
  if (timed.command.verb == Verb::Start) {
    problem = "times count from the start of the leg; use 'start after N s' to leave the gate by itself";
    return false;
  }
  // Events keep file order for now; ParseScenario sorts them at the end.
  scenario.events.push_back(std::move(timed));
  return true;
}

bool ParseLine(const Words& words, std::string_view line, int lineNumber, const AirportFinder& findAirport,
               Scenario& scenario, ProfileLines& p, std::string& problem) {
  const std::string_view w = words[0];
  std::size_t i = 1;
  if (SameWord(w, "at")) return ParseTimed(words, line, lineNumber, scenario, problem);
  if (SameWord(w, "from")) return ParseRoute(words, findAirport, scenario, problem);
  if (SameWord(w, "aircraft")) return ParseAircraft(words, p, problem);
  if (SameWord(w, "clock")) return ParseClock(words, scenario, problem);
  if (SameWord(w, "start")) return ParseStart(words, scenario, problem);
  if (SameWord(w, "sim")) {
    if (words.size() == 2 && (SameWord(words[1], "fs2004") || SameWord(words[1], "fs2002"))) {
      scenario.fs2002 = SameWord(words[1], "fs2002");
      return true;
    }
    problem = "write 'sim fs2004' or 'sim fs2002'";
    return false;
  }
  if (SameWord(w, "fsuipc")) {
    if (words.size() == 2 && ParseFsuipcVersion(words[1], scenario.fsuipcVersion)) {
      return true;
    }
    problem = "write the interface version as 'fsuipc 3.624' (or 3.455g, or a word such as 0x36240000)";
    return false;
  }
  if (SameWord(w, "realism") || SameWord(w, "weather")) {
    Command command;
    if (!ParseCommand(line, command, problem)) {
      return false;
    }
    (command.verb == Verb::Realism ? scenario.goodRealism : scenario.goodWeather) = command.on;
    return true;
  }
  if (SameWord(w, "wind")) {
    Command command;
    if (!ParseCommand(line, command, problem)) {
      return false;
    }
    scenario.setup.windDirectionDegrees = command.value;
    scenario.setup.windSpeedKnots = command.value2;
    return true;
  }
  std::optional<double> value;
  if (SameWord(w, "zone")) {
    if (!ReadSetting(words, i, {"min", "minutes"}, "the zone offset in minutes", -1440, 1440, value, problem)) {
      return false;
    }
    // The cast drops any fraction, so 90.5 min becomes 90; ±1440 fits easily in 16 bits.
    scenario.setup.zoneOffsetMinutes = static_cast<std::int16_t>(*value);
    scenario.hasZone = true;
    return CheckEnd(words, i, problem);
  }
  if (SameWord(w, "network")) {
    if (!ReadSetting(words, i, kSeconds, "the seconds without data", 0, 3600, value, problem)) {
      return false;
    }
    scenario.zeroVersionSeconds = *value;
    return CheckEnd(words, i, problem);
  }
  // The two-part settings (taxi, climb, descent and cruise) read their second quantity only when
  // words remain: "cruise 8000 ft 110 kt" sets both parts, and "cruise 8000 ft" leaves the speed
  // to the default.
  bool ok = true;
  if (SameWord(w, "weight")) {
    ok = ReadSetting(words, i, kPounds, "the gross weight", 100, 2000000, p.grossWeight, problem);
  } else if (SameWord(w, "fuel")) {
    ok = ReadSetting(words, i, kPounds, "the fuel", 0, 1000000, p.fuel, problem);
  } else if (SameWord(w, "burn")) {
    ok = ReadSetting(words, i, {"lb/h", "lbs/h", "pph"}, "the fuel flow", 0, 100000, p.burn, problem);
  } else if (SameWord(w, "maxspeed")) {
    ok = ReadSetting(words, i, kKnots, "the maximum indicated speed", 20, 2000, p.maxIndicated, problem);
  } else if (SameWord(w, "taxi")) {
    ok = ReadSetting(words, i, kKnots, "the taxi speed", 0, 40, p.taxiKnots, problem) &&
         (i >= words.size() || ReadSetting(words, i, kSeconds, "the taxi time", 0, 3600, p.taxiSeconds, problem));
  } else if (SameWord(w, "rotate")) {
    ok = ReadSetting(words, i, kKnots, "the lift-off speed", 10, 300, p.rotateKnots, problem);
  } else if (SameWord(w, "climb") || SameWord(w, "descent")) {
    // Climb and descent share one reader and differ only in their message words and the slots they
    // fill.
    const bool climb = SameWord(w, "climb");
    ok = ReadSetting(words, i, kFpm, climb ? "the rate of climb" : "the rate of descent", 100, 10000,
                     climb ? p.climbFpm : p.descentFpm, problem) &&
         (i >= words.size() || ReadSetting(words, i, kKnots, climb ? "the climb speed" : "the descent speed", 20, 600,
                                           climb ? p.climbKnots : p.descentKnots, problem));
  } else if (SameWord(w, "cruise")) {
    ok = ReadSetting(words, i, kFeet, "the cruise altitude", 0, 60000, p.cruiseFeet, problem) &&
         (i >= words.size() || ReadSetting(words, i, kKnots, "the cruise speed", 20, 600, p.cruiseKnots, problem));
  } else if (SameWord(w, "approach")) {
    ok = ReadSetting(words, i, kKnots, "the approach speed", 20, 300, p.approachKnots, problem);
  } else if (SameWord(w, "touchdown")) {
    ok = ReadSetting(words, i, kFpm, "the rate of sink at touchdown", 0, 3000, p.touchdownFpm, problem);
  } else {
    problem = "unknown word '" + std::string(w) + "' (a setting such as 'from', 'aircraft', 'cruise', or 'at mm:ss " +
              "COMMAND')";
    return false;
  }
  // Every setting line must be used up.
  return ok && CheckEnd(words, i, problem);
}

AircraftProfile BuildProfile(const ProfileLines& p) {
  // A scenario with no aircraft line gets the piston defaults. Only the values the text set are
  // changed, and an engine count in 0..8 fits the 16-bit cast.
  AircraftProfile profile = DefaultProfile(p.type.value_or(EngineType::Piston));
  if (p.engineCount) profile.engineCount = static_cast<std::uint16_t>(*p.engineCount);
  if (!p.title.empty()) profile.title = p.title;
  if (p.taxiKnots) profile.taxiKnots = *p.taxiKnots;
  if (p.taxiSeconds) profile.taxiSeconds = *p.taxiSeconds;
  if (p.rotateKnots) profile.rotateKnots = *p.rotateKnots;
  if (p.climbFpm) profile.climbFpm = *p.climbFpm;
  if (p.climbKnots) profile.climbKnots = *p.climbKnots;
  if (p.cruiseFeet) profile.cruiseFeet = *p.cruiseFeet;
  if (p.cruiseKnots) profile.cruiseKnots = *p.cruiseKnots;
  if (p.descentFpm) profile.descentFpm = *p.descentFpm;
  if (p.descentKnots) profile.descentKnots = *p.descentKnots;
  if (p.approachKnots) profile.approachKnots = *p.approachKnots;
  if (p.grossWeight) profile.grossWeightPounds = *p.grossWeight;
  if (p.fuel) profile.fuelPounds = *p.fuel;
  if (p.burn) profile.burnPoundsPerHour = *p.burn;
  if (p.maxIndicated) profile.maxIndicatedKnots = *p.maxIndicated;
  if (p.touchdownFpm) profile.touchdownFpm = *p.touchdownFpm;
  return profile;
}

}  // namespace

bool ParseScenario(std::string_view text, const AirportFinder& findAirport, Scenario& scenario, ScenarioError& error) {
  // Resets the output first, so nothing from an earlier parse survives. On failure it holds
  // whatever the lines before the bad one set.
  scenario = Scenario();
  ProfileLines profileLines;
  bool hasRoute = false;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = StripComment(text.substr(0, end));
    // The last line need not end with a newline.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Every line counts, blank or comment, so the numbers in messages match the text's own lines.
    ++lineNumber;
    const Words words = SplitWords(line);
    if (words.empty()) {
      continue;
    }
    std::string problem;
    if (!ParseLine(words, line, lineNumber, findAirport, scenario, profileLines, problem)) {
      error.line = lineNumber;
      error.message = problem;
      return false;
    }
    // Reached only after the line parsed, so only a valid route line counts.
    hasRoute = hasRoute || SameWord(words[0], "from");
  }
  if (!hasRoute) {
    error.line = 0;
    error.message = "the scenario has no route: add a line 'from DEPARTURE to DESTINATION'";
    return false;
  }
  scenario.setup.aircraft = BuildProfile(profileLines);
  const AircraftProfile& a = scenario.setup.aircraft;
  if (a.fuelPounds > a.grossWeightPounds) {
    error.line = 0;
    error.message = "the fuel weighs more than the whole aircraft";
    return false;
  }
  // These checks run on the merged profile, so a user setting can clash with a default. With a
  // lift-off speed of 55 kt, the approach must be at least 44 kt and the climb at least 55 kt.
  if (a.approachKnots < a.rotateKnots * 0.8 || a.climbKnots < a.rotateKnots) {
    error.line = 0;
    error.message = "the climb speed must be at least the lift-off speed, the approach speed near it";
    return false;
  }
  // A stable sort keeps commands with equal times in file order.
  std::stable_sort(scenario.events.begin(), scenario.events.end(),
                   [](const TimedCommand& a, const TimedCommand& b) { return a.seconds < b.seconds; });
  return true;
}

std::string_view DefaultScenarioText() {
  // Both ends are given as coordinates, so this text parses without an airport finder.
  return "# A light single parked at Zurich, bound for Geneva; Enter starts the leg.\n"
         "aircraft piston 1 Cessna Skyhawk 172SP\n"
         "from 47.458056 8.548056 1416 ft to 46.238098 6.108950 1411 ft\n"
         "wind 250 deg 8 kt\n"
         "start enter\n";
}

bool ParseFsuipcVersion(std::string_view text, std::uint32_t& word) {
  // The "0x" form takes the hex digits as the word as it stands; a bare "0x" fails in the decimal
  // branch below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint32_t value = 0;
    for (const char c : text.substr(2)) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      // Above 0x0FFFFFFF, one more digit would overflow 32 bits, so a ninth significant digit
      // fails. Leading zeros pass this test, which is why the length is also capped at 10.
      if (digit < 0 || value > 0x0FFFFFFFu) {
        return false;
      }
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    word = value;
    return text.size() <= 10;
  }
  // "d.ddd" with an optional build letter: the digits become the four high nibbles.
  if (text.size() < 3 || text[1] != '.' || text[0] < '0' || text[0] > '9') {
    return false;
  }
  // Each decimal digit becomes one hex nibble, so "3.624" builds 3, 0x36, 0x362 and then 0x3624.
  std::uint32_t nibbles = static_cast<std::uint32_t>(text[0] - '0');
  std::size_t i = 2;
  int fraction = 0;
  // At most three digits after the point are read; a fourth, as in "3.6245", is left over and
  // fails the letter check.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && fraction < 3) {
    nibbles = nibbles * 16 + static_cast<std::uint32_t>(text[i] - '0');
    ++fraction;
    ++i;
  }
  if (fraction == 0) {
    return false;
  }
  // Fewer digits are padded on the right: "3.6" becomes 0x3600.
  for (; fraction < 3; ++fraction) {
    nibbles *= 16;
  }
  std::uint32_t letter = 0;
  if (i < text.size()) {
    if (i + 1 != text.size() || text[i] < 'a' || text[i] > 'z') {
      return false;
    }
    // A single lowercase letter at the very end counts from 1 in the low half: "3.455g" gives
    // 0x34550007.
    letter = static_cast<std::uint32_t>(text[i] - 'a' + 1);
  }
  word = nibbles << 16 | letter;
  return true;
}

}  // namespace quilvane::sim
