// Each rule-breaking command must show up in the raw value the matching rule reads.
#include <gtest/gtest.h>

#include <functional>

#include "geo/geodesy.h"
#include "leg_run.h"

namespace quilvane::sim {
namespace {

// A turboprop on a long leg: airborne and cruising well before the commands come.
constexpr const char* kLongLeg =
    "aircraft turboprop 2 Beech King Air 350\n"
    "from 47.458056 8.548056 1416 ft to 46.238098 6.108950 1411 ft\n"
    "cruise 8000 ft\n"
    "wind 250 deg 8 kt\n"
    "start now\n";

// One typed command, the leg time at which it is typed, and a check that receives the raw sample
// before typing, one second after, and one second after that.
struct RuleCase {
  const char* command;
  double airborneSeconds;  // how long after the start of the leg it is typed
  std::function<void(const RawSample& before, const RawSample& after, const RawSample& later)> check;
};

TEST(RuleCommands, EachShowsUpInTheRawValueItsRuleReads) {
  // Cases typed at 300 s find the aircraft airborne and cruising; the two typed at 10 s find it
  // still on the ground, where a command can behave differently.
  const RuleCase cases[] = {
      {"slew on", 300,
       [](const RawSample& before, const RawSample& after, const RawSample& later) {
         EXPECT_FALSE(before.slew);
         EXPECT_TRUE(after.slew);
         EXPECT_EQ(later.latitude, after.latitude) << "a slewing aircraft stands still";
         EXPECT_EQ(later.altitude, after.altitude);
         // Ground speed reads 0 already in the first second of slewing.
         EXPECT_EQ(after.groundSpeed, 0);
       }},
      {"rate 2", 300, [](auto&, const RawSample& after, auto&) { EXPECT_EQ(after.rateRaw, 512); }},
      {"rate 0.5", 300, [](auto&, const RawSample& after, auto&) { EXPECT_EQ(after.rateRaw, 128); }},
      {"rate 4", 300, [](auto&, const RawSample& after, auto&) { EXPECT_EQ(after.rateRaw, 1024); }},
      {"refuel 250 lb", 300,
       [](const RawSample& before, const RawSample& after, auto&) {
         // Up by the fuel, less what one second of flight burns.
         EXPECT_GT(after.totalWeight - before.totalWeight, 249);
         EXPECT_LE(after.totalWeight - before.totalWeight, 250);
       }},
      {"jump 0.5 deg", 300,
       [](const RawSample& before, const RawSample& after, const RawSample& later) {
         // The latitude moves 0.5 degrees, within 0.02 for the second flown. ClientSeesJump must
         // flag this step but not the one after it.
         EXPECT_NEAR(after.latitude - before.latitude, 0.5, 0.02);
         EXPECT_TRUE(ClientSeesJump(before, after, 1));
         EXPECT_FALSE(ClientSeesJump(after, later, 1)) << "and flies on cleanly from there";
       }},
      {"jump 0.4 deg west", 300,
       [](const RawSample& before, const RawSample& after, auto&) {
         // West means a negative change of longitude, with the latitude kept.
         EXPECT_NEAR(after.longitude - before.longitude, -0.4, 0.02);
         EXPECT_NEAR(after.latitude, before.latitude, 0.02);
         EXPECT_TRUE(ClientSeesJump(before, after, 1));
       }},
      {"jump 3000 ft", 300,
       [](const RawSample& before, const RawSample& after, auto&) {
         // The altitude rises within 30 ft of the 3000 ft asked for, and AltitudeJumped must flag
         // it.
         EXPECT_NEAR(after.altitude - before.altitude, 3000, 30);
         EXPECT_TRUE(AltitudeJumped(before, after, 2));
       }},
      {"crash", 300,
       [](const RawSample& before, const RawSample& after, const RawSample& later) {
         EXPECT_FALSE(before.crashed);
         EXPECT_TRUE(after.crashed);
         // A crashed aircraft stays where it is, with ground speed 0.
         EXPECT_EQ(later.latitude, after.latitude);
         EXPECT_EQ(after.groundSpeed, 0);
       }},
      {"change Piper J-3 Cub", 300,
       [](const RawSample& before, const RawSample& after, auto&) {
         // Each change adds one to the counter; without an engine type the old type is kept.
         EXPECT_EQ(after.counter, before.counter + 1);
         EXPECT_EQ(after.title, "Piper J-3 Cub");
         EXPECT_EQ(after.engineType, before.engineType);
       }},
      {"change jet 4 Boeing 747-400", 300,
       [](const RawSample& before, const RawSample& after, auto&) {
         EXPECT_EQ(after.counter, before.counter + 1);
         EXPECT_EQ(after.title, "Boeing 747-400");
         // With jet and 4 given, the raw engine type reads 1 and the engine count reads 4.
         EXPECT_EQ(after.engineType, 1);
         EXPECT_EQ(after.engineCount, 4);
       }},
      {"overspeed on", 300,
       [](const RawSample& before, const RawSample& after, auto&) {
         EXPECT_FALSE(before.overspeed);
         EXPECT_TRUE(after.overspeed);
       }},
      {"wind 90 deg 30 kt", 300,
       [](auto&, const RawSample& after, auto&) {
         EXPECT_EQ(after.windSpeed, 30);
         // The direction is compared within 0.01 and the speed exactly.
         EXPECT_NEAR(after.windDirection, 90, 0.01);
       }},
      {"change", 10,
       [](const RawSample& before, const RawSample& after, auto&) {
         EXPECT_EQ(after.counter, before.counter + 1) << "reloading the same aircraft counts too";
         EXPECT_EQ(after.title, before.title);
       }},
      {"jump 2000 ft", 10,
       [](const RawSample& before, const RawSample& after, auto&) {
         // On the ground an altitude jump is not applied at all.
         EXPECT_TRUE(after.onGround);
         EXPECT_EQ(after.altitude, before.altitude) << "no altitude jump on the ground";
       }},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.command);
    // Each case gets a fresh LegRun, so no command carries over into the next case.
    LegRun leg(ScenarioFrom(kLongLeg));
    const RawSample before = leg.Run(c.airborneSeconds);
    // Guards each case's premise: a command typed before 30 s finds the aircraft still on the
    // ground, and one typed later finds it airborne.
    ASSERT_EQ(before.onGround, c.airborneSeconds < 30);
    leg.Type(c.command);
    const RawSample after = leg.Run(1);
    const RawSample later = leg.Run(1);
    c.check(before, after, later);
  }
}

TEST(RuleCommands, SwitchesGoBackOffAndTheRateBackToOne) {
  LegRun leg(ScenarioFrom(kLongLeg));
  // Every switch is set together, checked, then cleared together. The first sample after clearing
  // must already be clean, and the next must show the aircraft moving again.
  leg.Run(300);
  leg.Type("slew on");
  leg.Type("overspeed on");
  leg.Type("crash");
  leg.Type("rate 4");
  RawSample s = leg.Run(1);
  EXPECT_TRUE(s.slew && s.overspeed && s.crashed);
  leg.Type("slew off");
  leg.Type("overspeed off");
  leg.Type("crash off");
  leg.Type("rate 1");
  const RawSample first = leg.Run(1);
  const RawSample second = leg.Run(1);
  EXPECT_FALSE(first.slew || first.overspeed || first.crashed);
  EXPECT_EQ(first.rateRaw, 256);
  // More than 0.03 of GreatCircleDistance in one second shows the aircraft flying rather than
  // frozen.
  EXPECT_GT(GreatCircleDistance(first.latitude, first.longitude, second.latitude, second.longitude), 0.03)
      << "flying again";
}

TEST(RuleCommands, ScenarioTimesCountFromTheStartOfTheLeg) {
  // With start after 20 s, an event at mm:ss fires that long after the leg starts: rate 2 at 50 s,
  // slew on at 80 s, slew off at 85 s and refuel at 90 s. They fire in time order whatever the
  // order of the lines.
  LegRun leg(
      ScenarioFrom("from 47.458056 8.548056 1416 ft to 46.238098 6.108950 1411 ft\n"
                   "start after 20 s\n"
                   "at 01:00 slew on\n"
                   "at 00:30 rate 2\n"  // out of order on purpose
                   "at 1:05 slew off\n"
                   "at 0:01:10 refuel 100 lb\n"));
  // At 49 s the rate change is one second away; 51 s is past it.
  RawSample s = leg.Run(20 + 29);
  EXPECT_EQ(s.rateRaw, 256);
  s = leg.Run(2);
  EXPECT_EQ(s.rateRaw, 512);
  // 81 s is past slew on at 80 s; 86 s is past slew off at 85 s.
  s = leg.Run(30);
  EXPECT_TRUE(s.slew);
  s = leg.Run(5);
  EXPECT_FALSE(s.slew);
  // The refuel comes at 90 s, so 91 s shows the 100 lb less what one second of flight burns.
  const double weight = s.totalWeight;
  s = leg.Run(5);
  EXPECT_NEAR(s.totalWeight - weight, 100, 1);
}

TEST(RuleCommands, SilenceEndsByItselfAndExitIsHeard) {
  LegRun leg(ScenarioFrom(kLongLeg));
  // Silence lasts 3 s from typing: it is still on after 1 s and off after 3.5 s. Exit needs no
  // Run, because Type alone sets it.
  leg.Type("silent 3 s");
  leg.Run(1);
  EXPECT_TRUE(leg.Driver().IsSilent());
  leg.Run(2.5);
  EXPECT_FALSE(leg.Driver().IsSilent());
  EXPECT_FALSE(leg.Driver().ExitRequested());
  leg.Type("exit");
  EXPECT_TRUE(leg.Driver().ExitRequested());
}

TEST(RuleCommands, ZeroVersionWordsUntilTheNetworkHasData) {
  // network 5 s keeps both version words at zero for the first 5 s, after which the scenario's
  // words appear: 4.5 s is before that point and 5.5 s after it.
  Scenario scenario = ScenarioFrom(std::string(kLongLeg) + "network 5 s\nfsuipc 3.44\nsim fs2002\n");
  LegRun leg(scenario);
  RawSample s = leg.Run(4.5);
  EXPECT_EQ(s.fsuipcVersion, 0u);
  EXPECT_EQ(s.simVersionWord, 0u);
  s = leg.Run(1);
  EXPECT_EQ(s.fsuipcVersion, 0x34400000u);
  EXPECT_EQ(s.simVersionWord, 0xFADE0006u);
}

TEST(RuleCommands, BadCommandLinesAreRefusedWithAReason) {
  const char* lines[] = {"slew maybe",  "rate 0",        "rate 200",       "refuel -5", "refuel lots",
                         "jump 1",      "jump 1 deg up", "jump 95 deg",    "silent 0",  "silent 2 h",
                         "wind 400 10", "frobnicate",    "crash sideways", "overspeed", "exit now"};
  // Unknown verbs, bad or missing arguments, out-of-range values and extra words must each fail
  // with a non-empty reason.
  for (const char* line : lines) {
    Command command;
    std::string problem;
    EXPECT_FALSE(ParseCommand(line, command, problem)) << line;
    EXPECT_FALSE(problem.empty()) << line;
  }
}

}  // namespace
}  // namespace quilvane::sim
