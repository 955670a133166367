#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "geo/geodesy.h"
#include "raw_sample.h"
#include "sim/publisher.h"
#include "sim/scenario.h"
#include "sim/sim_driver.h"

namespace quilvane::sim {

// A scenario from a text that names its airports by coordinates, or by the few
// identifiers of `airports` ("IDENT lat lon" lines).
inline Scenario ScenarioFrom(std::string_view text, std::string_view airports = {}) {
  AirportLookup lookup;
  lookup.AddList(airports);
  Scenario scenario;
  ScenarioError error;
  const bool parsed = ParseScenario(
      text, [&](std::string_view ident, AirportPoint& point) { return lookup.Find(ident, point); }, scenario, error);
  EXPECT_TRUE(parsed) << "line " << error.line << ": " << error.message;
  return scenario;
}

// Flies a scenario the way the program does, 20 ticks a second, and reads the
// published offsets back as the client would.
class LegRun {
 public:
  explicit LegRun(const Scenario& scenario, SimFiles* files = nullptr) : m_driver(scenario, files) {}

  // The published values now.
  RawSample Sample() {
    PublishState(m_driver.PublishedState(), m_space);
    return DecodeRaw(m_space);
  }

  // Runs `seconds` of real time in 50 ms ticks and returns the sample after it.
  RawSample Run(double seconds) {
    const int ticks = static_cast<int>(std::lround(seconds * 20));
    for (int i = 0; i < ticks; ++i) {
      m_driver.Tick(0.05);
    }
    return Sample();
  }

  // Types a command line.
  void Type(std::string_view line) { m_driver.ExecuteLine(line); }

  SimDriver& Driver() { return m_driver; }
  Phase CurrentPhase() { return m_driver.Model().CurrentPhase(); }
  OffsetSpace& Space() { return m_space; }

 private:
  SimDriver m_driver;
  OffsetSpace m_space;
};

// The client's altitude allowance without the position gate: more than twice what
// the vertical speed (at least 1000 ft/min) covers in the time.
inline bool AltitudeJumped(const RawSample& prev, const RawSample& now, double secsUsed) {
  const double change = std::abs(now.altitude - prev.altitude);
  const double vsUsed = std::abs(now.verticalSpeed) < 1000 ? 1000 : std::abs(now.verticalSpeed);
  return change > 2 * vsUsed * secsUsed / 60;
}

// The client's jump check between two samples `secsReal` apart: the 0.25 degree
// gate, then the position and altitude allowances.
inline bool ClientSeesJump(const RawSample& prev, const RawSample& now, double secsReal) {
  if (!(std::abs(now.latitude - prev.latitude) > 0.25 || std::abs(now.longitude - prev.longitude) > 0.25)) {
    return false;
  }
  const double gsUsed = now.groundSpeed < 100 ? 100 : now.groundSpeed;
  const double secsUsed = secsReal < 2 ? 2 : secsReal;
  const double distance = GreatCircleDistance(now.latitude, now.longitude, prev.latitude, prev.longitude);
  if (distance > 2 * gsUsed * secsUsed / 3600) {
    return true;
  }
  return AltitudeJumped(prev, now, secsUsed);
}

// The five on-ground lamps that must be green before a leg can begin.
inline bool OnGroundReady(const RawSample& s) {
  return s.onGround && s.groundSpeed < 5.0 && !s.crashed && !s.slew && s.rateRaw == 256;
}

}  // namespace quilvane::sim
