/*
 * Wires one run of the program. The constructor builds the warning centre, the painted interface
 * layer, the RunCore over those ports, the report writer, the tracker and the clock sync. It then
 * points the reporter slot at the writer, gives the airport database its interface hooks and
 * creates the leg continuity, whose recorder and airport table the writer receives.
 * MakeSessionConfig turns the command line into a configuration; MakeCoreConfig gives the core
 * hooks that call back into the session at start-up and shut-down, and one of these installs the
 * shipped data files.
 */
#include "session/session.h"

#include <system_error>
#include <utility>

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
  const auto size = std::filesystem::file_size(installed, error);
  const auto full = std::filesystem::file_size(shipped, error);
  // A copy that is as long as the shipped file or longer is never a cut-short copy.
  if (error || size >= full) {
    return false;
  }
  const std::string part = ReadWholeFile(installed);
  // Installed 300 bytes against 1000 shipped: the copy counts as cut short only if all 300 bytes
  // read back and equal the shipped file's first 300.
  return part.size() == size && ReadWholeFile(shipped).compare(0, part.size(), part) == 0;
}

}  // namespace

// m_core is given references to m_tracker, which is built after it, and the warning centre's
// lambdas reach m_core. None of them may be used until construction ends.
Session::Session(SessionConfig config, SessionPorts ports)
    : m_config(std::move(config)),
      m_ports(std::move(ports)),
      m_reportWatch(m_reporterSlot),
      m_warningCenter(
          m_settings, m_ports.warningDialog, [this] { SaveSettings(); },
          WarningCenter::Facts{[this] { return m_core.Client().FsuipcVersionText(); },
                               [this] { return m_core.SimConfig().SimConfigError(); }}),
      m_paintedUi(m_ports.ui),
      m_paintedWarnings(m_warningCenter, m_paintedUi),
      m_core(MakeCoreConfig(), RunCorePorts{*m_ports.transport, *m_ports.clock, m_paintedUi, m_reportWatch,
                                            m_paintedWarnings, m_tracker, m_monitorSettings}),
      m_reportWriter(ReportWriterContext{m_ports.http, m_ports.renderer, m_core.GetLogs(), m_core.Folders(),
                                         *m_ports.clock, m_config.locale,
                                         [this] { return int{m_settings.JpegQuality}; }}),
      m_tracker(m_settings, *m_ports.clock, m_ports.http, m_core.GetLogs()),
      m_clockSync(m_core.Client(), m_core.Reader()) {
  // Until this assignment the slot, and with it m_reportWatch, has no target; SetLegReporter may
  // redirect it later.
  m_reporterSlot.target = &m_reportWriter;
  if (!m_config.mapServiceAddress.empty()) {
    m_reportWriter.SetMapServiceAddress(m_config.mapServiceAddress);
  }
  // These go through Ui(), so under --auto-baton the database's messages are logged and answered
  // instead of shown.
  m_core.Airports().SetHooks(AirportDatabaseHooks{
      [this] { Ui().ProcessPendingEvents(); },
      [this](const std::string& text) { Ui().ShowMessage(text, kApplicationTitle, MessageIcon::None); }});
  // --- leg journal and recording (after the sample hooks, which it wraps) ---
  m_legContinuity =
      std::make_unique<LegContinuity>(m_core.GetMonitor(), m_core.Reader(), m_core.Client(), m_core.Folders(),
                                      *m_ports.clock, m_core.GetLogs(), Ui(), m_config.locale, m_config.resumeAnswer);
  // The flight log names the leg's recording, and the drawn map shows its track.
  m_reportWriter.SetLegRecording(&m_legContinuity->Recorder());
  // m_core is declared before m_reportWriter and so is destroyed after it, which keeps this table
  // valid for as long as the writer holds the pointer.
  m_reportWriter.SetAirports(&m_core.Airports().Table());
  // --- end leg journal and recording ---
}

Session::~Session() = default;

bool MakeSessionConfig(const ProgramOptions& options, const std::filesystem::path& defaultFolder,
                       const std::filesystem::path& shippedDataFolder, const FormatLocale& locale,
                       SessionConfig& config, std::string& problem) {
  // Creation errors are ignored here; the is_directory test below decides. An empty --folder
  // together with an empty default is rejected.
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
  // The stem drops the folder and the extension, so an executable at bin/app.exe names the log
  // lines "app".
  config.executableName = executable.empty() ? "Quilvane" : Utf8FromPath(executable.stem());
  return true;
}

void Session::AttachMainWindow(WindowStacking* stacking, std::function<void()> restorePlacement,
                               std::function<void()> savePlacement) {
  // A null stacking falls back to m_noWindow, so ApplySettings can always dereference m_stacking.
  m_stacking = stacking != nullptr ? stacking : &m_noWindow;
  m_restorePlacement = std::move(restorePlacement);
  m_savePlacement = std::move(savePlacement);
}

void Session::SetLegReporter(LegReporter* reporter) {
  // nullptr puts the report writer back as the target.
  m_reporterSlot.target = reporter != nullptr ? reporter : &m_reportWriter;
}

bool Session::SaveSettings() {
  // The qualified name calls the free function; without it the call would recurse into this
  // member.
  return quilvane::SaveSettings(m_settings, m_ports.settingsStore, m_ports.secrets);
}

void Session::ApplySettings() {
  quilvane::ApplySettings(m_settings, GetMonitor().View(), m_monitorSettings, *m_stacking);
}

SettingsWindowLinks Session::SettingsLinks(std::function<void()> repaint) {
  return SettingsWindowLinks{m_settings,
                             m_ports.secrets,
                             [this, repaint = std::move(repaint)](const Settings& /*saved*/) {
                               SaveSettings();
                               ApplySettings();
                               if (repaint) {
                                 repaint();
                               }
                             },
                             LoginTesterOver(m_ports.http),
                             Ui(),
                             Airports(),
                             [this] {
                               // The sum and the count are returned together, so the settings
                               // window can work out an average cycle time.
                               return CycleMeasure{GetMonitor().CycleDurationSum(), GetMonitor().CycleCount()};
                             },
                             m_config.locale};
}

void Session::LoadAndApplySettings() {
  LoadSettings(m_settings, m_ports.settingsStore, m_ports.secrets);
  ApplySettings();
}

void Session::InstallShippedData() {
  // Without a shipped folder nothing is installed, not even the airport list.
  if (m_config.shippedDataFolder.empty()) {
    return;
  }
  Airports().InstallDefaultAirports(m_config.shippedDataFolder / "airports.txt");
  // The stand-by map and the land outlines; a file the pilot replaced is kept, one cut
  // short (a full disk, a copy that was killed) is put right from the program's own.
  const std::filesystem::path data = m_core.Folders().DataFolder();
  for (const char* name : kShippedDataFiles) {
    const std::filesystem::path installed = data / name;
    const std::filesystem::path shipped = m_config.shippedDataFolder / name;
    std::error_code error;
    const bool missing = !std::filesystem::exists(installed, error);
    // A file that is present is kept unless it is a strict prefix of the shipped one, so a pilot's
    // replacement survives.
    if (!missing && !IsCutShortCopy(installed, shipped)) {
      continue;
    }
    std::string problem;
    // Installing a missing file is logged only when it fails; repairing an existing one is logged
    // either way.
    if (!CopyFileAtomically(shipped, installed, problem)) {
      GetLogs().WriteSystemLog("Data file not installed: " + Utf8FromPath(installed) + ": " + problem);
    } else if (!missing) {
      GetLogs().WriteSystemLog("Data file repaired from the program's copy: " + Utf8FromPath(installed));
    }
  }
}

RunCoreConfig Session::MakeCoreConfig() {
  RunCoreConfig core;
  core.applicationFolder = m_config.applicationFolder;
  core.locale = m_config.locale;
  core.appDataFolder = m_config.appDataFolder;
  core.executableName = m_config.executableName;
  // Nobody waits for a message box or a warning dialog in an unattended run.
  core.unattended = m_config.unattended;
  ConnectionControl::Hooks& hooks = core.hooks;
  // Each hook checks its function when it is called, because AttachMainWindow sets these after the
  // core has been built.
  hooks.restoreWindowPlacement = [this] {
    if (m_restorePlacement) {
      m_restorePlacement();
    }
  };
  hooks.loadAndApplySettings = [this] { LoadAndApplySettings(); };
  // The airport hook installs the stand-by map and the land outlines as well.
  hooks.installDefaultAirports = [this] { InstallShippedData(); };
  hooks.saveWindowPlacement = [this] {
    if (m_savePlacement) {
      m_savePlacement();
    }
  };
  return core;
}

}  // namespace quilvane
