#pragma once

// The program below the window for the monitor benchmarks: the monitor and the
// connection control over the in-process link to a parked aircraft.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "geo/airport_database.h"
#include "monitor/connection_control.h"
#include "monitor/error_counter.h"
#include "monitor/monitor.h"
#include "monitor/sample_hooks.h"
#include "real_airports.h"
#include "records/app_folders.h"
#include "records/logs.h"
#include "sim/aircraft_state.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "simlink/fsuipc_client.h"
#include "simlink/in_process_transport.h"
#include "simlink/sim_config_files.h"
#include "simlink/sim_readers.h"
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
  explicit CountingLog(EventLog& next) : m_next(next) {}
  void WriteSystemLog(const std::string& text) override { m_next.WriteSystemLog(text); }
  void WriteErrorLog(const std::string& text) override {
    m_errors += text.rfind("ERROR", 0) == 0 ? 1 : 0;
    m_next.WriteErrorLog(text);
  }
  void SetLegStart(double batonGotUtc) override { m_next.SetLegStart(batonGotUtc); }

  // The error entries written so far.
  std::int64_t Errors() const { return m_errors; }

 private:
  EventLog& m_next;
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
        m_client(m_transport),
        m_clock(38000.5),
        m_reader(m_client, m_clock),
        m_config(m_reader, m_clock, m_locale, [this] { return Utf8FromPath(m_folder / "appdata"); }),
        m_folders(m_folder, m_clock),
        m_logs(m_folders, m_clock, m_locale),
        m_log(m_logs),
        m_errors(m_log, m_clock, m_locale),
        m_airports(m_folder / "DATA"),
        m_monitor(MonitorContext{m_reader, m_config, m_errors, m_log, m_clock, m_ui, m_reports, m_reports,
                                 positions != nullptr ? *positions : static_cast<PositionReporter&>(m_reports),
                                 m_settings, m_locale}),
        m_connection(m_monitor, m_client, m_config, m_log, m_ui, m_reports, m_locale, "Quilvane") {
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
    WireSampleHooks(m_reader.Hooks(), m_errors, m_config, m_airports, m_clock, m_locale);
    m_connection.StartUp();
    m_connection.Form_Activate();
  }
  ~Program() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  void Publish() { sim::PublishState(aircraft, m_space); }

  std::filesystem::path m_folder;
  bool filled = false;  // the table holds airports placed like real ones
  FormatLocale m_locale;
  sim::AircraftState aircraft;
  sim::OffsetSpace m_space;
  sim::RequestProcessor m_processor;
  InProcessTransport m_transport;
  FsuipcClient m_client;
  ManualClock m_clock;
  SimReader m_reader;
  SimConfigFiles m_config;
  AppFolders m_folders;
  Logs m_logs;
  CountingLog m_log;
  ErrorCounter m_errors;
  AirportDatabase m_airports;
  QuietUserInterface m_ui;
  NoReports m_reports;
  MonitorSettings m_settings;
  Monitor m_monitor;
  ConnectionControl m_connection;
};

}  // namespace quilvane::bench
