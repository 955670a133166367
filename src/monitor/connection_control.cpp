/*
 * Drives the simulator link and the main window's look around it. Start-up fills the window and
 * runs the optional hooks, and the first activation connects. Connect and Disconnect switch the
 * window between its linked and unlinked looks. Monitor holds the shared view and leg state and
 * calls Disconnect through the handler set in the constructor. Closing from the close box is
 * refused while the key lock is on, and unloading closes the link and saves the window placement.
 */
#include "monitor/connection_control.h"

#include <utility>

#include "util/version.h"

namespace quilvane {
namespace {

// Interface versions below this are reported as out of date.
constexpr double kCurrentInterfaceVersion = 3.45;

}  // namespace

ConnectionControl::ConnectionControl(Monitor& monitor, FsuipcClient& client, SimConfigFiles& config, EventLog& log,
                                     UserInterface& ui, WarningPresenter& warnings, const FormatLocale& locale,
                                     std::string executableName, Hooks hooks)
    : m_monitor(monitor),
      m_client(client),
      m_config(config),
      m_log(log),
      m_ui(ui),
      m_warnings(warnings),
      m_locale(locale),
      m_executableName(std::move(executableName)),
      m_hooks(std::move(hooks)) {
  // The monitor can now drop the link through the same path as a failed connect. The lambda
  // captures this, so it must not run after this object is gone.
  m_monitor.SetDisconnectHandler([this] { Disconnect(); });
}

void ConnectionControl::StartUp() {
  // Clearing the flag lets the next Form_Activate connect again.
  m_activated = false;
  MainView& view = m_monitor.View();
  if (m_hooks.restoreWindowPlacement) {
    m_hooks.restoreWindowPlacement();
  }
  view.caption = "Quilvane " + VersionText(false, m_locale);
  view.lblNotConnect.caption = NoConnectionMessage();
  for (std::string& row : view.lblStat) {
    row.clear();
  }
  if (m_hooks.loadAndApplySettings) {
    m_hooks.loadAndApplySettings();
  }
  if (m_hooks.installDefaultAirports) {
    m_hooks.installDefaultAirports();
  }
  m_monitor.SetLegState(Waiting);
  m_monitor.SetFullStatus(true);
  m_monitor.SetKeyLocked(false);
  m_log.WriteSystemLog(" ");
  m_log.WriteSystemLog(m_executableName + ".EXE started (" + VersionText(true, m_locale) + ")");
}

void ConnectionControl::Form_Activate() {
  // Activation may fire more than once; only the first one connects.
  if (m_activated) {
    return;
  }
  m_activated = true;
  m_ui.ProcessPendingEvents();
  Connect();
}

bool ConnectionControl::Connect() {
  if (!m_client.FsuipcConnect(m_ui)) {
    // A failed connect runs the full disconnect, leaving the unlinked look with Connect offered.
    Disconnect();
    return false;
  }
  m_monitor.SetLinkNames(m_client.SimVersionName(), m_client.FsuipcVersionText());
  m_config.SetSimVersionName(m_client.SimVersionName());
  m_config.ForgetAircraftFile();
  m_log.WriteSystemLog("Connection open to " + m_client.SimVersionName() + " / FSUIPC " + m_client.FsuipcVersionText());
  MainView& view = m_monitor.View();
  view.timerEnabled = true;
  view.cmdConnect.visible = false;
  view.cmdStart.visible = true;
  view.fraEnroute.visible = false;
  view.fraGround.visible = true;
  view.fraLocation.visible = true;
  view.lblNotConnect.visible = false;
  view.cmdStat.enabled = true;
  // The connected look above is the one of a program just started; a leg under way
  // gets its own look back (frames, ABORT, RESET) from the next cycle.
  m_monitor.RefreshLookOnNextCycle();
  m_monitor.RereadAircraftReference();
  // An older interface still connects but raises warning 1. For example, 3.40 warns, while 3.45
  // and above do not.
  if (m_client.FsuipcVersionNumber() < kCurrentInterfaceVersion) {
    m_warnings.ShowWarning(1);
  }
  return true;
}

void ConnectionControl::Disconnect() {
  MainView& view = m_monitor.View();
  view.timerEnabled = false;
  m_log.WriteSystemLog("Connection closed.");
  m_client.FsuipcClose();
  if (m_monitor.KeyLocked()) {
    m_monitor.SetKeyLocked(false);
  }
  view.cmdConnect.visible = true;
  view.cmdConnect.caption = "Connect";
  // Connect stays greyed while reports are written, matching cmdConnect_Click, which refuses then.
  view.cmdConnect.enabled = !m_monitor.Reporting();
  view.fraEnroute.visible = false;
  view.fraGround.visible = false;
  view.fraLocation.visible = false;
  view.cmdStart.visible = false;
  view.cmdAbort.visible = false;
  view.lblNotConnect.visible = true;
  view.cmdConnectHasFocus = true;
  view.cmdStat.enabled = false;
}

void ConnectionControl::cmdConnect_Click() {
  // While a leg's reports are being written the link stays as it is.
  if (m_monitor.Reporting()) {
    return;
  }
  // A cycle on a link that did not open would only close it a second time.
  if (Connect()) {
    // A forced full cycle right away fills the window without waiting for the timer.
    m_monitor.ForceFullCycle();
    m_monitor.Timer1_Timer();
  }
}

bool ConnectionControl::Form_QueryUnload(bool fromCloseBox) {
  // Only the close box is blocked; a close from anywhere else goes through even with the key lock
  // on.
  if (m_monitor.KeyLocked() && fromCloseBox) {
    m_ui.ShowMessage("Can't close - KeyLock is active!", kApplicationTitle, MessageIcon::Critical);
    return false;
  }
  return true;
}

void ConnectionControl::Form_Unload() {
  // The busy pointer covers both closing the link and saving the placement.
  m_ui.SetBusyCursor(true);
  m_client.FsuipcClose();
  m_log.WriteSystemLog(m_executableName + ".EXE closed.");
  if (m_hooks.saveWindowPlacement) {
    m_hooks.saveWindowPlacement();
  }
  m_ui.SetBusyCursor(false);
}

}  // namespace quilvane
