#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "geo/airport_database.h"
#include "monitor/auto_answer.h"
#include "monitor/connection_control.h"
#include "monitor/error_counter.h"
#include "monitor/monitor.h"
#include "monitor/monitor_ports.h"
#include "records/app_folders.h"
#include "records/logs.h"
#include "simlink/fsuipc_client.h"
#include "simlink/ipc_transport.h"
#include "simlink/sim_config_files.h"
#include "simlink/sim_readers.h"
#include "util/clock.h"
#include "util/format_locale.h"
#include "util/user_interface.h"

namespace quilvane {

// What the run below the windows is set up with.
struct RunCoreConfig {
  RunCoreConfig() = default;
  // The folders and separators; the rest as a test or a tool wants it.
  RunCoreConfig(std::filesystem::path folder, FormatLocale separators, AppDataFolderProvider appData)
      : applicationFolder(std::move(folder)), locale(separators), appDataFolder(std::move(appData)) {}

  std::filesystem::path applicationFolder;  // OUTPUT and DATA live here
  FormatLocale locale;                      // separators for printed numbers and dates
  AppDataFolderProvider appDataFolder;      // where FS9.CFG is looked for; empty: the system's
  std::string executableName = "Quilvane";  // names the start and close lines of the system log
  bool unattended = false;                  // modal moments and warnings are logged and answered by default
  ConnectionControl::Hooks hooks;           // the window's and the settings' part in start-up and shut-down
  // The log everything writes to, given the run's own logs (a benchmark counts the
  // lines through it); empty: the run's logs themselves.
  std::function<EventLog&(Logs&)> logTap;
};

// The ports the run below the windows works through; every one outlives it.
struct RunCorePorts {
  IpcTransport& transport;          // how the request buffer reaches the simulator
  const Clock& clock;               // the PC's local time and zone
  UserInterface& ui;                // the modal moments
  LegReporter& reporter;            // the leg's reports
  WarningPresenter& warnings;       // the warnings about the pilot's set-up
  PositionReporter& positions;      // live position reports
  const MonitorSettings& settings;  // the options the monitor reads every cycle
};

// The one place where a run is wired: the link and its sample readers, the simulator's
// configuration files, the folders and logs, the error counter, the airport database,
// the monitor and the connection control, with the sample read's checks hooked in.
// The programs (through Session), the replay tool, the benchmarks and the test
// fixtures all build their run with it.
class RunCore {
 public:
  RunCore(RunCoreConfig config, RunCorePorts ports);
  ~RunCore();

  RunCore(const RunCore&) = delete;
  RunCore& operator=(const RunCore&) = delete;

  // The program started again on the same link, folders and logs (a replayed restart):
  // a new monitor and connection control, knowing nothing of the old ones.
  Monitor& RestartMonitor();

  FsuipcClient& Client() { return m_client; }
  SimReader& Reader() { return m_reader; }
  SimConfigFiles& SimConfig() { return m_simConfig; }
  AppFolders& Folders() { return m_folders; }
  Logs& GetLogs() { return m_logs; }
  EventLog& Log() { return *m_log; }
  ErrorCounter& Errors() { return m_errors; }
  AirportDatabase& Airports() { return m_airports; }
  Monitor& GetMonitor() { return *m_monitor; }
  ConnectionControl& Connection() { return *m_connection; }

  // The interface the core asks through: the one given, or under `unattended` one that
  // logs each question and answers it with its default.
  UserInterface& Ui() { return *m_ui; }

  // The warnings the core shows: the ones given, or under `unattended` logged lines.
  WarningPresenter& Warnings() { return *m_warnings; }

  const FormatLocale& Locale() const { return m_config.locale; }
  const Clock& GetClock() const { return m_ports.clock; }

 private:
  void BuildMonitor();

  RunCoreConfig m_config;
  RunCorePorts m_ports;
  FsuipcClient m_client;
  SimReader m_reader;
  SimConfigFiles m_simConfig;
  AppFolders m_folders;
  Logs m_logs;
  EventLog* m_log;
  ErrorCounter m_errors;
  AirportDatabase m_airports;
  AutoAnswerUserInterface m_autoAnswerUi;
  AutoAnswerWarnings m_autoAnswerWarnings;
  UserInterface* m_ui;
  WarningPresenter* m_warnings;
  std::unique_ptr<Monitor> m_monitor;
  std::unique_ptr<ConnectionControl> m_connection;
};

}  // namespace quilvane
