#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "geo/airport_database.h"
#include "journal/leg_continuity.h"
#include "monitor/auto_baton.h"
#include "monitor/connection_control.h"
#include "monitor/monitor.h"
#include "monitor/monitor_ports.h"
#include "net/http_client.h"
#include "net/position_tracker.h"
#include "records/app_folders.h"
#include "records/image_renderer.h"
#include "records/logs.h"
#include "records/report_writer.h"
#include "session/modal_moments.h"
#include "session/run_core.h"
#include "settings/secret_store.h"
#include "settings/settings.h"
#include "settings/settings_form_model.h"
#include "settings/settings_io.h"
#include "settings/settings_store.h"
#include "settings/warning_center.h"
#include "settings/warning_dialog.h"
#include "simlink/clock_sync.h"
#include "simlink/fsuipc_client.h"
#include "simlink/ipc_transport.h"
#include "simlink/sim_config_files.h"
#include "util/clock.h"
#include "util/format_locale.h"
#include "util/program_options.h"
#include "util/user_interface.h"

namespace quilvane {

// What one run of the program is set up with.
struct SessionConfig {
  std::filesystem::path applicationFolder;  // OUTPUT and DATA live here
  std::filesystem::path shippedDataFolder;  // the program's own data/: airport list, stand-by map, land outlines
  FormatLocale locale;                      // separators for printed numbers and dates
  bool unattended = false;                  // --auto-baton: modal moments logged and answered by default
  std::string executableName = "Quilvane";  // names the start and close lines of the system log
  AppDataFolderProvider appDataFolder;      // where FS9.CFG is looked for; empty: the system's
  std::optional<bool> resumeAnswer;         // --resume yes|no: answers the resume question
  std::string mapServiceAddress;            // --map-service URL: where route maps come from; empty: the default
};

// The run's configuration from its command line: the application folder is --folder's
// or else `defaultFolder`, made when missing; the executable's name names the log lines.
// False, with the reason in `problem`, when the folder cannot be used.
bool MakeSessionConfig(const ProgramOptions& options, const std::filesystem::path& defaultFolder,
                       const std::filesystem::path& shippedDataFolder, const FormatLocale& locale,
                       SessionConfig& config, std::string& problem);

// The outside world of one run: main() passes the real adapters, a test its doubles.
// The transport and the clock become the session's; the rest outlive it.
struct SessionPorts {
  std::unique_ptr<IpcTransport> transport;  // how the request buffer reaches the simulator
  std::unique_ptr<Clock> clock;             // the PC's local time and zone
  UserInterface& ui;                        // the modal moments
  SettingsStore& settingsStore;             // "Settings" and "Windows"
  SecretStore& secrets;                     // the tracking password
  HttpClient& http;                         // route maps, position reports, the login test
  ImageRenderer& renderer;                  // the summary JPEG
  WarningDialog& warningDialog;             // the warnings about the pilot's set-up
};

// The files of the program's data/ that a new application folder's DATA gets.
inline constexpr const char* kShippedDataFiles[] = {"GCM_DUMMY.GIF", "LAND_OUTLINES.BIN"};

// One run of the program: the run below the windows (RunCore: the link, the logs, the
// monitor and the connection control), the clock sync, the settings with their store,
// the leg's reports, the warnings, the position reports and the leg journal, over the
// ports the run was given. Created in main() (or a test) and handed by reference to
// the windows; nothing here is global.
class Session {
 public:
  // Builds the run; nothing is read or connected until the main window starts up.
  Session(SessionConfig config, SessionPorts ports);
  ~Session();

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The main window's part in the start-up and shut-down steps: its stacking (which
  // ApplySettings sets), and restoring and saving its placement. Set before it starts up.
  void AttachMainWindow(WindowStacking* stacking, std::function<void()> restorePlacement,
                        std::function<void()> savePlacement);

  // What runs before every message box, question, input box and warning the run shows
  // (the main window paints itself, so the pilot sees what the box is about).
  void SetBeforeModal(std::function<void()> before) { m_paintedUi.SetBefore(std::move(before)); }

  // Replaces the leg's reports (a test counts them instead); nullptr: the real ones.
  void SetLegReporter(LegReporter* reporter);

  // Runs `shown` with each summary image made (the "Image output" window); empty: none.
  void SetSummaryImageShown(SummaryImageShown shown) { m_reportWriter.SetImageShown(std::move(shown)); }

  // Writes the settings back to their stores; false when the store could not be written.
  bool SaveSettings();

  // Puts the settings that act at once into effect (timer, tracking, keeping on top).
  void ApplySettings();

  // What the settings window works with. "Save settings" stores the record edited in
  // place, puts it into effect and runs `repaint` (the main window shows it).
  SettingsWindowLinks SettingsLinks(std::function<void()> repaint);

  // The user's options and the monitor's.
  Settings& CurrentSettings() { return m_settings; }
  MonitorSettings& CurrentMonitorSettings() { return m_monitorSettings; }

  // The stores the settings come from, for the settings window.
  SettingsStore& Store() { return m_ports.settingsStore; }
  SecretStore& Secrets() { return m_ports.secrets; }

  // The HTTP client (the settings window's login test).
  HttpClient& Http() { return m_ports.http; }

  // The interface the core asks through (the unattended one under --auto-baton).
  UserInterface& Ui() { return m_core.Ui(); }

  // The core objects.
  Monitor& GetMonitor() { return m_core.GetMonitor(); }
  ConnectionControl& Connection() { return m_core.Connection(); }
  ClockSync& SimClockSync() { return m_clockSync; }
  Logs& GetLogs() { return m_core.GetLogs(); }
  AirportDatabase& Airports() { return m_core.Airports(); }
  FsuipcClient& Client() { return m_core.Client(); }

  // The simulator's configuration-file checks (the warnings name their last failure).
  SimConfigFiles& SimConfig() { return m_core.SimConfig(); }
  const Clock& GetClock() const { return *m_ports.clock; }
  const FormatLocale& Locale() const { return m_config.locale; }
  const AppFolders& Folders() { return m_core.Folders(); }
  ReportWriter& Reporter() { return m_reportWriter; }
  PositionTracker& Tracker() { return m_tracker; }

  // Watches the reports, for --exit-after-report.
  ReportWatch& Reports() { return m_reportWatch; }

  // The main window was activated (Form_Activate): connects when not yet connected,
  // then, once the link is open and before the first cycle, offers an unfinished leg
  // to the pilot (asked once a run).
  void Activate() {
    m_core.Connection().Form_Activate();
    m_legContinuity->OfferResume();
  }

  // Whether modal moments are answered by themselves (--auto-baton).
  bool Unattended() const { return m_config.unattended; }

 private:
  // Forwards to the reporter in use now.
  class ReporterSlot final : public LegReporter {
   public:
    ReportFile BuildSummaryImage(const FinishedLeg& leg) override { return target->BuildSummaryImage(leg); }
    ReportFile WriteFlightLog(const FinishedLeg& leg) override { return target->WriteFlightLog(leg); }
    LegReporter* target = nullptr;
  };
  // Keeping on top before a window is attached: nothing to keep.
  class NoWindow final : public WindowStacking {
   public:
    void SetTopmost(bool /*topmost*/) override {}
  };

  void LoadAndApplySettings();
  void InstallShippedData();
  RunCoreConfig MakeCoreConfig();

  SessionConfig m_config;
  SessionPorts m_ports;
  Settings m_settings;
  MonitorSettings m_monitorSettings;

  // What leaves the program: the reports and the position reports.
  ReporterSlot m_reporterSlot;
  ReportWatch m_reportWatch;
  WarningCenter m_warningCenter;
  PaintedUserInterface m_paintedUi;
  PaintedWarnings m_paintedWarnings;

  // The link, the folders and logs, the monitor and its controls.
  RunCore m_core;
  ReportWriter m_reportWriter;
  PositionTracker m_tracker;  // the monitor holds it from the start; it reports once the link is open
  ClockSync m_clockSync;

  // The main window's part.
  NoWindow m_noWindow;
  WindowStacking* m_stacking = &m_noWindow;
  std::function<void()> m_restorePlacement;
  std::function<void()> m_savePlacement;
  std::unique_ptr<LegContinuity> m_legContinuity;  // leg journal and recording
};

}  // namespace quilvane
