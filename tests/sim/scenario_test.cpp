#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "geo/geodesy.h"
#include "leg_run.h"

namespace quilvane::sim {
namespace {

// Lines starting with # are skipped, and every other line gives an ident and its coordinates.
constexpr const char* kAirports =
    "# test list\n"
    "LSZH 47.458056 8.548056\n"
    "LSGG 46.238098 6.108950\n";

// Builds a fresh lookup on each call and adapts its Find to the callback ParseScenario takes.
bool Parse(std::string_view text, Scenario& scenario, ScenarioError& error) {
  AirportLookup lookup;
  lookup.AddList(kAirports);
  return ParseScenario(
      text, [&](std::string_view ident, AirportPoint& point) { return lookup.Find(ident, point); }, scenario, error);
}

TEST(Scenario, ReadsEverySettingWhateverTheOrder) {
  const char* text =
      "# Zurich to Geneva\n"
      "cruise 9000 ft 180 kt   # set before the aircraft: still applies\n"
      "aircraft turboprop 2 Beech King Air 350\n"
      "sim fs2002\n"
      "fsuipc 3.455g\n"
      "network 4 s\n"
      "weight 14000 lb\n"
      "fuel 2000 lb\n"
      "burn 600 lb/h\n"
      "maxspeed 250 kt\n"
      "from lszh 1416 ft to 46.2381 6.10895 1411\n"
      "taxi 4 kt 30 s\n"
      "rotate 95 kt\n"
      "climb 1500 fpm 150 kt\n"
      "descent 1200 fpm\n"
      "approach 105 kt\n"
      "wind 270 deg 15 kt\n"
      "clock 2004-03-11 21:30\n"
      "zone 300\n"
      "realism bad\n"
      "weather good\n"
      "start after 12 s\n"
      "at 02:00 rate 2\n"
      "at 01:30 slew on\n";
  Scenario s;
  ScenarioError error;
  ASSERT_TRUE(Parse(text, s, error)) << error.line << ": " << error.message;
  const AircraftProfile& a = s.setup.aircraft;
  EXPECT_EQ(a.engineType, EngineType::Turboprop);
  EXPECT_EQ(a.engineCount, 2);
  EXPECT_EQ(a.title, "Beech King Air 350");
  EXPECT_EQ(a.cruiseFeet, 9000);
  EXPECT_EQ(a.cruiseKnots, 180);
  EXPECT_EQ(a.grossWeightPounds, 14000);
  EXPECT_EQ(a.fuelPounds, 2000);
  EXPECT_EQ(a.burnPoundsPerHour, 600);
  EXPECT_EQ(a.maxIndicatedKnots, 250);
  EXPECT_EQ(a.taxiKnots, 4);
  EXPECT_EQ(a.taxiSeconds, 30);
  EXPECT_EQ(a.rotateKnots, 95);
  EXPECT_EQ(a.climbFpm, 1500);
  EXPECT_EQ(a.climbKnots, 150);
  EXPECT_EQ(a.descentFpm, 1200);
  // The descent line gave no speed, so descentKnots keeps the turboprop default.
  EXPECT_EQ(a.descentKnots, DefaultProfile(EngineType::Turboprop).descentKnots);
  EXPECT_EQ(a.approachKnots, 105);
  EXPECT_TRUE(s.fs2002);
  EXPECT_EQ(s.fsuipcVersion, 0x34550007u);
  EXPECT_EQ(s.zeroVersionSeconds, 4);
  // The departure ident is kept in lower case as typed, yet it was found in a list that spells it
  // in capitals.
  EXPECT_EQ(s.setup.departure.ident, "lszh");
  EXPECT_DOUBLE_EQ(s.setup.departure.latitude, 47.458056);
  EXPECT_EQ(s.setup.departure.elevationFeet, 1416);
  // A destination given by coordinates has no ident, and its bare 1411 is taken as feet.
  EXPECT_EQ(s.setup.destination.ident, "");
  EXPECT_DOUBLE_EQ(s.setup.destination.longitude, 6.10895);
  EXPECT_EQ(s.setup.destination.elevationFeet, 1411);
  EXPECT_EQ(s.setup.windDirectionDegrees, 270);
  EXPECT_EQ(s.setup.windSpeedKnots, 15);
  EXPECT_TRUE(s.hasClock);
  // The clock line is turned into a day count, the same one DayCountFromFields gives.
  EXPECT_DOUBLE_EQ(s.setup.localTime, DayCountFromFields({2004, 3, 11, 21, 30, 0, 0}));
  EXPECT_TRUE(s.hasZone);
  EXPECT_EQ(s.setup.zoneOffsetMinutes, 300);
  EXPECT_FALSE(s.goodRealism);
  EXPECT_TRUE(s.goodWeather);
  ASSERT_TRUE(s.startAfterSeconds.has_value());
  EXPECT_EQ(*s.startAfterSeconds, 12);
  // Events are sorted by time: 01:30 is 90 s and comes first although it was written last. Its
  // line number, 24, counts the comment line at the top.
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[0].seconds, 90);
  EXPECT_EQ(s.events[0].command.verb, Verb::Slew);
  EXPECT_EQ(s.events[0].text, "slew on");
  EXPECT_EQ(s.events[0].line, 24);
  EXPECT_EQ(s.events[1].seconds, 120);
  EXPECT_EQ(s.events[1].command.value, 2);
}

TEST(Scenario, DefaultsFollowTheEngineType) {
  Scenario s;
  ScenarioError error;
  // Given only a route, the parser picks a piston aircraft with a title, no autostart, and the
  // default version, clock and checks.
  ASSERT_TRUE(Parse("from LSZH to LSGG\n", s, error)) << error.message;
  EXPECT_EQ(s.setup.aircraft.engineType, EngineType::Piston);
  EXPECT_FALSE(s.setup.aircraft.title.empty());
  EXPECT_FALSE(s.startAfterSeconds.has_value()) << "waits for Enter";
  EXPECT_FALSE(s.fs2002);
  EXPECT_FALSE(s.hasClock);
  EXPECT_TRUE(s.goodRealism && s.goodWeather);
  ASSERT_TRUE(Parse("aircraft jet\nfrom LSZH to LSGG\n", s, error));
  // A jet's defaults cruise faster than a piston's and weigh over 100000 lb.
  EXPECT_GT(s.setup.aircraft.cruiseKnots, DefaultProfile(EngineType::Piston).cruiseKnots);
  EXPECT_GT(s.setup.aircraft.grossWeightPounds, 100000);
}

TEST(Scenario, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"from LSZH to XXXX\n", 1, "unknown airport 'XXXX'"},
      {"# comment\n\nfrom LSZH to LSGG\nfly upside down\n", 4, "unknown word 'fly'"},
      {"aircraft balloon\nfrom LSZH to LSGG\n", 1, "TYPE"},
      {"from LSZH to LSGG\ncruise 9000 m 180 kt\n", 2, "cruise speed"},
      {"from LSZH to LSGG\ncruise high\n", 2, "cruise altitude"},
      {"from LSZH to LSGG\nat 1:75 slew on\n", 2, "at mm:ss"},
      {"from LSZH to LSGG\nat 00:30 fly upside down\n", 2, "unknown command 'fly'"},
      {"from LSZH to LSGG\nat 00:30 rate 0\n", 2, "rate"},
      {"from LSZH to LSGG\nat 00:10 start\n", 2, "start after"},
      {"from 47 8 to 47.01 8.01\n", 1, "less than 2 nm"},
      {"from 47 to LSGG\n", 1, "latitude and a longitude"},
      {"from 95 8 to LSGG\n", 1, "latitude"},
      {"from LSZH LSGG\n", 1, "from DEPARTURE to DESTINATION"},
      {"from LSZH 1416 ft 3 to LSGG\n", 1, "unexpected '3'"},
      {"from LSZH to LSGG\nclock 2004-02-30 12:00\n", 2, "no such date"},
      {"from LSZH to LSGG\nclock 2004-03--2147483648 12:00\n", 2, "no such date"},
      {"from LSZH to LSGG\nclock 2147483647-01-2147483647 12:00\n", 2, "no such date"},
      {"from LSZH to LSGG\nclock 2004-2147483647-01 12:00\n", 2, "no such date"},
      {"from LSZH to LSGG\nclock 2004-03-11\n", 2, "clock yyyy-mm-dd"},
      {"from LSZH to LSGG\nzone 2000\n", 2, "zone offset"},
      {"from LSZH to LSGG\nsim fs98\n", 2, "fs2004"},
      {"from LSZH to LSGG\nfsuipc three\n", 2, "interface version"},
      {"from LSZH to LSGG\nstart later\n", 2, "start enter"},
      {"from LSZH to LSGG\ntaxi 15 kt 20 s extra\n", 2, "unexpected 'extra'"},
      {"aircraft piston\n", 0, "no route"},
      {"from LSZH to LSGG\nweight 2000 lb\nfuel 5000 lb\n", 0, "fuel weighs more"},
  };
  for (const Case& c : cases) {
    Scenario s;
    ScenarioError error;
    EXPECT_FALSE(Parse(c.text, s, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " gave: " << error.message;
  }
}

TEST(Scenario, InterfaceVersionTexts) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t word;
  };
  // A dotted text or a 0x hex word is accepted. A bare number, a misplaced letter, more than eight
  // hex digits or two trailing letters are refused. The word is compared only when parsing
  // succeeds.
  const Case cases[] = {{"3.624", true, 0x36240000},
                        {"3.44", true, 0x34400000},
                        {"3.455g", true, 0x34550007},
                        {"0x19980005", true, 0x19980005},
                        {"3", false, 0},
                        {"3.4x5", false, 0},
                        {"x.44", false, 0},
                        {"0x1234567890", false, 0},
                        {"3.455gg", false, 0}};
  for (const Case& c : cases) {
    std::uint32_t word = 0;
    EXPECT_EQ(ParseFsuipcVersion(c.text, word), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(word, c.word) << c.text;
    }
  }
}

TEST(Scenario, TheExampleInTheReadmeParses) {
  std::ifstream in(QUILVANE_DATA_DIR "/../README.md", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t section = readme.find("**Scenarios.**");
  ASSERT_NE(section, std::string::npos);
  // The example is the first fenced block after the Scenarios heading; begin + 4 skips the opening
  // fence and its newline.
  const std::size_t begin = readme.find("```\n", section);
  ASSERT_NE(begin, std::string::npos);
  const std::size_t end = readme.find("```", begin + 4);
  ASSERT_NE(end, std::string::npos);
  Scenario s;
  ScenarioError error;
  ASSERT_TRUE(Parse(readme.substr(begin + 4, end - begin - 4), s, error)) << error.line << ": " << error.message;
  EXPECT_EQ(s.setup.aircraft.title, "Beech King Air 350");
  EXPECT_EQ(s.zeroVersionSeconds, 5);
  EXPECT_EQ(s.events.size(), 6u);
}

TEST(Scenario, TheBuiltInScenarioIsAParkedCessnaAtZurich) {
  Scenario s;
  ScenarioError error;
  // The callback is empty, so the built-in text has to parse without looking up any airport.
  ASSERT_TRUE(ParseScenario(DefaultScenarioText(), {}, s, error)) << error.message;
  LegRun leg(s);
  // After a minute the aircraft is still parked on the ground at the departure point, within 1e-6
  // degrees.
  const RawSample parked = leg.Run(60);
  EXPECT_TRUE(OnGroundReady(parked));
  EXPECT_NEAR(parked.latitude, 47.458056, 1e-6);
  EXPECT_NEAR(parked.longitude, 8.548056, 1e-6);
  EXPECT_EQ(parked.title, "Cessna Skyhawk 172SP");
  EXPECT_EQ(parked.simVersionWord, 0xFADE0007u);
}

TEST(Scenario, TheDemoIsACleanHopOfAboutThreeMinutesBetweenBundledAirports) {
  std::ifstream in(QUILVANE_DATA_DIR "/scenarios/demo.scn", std::ios::binary);
  ASSERT_TRUE(in) << "data/scenarios/demo.scn";
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AirportLookup airports;
  std::string problem;
  // The demo's idents must resolve in the bundled airports file.
  ASSERT_TRUE(airports.LoadFile(QUILVANE_DATA_DIR "/airports.txt", problem)) << problem;
  Scenario scenario;
  ScenarioError error;
  ASSERT_TRUE(ParseScenario(
      text, [&](std::string_view ident, AirportPoint& point) { return airports.Find(ident, point); }, scenario, error))
      << error.line << ": " << error.message;
  EXPECT_FALSE(scenario.setup.departure.ident.empty());
  EXPECT_FALSE(scenario.setup.destination.ident.empty());
  EXPECT_TRUE(scenario.events.empty()) << "a clean leg";
  EXPECT_FALSE(scenario.startAfterSeconds.has_value()) << "waits for Enter or --autostart";

  LegRun leg(scenario);
  // Ten seconds in, the aircraft is still parked because the demo waits for Enter, which the empty
  // Type below then supplies.
  RawSample prev = leg.Run(10);
  EXPECT_TRUE(OnGroundReady(prev)) << "waiting at the gate";
  EXPECT_EQ(leg.CurrentPhase(), Phase::Parked);
  leg.Type("");
  int seconds = 0;
  bool airborne = false;
  // The leg is flown one second at a time with a cap of 600 s, so a leg that never arrives still
  // ends the loop. Every step must be clean: no jump, no rule switch, rate 256, and weight that
  // never rises.
  while (leg.CurrentPhase() != Phase::Arrived && seconds < 600) {
    const RawSample now = leg.Run(1);
    ++seconds;
    EXPECT_FALSE(ClientSeesJump(prev, now, 1));
    EXPECT_FALSE(now.slew || now.crashed || now.overspeed);
    EXPECT_EQ(now.rateRaw, 256);
    EXPECT_LE(now.totalWeight, prev.totalWeight);
    airborne = airborne || !now.onGround;
    prev = now;
  }
  EXPECT_TRUE(airborne);
  // Gate to gate must take between 150 and 240 seconds of flown time.
  EXPECT_GE(seconds, 150);
  EXPECT_LE(seconds, 240) << "gate to gate";
  // Two seconds after arriving, the aircraft must be ready on the ground and within 1.0 of the
  // destination by GreatCircleDistance.
  const RawSample end = leg.Run(2);
  EXPECT_TRUE(OnGroundReady(end));
  EXPECT_LT(GreatCircleDistance(end.latitude, end.longitude, scenario.setup.destination.latitude,
                                scenario.setup.destination.longitude),
            1.0);
}

}  // namespace
}  // namespace quilvane::sim
