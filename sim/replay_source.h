#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journal/recording_format.h"
#include "sim/offset_space.h"

namespace quilvane::sim {

// A recorded pause longer than this (a program that was stopped and resumed its
// leg later) is replayed as this many recorded seconds: nobody waits out hours.
inline constexpr double kLongestReplayedGapSeconds = 10.0;

// What the configuration checks of a recorded cycle answered.
struct RecordedChecks {
  bool simConfigOk = false;  // the simulator's configuration file could be read
  bool realismOk = false;    // its realism settings passed
  bool weatherOk = false;    // its weather settings passed

  // Field-by-field equality.
  bool operator==(const RecordedChecks&) const = default;
};

// A leg recording laid out in time for the link: which cycle's reads go into the
// offset space when. Cycle i is due at the recorded PC time since the first cycle,
// divided by the speed; the first cycle (the state before the leg began) is there
// from the start. A cycle record holds only the reads that changed, so publishing
// them in order rebuilds every cycle's state. Events are the program's own doing
// and are left out. No clock and no files here: the caller says what time it is.
class ReplaySource {
 public:
  // Lays out `content` at `speed` times the recorded pace (values of 0 or less count as 1).
  ReplaySource(const RecordingContent& content, double speed);

  // The recording's header.
  const RecordingHeader& Header() const { return m_header; }

  // True for a recording made against FS2002.
  bool Fs2002() const { return m_header.simVersionName == "FS2002"; }

  // How many cycles the recording holds.
  std::size_t CycleCount() const { return m_cycles.size(); }

  // How many cycles were published so far (the first counts once published).
  std::size_t Published() const { return m_published; }

  // Recorded seconds from the first cycle to the last, long pauses shortened.
  double RecordedSeconds() const { return m_recordedSeconds; }

  // Seconds after the start at which cycle `index` is due.
  double DueAt(std::size_t index) const { return index < m_due.size() ? m_due[index] : 0; }

  // The aircraft title the recording read first (UTF-8; "" when it never read one).
  std::string AircraftTitle() const;

  // The aircraft's never-exceed and cruise speeds read at the leg's start (0 when not recorded).
  double Vne() const { return m_vne; }
  double Vcruise() const { return m_vcruise; }  // cruise speed, kt

  // The texts that name files on the recording PC are served as ours instead:
  // the installation folder (ending with a separator) and the aircraft's model path.
  void SetOwnTexts(std::string installationFolder, std::string aircraftPath);

  // Publishes the version words and the first cycle (nothing else is due before the start).
  void PublishFirst(OffsetSpace& space);

  // Publishes, in order, every cycle due `seconds` after the start; returns how many.
  std::size_t PublishDue(double seconds, OffsetSpace& space);

  // Seconds after the start at which the next cycle is due; nullopt once all are out.
  std::optional<double> NextDue() const;

  // The checks of the cycle published last (of the first cycle before any).
  const RecordedChecks& Checks() const { return m_checks; }

 private:
  void Publish(std::size_t index, OffsetSpace& space);
  void PublishOwnWords(OffsetSpace& space) const;

  RecordingHeader m_header;
  std::vector<RecordingRecord> m_cycles;
  std::vector<double> m_due;
  double m_recordedSeconds = 0;
  double m_vne = 0;
  double m_vcruise = 0;
  std::string m_installationFolder;
  std::string m_aircraftPath;
  std::size_t m_published = 0;
  RecordedChecks m_checks;
};

}  // namespace quilvane::sim
