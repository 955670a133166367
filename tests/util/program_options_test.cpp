/*
 * Runs ParseProgramOptions over a table of argument lists and checks the outcome, the problem text
 * and, when the outcome is to run, the options it filled in. It then checks the map service
 * address and that the usage text names each option.
 */
#include "util/program_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilvane {
namespace {

// One argument list with its expected outcome; the folder and flags are compared only when that
// outcome is kRun.
struct OptionsCase {
  std::vector<const char*> args;
  OptionsOutcome outcome;
  const char* folder;
  bool autoBaton;
  bool exitAfterReport;
  const char* problem;  // "" when none
};

class ProgramOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProgramOptionsTest, ReadsTheCommandLine) {
  const OptionsCase& c = GetParam();
  ProgramOptions options;
  options.autoBaton = true;  // what a previous parse left must not leak into this one
  // Preset so the check proves the parser sets the problem text, to empty when there is none.
  std::string problem = "stale";
  // The list holds only the arguments, with no program name in front; the first case passes a
  // count of zero.
  const OptionsOutcome outcome = ParseProgramOptions(static_cast<int>(c.args.size()), c.args.data(), options, problem);
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(problem, c.problem);
  if (outcome == OptionsOutcome::kRun) {
    EXPECT_EQ(options.folder.string(), c.folder);
    EXPECT_EQ(options.autoBaton, c.autoBaton);
    EXPECT_EQ(options.exitAfterReport, c.exitAfterReport);
  }
}

// A value may follow its option as the next argument or after '=', blanks kept; --folder with no
// value or an empty one is a mistake; with both --help and --version, help is reported whichever
// comes first; a positional argument, or a --map-service value of another scheme or missing, is
// rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptionsTest,
    ::testing::Values(
        OptionsCase{{}, OptionsOutcome::kRun, "", false, false, ""},
        OptionsCase{{"--folder", "/tmp/q", "--auto-baton", "--exit-after-report"},
                    OptionsOutcome::kRun,
                    "/tmp/q",
                    true,
                    true,
                    ""},
        OptionsCase{{"--folder=/tmp/with space"}, OptionsOutcome::kRun, "/tmp/with space", false, false, ""},
        // The window system's own options pass, with their values.
        OptionsCase{
            {"-platform", "offscreen", "--auto-baton", "-display", ":55"}, OptionsOutcome::kRun, "", true, false, ""},
        OptionsCase{{"--help"}, OptionsOutcome::kHelp, "", false, false, ""},
        OptionsCase{{"--auto-baton", "--version"}, OptionsOutcome::kVersion, "", false, false, ""},
        OptionsCase{{"--version", "--help"}, OptionsOutcome::kHelp, "", false, false, ""},
        OptionsCase{
            {"--folder"}, OptionsOutcome::kMistake, "", false, false, "option --folder needs a folder (--folder DIR)"},
        OptionsCase{
            {"--folder="}, OptionsOutcome::kMistake, "", false, false, "option --folder needs a folder (--folder DIR)"},
        OptionsCase{{"--auto-baton", "--fly-for-me"},
                    OptionsOutcome::kMistake,
                    "",
                    false,
                    false,
                    "unknown option '--fly-for-me'"},
        OptionsCase{{"leg.scn"}, OptionsOutcome::kMistake, "", false, false, "unexpected argument 'leg.scn'"},
        OptionsCase{{"--map-service", "ftp://maps"},
                    OptionsOutcome::kMistake,
                    "",
                    false,
                    false,
                    "option --map-service needs a web address (--map-service http://HOST[:PORT])"},
        OptionsCase{{"--map-service"},
                    OptionsOutcome::kMistake,
                    "",
                    false,
                    false,
                    "option --map-service needs a web address (--map-service http://HOST[:PORT])"},
        // A mistake wins over --help: the caller hears what was wrong.
        OptionsCase{{"--help", "--nope"}, OptionsOutcome::kMistake, "", false, false, "unknown option '--nope'"}));

TEST(ProgramOptionsMapService, TakesAWebAddress) {
  // The address is kept as given, host and port included, and the options after it are still read.
  const char* args[] = {"--map-service", "http://127.0.0.1:9", "--auto-baton"};
  ProgramOptions options;
  std::string problem;
  EXPECT_EQ(ParseProgramOptions(3, args, options, problem), OptionsOutcome::kRun);
  EXPECT_EQ(options.mapService, "http://127.0.0.1:9");
  EXPECT_TRUE(options.autoBaton);
}

TEST(ProgramUsageTest, NamesEveryOption) {
  const std::string usage = ProgramUsageText();
  // Each option must appear spelled as shown, with its placeholder.
  for (const char* option : {"--folder DIR", "--auto-baton", "--exit-after-report", "--resume yes|no",
                             "--map-service URL", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace quilvane
