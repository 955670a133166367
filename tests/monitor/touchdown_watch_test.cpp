// The landing rate: the first touchdown's vertical speed, the peak load in the seconds
// after each touchdown, and the bounces, from samples a second apart.
#include "monitor/touchdown_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilvane {
namespace {

// One sample: on the ground or not, and what the simulator gives at that moment.
struct Step {
  bool onGround;
  double touchdownFpm;  // the vertical speed it noted at its last touchdown
  double g;             // the load now
};

struct WatchCase {
  const char* name;
  std::vector<Step> steps;  // one a second, the first airborne on final
  bool seen;
  double feetPerMinute;
  double peakG;
  int bounces;
};

class TouchdownWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(TouchdownWatchTest, TellsTheLandingsTouchdown) {
  TouchdownWatch watch;
  int reads = 0;
  double second = 0;
  for (const Step& step : GetParam().steps) {
    watch.Follow(step.onGround, second, [&](double& fpm, double& g) {
      ++reads;
      fpm = step.touchdownFpm;
      g = step.g;
      return true;
    });
    second += 1;
  }
  LegRecord leg;
  watch.WriteTo(leg);
  EXPECT_EQ(leg.TD_Seen, GetParam().seen);
  if (GetParam().seen) {
    EXPECT_DOUBLE_EQ(leg.TD_FeetPerMinute, GetParam().feetPerMinute);
    EXPECT_DOUBLE_EQ(leg.TD_PeakG, GetParam().peakG);
  }
  EXPECT_EQ(leg.TD_Bounces, GetParam().bounces);
  EXPECT_LE(reads, 12) << "the simulator is asked around touchdowns only";
}

const Step kAir{false, 0, 1.0};

INSTANTIATE_TEST_SUITE_P(
    Landings, TouchdownWatchTest,
    ::testing::Values(
        WatchCase{"Firm", {kAir, kAir, {true, -420, 1.42}, {true, -420, 1.42}, {true, -420, 1.0}}, true, -420, 1.42, 0},
        // The load peaks a second after the wheels touch: the peak is kept.
        WatchCase{"PeakAfterTheTouch", {kAir, {true, -180, 1.1}, {true, -180, 1.6}, {true, -180, 1.0}}, true, -180, 1.6,
                  0},
        // Airborne again within 10 s, then down for good: one landing, one bounce, the
        // first touchdown's rate, the hardest load.
        WatchCase{"Bounced",
                  {kAir, {true, -650, 1.7}, {true, -650, 1.2}, {false, -650, 1.0}, {false, -650, 1.0},
                   {true, -200, 1.9}, {true, -200, 1.0}},
                  true, -650, 1.9, 1},
        // A touch and go: airborne again after more than 10 s is a new landing later.
        WatchCase{"TouchAndGo",
                  {kAir, {true, -500, 1.5}, {true, -500, 1.0}, {true, -500, 1.0}, {true, -500, 1.0}, {true, -500, 1.0},
                   {true, -500, 1.0}, {true, -500, 1.0}, {true, -500, 1.0}, {true, -500, 1.0}, {true, -500, 1.0},
                   {true, -500, 1.0}, {true, -500, 1.0}, {false, -500, 1.0}, {false, -500, 1.0}, {true, -150, 1.15}},
                  true, -150, 1.15, 0},
        // Nothing but the ground: no touchdown.
        WatchCase{"StandingStill", {{true, 0, 1.0}, {true, 0, 1.0}}, false, 0, 0, 0},
        // A simulator (or an old recording) that gives no load tells no touchdown.
        WatchCase{"NoValuesGiven", {kAir, {true, 0, 0}, {true, 0, 0}}, false, 0, 0, 0}),
    [](const ::testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

TEST(TouchdownText, AsThePanelAndTheReportsShowIt) {
  LegRecord leg;
  EXPECT_EQ(TouchdownText(leg, FormatLocale{}), "");
  leg.TD_Seen = true;
  leg.TD_FeetPerMinute = -420.4;
  leg.TD_PeakG = 1.416;
  leg.TD_Bounces = 1;
  EXPECT_EQ(TouchdownText(leg, FormatLocale{}), "-420 fpm, 1.42 G, 1 bounce");
  leg.TD_Bounces = 0;
  FormatLocale comma;
  comma.decimalSeparator = ',';
  EXPECT_EQ(TouchdownText(leg, comma), "-420 fpm, 1,42 G, 0 bounces");
}

}  // namespace
}  // namespace quilvane
