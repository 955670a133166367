#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/aircraft_state.h"
#include "sim/flight_setup.h"
#include "sim/route.h"

namespace quilvane::sim {

// The phases of a leg, gate to gate.
enum class Phase { Parked, TaxiOut, TakeOffRoll, Climb, Cruise, Descent, Landing, RollOut, TaxiIn, Arrived };

// A short name of a phase for status lines.
std::string_view PhaseName(Phase phase);

// A kinematic model of one leg: the aircraft waits at the departure gate until
// the leg starts, taxis, rolls, climbs along the great circle, cruises, descends
// to the destination, lands, rolls out, taxis in and parks. It is driven by time
// steps (real seconds; the simulation rate scales them), so tests fly whole legs
// in milliseconds. Position follows the ground speed, altitude follows the
// vertical speed, and the weight only falls unless the aircraft is refuelled.
class FlightModel {
 public:
  // A model parked at the setup's departure point.
  explicit FlightModel(const FlightSetup& setup);

  // Moves the model and the simulator clock on by `realSeconds` of real time.
  void Advance(double realSeconds);

  // Leaves the gate; false when the leg has already started.
  bool StartLeg();

  // The phase the aircraft is in.
  Phase CurrentPhase() const { return m_phase; }

  // The values the simulator publishes, as of the last step or command.
  const AircraftState& State() const { return m_state; }

  // Nautical miles left to the destination along the route.
  double MilesToDestination() const;

  // Slew mode: the aircraft stands still where it is while it is on.
  void SetSlew(bool on);

  // The simulation rate (1 = real time); the clock and the motion run this much faster.
  void SetSimRate(double rate);

  // Adds fuel; the gross weight goes up by the same amount.
  void Refuel(double pounds);

  // Moves the aircraft by the given degrees at once and flies on from there.
  void JumpPosition(double northDegrees, double eastDegrees);

  // Moves the flying aircraft up (or down) by `feet` at once; false with a reason
  // on the ground or when it would end below the field.
  bool JumpAltitude(double feet, std::string& problem);

  // The crash flag; a crashed aircraft stops where it is until the flag is cleared.
  void SetCrashed(bool crashed);

  // The overspeed warning.
  void SetOverspeed(bool on);

  // Loads another aircraft: new title (kept when empty), optionally a new engine
  // type and count; the aircraft counter goes up by one.
  void ChangeAircraft(const std::string& title, std::optional<EngineType> type, std::optional<int> engineCount);

  // The wind: where it blows from (degrees) and its speed (knots).
  void SetWind(double directionDegrees, double speedKnots);

  // Sets the simulator's local clock, as a client writing the clock offsets does.
  void SetLocalTime(DayCount localTime);

 private:
  void Step(double seconds);
  void StepTaxi(double seconds, double holdSeconds, bool outbound);
  void StepTakeOffRoll(double seconds);
  void StepAir(double seconds);
  void StepRollOut(double seconds);
  void MoveAlong(double oldKnots, double newKnots, double seconds);
  void Burn(double seconds);
  double TouchdownAlong() const;
  double HeadwindKnots(double course) const;
  double GroundAirspeed(double groundSpeed, double course) const;
  double TrueAirspeed(double ias) const;
  double AirGroundSpeed(double ias, double course, double* correctionDegrees) const;
  void SetPhase(Phase phase);
  void Publish();

  FlightSetup m_setup;
  AircraftProfile m_profile;
  Route m_route;
  double m_along = 0;  // nautical miles from the route's start
  Phase m_phase = Phase::Parked;
  double m_phaseSeconds = 0;
  double m_groundSpeed = 0;  // the state on the ground, knots
  double m_ias = 0;          // the state in the air, knots
  double m_verticalSpeed = 0;
  double m_touchdownFpm = 0;  // vertical speed at the last touchdown
  double m_touchdownG = 1.0;  // the load the touchdown gave
  double m_gSecondsLeft = 0;  // how long the touchdown's load is still shown
  double m_altitude = 0;
  bool m_descending = false;  // committed to the approach
  double m_emptyWeight = 0;
  double m_fuel = 0;
  bool m_slew = false;
  bool m_crashed = false;
  bool m_overspeed = false;
  double m_rate = 1.0;
  std::string m_title;
  std::uint16_t m_counter = 1;
  DayCount m_clockBase = 0;
  double m_clockSeconds = 0;  // simulator seconds since m_clockBase
  AircraftState m_state;
};

}  // namespace quilvane::sim
