/*
 * Turns a scenario and real elapsed time into a running leg. Tick adds up the time and counts down
 * a silent period. It starts the leg when the scenario's wait or the autostart option is due,
 * advances the flight model, then fires each timed command whose time has come. Typed lines and
 * timed commands both end in Execute, which changes the model, the driver's copy of the realism
 * and weather flags, or the driver's own state, and rewrites files through the optional SimFiles.
 * Every message goes through Say, which stamps it with the leg clock and queues it until
 * TakeMessages empties the queue.
 */
#include "sim/sim_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/scenario_text.h"

namespace quilvane::sim {
namespace {

std::string MinutesSeconds(double seconds) {
  // Negative times show as 00:00 and fractions are dropped, so 125.7 s becomes "02:05"; minutes
  // are not wrapped into hours.
  const long whole = std::lround(std::floor(std::max(0.0, seconds)));
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

SimDriver::SimDriver(const Scenario& scenario, SimFiles* files)
    : m_scenario(scenario), m_files(files), m_model(scenario.setup) {}

bool SimDriver::WriteFiles(std::string& problem) {
  if (m_files == nullptr) {
    return true;
  }
  if (!m_files->WriteSimConfig(m_scenario.goodRealism, m_scenario.goodWeather, problem)) {
    return false;
  }
  const AircraftProfile& profile = m_scenario.setup.aircraft;
  return m_files->WriteAircraftConfig(m_model.State().title, profile.maxIndicatedKnots, profile.cruiseKnots, problem);
}

void SimDriver::Tick(double realSeconds) {
  // The negated test also drops NaN, so a bad time step changes nothing.
  if (!(realSeconds > 0)) {
    return;
  }
  m_upSeconds += realSeconds;
  // When the countdown passes zero it is clamped to zero so IsSilent turns false, and the operator
  // is told once.
  if (m_silentSeconds > 0) {
    m_silentSeconds -= realSeconds;
    if (m_silentSeconds <= 0) {
      m_silentSeconds = 0;
      Say("answering again");
    }
  }
  // The start runs before the model advances, so this same tick already counts toward the leg
  // clock and can fire commands due at second zero.
  if (!m_legStarted) {
    const std::optional<double> wait = m_scenario.startAfterSeconds;
    const bool byScenario = wait && m_upSeconds >= *wait;
    const bool byOption = m_autostartSeconds >= 0 && m_upSeconds >= m_autostartSeconds;
    if (byScenario || byOption) {
      Command start;
      start.verb = Verb::Start;
      Execute(start);
    }
  }
  m_model.Advance(realSeconds);
  if (m_legStarted) {
    m_legSeconds += realSeconds;
    // Several commands can fire in one tick; m_nextEvent only moves forward, so this relies on the
    // events being sorted by time.
    while (m_nextEvent < m_scenario.events.size() && m_scenario.events[m_nextEvent].seconds <= m_legSeconds) {
      const TimedCommand& event = m_scenario.events[m_nextEvent++];
      Say(event.text);
      Execute(event.command);
    }
  }
  if (m_model.CurrentPhase() != m_lastPhase) {
    m_lastPhase = m_model.CurrentPhase();
    Say(std::string(PhaseName(m_lastPhase)));
  }
}

void SimDriver::ExecuteLine(std::string_view line) {
  // A line that is blank or holds only a comment acts as Enter: it starts the leg once and is
  // ignored afterwards.
  if (SplitWords(StripComment(line)).empty()) {
    if (!m_legStarted) {
      Command start;
      start.verb = Verb::Start;
      Execute(start);
    }
    return;
  }
  Command command;
  std::string problem;
  if (!ParseCommand(line, command, problem)) {
    Say(problem);
    return;
  }
  Execute(command);
}

void SimDriver::Execute(const Command& c) {
  std::string problem;
  char text[160];
  switch (c.verb) {
    case Verb::Start:
      // StartLeg refusing means the model has already left the gate; the leg clock is reset only
      // on a real start.
      if (m_model.StartLeg()) {
        m_legStarted = true;
        m_legSeconds = 0;
        Say("leg started");
      } else {
        Say("the leg has already started");
      }
      break;
    case Verb::Slew: m_model.SetSlew(c.on); break;
    case Verb::Rate: m_model.SetSimRate(c.value); break;
    case Verb::Refuel: m_model.Refuel(c.value); break;
    case Verb::JumpPosition: m_model.JumpPosition(c.value, c.value2); break;
    case Verb::JumpAltitude:
      if (!m_model.JumpAltitude(c.value, problem)) {
        Say("no altitude jump: " + problem);
      }
      break;
    case Verb::Crash: m_model.SetCrashed(c.on); break;
    case Verb::Overspeed: m_model.SetOverspeed(c.on); break;
    case Verb::Change:
      // The rewritten aircraft file takes its speeds from the scenario's aircraft profile; only
      // the title comes from the changed aircraft.
      m_model.ChangeAircraft(c.title, c.engineType, c.engineCount);
      WriteAircraftFile();
      std::snprintf(text, sizeof text, "aircraft %u loaded: ", static_cast<unsigned>(m_model.State().counter));
      Say(text + m_model.State().title);
      break;
    case Verb::Silent:
      m_silentSeconds = c.value;
      std::snprintf(text, sizeof text, "silent for %.0f s", c.value);
      Say(text);
      break;
    case Verb::Wind: m_model.SetWind(c.value, c.value2); break;
    // The flag is stored in the driver's scenario copy, so a later write for the other flag keeps
    // it.
    case Verb::Realism:
    case Verb::Weather:
      (c.verb == Verb::Realism ? m_scenario.goodRealism : m_scenario.goodWeather) = c.on;
      if (m_files != nullptr && !m_files->WriteSimConfig(m_scenario.goodRealism, m_scenario.goodWeather, problem)) {
        Say(problem);
      }
      break;
    case Verb::Status: Say(StatusText()); break;
    case Verb::Help: Say(CommandHelp()); break;
    case Verb::Exit: m_exit = true; break;
  }
}

void SimDriver::WriteAircraftFile() {
  std::string problem;
  const AircraftProfile& profile = m_scenario.setup.aircraft;
  if (m_files != nullptr &&
      !m_files->WriteAircraftConfig(m_model.State().title, profile.maxIndicatedKnots, profile.cruiseKnots, problem)) {
    Say(problem);
  }
}

AircraftState SimDriver::PublishedState() const {
  AircraftState state = m_model.State();
  if (m_files != nullptr) {
    state.installationFolder = m_files->InstallationFolderText();
    state.aircraftPath = m_files->AircraftPathText();
  }
  // A network client answers zeros until it has heard from the simulator.
  const bool noData = m_upSeconds < m_scenario.zeroVersionSeconds;
  // Counted from program start, not leg start; with zeroVersionSeconds at 0 the words are never
  // zeroed.
  state.fsuipcVersion = noData ? 0 : m_scenario.fsuipcVersion;
  state.simVersionWord = noData ? 0 : (m_scenario.fs2002 ? kFs2002Word : kFs2004Word);
  return state;
}

std::vector<std::string> SimDriver::TakeMessages() {
  std::vector<std::string> taken;
  // Swapping hands over the queue and leaves it empty for the next messages.
  taken.swap(m_messages);
  return taken;
}

void SimDriver::Say(const std::string& text) {
  m_messages.push_back(LegTime() + "  " + text);
}

std::string SimDriver::LegTime() const {
  return m_legStarted ? MinutesSeconds(m_legSeconds) : std::string("--:--");
}

std::string SimDriver::StatusText() const {
  const AircraftState& s = m_model.State();
  char text[400];
  std::snprintf(text, sizeof text,
                "%s at %.5f %.5f, %.0f ft, heading %.0f, GS %.0f kt, IAS %.0f kt, VS %.0f ft/min, "
                "%.1f lb, %.1f nm to go, rate %g%s%s%s%s",
                std::string(PhaseName(m_model.CurrentPhase())).c_str(), s.latitude, s.longitude, s.altitudeFeet,
                s.headingDegrees, s.groundSpeedKnots, s.indicatedKnots, s.verticalFeetPerMinute, s.totalWeightPounds,
                m_model.MilesToDestination(), s.simRate, s.slew ? ", slew" : "", s.crashed ? ", crashed" : "",
                s.overspeed ? ", overspeed" : "", IsSilent() ? ", silent" : "");
  return text;
}

}  // namespace quilvane::sim
