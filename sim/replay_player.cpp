/*
 * Plays a recording back into the offset space through the recording source, paced by the real
 * time the caller reports. Prepare refuses an empty recording, writes the aircraft configuration,
 * publishes the first cycle and writes the simulator configuration. Nothing more is published
 * until Start, which comes from a console line or the autostart delay. From then on, each Tick
 * advances the replay clock, publishes the cycles now due and rewrites the configuration whenever
 * the recorded checks change. Messages collect until TakeMessages drains them.
 */
#include "sim/replay_player.h"

#include <cstdio>
#include <utility>

#include "util/text.h"

namespace quilvane::sim {
namespace {

std::string Seconds(double seconds) {
  char text[32];
  // One decimal: 2 prints as "2.0" and 12.34 as "12.3".
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

}  // namespace

ReplayPlayer::ReplayPlayer(const RecordingContent& content, double speed, SimFiles& files)
    : m_source(content, speed), m_files(files), m_speed(speed > 0 ? speed : 1.0) {}

bool ReplayPlayer::WriteSimConfig(std::string& problem) {
  const RecordedChecks& checks = m_source.Checks();
  // A file the recording PC could not read is not there at all.
  const bool done = checks.simConfigOk ? m_files.WriteSimConfig(checks.realismOk, checks.weatherOk, problem)
                                       : m_files.RemoveSimConfig(problem);
  // m_written is updated even when the write fails, so Tick retries only after the recorded checks
  // change again, not on every tick.
  m_written = checks;
  m_configWritten = true;
  return done;
}

bool ReplayPlayer::Prepare(OffsetSpace& space, std::string& problem) {
  if (m_source.CycleCount() == 0) {
    problem = "the recording holds no cycle to replay";
    return false;
  }
  std::string title = m_source.AircraftTitle();
  if (!m_files.WriteAircraftConfig(title.empty() ? "Recorded aircraft" : title, m_source.Vne(), m_source.Vcruise(),
                                   problem)) {
    return false;
  }
  // The source takes this machine's folder and aircraft path texts before the first state is
  // published.
  m_source.SetOwnTexts(m_files.InstallationFolderText(), m_files.AircraftPathText());
  m_source.PublishFirst(space);
  return WriteSimConfig(problem);
}

void ReplayPlayer::Start() {
  if (m_started) {
    return;
  }
  m_started = true;
  m_messages.push_back("replay started: " + std::to_string(m_source.CycleCount()) + " cycles, " +
                       Seconds(m_source.RecordedSeconds()) + " s recorded, at " + Seconds(m_speed) + "x");
}

void ReplayPlayer::Tick(double realSeconds, OffsetSpace& space) {
  // The negated test also drops a NaN interval.
  if (!(realSeconds > 0)) {
    return;
  }
  m_upSeconds += realSeconds;
  // m_upSeconds counts from the first tick whether or not the replay runs. A negative
  // m_autostartSeconds leaves the start to the console.
  if (!m_started && m_autostartSeconds >= 0 && m_upSeconds >= m_autostartSeconds) {
    Start();
  }
  if (!m_started || m_finished) {
    return;
  }
  m_replaySeconds += realSeconds;
  m_source.PublishDue(m_replaySeconds, space);
  if (!(m_source.Checks() == m_written)) {
    std::string problem;
    if (!WriteSimConfig(problem)) {
      m_messages.push_back(problem);
    }
  }
  // Once no cycle is left due, PublishDue is no longer called, so the last state stays in the
  // space. For the pace, 600 s recorded and replayed in 300 s gives 2.0x.
  if (!m_source.NextDue()) {
    m_finished = true;
    const double recorded = m_source.RecordedSeconds();
    const double pace = m_replaySeconds > 0 ? recorded / m_replaySeconds : 0;
    m_messages.push_back("replay finished: " + std::to_string(m_source.CycleCount()) + " cycles, " + Seconds(recorded) +
                         " s recorded, replayed in " + Seconds(m_replaySeconds) + " s (" + Seconds(pace) +
                         "x); serving the last state until 'exit'");
  }
}

std::optional<double> ReplayPlayer::SecondsToNext() const {
  const std::optional<double> due = m_source.NextDue();
  if (!m_started || !due) {
    return std::nullopt;
  }
  // An overdue cycle gives 0 instead of a negative wait. A cycle due at 12.5 s with 10 s replayed
  // gives 2.5.
  return *due > m_replaySeconds ? *due - m_replaySeconds : 0.0;
}

std::string ReplayPlayer::StatusText() const {
  if (!m_started) {
    return "replay waiting for Enter: " + std::to_string(m_source.CycleCount()) + " cycles";
  }
  return "replay at cycle " + std::to_string(m_source.Published()) + " of " + std::to_string(m_source.CycleCount()) +
         ", " + Seconds(m_replaySeconds) + " s in";
}

void ReplayPlayer::ExecuteLine(std::string_view line) {
  const std::string_view word = TrimBlanks(line);
  // After trimming, an empty line is a bare Enter, and it starts the replay the same way 'start'
  // does.
  if (word.empty() || word == "start") {
    Start();
  } else if (word == "exit" || word == "quit") {
    m_exit = true;
  } else if (word == "status") {
    m_messages.push_back(StatusText());
  } else if (word == "help") {
    m_messages.push_back("replaying a recording: Enter or 'start' starts it, 'status', 'exit'");
  } else {
    m_messages.push_back("'" + std::string(word) + "' does nothing in a replay (try 'help')");
  }
}

std::vector<std::string> ReplayPlayer::TakeMessages() {
  // Returns the collected messages and leaves the list empty for the next batch.
  return std::exchange(m_messages, {});
}

}  // namespace quilvane::sim
