#include "sim/flight_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "sim/angles.h"

namespace quilvane::sim {
namespace {

// Longer steps are cut into pieces of at most this many simulator seconds.
constexpr double kMaxStepSeconds = 0.1;
// How fast the vertical speed may change, feet per minute per second.
constexpr double kVerticalChangeRate = 500;
// Speed change while taxiing, knots per second.
constexpr double kTaxiAcceleration = 2;
// Time lined up on the runway before the take-off roll.
constexpr double kLineUpSeconds = 3;
// Vertical speed per foot of altitude still to go when levelling off.
constexpr double kLevelOffGain = 6;
// The flare: below this height the sink rate is kept gentle.
constexpr double kFlareFeet = 50;
constexpr double kFlareFpm = 300;

// The load factor a touchdown adds: one G more for this rate of sink (a firm 420 fpm
// lands at about 1.4 G), shown for this long after it.
constexpr double kSinkFpmPerExtraG = 1000;
constexpr double kTouchdownLoadSeconds = 3;
// The final approach begins below this height or within this distance.
constexpr double kFinalFeet = 1000;
constexpr double kFinalMiles = 3;
// The descent may steepen this much beyond the normal rate to make the field.
constexpr double kSteepestDescentFactor = 1.6;
// Below this the ground speed counts as standing still for the airspeed indicator.
constexpr double kStandingKnots = 0.5;
// True airspeed gains about two percent per thousand feet over indicated.
constexpr double kTasGainPerFoot = 0.02 / 1000.0;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

double Toward(double value, double target, double maxChange) {
  if (value < target) {
    return std::min(target, value + maxChange);
  }
  return std::max(target, value - maxChange);
}

bool IsAirborne(Phase phase) {
  return phase == Phase::Climb || phase == Phase::Cruise || phase == Phase::Descent || phase == Phase::Landing;
}

// The share of the cruise fuel flow each phase burns.
double BurnFactor(Phase phase) {
  switch (phase) {
    case Phase::Parked:
    case Phase::Arrived: return 0;
    case Phase::TaxiOut:
    case Phase::RollOut:
    case Phase::TaxiIn: return 0.3;
    case Phase::TakeOffRoll:
    case Phase::Climb: return 1.3;
    case Phase::Cruise: return 1.0;
    case Phase::Descent:
    case Phase::Landing: return 0.6;
  }
  return 1.0;
}

}  // namespace

std::string_view PhaseName(Phase phase) {
  static constexpr std::array<std::string_view, 10> kNames = {
      "parked", "taxi", "take-off roll", "climb", "cruise", "descent", "landing", "roll-out", "taxi in", "arrived"};
  return kNames[static_cast<std::size_t>(phase)];
}

FlightModel::FlightModel(const FlightSetup& setup)
    : m_setup(setup),
      m_profile(setup.aircraft),
      m_route({setup.departure.latitude, setup.departure.longitude},
              {setup.destination.latitude, setup.destination.longitude}),
      m_altitude(setup.departure.elevationFeet),
      m_fuel(std::max(0.0, setup.aircraft.fuelPounds)),
      m_title(setup.aircraft.title),
      m_clockBase(setup.localTime) {
  m_emptyWeight = std::max(0.0, m_profile.grossWeightPounds - m_fuel);
  // Cruise at least a little above both fields.
  const double highestField = std::max(setup.departure.elevationFeet, setup.destination.elevationFeet);
  m_profile.cruiseFeet = std::max(m_profile.cruiseFeet, highestField + 500);
  m_profile.descentFpm = std::max(m_profile.descentFpm, 100.0);
  m_profile.climbFpm = std::max(m_profile.climbFpm, 100.0);
  m_profile.airAcceleration = std::max(m_profile.airAcceleration, 0.1);
  m_profile.groundAcceleration = std::max(m_profile.groundAcceleration, 0.1);
  m_profile.brakingDeceleration = std::max(m_profile.brakingDeceleration, 0.1);
  Publish();
}

void FlightModel::Advance(double realSeconds) {
  if (!(realSeconds > 0)) {
    return;
  }
  const double simSeconds = realSeconds * m_rate;
  m_clockSeconds += simSeconds;
  m_gSecondsLeft = std::max(0.0, m_gSecondsLeft - simSeconds);
  if (!m_slew && !m_crashed) {
    double left = simSeconds;
    while (left > 1e-9) {
      const double step = std::min(left, kMaxStepSeconds);
      Step(step);
      left -= step;
    }
  }
  Publish();
}

bool FlightModel::StartLeg() {
  if (m_phase != Phase::Parked) {
    return false;
  }
  SetPhase(Phase::TaxiOut);
  Publish();
  return true;
}

double FlightModel::MilesToDestination() const {
  return Route::Distance(m_route.PointAt(m_along), m_route.End());
}

void FlightModel::Step(double seconds) {
  m_phaseSeconds += seconds;
  switch (m_phase) {
    case Phase::Parked:
    case Phase::Arrived: break;
    case Phase::TaxiOut: StepTaxi(seconds, kLineUpSeconds, true); break;
    case Phase::TakeOffRoll: StepTakeOffRoll(seconds); break;
    case Phase::Climb:
    case Phase::Cruise:
    case Phase::Descent:
    case Phase::Landing: StepAir(seconds); break;
    case Phase::RollOut: StepRollOut(seconds); break;
    case Phase::TaxiIn: StepTaxi(seconds, 0, false); break;
  }
  Burn(seconds);
}

void FlightModel::StepTaxi(double seconds, double holdSeconds, bool outbound) {
  const double taxi = std::max(0.0, m_profile.taxiKnots);
  const double total = std::max(0.0, m_profile.taxiSeconds);
  // Taxi at speed, then slow down so as to stand still when the taxi time is up.
  const double stopSeconds = taxi / kTaxiAcceleration;
  const double target = m_phaseSeconds < total - stopSeconds ? taxi : 0;
  const double old = m_groundSpeed;
  m_groundSpeed = Toward(old, target, kTaxiAcceleration * seconds);
  MoveAlong(old, m_groundSpeed, seconds);
  if (m_groundSpeed == 0 && m_phaseSeconds >= total + holdSeconds) {
    SetPhase(outbound ? Phase::TakeOffRoll : Phase::Arrived);
  }
}

void FlightModel::StepTakeOffRoll(double seconds) {
  const double old = m_groundSpeed;
  m_groundSpeed = old + m_profile.groundAcceleration * seconds;
  MoveAlong(old, m_groundSpeed, seconds);
  // Airborne with the airspeed that keeps this ground speed along the track.
  const double ias = GroundAirspeed(m_groundSpeed, m_route.CourseAt(m_along)) / TrueAirspeed(1.0);
  if (ias >= m_profile.rotateKnots) {
    m_ias = ias;
    m_verticalSpeed = 0;
    SetPhase(Phase::Climb);
  }
}

void FlightModel::StepAir(double seconds) {
  const double course = m_route.CourseAt(m_along);
  const double fieldFeet = m_setup.destination.elevationFeet;
  const double height = m_altitude - fieldFeet;
  const double groundSpeed = AirGroundSpeed(m_ias, course, nullptr);
  const double milesToTouchdown = TouchdownAlong() - m_along;

  // Start down when the normal rate of descent just makes the touchdown point.
  if (!m_descending) {
    const double descentMiles = groundSpeed * (std::max(0.0, height) / m_profile.descentFpm) / 60.0;
    m_descending = milesToTouchdown <= descentMiles * 1.05;
  }

  double vsTarget = 0;
  double iasTarget = 0;
  if (m_descending) {
    // Aim the path at the touchdown point, whatever speed the aircraft makes good.
    const double minutesToGo = std::max(0.0, milesToTouchdown) / std::max(groundSpeed, 30.0) * 60.0;
    const double required = minutesToGo > 1e-3 ? std::max(0.0, height) / minutesToGo : 1e9;
    vsTarget = -std::min(required, kSteepestDescentFactor * m_profile.descentFpm);
    if (height < kFlareFeet) {
      vsTarget = std::max(vsTarget, -kFlareFpm);
    }
    const double slowDownMiles = std::max(0.0, m_profile.descentKnots - m_profile.approachKnots) /
                                     m_profile.airAcceleration * groundSpeed / 3600.0 +
                                 kFinalMiles;
    const bool final = height < kFinalFeet || milesToTouchdown < kFinalMiles;
    iasTarget = final || milesToTouchdown < slowDownMiles ? m_profile.approachKnots : m_profile.descentKnots;
    SetPhase(final ? Phase::Landing : Phase::Descent);
  } else {
    vsTarget =
        std::clamp((m_profile.cruiseFeet - m_altitude) * kLevelOffGain, -m_profile.descentFpm, m_profile.climbFpm);
    const bool climbing = m_altitude < m_profile.cruiseFeet - 100;
    iasTarget = climbing ? m_profile.climbKnots : m_profile.cruiseKnots;
    SetPhase(climbing ? Phase::Climb : Phase::Cruise);
  }

  const double oldVs = m_verticalSpeed;
  m_verticalSpeed = Toward(oldVs, vsTarget, kVerticalChangeRate * seconds);
  m_altitude += (oldVs + m_verticalSpeed) / 2.0 * seconds / 60.0;
  m_ias = Toward(m_ias, iasTarget, m_profile.airAcceleration * seconds);
  const double newGroundSpeed = AirGroundSpeed(m_ias, course, nullptr);
  MoveAlong(groundSpeed, newGroundSpeed, seconds);

  if (m_descending && m_altitude <= fieldFeet) {
    // The touchdown: its rate of sink (the scenario's, or the flare's), and the load it
    // gives, shown for a few seconds as a sampling program would see the peak.
    const double sink = m_profile.touchdownFpm > 0 ? m_profile.touchdownFpm : std::fabs(oldVs);
    m_touchdownFpm = -sink;
    m_touchdownG = 1.0 + sink / kSinkFpmPerExtraG;
    m_gSecondsLeft = kTouchdownLoadSeconds;
    m_altitude = fieldFeet;
    m_verticalSpeed = 0;
    m_groundSpeed = newGroundSpeed;
    SetPhase(Phase::RollOut);
  }
}

void FlightModel::StepRollOut(double seconds) {
  const bool taxiIn = m_profile.taxiKnots > 0 && m_profile.taxiSeconds > 0;
  const double target = taxiIn ? m_profile.taxiKnots : 0;
  const double old = m_groundSpeed;
  m_groundSpeed = Toward(old, target, m_profile.brakingDeceleration * seconds);
  MoveAlong(old, m_groundSpeed, seconds);
  if (m_groundSpeed <= target) {
    SetPhase(taxiIn ? Phase::TaxiIn : Phase::Arrived);
  }
}

void FlightModel::MoveAlong(double oldKnots, double newKnots, double seconds) {
  m_along += (oldKnots + newKnots) / 2.0 * seconds / 3600.0;
}

void FlightModel::Burn(double seconds) {
  const double flow = m_profile.burnPoundsPerHour * BurnFactor(m_phase);
  if (flow > 0 && m_fuel > 0) {
    m_fuel = std::max(0.0, m_fuel - flow * seconds / 3600.0);
  }
}

double FlightModel::TouchdownAlong() const {
  // Touch down early enough that the roll-out and the taxi in end at the destination.
  const double length = m_route.Length();
  const double headwind = HeadwindKnots(m_route.CourseAt(length));
  const bool taxiIn = m_profile.taxiKnots > 0 && m_profile.taxiSeconds > 0;
  const double taxi = taxiIn ? m_profile.taxiKnots : 0;
  const double approachTas =
      m_profile.approachKnots * (1.0 + kTasGainPerFoot * std::max(0.0, m_setup.destination.elevationFeet));
  const double touchdownKnots = std::max(approachTas - headwind, taxi);
  const double rollMiles =
      (touchdownKnots * touchdownKnots - taxi * taxi) / (2.0 * m_profile.brakingDeceleration) / 3600.0;
  const double taxiMiles = taxi * (taxiIn ? m_profile.taxiSeconds : 0) / 3600.0;
  return std::max(length - rollMiles - taxiMiles, length * 0.5);
}

double FlightModel::HeadwindKnots(double course) const {
  return m_setup.windSpeedKnots * std::cos((m_setup.windDirectionDegrees - course) * kRadiansPerDegree);
}

double FlightModel::GroundAirspeed(double groundSpeed, double course) const {
  if (groundSpeed <= kStandingKnots) {
    return 0;
  }
  // The air moving past the aircraft: its own motion against the wind's.
  const double relative = (m_setup.windDirectionDegrees - course) * kRadiansPerDegree;
  const double along = groundSpeed + m_setup.windSpeedKnots * std::cos(relative);
  const double across = m_setup.windSpeedKnots * std::sin(relative);
  return std::sqrt(along * along + across * across);
}

double FlightModel::TrueAirspeed(double ias) const {
  return ias * (1.0 + kTasGainPerFoot * std::max(0.0, m_altitude));
}

double FlightModel::AirGroundSpeed(double ias, double course, double* correctionDegrees) const {
  const double tas = TrueAirspeed(ias);
  const double relative = (m_setup.windDirectionDegrees - course) * kRadiansPerDegree;
  const double crosswind = m_setup.windSpeedKnots * std::sin(relative);
  const double headwind = m_setup.windSpeedKnots * std::cos(relative);
  // Crab into the wind so that the track stays on the great circle.
  const double ratio = tas > 1.0 ? std::clamp(crosswind / tas, -0.9, 0.9) : 0.0;
  const double correction = std::asin(ratio);
  if (correctionDegrees != nullptr) {
    *correctionDegrees = correction / kRadiansPerDegree;
  }
  return std::max(0.0, tas * std::cos(correction) - headwind);
}

void FlightModel::SetPhase(Phase phase) {
  if (phase != m_phase) {
    m_phase = phase;
    m_phaseSeconds = 0;
  }
}

void FlightModel::SetSlew(bool on) {
  m_slew = on;
  Publish();
}

void FlightModel::SetSimRate(double rate) {
  // The rate is published in 1/256 steps as a signed 16-bit number.
  m_rate = std::clamp(rate, 1.0 / 256.0, 127.0);
  Publish();
}

void FlightModel::Refuel(double pounds) {
  m_fuel += std::max(0.0, pounds);
  Publish();
}

void FlightModel::JumpPosition(double northDegrees, double eastDegrees) {
  GeoPoint here = m_route.PointAt(m_along);
  here.latitude = std::clamp(here.latitude + northDegrees, -89.9, 89.9);
  here.longitude = Wrap180(here.longitude + eastDegrees);
  // Fly on to the destination from the new place.
  m_route = Route(here, m_route.End());
  m_along = 0;
  m_descending = false;
  Publish();
}

bool FlightModel::JumpAltitude(double feet, std::string& problem) {
  if (!IsAirborne(m_phase)) {
    problem = "the aircraft is on the ground; an altitude jump needs it in the air";
    return false;
  }
  const double floor = std::max(m_setup.departure.elevationFeet, m_setup.destination.elevationFeet) + 100.0;
  if (m_altitude + feet < floor) {
    problem = "that would put the aircraft below the fields";
    return false;
  }
  m_altitude += feet;
  m_descending = false;
  Publish();
  return true;
}

void FlightModel::SetCrashed(bool crashed) {
  m_crashed = crashed;
  Publish();
}

void FlightModel::SetOverspeed(bool on) {
  m_overspeed = on;
  Publish();
}

void FlightModel::ChangeAircraft(const std::string& title, std::optional<EngineType> type,
                                 std::optional<int> engineCount) {
  if (!title.empty()) {
    m_title = title;
  }
  if (type) {
    m_profile.engineType = *type;
  }
  if (engineCount) {
    m_profile.engineCount = static_cast<std::uint16_t>(std::clamp(*engineCount, 0, 8));
  }
  ++m_counter;
  Publish();
}

void FlightModel::SetWind(double directionDegrees, double speedKnots) {
  m_setup.windDirectionDegrees = Wrap360(directionDegrees);
  m_setup.windSpeedKnots = std::max(0.0, speedKnots);
  Publish();
}

void FlightModel::SetLocalTime(DayCount localTime) {
  m_clockBase = localTime;
  m_clockSeconds = 0;
  Publish();
}

void FlightModel::Publish() {
  AircraftState& s = m_state;
  const GeoPoint here = m_route.PointAt(m_along);
  const double course = m_route.CourseAt(m_along);
  s.latitude = here.latitude;
  s.longitude = here.longitude;
  s.altitudeFeet = m_altitude;
  s.onGround = !IsAirborne(m_phase);
  if (s.onGround) {
    s.headingDegrees = course;
    s.groundSpeedKnots = m_groundSpeed;
    s.indicatedKnots = GroundAirspeed(m_groundSpeed, course) / TrueAirspeed(1.0);
    s.verticalFeetPerMinute = 0;
  } else {
    double correction = 0;
    s.groundSpeedKnots = AirGroundSpeed(m_ias, course, &correction);
    s.headingDegrees = Wrap360(course + correction);
    s.indicatedKnots = m_ias;
    s.verticalFeetPerMinute = m_verticalSpeed;
  }
  if (m_slew || m_crashed) {
    // Standing still: nothing moves while slewing or after a crash.
    s.groundSpeedKnots = 0;
    s.indicatedKnots = 0;
    s.verticalFeetPerMinute = 0;
  }
  s.touchdownFeetPerMinute = m_touchdownFpm;
  s.gForce = m_gSecondsLeft > 0 ? m_touchdownG : 1.0;
  s.totalWeightPounds = m_emptyWeight + m_fuel;
  s.slew = m_slew;
  s.crashed = m_crashed;
  s.overspeed = m_overspeed;
  s.simRate = m_rate;
  s.title = m_title;
  s.counter = m_counter;
  s.engineType = static_cast<std::uint8_t>(m_profile.engineType);
  s.engineCount = m_profile.engineCount;
  s.windDirectionDegrees = m_setup.windDirectionDegrees;
  s.windSpeedKnots = m_setup.windSpeedKnots;
  s.localTime = m_clockBase + m_clockSeconds / 86400.0;
  s.zoneOffsetMinutes = m_setup.zoneOffsetMinutes;
}

}  // namespace quilvane::sim
