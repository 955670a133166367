/*
 * Checks ParseSimOptions on argument lists given without a program name. A full command line and a
 * replay line must fill the matching SimOptions fields, and each malformed list must fail with a
 * non-empty problem text.
 */
#include "sim/sim_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilvane::sim {
namespace {

// The vector outlives the call, so args.data() stays valid; its first element is already parsed as
// an argument, as "demo.scn" landing in scenarioFile shows.
bool Parse(std::vector<const char*> args, SimOptions& options, std::string& problem) {
  return ParseSimOptions(static_cast<int>(args.size()), args.data(), options, problem);
}

TEST(SimOptions, ReadsTheCommandLine) {
  SimOptions o;
  std::string problem;
  // A single positional scenario file mixes with options in any order; bare flags such as --fs2002
  // and --bad-weather set their booleans, and flags not given stay false.
  ASSERT_TRUE(Parse({"demo.scn", "--autostart", "5", "--fsuipc-version", "3.44", "--zero-versions", "3", "--fs2002",
                     "--class", "FS98MAIN", "--appdata", "/tmp/a", "--data-dir", "/tmp/d", "--bad-weather"},
                    o, problem))
      << problem;
  EXPECT_EQ(o.scenarioFile, "demo.scn");
  EXPECT_EQ(o.autostartSeconds.value_or(-1), 5);
  EXPECT_EQ(o.fsuipcVersion.value_or(0), 0x34400000u);
  EXPECT_EQ(o.zeroVersionSeconds.value_or(-1), 3);
  EXPECT_TRUE(o.fs2002);
  EXPECT_EQ(o.windowClass, "FS98MAIN");
  EXPECT_EQ(o.appDataFolder, "/tmp/a");
  EXPECT_EQ(o.dataFolder, "/tmp/d");
  EXPECT_TRUE(o.badWeather);
  EXPECT_FALSE(o.badRealism);
  EXPECT_FALSE(o.userAppData);
}

TEST(SimOptions, ReadsAReplay) {
  SimOptions o;
  std::string problem;
  // --speed is accepted here because --replay is present, and a replay leaves scenarioFile empty.
  ASSERT_TRUE(Parse({"--replay", "leg.qvrec", "--speed", "20", "--autostart", "1"}, o, problem)) << problem;
  EXPECT_EQ(o.replayFile, "leg.qvrec");
  EXPECT_EQ(o.replaySpeed, 20);
  EXPECT_TRUE(o.scenarioFile.empty());
}

TEST(SimOptions, RefusesWhatItCannotUse) {
  // Each list fails for one reason: a missing or non-numeric value, an unaccepted window class,
  // --appdata together with --user-appdata, an unknown option, two scenarios, a scenario with a
  // replay, --speed without --replay, or a zero or non-numeric speed.
  const std::vector<std::vector<const char*>> bad = {{"--autostart"},
                                                     {"--autostart", "soon"},
                                                     {"--class", "WINDOW"},
                                                     {"--fsuipc-version", "x"},
                                                     {"--appdata", "/tmp/a", "--user-appdata"},
                                                     {"--frobnicate"},
                                                     {"a.scn", "b.scn"},
                                                     {"--replay", "leg.qvrec", "demo.scn"},
                                                     {"--speed", "20"},
                                                     {"--replay", "leg.qvrec", "--speed", "0"},
                                                     {"--replay", "leg.qvrec", "--speed", "fast"}};
  for (const auto& args : bad) {
    SimOptions o;
    std::string problem;
    // args[0] labels the failing case in the test output.
    EXPECT_FALSE(Parse(args, o, problem)) << args[0];
    EXPECT_FALSE(problem.empty()) << args[0];
  }
}

}  // namespace
}  // namespace quilvane::sim
