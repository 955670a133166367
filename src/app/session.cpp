#include "app/session.h"

#include <algorithm>
#include <utility>

#include "monitor/sample_hooks.h"
#include "util/paths.h"

namespace quilvane {
namespace {

// Timer1 never ticks slower than this; slower sampling skips full cycles instead.
constexpr int kLongestTimerInterval = 2000;

}  // namespace

Session::Session(SessionConfig config, std::unique_ptr<IpcTransport> transport, std::unique_ptr<Clock> clock,
                 UserInterface& ui)
    : m_config(std::move(config)),
      m_transport(std::move(transport)),
      m_clock(std::move(clock)),
      m_client(*m_transport),
      m_reader(m_client, *m_clock),
      m_simConfig(m_reader, *m_clock, m_config.locale,
                  m_config.appDataFolder ? m_config.appDataFolder : AppDataFolderProvider(SystemAppDataFolder)),
      m_folders(m_config.applicationFolder, *m_clock),
      m_logs(m_folders, *m_clock, m_config.locale),
      m_errors(m_logs, *m_clock, m_config.locale),
      m_airports(m_folders.DataFolder()),
      m_autoAnswerUi(ui, m_logs),
      m_effectiveUi(m_config.unattended ? static_cast<UserInterface*>(&m_autoAnswerUi) : &ui),
      m_unattendedWarnings(m_logs),
      m_noWarningDialogYet(m_logs, "No warning dialog yet: "),
      m_reportWatch(m_reporterSlot),
      m_clockSync(m_client, m_reader),
      m_monitor(MonitorContext{m_reader, m_simConfig, m_errors, m_logs, *m_clock, *m_effectiveUi, m_reportWatch,
                               m_warningSlot, m_positionSlot, m_config.monitorSettings, m_config.locale}),
      m_connection(m_monitor, m_client, m_simConfig, m_logs, *m_effectiveUi, m_warningSlot, m_config.locale,
                   m_config.executableName, MakeHooks()) {
  m_reporterSlot.target = &m_noReports;
  m_warningSlot.target = m_config.unattended ? &m_unattendedWarnings : &m_noWarningDialogYet;
  m_airports.SetHooks(AirportDatabaseHooks{
      [this] { m_effectiveUi->ProcessPendingEvents(); },
      [this](const std::string& text) { m_effectiveUi->ShowMessage(text, kApplicationTitle, MessageIcon::None); }});
  WireSampleHooks(m_reader.Hooks(), m_errors, m_simConfig, m_airports, *m_clock, m_config.locale);
  // --- leg journal and recording (after the sample hooks, which it wraps) ---
  m_legContinuity = std::make_unique<LegContinuity>(m_monitor, m_reader, m_client, m_folders, *m_clock, m_logs,
                                                    *m_effectiveUi, m_config.locale, m_config.resumeAnswer);
  // --- end leg journal and recording ---
}

Session::~Session() = default;

void Session::SetLegReporter(LegReporter* reporter) {
  m_reporterSlot.target = reporter != nullptr ? reporter : &m_noReports;
}

void Session::SetWarningPresenter(WarningPresenter* warnings) {
  // Nobody waits for a dialog in an unattended run, whatever is plugged in.
  if (m_config.unattended) {
    return;
  }
  m_warningSlot.target = warnings != nullptr ? warnings : &m_noWarningDialogYet;
}

void Session::SetPositionReporter(PositionReporter* positions) {
  m_positionSlot.target = positions;
}

void Session::SetSettingsLoader(std::function<void(Settings&, MonitorSettings&)> loader) {
  m_settingsLoader = std::move(loader);
}

void Session::SetPlacementHooks(std::function<void()> restore, std::function<void()> save) {
  m_restorePlacement = std::move(restore);
  m_savePlacement = std::move(save);
}

void Session::LoadAndApplySettings() {
  if (m_settingsLoader) {
    m_settingsLoader(m_config.settings, m_config.monitorSettings);
  }
  const int refreshTime = m_config.monitorSettings.RefreshTime;
  m_monitor.View().timerInterval = std::clamp(refreshTime, 1, kLongestTimerInterval);
}

ConnectionControl::Hooks Session::MakeHooks() {
  ConnectionControl::Hooks hooks;
  hooks.restoreWindowPlacement = [this] {
    if (m_restorePlacement) {
      m_restorePlacement();
    }
  };
  hooks.loadAndApplySettings = [this] { LoadAndApplySettings(); };
  hooks.installDefaultAirports = [this] {
    if (!m_config.defaultAirportList.empty()) {
      m_airports.InstallDefaultAirports(m_config.defaultAirportList);
    }
  };
  hooks.saveWindowPlacement = [this] {
    if (m_savePlacement) {
      m_savePlacement();
    }
  };
  return hooks;
}

}  // namespace quilvane
