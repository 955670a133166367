#include "app/session.h"

#include <system_error>
#include <utility>

#include "monitor/sample_hooks.h"
#include "net/login_check.h"
#include "util/atomic_file.h"
#include "util/paths.h"
#include "util/version.h"

namespace quilvane {
namespace {

// Whether `installed` holds the first part of `shipped` and no more: what an interrupted
// copy leaves, and never what a pilot puts there on purpose.
bool IsCutShortCopy(const std::filesystem::path& installed, const std::filesystem::path& shipped) {
  std::error_code error;
  // A size that cannot be read leads to false, so only a readable, shorter file can count as cut
  // short.
  const auto size = std::filesystem::file_size(installed, error);
  const auto full = std::filesystem::file_size(shipped, error);
  if (error || size >= full) {
    return false;
  }
  const std::string part = ReadWholeFile(installed);
  // The whole installed file must be read back and match the start of the shipped one: a 400-byte
  // file equal to the first 400 bytes of a 1000-byte shipped file is cut short, while any
  // differing byte means the pilot's own file.
  return part.size() == size && ReadWholeFile(shipped).compare(0, part.size(), part) == 0;
}

}  // namespace

// The lambdas passed below capture this and read members such as m_effectiveUi only when they are
// called, not while the members are being built.
Session::Session(SessionConfig config, SessionPorts ports)
    : m_config(std::move(config)),
      m_ports(std::move(ports)),
      m_client(*m_ports.transport, [this] { m_effectiveUi->ProcessPendingEvents(); }),
      m_reader(m_client, *m_ports.clock),
      m_simConfig(m_reader, *m_ports.clock, m_config.locale,
                  m_config.appDataFolder ? m_config.appDataFolder : AppDataFolderProvider(SystemAppDataFolder)),
      m_folders(m_config.applicationFolder, *m_ports.clock),
      m_logs(m_folders, *m_ports.clock, m_config.locale),
      m_errors(m_logs, *m_ports.clock, m_config.locale),
      m_airports(m_folders.DataFolder()),
      m_autoAnswerUi(m_ports.ui, m_logs),
      m_effectiveUi(m_config.unattended ? static_cast<UserInterface*>(&m_autoAnswerUi) : &m_ports.ui),
      m_warningCenter(
          m_settings, m_ports.warningDialog, [this] { SaveSettings(); },
          WarningCenter::Facts{[this] { return m_client.FsuipcVersionText(); },
                               [this] { return m_simConfig.SimConfigError(); }}),
      m_unattendedWarnings(m_logs),
      m_reportWriter(ReportWriterContext{m_ports.http, m_ports.renderer, m_logs, m_folders, *m_ports.clock,
                                         m_config.locale, [this] { return int{m_settings.JpegQuality}; }}),
      m_reportWatch(m_reporterSlot),
      m_tracker(m_settings, *m_ports.clock, m_ports.http, m_logs),
      m_clockSync(m_client, m_reader),
      m_monitor(MonitorContext{m_reader, m_simConfig, m_errors, m_logs, *m_ports.clock, *m_effectiveUi, m_reportWatch,
                               Warnings(), m_tracker, m_monitorSettings, m_config.locale}),
      m_connection(m_monitor, m_client, m_simConfig, m_logs, *m_effectiveUi, Warnings(), m_config.locale,
                   m_config.executableName, MakeHooks()) {
  // ReporterSlot forwards without a null check, so a target must be set here before any leg is
  // reported; SetLegReporter later keeps it non-null.
  m_reporterSlot.target = &m_reportWriter;
  if (!m_config.mapServiceAddress.empty()) {
    m_reportWriter.SetMapServiceAddress(m_config.mapServiceAddress);
  }
  m_airports.SetHooks(AirportDatabaseHooks{
      [this] { m_effectiveUi->ProcessPendingEvents(); },
      [this](const std::string& text) { m_effectiveUi->ShowMessage(text, kApplicationTitle, MessageIcon::None); }});
  WireSampleHooks(m_reader.Hooks(), m_errors, m_simConfig, m_airports, *m_ports.clock, m_config.locale);
  // --- leg journal and recording (after the sample hooks, which it wraps) ---
  m_legContinuity = std::make_unique<LegContinuity>(m_monitor, m_reader, m_client, m_folders, *m_ports.clock, m_logs,
                                                    *m_effectiveUi, m_config.locale, m_config.resumeAnswer);
  // The flight log names the leg's recording, and the drawn map shows its track.
  m_reportWriter.SetLegRecording(&m_legContinuity->Recorder());
  m_reportWriter.SetAirports(&m_airports.Table());
  // --- end leg journal and recording ---
}

Session::~Session() = default;

bool MakeSessionConfig(const ProgramOptions& options, const std::filesystem::path& defaultFolder,
                       const std::filesystem::path& shippedDataFolder, const FormatLocale& locale,
                       SessionConfig& config, std::string& problem) {
  // An empty folder option falls back to defaultFolder; a failure to create the folder is not
  // reported itself but is caught by the is_directory check below.
  config.applicationFolder = options.folder.empty() ? defaultFolder : options.folder;
  std::error_code ec;
  if (!config.applicationFolder.empty()) {
    std::filesystem::create_directories(config.applicationFolder, ec);
  }
  if (config.applicationFolder.empty() || !std::filesystem::is_directory(config.applicationFolder, ec)) {
    problem = "cannot use the folder " + Utf8FromPath(config.applicationFolder);
    return false;
  }
  config.shippedDataFolder = shippedDataFolder;
  config.locale = locale;
  config.unattended = options.autoBaton;
  config.resumeAnswer = options.resume;
  config.mapServiceAddress = options.mapService;
  const std::filesystem::path executable = ExecutablePath();
  config.executableName = executable.empty() ? "Quilvane" : Utf8FromPath(executable.stem());
  return true;
}

void Session::AttachMainWindow(WindowStacking* stacking, std::function<void()> restorePlacement,
                               std::function<void()> savePlacement, std::function<void()> expand) {
  // A null stacking pointer is replaced by m_noWindow, so ApplySettings always has a
  // WindowStacking to pass on.
  m_stacking = stacking != nullptr ? stacking : &m_noWindow;
  m_restorePlacement = std::move(restorePlacement);
  m_savePlacement = std::move(savePlacement);
  m_expandWindow = std::move(expand);
}

WarningPresenter& Session::Warnings() {
  // Nobody waits for a warning dialog in an unattended run: it is logged and closed.
  if (m_config.unattended) {
    return m_unattendedWarnings;
  }
  return m_warningCenter;
}

void Session::SetLegReporter(LegReporter* reporter) {
  // Passing nullptr goes back to the report writer, so the slot's target is never null.
  m_reporterSlot.target = reporter != nullptr ? reporter : &m_reportWriter;
}

bool Session::SaveSettings() {
  return quilvane::SaveSettings(m_settings, m_ports.settingsStore, m_ports.secrets);
}

void Session::ApplySettings() {
  quilvane::ApplySettings(m_settings, m_monitor.View(), m_monitorSettings, *m_stacking);
}

SettingsWindowLinks Session::SettingsLinks(std::function<void()> repaint) {
  return SettingsWindowLinks{m_settings,
                             m_ports.secrets,
                             [this, repaint = std::move(repaint)](const Settings& /*saved*/) {
                               // The settings record is edited in place through the reference
                               // above, so the saved argument is not needed; storing, applying and
                               // repainting run in that order.
                               SaveSettings();
                               ApplySettings();
                               if (repaint) {
                                 repaint();
                               }
                             },
                             LoginTesterOver(m_ports.http),
                             Ui(),
                             m_airports,
                             [this] {
                               // Reads the monitor's totals each time it is called, so the
                               // settings window sees current cycle figures.
                               return CycleMeasure{m_monitor.CycleDurationSum(), m_monitor.CycleCount()};
                             },
                             m_config.locale};
}

void Session::LoadAndApplySettings() {
  LoadSettings(m_settings, m_ports.settingsStore, m_ports.secrets);
  ApplySettings();
}

void Session::InstallShippedData() {
  // No shipped folder means nothing is installed, neither the airports nor the data files.
  if (m_config.shippedDataFolder.empty()) {
    return;
  }
  m_airports.InstallDefaultAirports(m_config.shippedDataFolder / "airports.txt");
  // The stand-by map and the land outlines; a file the pilot replaced is kept, one cut
  // short (a full disk, a copy that was killed) is put right from the program's own.
  const std::filesystem::path data = m_folders.DataFolder();
  for (const char* name : kShippedDataFiles) {
    const std::filesystem::path installed = data / name;
    const std::filesystem::path shipped = m_config.shippedDataFolder / name;
    std::error_code error;
    // An error while checking counts as missing, so a copy is attempted.
    const bool missing = !std::filesystem::exists(installed, error);
    if (!missing && !IsCutShortCopy(installed, shipped)) {
      continue;
    }
    std::string problem;
    // Copying in a missing file is not logged; only a failed copy or a repair of a cut-short file
    // writes a system-log line.
    if (!CopyFileAtomically(shipped, installed, problem)) {
      m_logs.WriteSystemLog("Data file not installed: " + Utf8FromPath(installed) + ": " + problem);
    } else if (!missing) {
      m_logs.WriteSystemLog("Data file repaired from the program's copy: " + Utf8FromPath(installed));
    }
  }
}

ConnectionControl::Hooks Session::MakeHooks() {
  ConnectionControl::Hooks hooks;
  // The placement functions are set by AttachMainWindow after construction, so each hook checks
  // them when it runs rather than when it is made.
  hooks.restoreWindowPlacement = [this] {
    if (m_restorePlacement) {
      m_restorePlacement();
    }
  };
  hooks.loadAndApplySettings = [this] { LoadAndApplySettings(); };
  hooks.installDefaultAirports = [this] { InstallShippedData(); };
  hooks.saveWindowPlacement = [this] {
    // A reduced window has no title bar and stands lower by it: the place saved is the
    // expanded window's, or every reduced close would move it down.
    if (!m_monitor.FullStatus() && m_expandWindow) {
      m_expandWindow();
    }
    if (m_savePlacement) {
      m_savePlacement();
    }
  };
  return hooks;
}

}  // namespace quilvane
