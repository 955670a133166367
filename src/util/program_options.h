#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quilvane {

// The program's command line, for unattended runs (tests, demos).
struct ProgramOptions {
  std::filesystem::path folder;  // --folder DIR: the application folder; empty for the default one
  bool autoBaton = false;        // --auto-baton: press BEGIN and END by itself, answer modal moments by default
  std::optional<bool> resume;    // --resume yes|no: the answer to the resume question at start-up
  bool exitAfterReport = false;  // --exit-after-report: quit once the leg's reports are written
  std::string mapService;        // --map-service URL: where route maps come from; empty for the default
  bool help = false;             // --help: print the usage text and stop
  bool version = false;          // --version: print the version and stop
};

// How a command line was taken.
enum class OptionsOutcome {
  kRun,      // run the program with the options
  kHelp,     // print the usage text, exit 0
  kVersion,  // print the version, exit 0
  kMistake,  // print the problem and the usage hint, exit 2
};

// Reads the arguments (without the program name). The window system's own options
// ("-platform offscreen", "-display :1", ...) pass through untouched; anything else
// that is not ours is a mistake, described in `problem`.
OptionsOutcome ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& problem);

// The --help text.
std::string ProgramUsageText();

// The exit code of a command-line mistake.
inline constexpr int kExitCommandLineMistake = 2;

// The exit code of a run in which a leg's report could not be written (a full disk):
// the leg is kept and reported at the next start.
inline constexpr int kExitReportNotWritten = 3;

}  // namespace quilvane
