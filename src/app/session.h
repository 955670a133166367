#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "geo/airport_database.h"
#include "journal/leg_continuity.h"
#include "monitor/auto_answer.h"
#include "monitor/auto_baton.h"
#include "monitor/connection_control.h"
#include "monitor/error_counter.h"
#include "monitor/monitor.h"
#include "monitor/monitor_ports.h"
#include "records/app_folders.h"
#include "records/logs.h"
#include "settings/settings.h"
#include "simlink/clock_sync.h"
#include "simlink/fsuipc_client.h"
#include "simlink/ipc_transport.h"
#include "simlink/sim_config_files.h"
#include "simlink/sim_readers.h"
#include "util/clock.h"
#include "util/format_locale.h"
#include "util/user_interface.h"

namespace quilvane {

// What one run of the program is set up with.
struct SessionConfig {
  std::filesystem::path applicationFolder;   // OUTPUT, DATA and the settings live here
  Settings settings;                         // the user's options as loaded
  MonitorSettings monitorSettings;           // what the monitor reads on every cycle
  FormatLocale locale;                       // separators for printed numbers and dates
  bool unattended = false;                   // --auto-baton: modal moments logged and answered by default
  std::string executableName = "Quilvane";   // names the start and close lines of the system log
  AppDataFolderProvider appDataFolder;       // where FS9.CFG is looked for; empty: the system's
  std::filesystem::path defaultAirportList;  // a new install gets this list; empty: none
  std::optional<bool> resumeAnswer;          // --resume yes|no: answers the resume question
};

// The leg reporter used until the real one is plugged in: it makes no summary
// image and writes no flight log. It exists only so that a run without reports
// is plain to see; the program's main() replaces it.
class NoReportsYet final : public LegReporter {
 public:
  std::filesystem::path BuildSummaryImage(const LegRecord& /*leg*/) override { return {}; }
  std::filesystem::path WriteFlightLog(const LegRecord& /*leg*/) override { return {}; }
};

// The core of one run: the link, the sample readers, the configuration files, the
// logs, the airport database, the error counter, the monitor, the connection
// control and the clock sync, with the ports they talk through. Created in main()
// (or a test) and handed by reference to the window; nothing here is global.
// The reporters, the warning dialogs and the settings loader can be plugged in at
// any time before the first leg; until then safe stand-ins answer.
class Session {
 public:
  // Builds the run over `transport` and `clock` (owned from now on), asking the
  // pilot through `ui` (which outlives the session).
  Session(SessionConfig config, std::unique_ptr<IpcTransport> transport, std::unique_ptr<Clock> clock,
          UserInterface& ui);
  ~Session();

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Plugs in the reporter of the leg's summary image and flight log (nullptr: NoReportsYet).
  void SetLegReporter(LegReporter* reporter);

  // Plugs in the warning dialogs (nullptr: warnings are written to the system log only).
  void SetWarningPresenter(WarningPresenter* warnings);

  // Plugs in the live position reports (nullptr: none are sent).
  void SetPositionReporter(PositionReporter* positions);

  // Runs at start-up before the settings are applied, to load them into Settings()
  // and MonitorSettings() (the settings store plugs in here).
  void SetSettingsLoader(std::function<void(Settings&, MonitorSettings&)> loader);

  // Run at start-up and shut-down to restore and save the main window's placement.
  void SetPlacementHooks(std::function<void()> restore, std::function<void()> save);

  // The user's options and the monitor's.
  Settings& CurrentSettings() { return m_config.settings; }
  MonitorSettings& CurrentMonitorSettings() { return m_config.monitorSettings; }

  // The interface the core asks through (the unattended one under --auto-baton).
  UserInterface& Ui() { return *m_effectiveUi; }

  // The core objects.
  Monitor& GetMonitor() { return m_monitor; }
  ConnectionControl& Connection() { return m_connection; }
  ClockSync& SimClockSync() { return m_clockSync; }
  Logs& GetLogs() { return m_logs; }
  AirportDatabase& Airports() { return m_airports; }
  FsuipcClient& Client() { return m_client; }

  // The simulator's configuration-file checks (the warnings name their last failure).
  SimConfigFiles& SimConfig() { return m_simConfig; }
  const Clock& GetClock() const { return *m_clock; }
  const FormatLocale& Locale() const { return m_config.locale; }
  const AppFolders& Folders() const { return m_folders; }

  // Watches the reports, for --exit-after-report.
  ReportWatch& Reports() { return m_reportWatch; }

  // --- leg journal and recording ---
  // Once the link is open, before the first cycle: offers an unfinished leg to the pilot.
  bool OfferLegResume() { return m_legContinuity->OfferResume(); }
  // --- end leg journal and recording ---

  // Whether modal moments are answered by themselves (--auto-baton).
  bool Unattended() const { return m_config.unattended; }

 private:
  // Forwards to whatever is plugged in now.
  class ReporterSlot final : public LegReporter {
   public:
    std::filesystem::path BuildSummaryImage(const LegRecord& leg) override { return target->BuildSummaryImage(leg); }
    std::filesystem::path WriteFlightLog(const LegRecord& leg) override { return target->WriteFlightLog(leg); }
    LegReporter* target = nullptr;
  };
  class WarningSlot final : public WarningPresenter {
   public:
    void ShowWarning(int kind) override { target->ShowWarning(kind); }
    WarningPresenter* target = nullptr;
  };
  class PositionSlot final : public PositionReporter {
   public:
    void SendPosition(const SimSample& sample) override {
      if (target != nullptr) {
        target->SendPosition(sample);
      }
    }
    PositionReporter* target = nullptr;
  };

  void LoadAndApplySettings();
  ConnectionControl::Hooks MakeHooks();

  SessionConfig m_config;
  std::unique_ptr<IpcTransport> m_transport;
  std::unique_ptr<Clock> m_clock;
  FsuipcClient m_client;
  SimReader m_reader;
  SimConfigFiles m_simConfig;
  AppFolders m_folders;
  Logs m_logs;
  ErrorCounter m_errors;
  AirportDatabase m_airports;
  AutoAnswerUserInterface m_autoAnswerUi;
  UserInterface* m_effectiveUi;
  NoReportsYet m_noReports;
  AutoAnswerWarnings m_unattendedWarnings;
  AutoAnswerWarnings m_noWarningDialogYet;
  ReporterSlot m_reporterSlot;
  ReportWatch m_reportWatch;
  WarningSlot m_warningSlot;
  PositionSlot m_positionSlot;
  ClockSync m_clockSync;
  Monitor m_monitor;
  ConnectionControl m_connection;
  std::function<void(Settings&, MonitorSettings&)> m_settingsLoader;
  std::function<void()> m_restorePlacement;
  std::function<void()> m_savePlacement;
  std::unique_ptr<LegContinuity> m_legContinuity;  // leg journal and recording
};

}  // namespace quilvane
