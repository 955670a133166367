#pragma once

// The program below the window for the monitor benchmarks: the monitor and the
// connection control over the in-process link to a parked aircraft.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "real_airports.h"
#include "session/run_core.h"
#include "sim/aircraft_state.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "simlink/in_process_transport.h"
#include "util/paths.h"
#include "util/user_interface.h"

namespace quilvane::bench {

class QuietUserInterface final : public UserInterface {
 public:
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
  bool AskYesNo(const std::string&, const std::string&, MessageIcon, DefaultButton) override { return true; }
  std::string InputBox(const std::string&, const std::string&, const std::string& answer) override { return answer; }
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  void ProcessPendingEvents() override {
    if (pendingEvents) {
      pendingEvents();
    }
  }
  void OpenWithViewer(const std::filesystem::path&) override {}

  // What letting pending events run does (nothing unless set).
  std::function<void()> pendingEvents;
};

// Passes every line on to the real logs and counts the error entries (each begins with "ERROR").
class CountingLog final : public EventLog {
 public:
  // Puts itself in front of `next` (which outlives it) and is the log the run writes to.
  EventLog& Before(EventLog& next) {
    m_next = &next;
    return *this;
  }
  void WriteSystemLog(const std::string& text) override { m_next->WriteSystemLog(text); }
  void WriteErrorLog(const std::string& text) override {
    m_errors += text.rfind("ERROR", 0) == 0 ? 1 : 0;
    m_next->WriteErrorLog(text);
  }
  void SetLegStart(double batonGotUtc) override { m_next->SetLegStart(batonGotUtc); }

  // The error entries written so far.
  std::int64_t Errors() const { return m_errors; }

 private:
  EventLog* m_next = nullptr;
  std::int64_t m_errors = 0;
};

class NoReports final : public LegReporter, public WarningPresenter, public PositionReporter {
 public:
  ReportFile BuildSummaryImage(const FinishedLeg&) override { return {{}, true, {}}; }
  ReportFile WriteFlightLog(const FinishedLeg&) override { return {{}, true, {}}; }
  void ShowWarning(int) override {}
  void SendPosition(const SimSample&, const LegRecord&) override {}
};

// The program below the window, linked in-process to an aircraft parked at Zurich, with
// `airports` airports placed like real ones in the table. Position reports go to
// `positions` when given.
class Program {
 public:
  explicit Program(int airports = 32'767, PositionReporter* positions = nullptr)
      : m_folder(std::filesystem::temp_directory_path() / ("quilvane-bench-monitor-" + std::to_string(getpid()))),
        m_processor(m_space),
        m_transport([this](std::span<std::uint8_t> buffer) { return m_processor.Process(buffer); }),
        m_clock(38000.5),
        m_run(CoreConfig(),
              RunCorePorts{m_transport, m_clock, m_ui, m_reports, m_reports,
                           positions != nullptr ? *positions : static_cast<PositionReporter&>(m_reports), m_settings}),
        m_client(m_run.Client()),
        m_reader(m_run.Reader()),
        m_folders(m_run.Folders()),
        m_airports(m_run.Airports()),
        m_monitor(m_run.GetMonitor()),
        m_connection(m_run.Connection()) {
    std::filesystem::create_directories(m_folder / "appdata" / "Microsoft" / "FS9");
    std::ofstream(m_folder / "appdata" / "Microsoft" / "FS9" / "FS9.CFG")
        << "[REALISM]\nCrashDetection=1\nStressDamage=True\nUnlimitedFuel=False\n"
        << "[Weather]\nLoadWeather=1\nDownloadWindsAloft=1\nDisableTurbulence=0\n";
    filled = bench::FillLikeRealAirports(m_airports, airports);
    aircraft.latitude = 47.458;
    aircraft.longitude = 8.548;
    aircraft.onGround = true;
    aircraft.totalWeightPounds = 2400;
    aircraft.title = "Cessna Skyhawk 172SP";
    aircraft.localTime = 38000.5;
    aircraft.fsuipcVersion = 0x34550007;
    sim::PublishState(aircraft, m_space);
    m_connection.StartUp();
    m_connection.Form_Activate();
  }
  ~Program() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  void Publish() { sim::PublishState(aircraft, m_space); }

  // The run's folder and separators, its log counted on the way.
  RunCoreConfig CoreConfig() {
    RunCoreConfig config(m_folder, m_locale, [this] { return Utf8FromPath(m_folder / "appdata"); });
    config.logTap = [this](Logs& logs) -> EventLog& { return m_log.Before(logs); };
    return config;
  }

  std::filesystem::path m_folder;
  bool filled = false;  // the table holds airports placed like real ones
  FormatLocale m_locale;
  sim::AircraftState aircraft;
  sim::OffsetSpace m_space;
  sim::RequestProcessor m_processor;
  InProcessTransport m_transport;
  ManualClock m_clock;
  QuietUserInterface m_ui;
  NoReports m_reports;
  MonitorSettings m_settings;
  CountingLog m_log;
  RunCore m_run;
  FsuipcClient& m_client;
  SimReader& m_reader;
  AppFolders& m_folders;
  AirportDatabase& m_airports;
  Monitor& m_monitor;
  ConnectionControl& m_connection;
};

}  // namespace quilvane::bench
