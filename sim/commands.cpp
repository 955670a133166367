/*
 * Parses one command line into a Command, choosing the parser by the first word and checking each
 * argument's range. ParseCommand strips the comment, splits the words, resets the Command and
 * dispatches on the verb. ReadQuantity is passed the running index i, which the following unit and
 * end checks read from. CheckEnd then rejects any leftover word. Every failure leaves a message in
 * problem that names the offending word or the allowed range.
 */
#include "sim/commands.h"

#include <vector>

#include "sim/scenario_text.h"

namespace quilvane::sim {
namespace {

using Words = std::vector<std::string_view>;

// Matches words[index] against the two given words, and on is changed only on a match; e.g. "slew
// maybe" gives "'slew' needs 'on' or 'off'".
bool ReadSwitch(const Words& words, std::size_t index, std::string_view onWord, std::string_view offWord, bool& on,
                std::string& problem) {
  if (index < words.size() && SameWord(words[index], onWord)) {
    on = true;
    return true;
  }
  if (index < words.size() && SameWord(words[index], offWord)) {
    on = false;
    return true;
  }
  problem = "'" + std::string(words[0]) + "' needs '" + std::string(onWord) + "' or '" + std::string(offWord) + "'";
  return false;
}

// Rejects the first word at or after index, so each verb accepts exactly the words its parser
// consumed.
bool CheckEnd(const Words& words, std::size_t index, std::string& problem) {
  if (index < words.size()) {
    problem = "unexpected '" + std::string(words[index]) + "' after '" + std::string(words[0]) + "'";
    return false;
  }
  return true;
}

bool ParseJump(const Words& words, Command& command, std::string& problem) {
  std::size_t i = 1;
  double amount = 0;
  // The empty unit list leaves the unit word to the checks below, where it chooses between an
  // altitude jump and a position jump.
  if (!ReadQuantity(words, i, {}, "the size of the jump", amount, problem)) {
    return false;
  }
  // Altitude jumps get no range check here.
  if (i < words.size() && (SameWord(words[i], "ft") || SameWord(words[i], "feet"))) {
    command.verb = Verb::JumpAltitude;
    command.value = amount;
    return CheckEnd(words, i + 1, problem);
  }
  if (i >= words.size() || !(SameWord(words[i], "deg") || SameWord(words[i], "degrees"))) {
    problem = "'jump' needs a unit: 'jump N deg [north|south|east|west]' or 'jump N ft'";
    return false;
  }
  ++i;
  command.verb = Verb::JumpPosition;
  command.value = amount;
  // value holds degrees north and value2 degrees east, and a jump with no direction word goes
  // north; e.g. "jump 2 deg west" gives value 0 and value2 -2.
  command.value2 = 0;
  if (i < words.size()) {
    if (SameWord(words[i], "south")) {
      command.value = -amount;
    } else if (SameWord(words[i], "east")) {
      command.value = 0;
      command.value2 = amount;
    } else if (SameWord(words[i], "west")) {
      command.value = 0;
      command.value2 = -amount;
    } else if (!SameWord(words[i], "north")) {
      problem = "a jump goes north, south, east or west, not '" + std::string(words[i]) + "'";
      return false;
    }
    ++i;
  }
  // The limit applies to the size before the direction, so "jump 91 deg east" fails, while "jump
  // -5 deg south" passes and moves 5 degrees north.
  if (amount > 90 || amount < -90) {
    problem = "a position jump is at most 90 degrees";
    return false;
  }
  return CheckEnd(words, i, problem);
}

// Never fails. A count is taken only right after a recognised type and only in 0..8; otherwise
// that word starts the title. A leading digit 0..5 reads as a type, so "change 5 My Plane" sets
// Turboprop and the title "My Plane".
bool ParseChange(const Words& words, Command& command) {
  std::size_t i = 1;
  EngineType type = EngineType::Piston;
  if (i < words.size() && EngineTypeFromWord(words[i], type)) {
    command.engineType = type;
    ++i;
    int count = 0;
    if (i < words.size() && ParseInt(words[i], count) && count >= 0 && count <= 8) {
      command.engineCount = count;
      ++i;
    }
  }
  command.title = JoinWords(words, i);
  return true;
}

}  // namespace

bool ParseCommand(std::string_view line, Command& command, std::string& problem) {
  const Words words = SplitWords(StripComment(line));
  // Resetting first means no field of an earlier command survives into this one.
  command = Command();
  if (words.empty()) {
    problem = "empty command";
    return false;
  }
  const std::string_view verb = words[0];
  std::size_t i = 1;
  if (SameWord(verb, "start")) {
    command.verb = Verb::Start;
    return CheckEnd(words, 1, problem);
  }
  if (SameWord(verb, "slew") || SameWord(verb, "overspeed")) {
    command.verb = SameWord(verb, "slew") ? Verb::Slew : Verb::Overspeed;
    return ReadSwitch(words, 1, "on", "off", command.on, problem) && CheckEnd(words, 2, problem);
  }
  if (SameWord(verb, "crash")) {
    command.verb = Verb::Crash;
    command.on = true;
    // A bare "crash" sets the flag; a following word must be on or off.
    if (words.size() > 1 && !ReadSwitch(words, 1, "on", "off", command.on, problem)) {
      return false;
    }
    return CheckEnd(words, words.size() > 1 ? 2 : 1, problem);
  }
  if (SameWord(verb, "realism") || SameWord(verb, "weather")) {
    command.verb = SameWord(verb, "realism") ? Verb::Realism : Verb::Weather;
    return ReadSwitch(words, 1, "good", "bad", command.on, problem) && CheckEnd(words, 2, problem);
  }
  if (SameWord(verb, "rate")) {
    command.verb = Verb::Rate;
    if (!ReadQuantity(words, i, {"x"}, "the simulation rate", command.value, problem)) {
      return false;
    }
    // The negated range also rejects NaN, for which both comparisons are false. The upper bound
    // fits the published count: 127 x 256 = 32512, within a signed 16-bit value.
    if (!(command.value >= 1.0 / 256.0 && command.value <= kMaxSimRate)) {
      problem = "the simulation rate must lie between 1/256 and 127";
      return false;
    }
    return CheckEnd(words, i, problem);
  }
  if (SameWord(verb, "refuel")) {
    command.verb = Verb::Refuel;
    if (!ReadQuantity(words, i, {"lb", "lbs", "pounds"}, "the pounds of fuel", command.value, problem)) {
      return false;
    }
    // Zero is rejected along with negatives, and so is NaN through the negated form.
    if (!(command.value > 0 && command.value <= 1e6)) {
      problem = "refuel by a positive number of pounds (at most 1000000)";
      return false;
    }
    return CheckEnd(words, i, problem);
  }
  if (SameWord(verb, "jump")) {
    return ParseJump(words, command, problem);
  }
  if (SameWord(verb, "change")) {
    command.verb = Verb::Change;
    return ParseChange(words, command);
  }
  if (SameWord(verb, "silent")) {
    command.verb = Verb::Silent;
    if (!ReadQuantity(words, i, {"s", "sec", "seconds"}, "the seconds of silence", command.value, problem)) {
      return false;
    }
    if (!(command.value > 0 && command.value <= kMaxSilentSeconds)) {
      problem = "silent for a positive number of seconds (at most 3600)";
      return false;
    }
    return CheckEnd(words, i, problem);
  }
  if (SameWord(verb, "wind")) {
    command.verb = Verb::Wind;
    if (!ReadQuantity(words, i, {"deg", "degrees"}, "the wind direction", command.value, problem) ||
        !ReadQuantity(words, i, {"kt", "kts", "knots"}, "the wind speed", command.value2, problem)) {
      return false;
    }
    // Both ends are inclusive, so 0 and 360 degrees are both accepted.
    if (command.value < 0 || command.value > 360 || command.value2 < 0 || command.value2 > 200) {
      problem = "the wind blows from 0..360 degrees at 0..200 knots";
      return false;
    }
    return CheckEnd(words, i, problem);
  }
  if (SameWord(verb, "status") || SameWord(verb, "help") || SameWord(verb, "exit") || SameWord(verb, "quit")) {
    // "exit" and "quit" both become Verb::Exit.
    command.verb = SameWord(verb, "status") ? Verb::Status : SameWord(verb, "help") ? Verb::Help : Verb::Exit;
    return CheckEnd(words, 1, problem);
  }
  problem = "unknown command '" + std::string(verb) + "' (try 'help')";
  return false;
}

// The text is kept apart from ParseCommand, so a verb added there needs its own line here; "quit"
// is accepted there without a line here.
std::string CommandHelp() {
  return "Commands (standard input, or after 'at mm:ss' in a scenario):\n"
         "  start                      leave the gate (an empty line does the same)\n"
         "  slew on|off                slew mode; the aircraft stands still while it is on\n"
         "  rate R                     simulation rate, e.g. 0.5, 2, 4; rate 1 is real time\n"
         "  refuel N lb                add N pounds of fuel (the weight goes up)\n"
         "  jump N deg [north|south|east|west]   move the aircraft N degrees at once\n"
         "  jump N ft                  move the flying aircraft N feet up (negative: down)\n"
         "  crash [on|off]             the crash flag; a crashed aircraft stops\n"
         "  change [TYPE [ENGINES]] [TITLE]   load another aircraft (the counter goes up)\n"
         "  overspeed on|off           the overspeed warning\n"
         "  silent N s                 stop answering Quilvane for N seconds\n"
         "  wind DIR deg SPEED kt      wind from DIR degrees at SPEED knots\n"
         "  realism good|bad           rewrite the realism settings\n"
         "  weather good|bad           rewrite the weather settings\n"
         "  status                     where the aircraft is and what it does\n"
         "  help                       this text\n"
         "  exit                       end the program\n";
}

}  // namespace quilvane::sim
