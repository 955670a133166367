#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/aircraft_state.h"
#include "sim/commands.h"
#include "sim/flight_model.h"
#include "sim/scenario.h"
#include "sim/sim_files.h"

namespace quilvane::sim {

// Runs a scenario: owns the flight model, starts the leg on Enter or after a
// wait, fires the scenario's timed commands, carries out commands, and puts
// together the state the simulator publishes (with its installation paths and
// version words). It knows nothing of sockets or terminals: the program's loop
// feeds it time and command lines and asks it whether to stay silent or stop.
class SimDriver {
 public:
  // Flies `scenario`; writes aircraft and settings files through `files` when it
  // is not null (it outlives the driver).
  SimDriver(const Scenario& scenario, SimFiles* files);

  // Writes the simulator's configuration file and the aircraft's; false with a
  // reason when one of them cannot be written.
  bool WriteFiles(std::string& problem);

  // Leaves the gate by itself after this many real seconds of waiting, Enter or not.
  void SetAutostart(double seconds) { m_autostartSeconds = seconds; }

  // Moves everything on by `realSeconds` of real time.
  void Tick(double realSeconds);

  // Carries out one line typed on standard input; an empty line starts the leg.
  void ExecuteLine(std::string_view line);

  // Carries out one command.
  void Execute(const Command& command);

  // The state to publish now.
  AircraftState PublishedState() const;

  // The model, for the clock writes of the client and for tests.
  FlightModel& Model() { return m_model; }

  // True while the simulator should not answer the client.
  bool IsSilent() const { return m_silentSeconds > 0; }

  // True once an exit was asked for.
  bool ExitRequested() const { return m_exit; }

  // True once the leg has left the gate.
  bool LegStarted() const { return m_legStarted; }

  // The messages for the operator since the last call.
  std::vector<std::string> TakeMessages();

 private:
  void Say(const std::string& text);
  std::string StatusText() const;
  std::string LegTime() const;
  void WriteAircraftFile();

  Scenario m_scenario;
  SimFiles* m_files;
  FlightModel m_model;
  double m_upSeconds = 0;   // real seconds since the program started
  double m_legSeconds = 0;  // real seconds since the leg started
  double m_autostartSeconds = -1;
  bool m_legStarted = false;
  std::size_t m_nextEvent = 0;
  double m_silentSeconds = 0;
  bool m_exit = false;
  Phase m_lastPhase = Phase::Parked;
  std::vector<std::string> m_messages;
};

}  // namespace quilvane::sim
