#include "journal/leg_recorder.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "journal/recorded_track.h"
#include "records/app_folders.h"
#include "simlink/sim_readers.h"
#include "util/date_time.h"
#include "util/paths.h"

namespace quilvane {
namespace {

std::uint32_t Key(std::uint32_t offset, std::size_t size) {
  return (offset << 9) | static_cast<std::uint32_t>(size);
}

}  // namespace

LegRecorder::LegRecorder(const Monitor& monitor, const AppFolders& folders, const Clock& clock,
                         const FsuipcClient& client, const FormatLocale& locale, std::string programVersion,
                         std::function<void(const std::string&)> problem)
    : m_monitor(monitor),
      m_folders(folders),
      m_clock(clock),
      m_client(client),
      m_locale(locale),
      m_programVersion(std::move(programVersion)),
      m_problem(std::move(problem)) {}

std::filesystem::path LegRecorder::RecordingPath(const AppFolders& folders, DayCount batonGotUtc) {
  // A file name: the fixed pattern, whatever the user's separators are.
  return folders.OutputFolder() /
         ("Leg_" + FormatDateTime(batonGotUtc, "yyyy-MM-dd--HH-mm-ss", FormatLocale{}) + ".qvrec");
}

void LegRecorder::WrapHooks(SampleHooks& hooks) {
  auto wrapCheck = [](std::function<bool()> check, bool& result) {
    return [check = std::move(check), &result] {
      result = check ? check() : false;
      return result;
    };
  };
  hooks.checkSimConfigReadable = wrapCheck(hooks.checkSimConfigReadable, m_cycle.simConfigOk);
  hooks.checkRealism = wrapCheck(hooks.checkRealism, m_cycle.realismOk);
  hooks.checkWeather = wrapCheck(hooks.checkWeather, m_cycle.weatherOk);
  hooks.findNearestAirport = [this, find = hooks.findNearestAirport](double lat, double lon, std::string& ident,
                                                                     double& distance) {
    const bool found = find ? find(lat, lon, ident, distance) : false;
    m_cycle.airportLooked = true;
    m_cycle.airportFound = found;
    m_cycle.airportIdent = found ? ident : std::string();
    m_cycle.airportDistance = found ? distance : 0;
    return found;
  };
}

void LegRecorder::BeforeSampleRead() {
  m_cycle.cycleTimeOfDay = static_cast<float>(m_monitor.LastSampleTimer());
  m_cycle.airportLooked = false;
  m_cycleOpen = true;
  m_quickRead = false;
}

void LegRecorder::AfterRead(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 256 || offset > 0xFFFF) {
    return;
  }
  std::vector<std::uint8_t>& slot = m_current[Key(offset, bytes.size())];
  slot.assign(bytes.begin(), bytes.end());
  if (!m_cycleOpen && offset == kOffsetCrashed) {
    m_quickRead = true;
  }
}

RecordingRecord LegRecorder::CycleHeader() const {
  RecordingRecord record = m_cycle;  // holds no reads (see AfterFullCycle)
  record.kind = RecordKind::Cycle;
  const SimSample& sample = m_monitor.Sample();
  record.pcLocalTime = sample.PcLocalTime;
  record.pcTimer = static_cast<float>(sample.PcTimer);
  record.zoneBias = static_cast<std::int16_t>(m_clock.TimeZone().biasMinutes);
  record.errorCount = m_monitor.Leg().ER_ErrorCount;
  // The answer is written only when it changed; the replay keeps the last one.
  const bool sameAirport = m_airportWrittenAny && record.airportFound == m_airportWrittenFound &&
                           record.airportIdent == m_airportWrittenIdent &&
                           record.airportDistance == m_airportWrittenDistance;
  record.airportLooked = record.airportLooked && !sameAirport;
  return record;
}

RecordingRecord LegRecorder::CycleRecord() const {
  RecordingRecord record = CycleHeader();
  for (const auto& [key, bytes] : m_current) {
    const auto written = m_written.find(key);
    if (written == m_written.end() || written->second != bytes) {
      record.reads.push_back(RecordedRead{static_cast<std::uint16_t>(key >> 9), bytes});
    }
  }
  return record;
}

void LegRecorder::Append(const RecordingRecord& record) {
  if (!m_out.is_open()) {
    return;
  }
  const std::string bytes = m_encoder.Record(record);
  if (m_bytesWritten + bytes.size() > m_sizeLimit) {
    // Past this size no replay reads the file: it ends here, with every record in it sound.
    m_out.close();
    m_stopped = true;
    return;
  }
  errno = 0;
  m_out << bytes;
  m_out.flush();
  m_bytesWritten += bytes.size();
  if (!m_out && !m_failed) {
    // Once a leg: the leg goes on, and so does the rest of its recording if room comes back.
    m_failed = true;
    const std::string reason = errno != 0 ? std::strerror(errno) : "write failed";
    m_problem("The leg recording could not be written to " + Utf8FromPath(m_file) + ": " + reason +
              ".\n\nThe leg goes on and its reports are written as usual.");
  }
  m_out.clear();
  if (record.kind == RecordKind::Cycle) {
    for (const RecordedRead& read : record.reads) {
      m_written[Key(read.offset, read.bytes.size())] = read.bytes;
    }
    if (record.airportLooked) {
      m_airportWrittenAny = true;
      m_airportWrittenFound = record.airportFound;
      m_airportWrittenIdent = record.airportIdent;
      m_airportWrittenDistance = record.airportDistance;
    }
  }
}

void LegRecorder::Open(const Monitor& monitor, bool resumed) {
  m_legStart = monitor.Leg().BatonGotUtc;
  m_file = RecordingPath(m_folders, m_legStart);
  m_lastFile = m_file;
  m_written.clear();
  m_airportWrittenAny = false;
  std::error_code ec;
  std::filesystem::create_directories(m_file.parent_path(), ec);
  bool fresh = true;
  m_bytesWritten = 0;
  if (resumed && std::filesystem::exists(m_file, ec)) {
    // Goes on after the last sound record; a record torn by the crash is cut off.
    const quilvane::RecordingFile recording = ReadRecordingFile(m_file, m_sizeLimit);
    if (recording.status != FileReadStatus::Read && recording.status != FileReadStatus::Missing) {
      // Too large to go on with, not a file at all, or unreadable: it is left as it is, and
      // not recorded into.
      m_file.clear();
      m_stopped = true;
      return;
    }
    const auto& content = recording.content;
    if (content && content->version == kRecordingVersion && !content->sealed) {
      std::filesystem::resize_file(m_file, content->goodLength, ec);
      fresh = static_cast<bool>(ec);
      m_bytesWritten = fresh ? 0 : content->goodLength;
      m_encoder.ContinueAfter(content->chain, static_cast<std::uint32_t>(content->records.size()));
    } else if (recording.status == FileReadStatus::Read) {
      // Written by another version (or already complete): kept beside the new one.
      std::filesystem::rename(m_file, std::filesystem::path(m_file).replace_extension(".before-restart.qvrec"), ec);
    }
  }
  m_out.open(m_file, std::ios::binary | (fresh ? std::ios::trunc : std::ios::app));
  if (fresh) {
    RecordingHeader header;
    header.programVersion = m_programVersion;
    header.simVersionName = m_client.SimVersionName();
    header.fsuipcVersionText = m_client.FsuipcVersionText();
    header.startUtc = monitor.Leg().BatonGotUtc;
    const TimeZoneState zone = m_clock.TimeZone();
    header.zoneName = zone.zoneName;
    header.zoneDaylight = zone.isDaylight;
    header.locale = m_locale;
    const std::string bytes = m_encoder.Header(header);
    m_out << bytes;
    m_out.flush();
    m_bytesWritten = bytes.size();
  }
}

void LegRecorder::Close() {
  if (m_out.is_open()) {
    m_out.close();
  }
  m_file.clear();
  m_failed = false;
}

std::filesystem::path LegRecorder::RecordingFile(double legStart) const {
  if (!m_lastFile.empty() && m_legStart == legStart) {
    return m_lastFile;
  }
  // A leg of an earlier run (reported after a restart): its recording lies in the
  // folder of the day it was written.
  const std::filesystem::path name = RecordingPath(m_folders, legStart).filename();
  std::error_code ec;
  for (const auto& day : std::filesystem::directory_iterator(m_folders.OutputFolder().parent_path(), ec)) {
    if (std::filesystem::exists(day.path() / name, ec)) {
      return day.path() / name;
    }
  }
  return {};
}

std::vector<TrackPoint> LegRecorder::FlownTrack(double legStart) const {
  const std::filesystem::path file = RecordingFile(legStart);
  if (file.empty()) {
    return {};
  }
  const std::optional<RecordingContent> content = DecodeRecording(ReadWholeFile(file));
  return content ? RecordedTrack(*content) : std::vector<TrackPoint>{};
}

void LegRecorder::NoteResumed(std::string line) {
  RecordingRecord resumed;
  resumed.kind = RecordKind::Resumed;
  resumed.pcLocalTime = m_clock.LocalNow();
  resumed.pcTimer = static_cast<float>(m_clock.SecondsSinceMidnight());
  resumed.resumeLine = std::move(line);
  m_resumed = std::move(resumed);
}

void LegRecorder::AfterFullCycle(const Monitor& monitor) {
  if (!monitor.Sample().ReadOk) {
    return;  // a cycle that read nothing has nothing to record; the next good one takes its reads
  }
  if (!m_out.is_open() && !m_stopped && LegUnderWay(monitor.LegState())) {
    Open(monitor, true);  // a leg taken up after a restart
    if (m_resumed) {
      Append(*m_resumed);
    }
  }
  m_resumed.reset();
  if (m_out.is_open()) {
    if (m_cycleOpen) {
      Append(CycleRecord());
    }
    if (m_factsPending) {
      RecordingRecord facts;
      facts.kind = RecordKind::LegFacts;
      facts.vne = monitor.Leg().ER_Vne;
      facts.vcruise = monitor.Leg().ER_Vcruise;
      facts.crashTolerance = monitor.Leg().ER_CrashTolerance;
      Append(facts);
      m_factsPending = false;
    }
  } else {
    // Waiting: the last cycle is kept, so the recording can begin with it (its reads
    // are all taken at BEGIN, so none are worked out here).
    m_cycle = CycleHeader();
  }
  m_cycleOpen = false;
}

void LegRecorder::OnLegEvent(const Monitor& monitor, LegEvent event) {
  if (event == LegEvent::Reported || event == LegEvent::ReportFailed || event == LegEvent::ReportQueued) {
    return;  // not a moment of the flight: the recording ends with the flight log's
  }
  const FinishedLeg* reporting = monitor.ReportInProgress();
  if (reporting != nullptr && reporting->leg.BatonGotUtc != m_legStart) {
    return;  // the report of an earlier leg (left over from the last run) is not this leg's moment
  }
  if (event == LegEvent::Begun) {
    Close();
    m_stopped = false;
    Open(monitor, false);
    RecordingRecord last = m_cycle;  // the Waiting cycle the pilot saw before BEGIN
    last.errorCount = 0;             // the new leg has none yet
    for (const auto& [key, bytes] : m_current) {
      last.reads.push_back(RecordedRead{static_cast<std::uint16_t>(key >> 9), bytes});
    }
    Append(last);
    m_factsPending = true;
  }
  if (event == LegEvent::Reporting && m_cycleOpen) {
    // A leg that ends inside a cycle (a crash): that cycle decided it, so it goes in first.
    Append(CycleRecord());
    m_cycleOpen = false;
  } else if (event == LegEvent::Reporting && m_quickRead) {
    // A crash caught by a quick cycle between full ones: its read, at its time.
    RecordingRecord quick = CycleRecord();
    quick.quick = true;
    quick.airportLooked = false;
    quick.pcLocalTime = m_clock.LocalNow();
    quick.pcTimer = static_cast<float>(m_clock.SecondsSinceMidnight());
    quick.cycleTimeOfDay = quick.pcTimer;
    Append(quick);
  }
  m_quickRead = false;
  RecordingRecord record;
  record.kind = RecordKind::Event;
  record.pcLocalTime = m_clock.LocalNow();
  record.pcTimer = static_cast<float>(m_clock.SecondsSinceMidnight());
  record.event = static_cast<std::uint8_t>(event);
  Append(record);
  // The flight log prints when it was made: that moment completes the recording.
  if (event == LegEvent::WritingFlightLog) {
    if (m_out.is_open()) {
      m_out << m_encoder.Seal();
      m_out.flush();
    }
    Close();
  }
}

}  // namespace quilvane
