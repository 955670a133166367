/*
 * Builds every part of a run from the parts declared before it, hooks the sample checks into the
 * reader and then creates the monitor and the connection control. RestartMonitor rebuilds those
 * last two in place over the same link, folders and logs.
 */
#include "session/run_core.h"

#include <utility>

#include "monitor/sample_hooks.h"

namespace quilvane {

// Members initialise in declaration order. The client's callback dereferences m_ui, which is set
// later in this list, so it must not be called during construction; m_log is either the tap's log
// or the logs themselves.
RunCore::RunCore(RunCoreConfig config, RunCorePorts ports)
    : m_config(std::move(config)),
      m_ports(ports),
      m_client(m_ports.transport, [this] { m_ui->ProcessPendingEvents(); }),
      m_reader(m_client, m_ports.clock),
      m_simConfig(m_reader, m_ports.clock, m_config.locale,
                  m_config.appDataFolder ? m_config.appDataFolder : AppDataFolderProvider(SystemAppDataFolder)),
      m_folders(m_config.applicationFolder, m_ports.clock),
      m_logs(m_folders, m_ports.clock, m_config.locale),
      m_log(m_config.logTap ? &m_config.logTap(m_logs) : &m_logs),
      m_errors(*m_log, m_ports.clock, m_config.locale),
      m_airports(m_folders.DataFolder()),
      m_autoAnswerUi(m_ports.ui, m_logs),
      m_autoAnswerWarnings(m_logs),
      m_ui(m_config.unattended ? static_cast<UserInterface*>(&m_autoAnswerUi) : &m_ports.ui),
      m_warnings(m_config.unattended ? static_cast<WarningPresenter*>(&m_autoAnswerWarnings) : &m_ports.warnings) {
  WireSampleHooks(m_reader.Hooks(), m_errors, m_simConfig, m_airports, m_ports.clock, m_config.locale);
  BuildMonitor();
}

RunCore::~RunCore() = default;

void RunCore::BuildMonitor() {
  // The connection control works on the monitor: it goes first.
  m_connection.reset();
  // The monitor gets m_ui and m_warnings as chosen at construction, so an unattended run keeps
  // auto-answering after a restart.
  m_monitor = std::make_unique<Monitor>(MonitorContext{m_reader, m_simConfig, m_errors, *m_log, m_ports.clock, *m_ui,
                                                       m_ports.reporter, *m_warnings, m_ports.positions,
                                                       m_ports.settings, m_config.locale});
  m_connection = std::make_unique<ConnectionControl>(*m_monitor, m_client, m_simConfig, *m_log, *m_ui, *m_warnings,
                                                     m_config.locale, m_config.executableName, m_config.hooks);
}

Monitor& RunCore::RestartMonitor() {
  // Replacing the unique_ptrs destroys the old monitor and connection control, so references taken
  // earlier from GetMonitor or Connection must not be used after this call.
  BuildMonitor();
  return *m_monitor;
}

}  // namespace quilvane
