#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "journal/recording_file.h"
#include "journal/recording_format.h"
#include "monitor/monitor.h"
#include "monitor/monitor_ports.h"
#include "records/app_folders.h"
#include "records/leg_recording_source.h"
#include "simlink/fsuipc_client.h"
#include "simlink/sample_tap.h"
#include "simlink/sim_readers.h"
#include "util/clock.h"
#include "util/format_locale.h"

namespace quilvane {

// Records every full cycle's sample as the link answered it, from the leg's start
// to its report, into OUTPUT/<day>/Leg_<start UTC>.qvrec beside the leg's
// reports: the raw bytes of the batches (only those that changed since the
// record before), the PC's clock, the configuration checks' results and the
// nearest airport, and the leg's moments. Each record is flushed as it is
// written, so a crash loses at most the one being written. The flight log's moment
// seals it. For the reports it is the source of the recording's name and the track
// flown.
class LegRecorder final : public LegObserver, public SampleTap, public LegRecordingSource {
 public:
  // Follows `monitor` (for the cycle's start time); the other references name the
  // leg's folder, the link's versions and the separators. All outlive the recorder.
  // `problem` tells the pilot once a leg when the recording cannot be written.
  LegRecorder(
      const Monitor& monitor, const AppFolders& folders, const Clock& clock, const FsuipcClient& client,
      const FormatLocale& locale, std::string programVersion,
      std::function<void(const std::string&)> problem = [](const std::string&) {});

  // Makes the configuration checks and the airport look-up report their answers here.
  void WrapHooks(SampleHooks& hooks);

  void BeforeSampleRead() override;
  void AfterRead(std::uint32_t offset, std::span<const std::uint8_t> bytes) override;
  void AfterFullCycle(const Monitor& monitor) override;
  void OnLegEvent(const Monitor& monitor, LegEvent event) override;

  // The leg was taken up after a restart and `line` went to the error log now: the
  // recording goes on with that moment, so that a replay logs the gap as well.
  void NoteResumed(std::string line);

  // The recording of a leg started at `batonGotUtc`, in the folder of the day.
  static std::filesystem::path RecordingPath(const AppFolders& folders, DayCount batonGotUtc);

  // Keeps the recording within `bytes` (kMaxRecordingBytes unless a test asks for less):
  // a recording stops whole at the limit, and one already past it is not gone on with.
  void SetSizeLimit(std::uintmax_t bytes) { m_sizeLimit = bytes; }

  // The file being written; empty between legs.
  const std::filesystem::path& File() const { return m_file; }

  // The recording of the current leg, or of the last one once it is closed.
  std::filesystem::path RecordingFile(double legStart) const override;
  // The track the current (or last) leg's recording holds.
  std::vector<TrackPoint> FlownTrack(double legStart) const override;

 private:
  void Open(const Monitor& monitor, bool resumed);
  void Close();
  void Append(const RecordingRecord& record);
  RecordingRecord CycleHeader() const;  // this cycle's times, zone and airport answer
  RecordingRecord CycleRecord() const;  // the header and the reads changed since written

  const Monitor& m_monitor;
  const AppFolders& m_folders;
  const Clock& m_clock;
  const FsuipcClient& m_client;
  const FormatLocale& m_locale;
  std::string m_programVersion;
  std::function<void(const std::string&)> m_problem;
  std::filesystem::path m_file;
  std::filesystem::path m_lastFile;
  DayCount m_legStart = 0;  // BatonGotUtc of the leg being recorded
  std::ofstream m_out;
  RecordingEncoder m_encoder;
  bool m_failed = false;  // a write of this leg's recording failed (told once)
  std::uintmax_t m_sizeLimit = kMaxRecordingBytes;
  std::uintmax_t m_bytesWritten = 0;  // the file's size so far, kept under m_sizeLimit
  bool m_stopped = false;             // this leg's recording reached its limit (or could not go on)
  bool m_factsPending = false;
  bool m_cycleOpen = false;                  // a sample was read and its record is not written yet
  bool m_quickRead = false;                  // a quick cycle read the crash flag since the last full cycle
  std::optional<RecordingRecord> m_resumed;  // a resume not in the file yet
  // The last answer of every read (offset and size as key), and what the file has of them.
  std::map<std::uint32_t, std::vector<std::uint8_t>> m_current;
  std::map<std::uint32_t, std::vector<std::uint8_t>> m_written;
  // The cycle under way.
  RecordingRecord m_cycle;
  bool m_airportWrittenFound = false;
  std::string m_airportWrittenIdent;
  double m_airportWrittenDistance = -1;
  bool m_airportWrittenAny = false;
};

}  // namespace quilvane
