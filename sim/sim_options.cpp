/*
 * Turns the quilvane-sim command line into a SimOptions and supplies the --help text. Each
 * argument is matched in turn: flags set a boolean, and options that take a value consume the next
 * argument before it is checked. A plain argument can stand for --scenario. After the loop,
 * combinations that cannot go together are refused. Every refusal returns false with a sentence in
 * `problem`, and fields set before it stay set.
 */
#include "sim/sim_options.h"

#include "sim/scenario.h"
#include "sim/scenario_text.h"

namespace quilvane::sim {
namespace {

// Accepts 0 to 86400 seconds inclusive, so "30" is kept and "-1" or "90000" is refused; `out` is
// only assigned on success.
bool ReadSeconds(std::string_view text, std::optional<double>& out) {
  double value = 0;
  if (!ParseDouble(text, value) || value < 0 || value > 86400) {
    return false;
  }
  out = value;
  return true;
}

}  // namespace

// The loop index advances past a consumed value, so the value is never matched as an option or a
// plain argument.
bool ParseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& problem) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // When the argument is the last one, `value` is empty and `hasValue` is false.
    const bool hasValue = i + 1 < argc;
    const std::string_view value = hasValue ? argv[i + 1] : "";
    // Options that take a value consume the next argument.
    const auto takes = [&](std::string_view name) {
      if (arg != name) {
        return false;
      }
      if (!hasValue) {
        problem = std::string(name) + " needs a value";
      }
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--fs2002") {
      options.fs2002 = true;
    } else if (arg == "--user-appdata") {
      options.userAppData = true;
    } else if (arg == "--bad-realism") {
      options.badRealism = true;
    } else if (arg == "--bad-weather") {
      options.badWeather = true;
    } else if (takes("--scenario") || takes("--airports") || takes("--runtime-dir") || takes("--class") ||
               takes("--appdata") || takes("--data-dir") || takes("--autostart") || takes("--fsuipc-version") ||
               takes("--zero-versions") || takes("--replay") || takes("--speed")) {
      // The reason was already written by `takes`.
      if (!hasValue) {
        return false;
      }
      // Skips the consumed value.
      ++i;
      if (arg == "--scenario") options.scenarioFile = value;
      if (arg == "--airports") options.airportsFile = value;
      if (arg == "--runtime-dir") options.runtimeFolder = value;
      if (arg == "--appdata") options.appDataFolder = value;
      if (arg == "--data-dir") options.dataFolder = value;
      if (arg == "--replay") options.replayFile = value;
      // The negated form also refuses a value that compares false with everything, so "0.05" and
      // "2000" are refused while "0.1" and "1000" pass.
      if (arg == "--speed" &&
          (!ParseDouble(value, options.replaySpeed) || !(options.replaySpeed >= 0.1) || options.replaySpeed > 1000)) {
        problem = "--speed needs a factor from 0.1 to 1000, not " + std::string(value);
        return false;
      }
      if (arg == "--class") {
        options.windowClass = value;
        // The class is stored before the check, but the parse still fails for any name other than
        // these two.
        if (value != "UIPCMAIN" && value != "FS98MAIN") {
          problem = "unknown window class " + std::string(value) + " (UIPCMAIN or FS98MAIN)";
          return false;
        }
      }
      if (arg == "--autostart" && !ReadSeconds(value, options.autostartSeconds)) {
        problem = "--autostart needs seconds, not " + std::string(value);
        return false;
      }
      if (arg == "--zero-versions" && !ReadSeconds(value, options.zeroVersionSeconds)) {
        problem = "--zero-versions needs seconds, not " + std::string(value);
        return false;
      }
      // The word is only copied into the options once the version text has been read successfully.
      std::uint32_t word = 0;
      if (arg == "--fsuipc-version") {
        if (!ParseFsuipcVersion(value, word)) {
          problem = "--fsuipc-version needs a version such as 3.44 or a word such as 0x34400000";
          return false;
        }
        options.fsuipcVersion = word;
      }
    } else if (!arg.empty() && arg.front() != '-' && options.scenarioFile.empty()) {
      options.scenarioFile = arg;
    } else {
      problem = "unknown option " + std::string(arg) + " (try --help)";
      return false;
    }
  }
  // These checks run after the whole line is read, so the order of the options does not matter.
  if (!options.replayFile.empty() && !options.scenarioFile.empty()) {
    problem = "--replay and a scenario exclude each other";
    return false;
  }
  // An exact comparison, so "--speed 1" without --replay is allowed because it equals the default.
  if (options.replayFile.empty() && options.replaySpeed != 1) {
    problem = "--speed goes with --replay";
    return false;
  }
  if (options.userAppData && !options.appDataFolder.empty()) {
    problem = "--appdata and --user-appdata exclude each other";
    return false;
  }
  return true;
}

// The options text is followed by the text of the commands typed on standard input while the
// program runs.
std::string SimUsageText() {
  return "Usage: quilvane-sim [options] [SCENARIO]\n"
         "       quilvane-sim [options] --replay FILE [--speed N]\n"
         "The stand-in simulator: flies a scripted leg and serves it to Quilvane over the local link.\n"
         "Without a scenario it parks a Cessna at Zurich, bound for Geneva; Enter starts the leg.\n\n"
         "  --scenario FILE      the scenario to fly (also the first plain argument)\n"
         "  --airports FILE      airport list for identifiers (default: data/airports.txt)\n"
         "  --autostart SECONDS  leave the gate after this wait even without Enter\n"
         "  --runtime-dir DIR    folder of the link's sockets (default: the user's runtime folder)\n"
         "  --class NAME         window class to present: UIPCMAIN (default) or FS98MAIN\n"
         "  --fs2002             be FS2002 (FS2002.CFG in the installation folder) instead of FS2004\n"
         "  --fsuipc-version V   interface version, e.g. 3.44 (outdated) or 0x34400000\n"
         "  --zero-versions S    answer zero version words for the first S seconds, as a network client\n"
         "  --appdata DIR        application-data folder for Microsoft/FS9/FS9.CFG\n"
         "                       (default: a temporary folder removed at exit)\n"
         "  --user-appdata       write FS9.CFG into the user's real application-data folder\n"
         "                       ($XDG_CONFIG_HOME or ~/.config; on Windows the Application Data\n"
         "                       folder); never replaces a file it did not write\n"
         "  --data-dir DIR       installation folder for FS2002.CFG and Aircraft/*/AIRCRAFT.CFG\n"
         "                       (default: a temporary folder removed at exit)\n"
         "  --bad-realism        crash detection off, unlimited fuel, no stress damage\n"
         "  --bad-weather        no real weather, no winds aloft, turbulence disabled\n"
         "  --replay FILE        serve a leg recording (.qvrec) instead of flying a scenario: the state\n"
         "                       before the leg until Enter (or --autostart), then every recorded cycle\n"
         "                       at its recorded time; configuration files as the recording read them\n"
         "  --speed N            replay N times faster than recorded (default 1); give Quilvane a\n"
         "                       sample period N times shorter to see every cycle\n"
         "  --help               this text\n\n"
         "While it runs, type commands on standard input (an empty line starts the leg):\n" +
         std::string(CommandHelp());
}

}  // namespace quilvane::sim
