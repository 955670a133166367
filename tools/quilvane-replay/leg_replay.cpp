#include "quilvane-replay/leg_replay.h"

#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

#include "journal/leg_recorder.h"
#include "journal/recording_file.h"
#include "journal/recording_format.h"
#include "quilvane-replay/replay_check.h"
#include "records/flight_log.h"
#include "session/run_core.h"
#include "sim/aircraft_state.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "simlink/in_process_transport.h"
#include "util/paths.h"

namespace quilvane {
namespace {

// A clock that shows what the replay tells it: the recorded PC time and counter.
class ReplayClock final : public Clock {
 public:
  DayCount LocalNow() const override { return localNow; }
  double SecondsSinceMidnight() const override { return secondsSinceMidnight; }
  TimeZoneState TimeZone() const override { return zone; }
  double ElapsedSeconds() const override { return secondsSinceMidnight; }
  DayCount localNow = 0;
  double secondsSinceMidnight = 0;
  TimeZoneState zone;
};

// Answers every question with yes (the recording holds only the aborts the pilot
// confirmed) and opens nothing.
class ReplayUserInterface final : public UserInterface {
 public:
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
  bool AskYesNo(const std::string&, const std::string&, MessageIcon, DefaultButton) override { return true; }
  std::string InputBox(const std::string&, const std::string&, const std::string& value) override { return value; }
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  void ProcessPendingEvents() override {}
  void OpenWithViewer(const std::filesystem::path&) override {}
};

class NoWarnings final : public WarningPresenter {
 public:
  void ShowWarning(int) override {}
};

class NoPositions final : public PositionReporter {
 public:
  void SendPosition(const SimSample&, const LegRecord&) override {}
};

// The replayed program: the monitor over an in-process stand-in whose offsets the
// recording fills, with the recorded answers of the checks and the airport look-up.
class Replay final : public SampleTap, public LegReporter {
 public:
  Replay(const RecordingContent& content, const std::filesystem::path& outFolder, AverageSpeedRule rule)
      : m_content(content),
        m_processor(m_space, {}, sim::ClientWrites::Ignored),
        m_transport([this](std::span<std::uint8_t> buffer) { return m_processor.Process(buffer); }),
        m_run(RunCoreConfig(outFolder, content.header.locale, [outFolder] { return Utf8FromPath(outFolder / "none"); }),
              RunCorePorts{m_transport, m_clock, m_ui, *this, m_warnings, m_positions, m_settings}),
        m_client(m_run.Client()),
        m_reader(m_run.Reader()),
        m_folders(m_run.Folders()),
        m_logs(m_run.GetLogs()),
        m_monitor(&m_run.GetMonitor()),
        m_averageRule(rule) {
    m_clock.zone.zoneName = content.header.zoneName;
    m_clock.zone.isDaylight = content.header.zoneDaylight;
    sim::AircraftState defaults;
    // What the recording does not hold is not known: no load (a recording made before the
    // touchdown was read shows none).
    defaults.gForce = 0;
    sim::PublishState(defaults, m_space);
    SampleHooks& hooks = m_reader.Hooks();
    hooks.checkSimConfigReadable = [this] { return m_checks.simConfigOk; };
    hooks.checkRealism = [this] { return m_checks.realismOk; };
    hooks.checkWeather = [this] { return m_checks.weatherOk; };
    hooks.findNearestAirport = [this](double, double, std::string& ident, double& distance) {
      ident = m_checks.airportIdent;
      distance = m_checks.airportDistance;
      return m_checks.airportFound;
    };
    m_reader.SetTap(this);
    std::int32_t result = 0;
    m_client.FsuipcOpen(0, result);
    m_monitor->SetLinkNames(content.header.simVersionName, content.header.fsuipcVersionText);
    for (const RecordingRecord& record : content.records) {
      if (record.kind == RecordKind::LegFacts) {
        m_facts = record;
      }
    }
  }

  ReplayOutcome Run() {
    ReplayOutcome outcome;
    const auto& records = m_content.records;
    for (m_at = 0; m_at < records.size(); ++m_at) {
      const RecordingRecord& record = records[m_at];
      if (record.kind == RecordKind::Cycle && record.quick) {
        RunQuickCycle(record);
        continue;
      }
      if (record.kind == RecordKind::Cycle) {
        m_next = m_at;
        m_clock.secondsSinceMidnight = record.cycleTimeOfDay;
        m_monitor->Timer1_Timer();
        ++outcome.cycles;
        continue;
      }
      if (record.kind == RecordKind::Resumed) {
        Restart(record);
        continue;
      }
      if (record.kind != RecordKind::Event) {
        continue;
      }
      m_clock.localNow = record.pcLocalTime;
      m_clock.secondsSinceMidnight = record.pcTimer;
      const auto event = static_cast<LegEvent>(record.event);
      if (event == LegEvent::Begun || event == LegEvent::Finished || event == LegEvent::Aborted) {
        // The click runs a cycle of its own: it takes the next cycle record, whose
        // reads (the engines read at the start) must be there before the click.
        m_next = NextCycle(m_at + 1);
        if (m_next < records.size()) {
          ApplyReads(records[m_next]);
          m_clock.secondsSinceMidnight = records[m_next].cycleTimeOfDay;
        }
        if (event == LegEvent::Aborted) {
          m_monitor->cmdAbort_Click();
        } else {
          m_monitor->cmdStart_Click();
        }
        // The cycle the click ran used that record; go on after it.
        if (m_consumed) {
          m_at = m_next;
          m_consumed = false;
        }
      }
    }
    outcome.ok = true;
    outcome.flightLog = m_flightLog;
    outcome.leg = m_monitor->Leg();
    return outcome;
  }

  void BeforeSampleRead() override {
    const auto& records = m_content.records;
    if (m_next >= records.size() || records[m_next].kind != RecordKind::Cycle) {
      return;
    }
    const RecordingRecord& record = records[m_next];
    ApplyReads(record);
    m_clock.localNow = record.pcLocalTime;
    m_clock.secondsSinceMidnight = record.pcTimer;
    m_clock.zone.biasMinutes = record.zoneBias;
    m_checks.simConfigOk = record.simConfigOk;
    m_checks.realismOk = record.realismOk;
    m_checks.weatherOk = record.weatherOk;
    if (record.airportLooked) {
      m_checks.airportFound = record.airportFound;
      m_checks.airportIdent = record.airportIdent;
      m_checks.airportDistance = record.airportDistance;
    }
    m_consumed = m_next != m_at;
  }
  void AfterRead(std::uint32_t, std::span<const std::uint8_t>) override {}

  ReportFile BuildSummaryImage(const FinishedLeg&) override {
    ShowReportTime(LegEvent::Reporting);
    // The image is only named, as the pilot's program named it; none is made.
    return ReportFile{m_folders.OutputFolder() /
                          ("FlightLog_" + FormatDateTime(m_clock.LocalNow(), "HH-mm-ss", FormatLocale{}) + ".JPG"),
                      true,
                      {}};
  }

  ReportFile WriteFlightLog(const FinishedLeg& finished) override {
    // The summary image may have taken its time (a map download): the flight log
    // was made when the recording says (recordings without that moment: with the image).
    if (!ShowReportTime(LegEvent::WritingFlightLog)) {
      ShowReportTime(LegEvent::Reporting);
    }
    LegRecord copy = finished.leg;
    // The configuration files were read on the pilot's PC: their values come from the recording.
    if (m_facts) {
      copy.ER_Vne = m_facts->vne;
      copy.ER_Vcruise = m_facts->vcruise;
      copy.ER_CrashTolerance = m_facts->crashTolerance;
    }
    const RecordingHeader& h = m_content.header;
    FlightLogContext context{
        m_folders, m_clock, h.locale, h.simVersionName, h.fsuipcVersionText, m_logs.ErrorLogPath(), h.programVersion};
    // The name the recording was given on the pilot's PC: it comes from the leg's start.
    context.recordingPath = LegRecorder::RecordingPath(m_folders, h.startUtc);
    context.averageRule = m_averageRule;
    ReportFile flightLog = quilvane::WriteFlightLog(copy, context);
    m_flightLog = flightLog.path;
    return flightLog;
  }

 private:
  // What the recorded checks and the look-up answered last.
  struct Checks {
    bool simConfigOk = false;
    bool realismOk = false;
    bool weatherOk = false;
    bool airportFound = false;
    std::string airportIdent;
    double airportDistance = 0;
  };

  std::size_t NextCycle(std::size_t from) const {
    while (from < m_content.records.size() && m_content.records[from].kind != RecordKind::Cycle) {
      ++from;
    }
    return from;
  }

  // The program was stopped and started again, and took the leg up: a new monitor
  // (with a sample read afresh) goes on from the leg as it stood, and the error log
  // gets the resume line at the time it got it then.
  void Restart(const RecordingRecord& record) {
    const MonitorResumeState state = m_monitor->SaveResumeState();
    m_monitor = &m_run.RestartMonitor();
    m_monitor->SetLinkNames(m_content.header.simVersionName, m_content.header.fsuipcVersionText);
    m_clock.localNow = record.pcLocalTime;
    m_clock.secondsSinceMidnight = record.pcTimer;
    m_monitor->RestoreResumeState(state);
    m_logs.WriteErrorLog(record.resumeLine);
  }

  // A quick cycle between full ones (it reads the crash flag alone): the period is
  // made long for this one timer tick, so that the monitor takes it as quick.
  void RunQuickCycle(const RecordingRecord& record) {
    ApplyReads(record);
    m_clock.localNow = record.pcLocalTime;
    m_clock.secondsSinceMidnight = record.pcTimer;
    const int period = m_settings.RefreshTime;
    m_settings.RefreshTime = std::numeric_limits<int>::max();
    m_monitor->Timer1_Timer();
    m_settings.RefreshTime = period;
  }

  void ApplyReads(const RecordingRecord& record) {
    for (const RecordedRead& read : record.reads) {
      m_space.Write(read.offset, read.bytes);
    }
  }

  // The clock shows when the recording says the leg's `moment` came; false when it has none.
  bool ShowReportTime(LegEvent moment) {
    for (std::size_t i = m_at; i < m_content.records.size(); ++i) {
      const RecordingRecord& record = m_content.records[i];
      if (record.kind == RecordKind::Event && static_cast<LegEvent>(record.event) == moment) {
        m_clock.localNow = record.pcLocalTime;
        m_clock.secondsSinceMidnight = record.pcTimer;
        return true;
      }
    }
    return false;
  }

  const RecordingContent& m_content;
  ReplayClock m_clock;
  sim::OffsetSpace m_space;
  sim::RequestProcessor m_processor;
  InProcessTransport m_transport;
  ReplayUserInterface m_ui;
  NoWarnings m_warnings;
  NoPositions m_positions;
  MonitorSettings m_settings;
  RunCore m_run;
  FsuipcClient& m_client;
  SimReader& m_reader;
  AppFolders& m_folders;
  Logs& m_logs;
  Monitor* m_monitor;
  Checks m_checks;
  std::optional<RecordingRecord> m_facts;
  std::filesystem::path m_flightLog;
  AverageSpeedRule m_averageRule;
  std::size_t m_at = 0;
  std::size_t m_next = 0;
  bool m_consumed = false;
};

}  // namespace

ReplayOutcome ReplayRecording(std::string_view recording, const std::filesystem::path& outFolder,
                              AverageSpeedRule rule) {
  return ReplayRecording(DecodeRecording(recording), outFolder, rule);
}

ReplayOutcome ReplayRecording(const std::optional<RecordingContent>& content, const std::filesystem::path& outFolder,
                              AverageSpeedRule rule) {
  if (!content) {
    ReplayOutcome outcome;
    outcome.problem = "not a Quilvane recording (or one of another version)";
    return outcome;
  }
  std::error_code ec;
  std::filesystem::create_directories(outFolder, ec);
  Replay replay(*content, outFolder, rule);
  return replay.Run();
}

std::string ReplayUsageText() {
  return "Usage:\n"
         "  quilvane-replay RECORDING --out DIR\n"
         "      Runs the monitor on a leg recording (.qvrec) and writes the flight log it\n"
         "      produces under DIR/OUTPUT/<day>/ (the error log under DIR/TEMP/).\n"
         "      Exit code: 0 a flight log was written, 1 the leg in the recording has no\n"
         "      end or the file cannot be read (only a regular file of at most 64 MiB is),\n"
         "      2 a mistake on the command line or a file that is not a recording.\n"
         "  quilvane-replay --check LOG RECORDING\n"
         "      Replays the recording through the same checks and compares every value of\n"
         "      the flight log LOG and its Validation-ID with what the replay gives: either\n"
         "      \"the log is what the recording flew\", or each difference on its own line.\n"
         "      The recording's records carry chained checksums and a closing record, so a\n"
         "      damaged or cut recording is named as such (like the Validation-ID, these\n"
         "      show accidents and careless edits; they are no signature).\n"
         "      Exit code: 0 the log is what the complete recording flew, 1 it differs or\n"
         "      the recording is damaged, incomplete or has no end, 2 a file that is not a\n"
         "      flight log or a recording.\n";
}

int RunReplayCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (!arguments.empty() && arguments[0] == "--check") {
    if (arguments.size() != 3) {
      err << "quilvane-replay: --check takes a flight log and a recording\n" << ReplayUsageText();
      return 2;
    }
    return RunReplayCheck(arguments[1], arguments[2], out, err);
  }
  std::string file;
  std::string folder;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--help" || arguments[i] == "-h") {
      out << ReplayUsageText();
      return 0;
    }
    if (arguments[i] == "--out" && i + 1 < arguments.size()) {
      folder = arguments[++i];
    } else if (file.empty() && arguments[i].rfind("--", 0) != 0) {
      file = arguments[i];
    } else {
      err << "quilvane-replay: unexpected argument " << arguments[i] << "\n" << ReplayUsageText();
      return 2;
    }
  }
  if (file.empty() || folder.empty()) {
    err << ReplayUsageText();
    return 2;
  }
  const RecordingFile recording = ReadRecordingFile(PathFromUtf8(file));
  if (recording.status != FileReadStatus::Read) {
    err << "quilvane-replay: cannot read " << file << ": " << recording.problem << "\n";
    return 1;
  }
  const ReplayOutcome outcome = ReplayRecording(recording.content, PathFromUtf8(folder));
  if (!outcome.ok) {
    err << "quilvane-replay: " << file << ": " << outcome.problem << "\n";
    return 2;
  }
  if (outcome.flightLog.empty()) {
    err << "quilvane-replay: " << file << ": the leg has no end in the recording; no flight log\n";
    return 1;
  }
  out << Utf8FromPath(outcome.flightLog) << "\n";
  return 0;
}

}  // namespace quilvane
