/*
 * Turns the command-line arguments into ProgramOptions. It accepts our own options, skips the
 * window system's options together with their values, and rejects everything else. Parsing stops
 * at the first mistake, which sets `problem` and returns kMistake. Help and version are only
 * recorded while reading, and the outcome is decided after the whole line has been read. So a
 * mistake anywhere beats --help, and --help beats --version.
 */
#include "util/program_options.h"

#include <array>
#include <string_view>

#include "util/paths.h"

namespace quilvane {
namespace {

// The window system's options that take a value; they are left to it.
constexpr std::array<std::string_view, 9> kToolkitOptionsWithValue = {
    "-platform",   "-platformpluginpath", "-platformtheme", "-display", "-style",
    "-stylesheet", "-qwindowgeometry",    "-qwindowtitle",  "-plugin"};

// The window system's switches without a value.
constexpr std::array<std::string_view, 2> kToolkitSwitches = {"-reverse", "-nograb"};

// A plain linear search that needs an exact, case-sensitive match.
template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
  for (std::string_view candidate : words) {
    if (word == candidate) {
      return true;
    }
  }
  return false;
}

}  // namespace

OptionsOutcome ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& problem) {
  // Both outputs are reset first. After a mistake, `options` keeps whatever was parsed before it.
  options = ProgramOptions{};
  problem.clear();
  for (int i = 0; i < argc; ++i) {
    // A null entry is read as an empty argument, which ends in "unexpected argument ''".
    const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--auto-baton") {
      options.autoBaton = true;
    } else if (arg == "--exit-after-report") {
      options.exitAfterReport = true;
    } else if (arg == "--resume") {
      // The value must be the next argument, which ++i then consumes. A missing value reads as
      // empty and is rejected, and "--resume=yes" counts as an unknown option.
      const std::string_view value =
          i + 1 < argc && argv[i + 1] != nullptr ? std::string_view(argv[i + 1]) : std::string_view();
      if (value != "yes" && value != "no") {
        problem = "option --resume needs yes or no (--resume yes|no)";
        return OptionsOutcome::kMistake;
      }
      options.resume = value == "yes";
      ++i;
    } else if (arg == "--map-service") {
      const std::string_view value =
          i + 1 < argc && argv[i + 1] != nullptr ? std::string_view(argv[i + 1]) : std::string_view();
      if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
        problem = "option --map-service needs a web address (--map-service http://HOST[:PORT])";
        return OptionsOutcome::kMistake;
      }
      options.mapService = std::string(value);
      ++i;
    } else if (arg == "--folder" || arg.rfind("--folder=", 0) == 0) {
      std::string_view value;
      if (arg == "--folder") {
        if (i + 1 >= argc || argv[i + 1] == nullptr) {
          problem = "option --folder needs a folder (--folder DIR)";
          return OptionsOutcome::kMistake;
        }
        // The next argument is taken whatever it is, so "--folder --help" uses "--help" as the
        // folder.
        value = argv[++i];
      } else {
        value = arg.substr(std::string_view("--folder=").size());
      }
      if (value.empty()) {
        problem = "option --folder needs a folder (--folder DIR)";
        return OptionsOutcome::kMistake;
      }
      options.folder = PathFromUtf8(value);
    } else if (IsOneOf(arg, kToolkitOptionsWithValue)) {
      // The following argument is skipped unread. At the end of the line this moves i past argc,
      // which simply ends the loop.
      ++i;  // the window system reads it and its value
    } else if (IsOneOf(arg, kToolkitSwitches)) {
      // the window system's
    } else {
      // "-x" is reported as unknown option '-x' and "foo" as unexpected argument 'foo'.
      problem = arg.rfind("-", 0) == 0 ? "unknown option '" + std::string(arg) + "'"
                                       : "unexpected argument '" + std::string(arg) + "'";
      return OptionsOutcome::kMistake;
    }
  }
  // Help is checked before version, so "--version --help" prints the usage text.
  if (options.help) {
    return OptionsOutcome::kHelp;
  }
  if (options.version) {
    return OptionsOutcome::kVersion;
  }
  return OptionsOutcome::kRun;
}

// Returned as one literal, and the option names in it must be kept in step with the parser above.
std::string ProgramUsageText() {
  return "Usage: quilvane [options]\n"
         "\n"
         "Watches a relay leg flown in the simulator and writes its flight log and summary image.\n"
         "\n"
         "Options:\n"
         "  --folder DIR          use DIR as the application folder (logs, reports, data, settings)\n"
         "                        instead of the program's own folder or the user's data folder\n"
         "  --auto-baton          press \"I have the baton, BEGIN\" and \"Baton is free, END\" as soon\n"
         "                        as they are enabled; messages and questions are written to the\n"
         "                        system log and answered with their default button\n"
         "  --exit-after-report   quit once the leg's reports are written\n"
         "  --resume yes|no       answer the question whether to resume a leg that was under way\n"
         "                        when the program stopped (the journal in DATA) without asking\n"
         "  --map-service URL     fetch route maps from the service at URL (http://HOST[:PORT])\n"
         "                        instead of the default one\n"
         "  --help                show this text\n"
         "  --version             show the program's version\n";
}

}  // namespace quilvane
