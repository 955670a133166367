#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/recording_format.h"
#include "sim/offset_space.h"
#include "sim/replay_source.h"
#include "sim/sim_files.h"

namespace quilvane::sim {

// quilvane-sim's replay mode: serves a leg recording in place of the flight
// model. It holds the state before the leg until Enter (or the autostart wait),
// as a scenario holds the aircraft at the gate, then publishes the recorded
// cycles on time; the simulator's configuration file follows the recorded
// checks and the aircraft's file carries the recorded speeds. At the end it
// keeps serving the last state until told to exit. No sockets or terminals: the
// program's loop feeds it time and typed lines, as it does the flight model.
class ReplayPlayer {
 public:
  // Replays `content` at `speed` times the recorded pace; writes files through
  // `files` (outlives the player).
  ReplayPlayer(const RecordingContent& content, double speed, SimFiles& files);

  // Writes the configuration files and publishes the state before the leg;
  // false with a reason when a file cannot be written.
  bool Prepare(OffsetSpace& space, std::string& problem);

  // Starts by itself after this many real seconds of waiting, Enter or not.
  void SetAutostart(double seconds) { m_autostartSeconds = seconds; }

  // Moves on by `realSeconds` and publishes every cycle that came due.
  void Tick(double realSeconds, OffsetSpace& space);

  // Real seconds until the next cycle is due; nullopt before the start and after the end.
  std::optional<double> SecondsToNext() const;

  // One line typed on standard input: an empty line or "start" starts, "status"
  // tells where the replay is, "exit" ends the program.
  void ExecuteLine(std::string_view line);

  // True once an exit was asked for.
  bool ExitRequested() const { return m_exit; }

  // True once every cycle was published.
  bool Finished() const { return m_finished; }

  // The messages for the operator since the last call.
  std::vector<std::string> TakeMessages();

  // The recording as laid out in time.
  const ReplaySource& Source() const { return m_source; }

 private:
  void Start();
  bool WriteSimConfig(std::string& problem);
  std::string StatusText() const;

  ReplaySource m_source;
  SimFiles& m_files;
  double m_speed = 1;
  double m_upSeconds = 0;
  double m_replaySeconds = 0;
  double m_autostartSeconds = -1;
  bool m_started = false;
  bool m_finished = false;
  bool m_exit = false;
  RecordedChecks m_written;
  bool m_configWritten = false;
  std::vector<std::string> m_messages;
};

}  // namespace quilvane::sim
