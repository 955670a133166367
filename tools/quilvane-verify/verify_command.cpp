/*
 * Implements quilvane-verify's command line: it checks each flight log in the given files for a
 * Validation-ID that fits its values and for agreement with itself, or it computes the ID of
 * values typed by hand. RunVerifyCommand recognises --help and --values only as the first
 * argument; otherwise it gathers file names and --json and passes them to CheckFiles. CheckFiles
 * reads each file under a size cap, splits it into its logs with CheckFlightLogBytes, and prints
 * each log through PrintCheck, or collects it as a JSON object through JsonCheck and writes them
 * all at the end. The exit code is kVerifyAllMatch only when every file was read and every log in
 * it matches and is consistent.
 */
#include "quilvane-verify/verify_command.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "records/cls_validate.h"
#include "records/flight_log_check.h"
#include "util/paths.h"
#include "util/regular_file.h"
#include "util/text.h"

namespace quilvane {

namespace {

// A flight log is a few kilobytes; even a leg with thousands of errors stays far below this.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

// Reads a whole file; false with a reason when it cannot.
bool ReadFile(const std::filesystem::path& file, std::string& bytes, std::string& reason) {
  // Each failing status is turned into a short reason that CheckFiles prints after the file name.
  FileRead read = ReadRegularFile(file, kMaxFileBytes);
  switch (read.status) {
    case FileReadStatus::Read: bytes = std::move(read.bytes); return true;
    case FileReadStatus::Missing: reason = "no such file"; return false;
    // A folder and any other non-regular file get the same reason.
    case FileReadStatus::Folder:
    case FileReadStatus::NotRegular: reason = "not a file"; return false;
    case FileReadStatus::TooLarge: reason = "too large for a flight log"; return false;
    case FileReadStatus::OpenFailed: reason = "cannot be opened"; return false;
    // ReadFailed leaves the switch for the common reason below, as would any status this switch
    // does not list.
    case FileReadStatus::ReadFailed: break;
  }
  reason = "cannot be read";
  return false;
}

// Each name is padded to 12 columns so that the quoted values line up; a name of 8 characters, for
// example, gets 4 spaces. The values are read through the pointers to members that CheckedValues
// gives, in its order.
void PrintValues(const clsValidate& values, std::ostream& out) {
  for (const CheckedValue& value : CheckedValues()) {
    out << "    " << value.name << std::string(12 - std::string_view(value.name).size(), ' ') << '"'
        << values.*value.member << "\"\n";
  }
}

// What the log says of its leg, and each way it contradicts itself.
void PrintReview(const FlightLogReview& review, std::ostream& out) {
  out << "    leg: " << LegOutcomeText(review) << "\n";
  for (const std::string& gap : review.gaps) {
    out << "    unmonitored: " << gap << "\n";
  }
  // The agreement line is printed only when there are no problems; otherwise each contradiction
  // gets its own INCONSISTENT line.
  if (review.Consistent()) {
    out << "    the log agrees with itself\n";
  }
  for (const std::string& problem : review.problems) {
    out << "    INCONSISTENT: " << problem << "\n";
  }
}

void PrintCheck(const std::string& name, const FlightLogCheck& check, std::ostream& out) {
  switch (check.verdict) {
    case FlightLogVerdict::Match:
      out << name << ": match (Validation-ID " << check.printedId << ", Rev. " << check.printedRevision << ")\n";
      PrintReview(check.review, out);
      break;
    case FlightLogVerdict::Mismatch:
      out << name << ": MISMATCH: printed Validation-ID \"" << check.printedId << "\" (Rev. " << check.printedRevision
          << "), ";
      // Only revision 1 gets a computed ID to compare with; for any other revision the printed
      // values are shown without one.
      if (check.printedRevision == 1) {
        out << "but the values give \"" << check.computedId << "\"; compared:\n";
      } else {
        out << "but revision " << check.printedRevision << " is unknown (only 1 exists); values:\n";
      }
      PrintValues(check.values, out);
      PrintReview(check.review, out);
      break;
    case FlightLogVerdict::NotAFlightLog: out << name << ": not a flight log (" << check.problem << ")\n"; break;
  }
}

// A JSON string: the text in quotes, with what JSON cannot hold plainly escaped.
std::string Json(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          quoted += escaped;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

// Gives ["a", "b"] for two texts and [] for none.
std::string JsonList(const std::vector<std::string>& texts) {
  std::string list = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    list += (i == 0 ? "" : ", ") + Json(texts[i]);
  }
  return list + "]";
}

// One log as a JSON object.
std::string JsonCheck(const std::string& file, std::size_t index, std::size_t count, const FlightLogCheck& check) {
  const char* id = check.verdict == FlightLogVerdict::Match      ? "match"
                   : check.verdict == FlightLogVerdict::Mismatch ? "mismatch"
                                                                 : "not a flight log";
  // The log number counts from 1 to match the text output's "log 2 of 3".
  std::string json = "{\"file\": " + Json(file) + ", \"log\": " + std::to_string(index + 1) +
                     ", \"logs\": " + std::to_string(count) + ", \"id\": " + Json(id);
  // An object for something that is not a flight log stops here, without the review fields, and is
  // never ok.
  if (check.verdict == FlightLogVerdict::NotAFlightLog) {
    return json + ", \"problem\": " + Json(check.problem) + ", \"ok\": false}";
  }
  const FlightLogReview& review = check.review;
  json += ", \"printedId\": " + Json(check.printedId) + ", \"revision\": " + std::to_string(check.printedRevision) +
          ", \"computedId\": " + Json(check.computedId) + ", \"leg\": " + Json(LegOutcomeText(review)) +
          ", \"errorCount\": " + std::to_string(review.errorCount) +
          ", \"tookOff\": " + (review.tookOff ? "true" : "false") + ", \"unmonitored\": " + JsonList(review.gaps) +
          ", \"consistent\": " + (review.Consistent() ? "true" : "false") +
          ", \"inconsistencies\": " + JsonList(review.problems);
  // The same rule CheckFiles uses for the exit code, so the per-log ok flags and the overall ok
  // flag agree.
  const bool ok = check.verdict == FlightLogVerdict::Match && review.Consistent();
  return json + ", \"ok\": " + (ok ? "true" : "false") + "}";
}

int CheckFiles(const std::vector<std::string>& files, bool json, std::ostream& out) {
  bool allGood = true;
  std::vector<std::string> objects;
  for (const std::string& name : files) {
    std::string bytes;
    std::string reason;
    if (!ReadFile(PathFromUtf8(name), bytes, reason)) {
      // An unreadable file has no log numbers, and its id "unreadable" is a value that JsonCheck
      // never gives.
      if (json) {
        objects.push_back("{\"file\": " + Json(name) + ", \"id\": \"unreadable\", \"problem\": " + Json(reason) +
                          ", \"ok\": false}");
      } else {
        out << name << ": cannot check: " << reason << "\n";
      }
      allGood = false;
      continue;
    }
    const std::vector<FlightLogCheck> checks = CheckFlightLogBytes(bytes);
    for (std::size_t i = 0; i < checks.size(); ++i) {
      const FlightLogCheck& check = checks[i];
      if (json) {
        objects.push_back(JsonCheck(name, i, checks.size(), check));
      } else {
        // The log number is added only when a file holds more than one log.
        const std::string label =
            checks.size() == 1 ? name
                               : name + " (log " + std::to_string(i + 1) + " of " + std::to_string(checks.size()) + ")";
        PrintCheck(label, check, out);
      }
      allGood = allGood && check.verdict == FlightLogVerdict::Match && check.review.Consistent();
    }
  }
  if (json) {
    // The overall ok flag is known only after every file has been read, which is why the objects
    // are collected before anything is written.
    out << "{\"ok\": " << (allGood ? "true" : "false") << ", \"logs\": [";
    for (std::size_t i = 0; i < objects.size(); ++i) {
      out << (i == 0 ? "\n  " : ",\n  ") << objects[i];
    }
    out << "\n]}\n";
  }
  return allGood ? kVerifyAllMatch : kVerifyNotAllMatch;
}

int UsageError(const std::string& message, std::ostream& err) {
  err << "quilvane-verify: " << message << "\n\n" << VerifyUsageText();
  return kVerifyUsageError;
}

}  // namespace

// Built at run time so that the --values line lists the names from CheckedValues.
std::string VerifyUsageText() {
  std::string text =
      "Usage:\n"
      "  quilvane-verify [--json] FILE...\n"
      "      Checks every flight log in each FILE: whether its Validation-ID belongs\n"
      "      to the values printed in it (match or MISMATCH), what the log says of the\n"
      "      leg (VALIDATED, not valid with its error count, CRASHED, ABORTED), any\n"
      "      time the leg went unmonitored, and whether the log agrees with itself:\n"
      "      the error count with the copied errors, the verdicts with the count and\n"
      "      the crash, take-off before landing, the distance with the two locations,\n"
      "      the flight time and average speed with the times. Each contradiction is\n"
      "      printed on its own line after \"INCONSISTENT:\". --json prints the same\n"
      "      as one JSON object for scripts.\n"
      "      Exit code 0 when every log matches and agrees with itself, 1 otherwise.\n"
      "  quilvane-verify --values";
  for (const CheckedValue& value : CheckedValues()) {
    text += std::string(" ") + value.name;
  }
  text +=
      "\n"
      "      Prints the Validation-ID of the nine values, each given as printed after\n"
      "      its label in the flight log, e.g.\n"
      "      quilvane-verify --values \"07/02/2005 10:54:38\" \"N5\xC2\xB0 51.710' / W60\xC2\xB0 37.117'\" ...\n"
      "  quilvane-verify --help\n"
      "      Shows this text.\n"
      "Exit code 2 means the command line was wrong.\n"
      "\n"
      "What the Validation-ID is: a checksum over nine printed values (the two\n"
      "system times and locations, the ground speeds, the aircraft's first ten\n"
      "characters, the altitude's first four, the distance and the verdict). It shows\n"
      "that they were not changed by mistake. It is not a signature: anyone can\n"
      "compute the ID of changed values (--values does), so a log edited with care\n"
      "still matches. The checks of the log against itself catch most such edits;\n"
      "only the leg's recording settles a doubt (quilvane-replay --check LOG RECORDING).\n";
  return text;
}

int RunVerifyCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    return UsageError("no flight log given", err);
  }
  // --help is recognised only as the first argument; in a later position it falls into the
  // unknown-option error below.
  if (arguments[0] == "--help" || arguments[0] == "-h") {
    out << VerifyUsageText();
    return kVerifyAllMatch;
  }
  // arguments.size() is at least 1 here, so count cannot wrap; it has to equal the number of
  // entries in CheckedValues.
  if (arguments[0] == "--values") {
    const std::size_t count = arguments.size() - 1;
    if (count != CheckedValues().size()) {
      return UsageError(
          "--values takes exactly " + std::to_string(CheckedValues().size()) + " values, got " + std::to_string(count),
          err);
    }
    // Trimmed as in the confirmation window.
    clsValidate values;
    // The i-th value after --values goes to the i-th member in CheckedValues order, the order the
    // usage text lists them in.
    for (std::size_t i = 0; i < count; ++i) {
      values.*CheckedValues()[i].member = std::string(TrimBlanks(arguments[i + 1]));
    }
    const std::string id = values.GenerateID();
    out << id << " (Rev. " << values.VersId << ")\n";
    return kVerifyAllMatch;
  }

  std::vector<std::string> files;
  bool optionsEnded = false;
  bool json = false;
  for (const std::string& argument : arguments) {
    // After "--", every argument is a file name, even one that starts with '-'; a lone "-" is a
    // file name in any position, since an option needs more than one character.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument == "--json") {
      json = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + argument, err);
    } else {
      files.push_back(argument);
    }
  }
  // "--json" or "--" alone, with no file after them, is a usage error.
  if (files.empty()) {
    return UsageError("no flight log given", err);
  }
  return CheckFiles(files, json, out);
}

}  // namespace quilvane
