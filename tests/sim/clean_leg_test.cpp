// Whole legs flown through the model and read back in the published raw form:
// every 1-second sample must be something a real aircraft could have done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geo/geodesy.h"
#include "leg_run.h"

namespace quilvane::sim {
namespace {

// Gives the initial great-circle bearing from one sample to the next, in degrees from -180 to 180
// as atan2 returns them. This is the same range as RawSample::heading. Due east along the equator
// gives y = sin(dLon) and x = 0, so the result is 90.
double TrackDegrees(const RawSample& from, const RawSample& to) {
  const double lat1 = from.latitude * std::numbers::pi / 180;
  const double lat2 = to.latitude * std::numbers::pi / 180;
  const double dLon = (to.longitude - from.longitude) * std::numbers::pi / 180;
  const double y = std::sin(dLon) * std::cos(lat2);
  const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
  return std::atan2(y, x) * 180 / std::numbers::pi;
}

// Gives the smallest angle between two directions, from 0 to 180, whatever range each is in. For
// example, 170 and -170 differ by 340, which folds to 20.
double AngleBetween(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

// What a flown leg looked like.
struct LegSummary {
  std::vector<Phase> phases;     // each phase once, in the order flown
  double secondsTo5Knots = -1;   // from the start of the take-off roll
  double gateToGateSeconds = 0;  // from leaving the gate to parking
  // Distance from where the aircraft stands after its final five seconds to the destination
  // coordinates.
  double milesFromDestination = 0;
  // Highest altitude over all ticks, later compared against the aircraft's cruise setting.
  double maxAltitude = 0;
  bool arrived = false;
};

// Flies the leg, checking every sample on the way, and sums it up.
LegSummary FlyCheckingEverySecond(const Scenario& scenario, double limitMinutes) {
  LegRun leg(scenario);
  LegSummary summary;
  // This check comes before any Type or Run, so it sees the scenario's starting state.
  RawSample prev = leg.Sample();
  EXPECT_TRUE(OnGroundReady(prev)) << "parked at the gate";
  summary.phases.push_back(leg.CurrentPhase());
  const double rotate = scenario.setup.aircraft.rotateKnots;
  const double depElevation = scenario.setup.departure.elevationFeet;
  const double destElevation = scenario.setup.destination.elevationFeet;
  double rollStart = -1;
  double legSeconds = 0;
  bool lifted = false;
  bool landed = false;
  leg.Type("start");
  // `second` holds the last 1-second sample, while `prev` is replaced every 50 ms tick. The
  // per-tick checks and the per-second checks therefore compare against different predecessors.
  RawSample second = prev;
  // Each tick is 0.05 s, so limitMinutes * 60 * 20 ticks cover the limit. For 90 minutes that is
  // 108000 ticks.
  for (int tick = 1; tick <= limitMinutes * 60 * 20; ++tick) {
    const RawSample now = leg.Run(0.05);
    legSeconds = tick * 0.05;
    const Phase phase = leg.CurrentPhase();
    // A phase is recorded only when it changes, so each run of one phase appears once. The later
    // is_sorted check then rejects any return to an earlier phase.
    if (phase != summary.phases.back()) {
      summary.phases.push_back(phase);
    }
    // Take-off roll from a standstill, 5 knots within a couple of seconds.
    if (phase == Phase::TakeOffRoll && rollStart < 0) {
      rollStart = legSeconds;
      EXPECT_LT(prev.groundSpeed, 0.5) << "the roll starts from a standstill";
    }
    // Measures from the first tick in TakeOffRoll to the first sample at 5 kt or more, to the
    // nearest 0.05 s.
    if (rollStart >= 0 && summary.secondsTo5Knots < 0 && now.groundSpeed >= 5) {
      summary.secondsTo5Knots = legSeconds - rollStart;
    }
    // On the ground until lift-off speed, in the air until touchdown, then on the ground.
    if (!now.onGround && !lifted) {
      lifted = true;
      EXPECT_GE(now.ias, rotate - 0.5) << "lifted off below the lift-off speed at " << legSeconds << " s";
    }
    if (lifted && now.onGround) {
      landed = true;
    }
    if (landed) {
      EXPECT_TRUE(now.onGround) << "airborne again after landing at " << legSeconds << " s";
    }
    if (now.onGround) {
      // Ground ticks before the touchdown must sit at the departure elevation and ticks after it
      // at the destination's, within 0.01 ft.
      EXPECT_NEAR(now.altitude, landed ? destElevation : depElevation, 0.01) << "on the field at " << legSeconds;
      EXPECT_EQ(now.verticalSpeed, 0);
    } else {
      // Once airborne, indicated speed must stay at or above 80% of the rotate speed. For a 60 kt
      // rotate that floor is 48 kt.
      EXPECT_GE(now.ias, rotate * 0.8) << "flying too slowly at " << legSeconds << " s";
    }
    // The weight may stay the same between ticks, as for the sailplane without fuel, but must
    // never rise.
    EXPECT_LE(now.totalWeight, prev.totalWeight) << "the weight rose without refuelling at " << legSeconds << " s";
    summary.maxAltitude = std::max(summary.maxAltitude, now.altitude);
    prev = now;

    // Only every 20th tick (one second of leg time) goes on to the checks a client makes on its
    // once-a-second samples.
    if (tick % 20 != 0) {
      continue;
    }
    // The 1-second samples the client takes.
    SCOPED_TRACE(testing::Message() << "second " << legSeconds << " (" << PhaseName(phase) << ")");
    const double distance = GreatCircleDistance(second.latitude, second.longitude, now.latitude, now.longitude);
    const double fastest = std::max(second.groundSpeed, now.groundSpeed);
    // The limit is one second at the faster of the two ground speeds (knots / 3600), plus 1% and
    // 1e-4. At 360 kt that is 0.1 * 1.01 + 0.0001 = 0.1011.
    EXPECT_LE(distance, fastest / 3600 * 1.01 + 1e-4) << "moved further than the ground speed allows";
    EXPECT_FALSE(ClientSeesJump(second, now, 1));
    EXPECT_FALSE(AltitudeJumped(second, now, 1)) << second.altitude << " -> " << now.altitude;
    const double climbed = now.altitude - second.altitude;
    // Averages the two vertical speeds over one second. For example, 600 and 1200 ft/min give 900
    // / 60 = 15 ft.
    const double expected = (second.verticalSpeed + now.verticalSpeed) / 2 / 60;
    // The allowed error is 3 ft plus 3% of the climb, so a 100 ft change may be off by 6 ft.
    EXPECT_NEAR(climbed, expected, 3 + 0.03 * std::abs(climbed)) << "vertical speed and altitude disagree";
    // Track is compared only for seconds that moved more than 0.01, so standing still is never
    // compared.
    if (distance > 0.01) {
      // The nose points along the track, give or take the crab into the wind.
      const double crab =
          now.onGround ? 1.0 : std::asin(std::min(1.0, now.windSpeed / now.ias)) * 180 / std::numbers::pi + 1;
      EXPECT_LE(AngleBetween(TrackDegrees(second, now), now.heading), crab) << "heading " << now.heading;
    }
    second = now;
    // The 1-second checks run before the loop stops on Arrived, so the final second is checked
    // too.
    if (phase == Phase::Arrived) {
      summary.arrived = true;
      break;
    }
  }
  summary.gateToGateSeconds = legSeconds;
  // Runs five more seconds after arrival. The aircraft must still be parked and ready at the end.
  const RawSample end = leg.Run(5);
  EXPECT_TRUE(OnGroundReady(end)) << "parked at the destination";
  summary.milesFromDestination = GreatCircleDistance(end.latitude, end.longitude, scenario.setup.destination.latitude,
                                                     scenario.setup.destination.longitude);
  return summary;
}

struct LegCase {
  const char* name;
  const char* scenario;
  double limitMinutes;
  bool reachesCruise;
};

TEST(CleanLeg, EverySampleIsFlyableFromGateToGate) {
  // Each case gives a scenario text, a time limit in minutes, and whether the Cruise phase must
  // appear. The short turboprop hop must never reach it.
  const LegCase cases[] = {
      {"light single, Zurich to Geneva, quartering head wind",
       "aircraft piston\nfrom 47.458056 8.548056 1416 ft to 46.238098 6.108950 1411 ft\nwind 250 deg 8 kt\n", 90, true},
      {"airliner, Frankfurt to London, strong tail wind",
       "aircraft jet 2 Boeing 737-800\nfrom 50.036521 8.561268 364 ft to 51.4706 -0.461941 83 ft\nwind 90 deg 60 kt\n",
       90, true},
      {"turboprop hop too short for its cruise level, cross wind",
       "aircraft turboprop\nfrom 43.658401 7.215872 12 ft to 43.542 6.953 13 ft\nwind 0 deg 25 kt\n", 20, false},
      {"helicopter in the southern hemisphere",
       "aircraft helicopter\nfrom -33.946 151.177 21 ft to -33.924 150.988 29 ft\ncruise 1500 ft\nwind 180 deg 15 kt\n",
       20, true},
      {"sailplane without fuel", "aircraft sailplane\nfrom 46.9 7.5 1500 ft to 47.2 7.4 1400 ft\n", 40, true},
      {"across the date line", "aircraft turboprop\nfrom 10 179.8 to 10.2 -179.3\ncruise 8000 ft\n", 30, true},
      {"high fields, no taxi",
       "aircraft piston\nfrom 39.8617 -104.6731 5434 ft to 39.5701 -104.8493 5883 ft\n"
       "taxi 0 kt 0 s\ncruise 9500 ft\n",
       30, true},
  };
  for (const LegCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Scenario scenario = ScenarioFrom(c.scenario);
    const LegSummary leg = FlyCheckingEverySecond(scenario, c.limitMinutes);
    // ASSERT ends the whole test here, so the remaining cases are not flown once one leg fails to
    // arrive.
    ASSERT_TRUE(leg.arrived) << "still flying after " << c.limitMinutes << " minutes";
    EXPECT_GE(leg.secondsTo5Knots, 0);
    EXPECT_LE(leg.secondsTo5Knots, 2.5) << "the take-off roll is too slow to pass 5 kt";
    EXPECT_LT(leg.milesFromDestination, 1.0);
    // The phases come in their order, none twice.
    EXPECT_TRUE(std::is_sorted(leg.phases.begin(), leg.phases.end()));
    // TaxiIn is required only when both taxi time and taxi speed are positive. The "taxi 0 kt 0 s"
    // case skips it, yet TaxiOut is still required there.
    const bool taxis = scenario.setup.aircraft.taxiSeconds > 0 && scenario.setup.aircraft.taxiKnots > 0;
    for (const Phase required : {Phase::Parked, Phase::TaxiOut, Phase::TakeOffRoll, Phase::Climb, Phase::Landing,
                                 Phase::RollOut, Phase::TaxiIn, Phase::Arrived}) {
      if (required == Phase::TaxiIn && !taxis) {
        continue;
      }
      EXPECT_NE(std::find(leg.phases.begin(), leg.phases.end(), required), leg.phases.end())
          << "never in " << PhaseName(required);
    }
    const bool cruised = std::find(leg.phases.begin(), leg.phases.end(), Phase::Cruise) != leg.phases.end();
    EXPECT_EQ(cruised, c.reachesCruise);
    if (c.reachesCruise) {
      // Levelled off at the cruise altitude without overshooting it.
      EXPECT_GE(leg.maxAltitude, scenario.setup.aircraft.cruiseFeet - 100);
      EXPECT_LE(leg.maxAltitude, scenario.setup.aircraft.cruiseFeet + 1);
    }
  }
}

TEST(CleanLeg, TheTouchdownShowsItsSinkRateAndLoadForAFewSeconds) {
  struct Case {
    const char* scenario;
    double fpm;  // 0: whatever the flare leaves, a gentle touch
  };
  const Case cases[] = {
      {"aircraft turboprop\nfrom 43.658401 7.215872 12 ft to 43.542 6.953 13 ft\ntouchdown 420 fpm\n", 420},
      {"aircraft turboprop\nfrom 43.658401 7.215872 12 ft to 43.542 6.953 13 ft\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    LegRun leg(ScenarioFrom(c.scenario));
    leg.Type("start");
    bool wasOnGround = true;
    bool airborne = false;
    double touchdownFpm = 0;
    double peakG = 0;
    double loadedSeconds = 0;
    // Stops at Arrived or after 30 minutes of ticks, whichever comes first.
    for (int tick = 0; tick < 30 * 60 * 20 && leg.CurrentPhase() != Phase::Arrived; ++tick) {
      const RawSample now = leg.Run(0.05);
      airborne = airborne || !now.onGround;
      // Reads the load factor straight from the offset space, divided by 625. Values over 1.0 mark
      // the ticks with extra load.
      const double g = leg.Space().GetS16(0x11BA) / 625.0;
      // The rate is read on each tick that returns to the ground after being airborne. It uses the
      // same factor DecodeRaw applies to vertical speed.
      if (airborne && now.onGround && !wasOnGround) {
        touchdownFpm = leg.Space().GetS32(0x030C) * 0.7689468515625;
      }
      peakG = std::max(peakG, g);
      // Adds 0.05 s for each tick above 1 g, so about 60 such ticks make the expected 3 s.
      loadedSeconds += g > 1.0 ? 0.05 : 0;
      wasOnGround = now.onGround;
    }
    ASSERT_TRUE(airborne);
    if (c.fpm > 0) {
      // A 420 fpm touchdown must read -420 within 1 fpm; sinking is negative.
      EXPECT_NEAR(touchdownFpm, -c.fpm, 1.0);
      EXPECT_NEAR(peakG, 1.42, 0.01);
    } else {
      EXPECT_LT(touchdownFpm, 0) << "a landing sinks";
      EXPECT_GT(touchdownFpm, -350) << "gently, at the flare's rate";
    }
    EXPECT_NEAR(loadedSeconds, 3.0, 0.2) << "the load shows long enough for a sample a second to see it";
  }
}

TEST(CleanLeg, TheClockRunsWithRealTimeTimesTheRate) {
  Scenario scenario = ScenarioFrom(
      "from 47.458056 8.548056 1416 ft to 46.238098 6.108950 1411 ft\nclock 2004-03-11 23:59:00\nzone -60\n");
  LegRun leg(scenario);
  RawSample s = leg.Sample();
  EXPECT_EQ(s.year, 2004);
  // 11 March 2004 is day 71: 31 + 29 (a leap year) + 11.
  EXPECT_EQ(s.dayOfYear, 71);
  EXPECT_EQ(s.hour, 23);
  EXPECT_EQ(s.minute, 59);
  EXPECT_EQ(s.zoneOffset, -60);
  s = leg.Run(30);
  // At rate 1, 30 real seconds move 23:59:00 to 23:59:30.
  EXPECT_EQ(s.second, 30);
  leg.Type("rate 4");
  s = leg.Run(10);  // 40 simulator seconds: past midnight
  // 23:59:30 plus 40 simulator seconds is 00:00:10 on day 72.
  EXPECT_EQ(s.dayOfYear, 72);
  EXPECT_EQ(s.hour, 0);
  EXPECT_EQ(s.minute, 0);
  EXPECT_EQ(s.second, 10);
  // A client sets the clock: it runs on from there.
  leg.Driver().Model().SetLocalTime(DayCountFromFields({2004, 3, 10, 21, 30, 15, 0}));
  leg.Type("rate 1");
  s = leg.Run(5);
  // After SetLocalTime the clock reads day 70 at 21:30:15. Five seconds at rate 1 bring it to
  // 21:30:20.
  EXPECT_EQ(s.dayOfYear, 70);
  EXPECT_EQ(s.hour, 21);
  EXPECT_EQ(s.minute, 30);
  EXPECT_EQ(s.second, 20);
}

TEST(CleanLeg, TheGateWaitEndsWithEnterOrByItself) {
  const char* route = "from 47.458056 8.548056 1416 ft to 46.238098 6.108950 1411 ft\n";
  {
    // With "start enter" the leg stays Parked until an empty line is typed, however long it waits.
    LegRun leg(ScenarioFrom(std::string(route) + "start enter\n"));
    leg.Run(30);
    EXPECT_EQ(leg.CurrentPhase(), Phase::Parked);
    leg.Type("");
    leg.Run(1);
    EXPECT_EQ(leg.CurrentPhase(), Phase::TaxiOut);
  }
  {
    // With "start after 10 s" the leg is still Parked at 9.5 s and taxiing by 10.5 s.
    LegRun leg(ScenarioFrom(std::string(route) + "start after 10 s\n"));
    leg.Run(9.5);
    EXPECT_EQ(leg.CurrentPhase(), Phase::Parked);
    leg.Run(1);
    EXPECT_EQ(leg.CurrentPhase(), Phase::TaxiOut);
  }
  {
    LegRun leg(ScenarioFrom(route));
    // With no start line, SetAutostart(2) ends the wait between 1.5 and 2.5 seconds.
    leg.Driver().SetAutostart(2);
    leg.Run(1.5);
    EXPECT_EQ(leg.CurrentPhase(), Phase::Parked);
    leg.Run(1);
    EXPECT_EQ(leg.CurrentPhase(), Phase::TaxiOut);
  }
}

}  // namespace
}  // namespace quilvane::sim
