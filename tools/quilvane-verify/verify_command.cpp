#include "quilvane-verify/verify_command.h"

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
  FileRead read = ReadRegularFile(file, kMaxFileBytes);
  switch (read.status) {
    case FileReadStatus::Read: bytes = std::move(read.bytes); return true;
    case FileReadStatus::Missing: reason = "no such file"; return false;
    case FileReadStatus::Folder:
    case FileReadStatus::NotRegular: reason = "not a file"; return false;
    case FileReadStatus::TooLarge: reason = "too large for a flight log"; return false;
    case FileReadStatus::OpenFailed: reason = "cannot be opened"; return false;
    case FileReadStatus::ReadFailed: break;
  }
  reason = "cannot be read";
  return false;
}

void PrintValues(const clsValidate& values, std::ostream& out) {
  for (const CheckedValue& value : CheckedValues()) {
    out << "    " << value.name << std::string(12 - std::string_view(value.name).size(), ' ') << '"'
        << values.*value.member << "\"\n";
  }
}

void PrintCheck(const std::string& name, const FlightLogCheck& check, std::ostream& out) {
  switch (check.verdict) {
    case FlightLogVerdict::Match:
      out << name << ": match (Validation-ID " << check.printedId << ", Rev. " << check.printedRevision << ")\n";
      break;
    case FlightLogVerdict::Mismatch:
      out << name << ": MISMATCH: printed Validation-ID \"" << check.printedId << "\" (Rev. " << check.printedRevision
          << "), ";
      if (check.printedRevision == 1) {
        out << "but the values give \"" << check.computedId << "\"; compared:\n";
      } else {
        out << "but revision " << check.printedRevision << " is unknown (only 1 exists); values:\n";
      }
      PrintValues(check.values, out);
      break;
    case FlightLogVerdict::NotAFlightLog: out << name << ": not a flight log (" << check.problem << ")\n"; break;
  }
}

int CheckFiles(const std::vector<std::string>& files, std::ostream& out) {
  bool allMatch = true;
  for (const std::string& name : files) {
    std::string bytes;
    std::string reason;
    if (!ReadFile(PathFromUtf8(name), bytes, reason)) {
      out << name << ": cannot check: " << reason << "\n";
      allMatch = false;
      continue;
    }
    const std::vector<FlightLogCheck> checks = CheckFlightLogBytes(bytes);
    for (std::size_t i = 0; i < checks.size(); ++i) {
      const std::string label =
          checks.size() == 1 ? name
                             : name + " (log " + std::to_string(i + 1) + " of " + std::to_string(checks.size()) + ")";
      PrintCheck(label, checks[i], out);
      allMatch = allMatch && checks[i].verdict == FlightLogVerdict::Match;
    }
  }
  return allMatch ? kVerifyAllMatch : kVerifyNotAllMatch;
}

int UsageError(const std::string& message, std::ostream& err) {
  err << "quilvane-verify: " << message << "\n\n" << VerifyUsageText();
  return kVerifyUsageError;
}

}  // namespace

std::string VerifyUsageText() {
  std::string text =
      "Usage:\n"
      "  quilvane-verify FILE...\n"
      "      Checks the Validation-ID of every flight log in each FILE against the\n"
      "      values printed in it. Exit code 0 when all match, 1 otherwise.\n"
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
      "Exit code 2 means the command line was wrong.\n";
  return text;
}

int RunVerifyCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    return UsageError("no flight log given", err);
  }
  if (arguments[0] == "--help" || arguments[0] == "-h") {
    out << VerifyUsageText();
    return kVerifyAllMatch;
  }
  if (arguments[0] == "--values") {
    const std::size_t count = arguments.size() - 1;
    if (count != CheckedValues().size()) {
      return UsageError(
          "--values takes exactly " + std::to_string(CheckedValues().size()) + " values, got " + std::to_string(count),
          err);
    }
    // Trimmed as in the confirmation window.
    clsValidate values;
    for (std::size_t i = 0; i < count; ++i) {
      values.*CheckedValues()[i].member = std::string(TrimBlanks(arguments[i + 1]));
    }
    const std::string id = values.GenerateID();
    out << id << " (Rev. " << values.VersId << ")\n";
    return kVerifyAllMatch;
  }

  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + argument, err);
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty()) {
    return UsageError("no flight log given", err);
  }
  return CheckFiles(files, out);
}

}  // namespace quilvane
