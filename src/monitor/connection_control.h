#pragma once

#include <functional>
#include <string>

#include "monitor/event_log.h"
#include "monitor/monitor.h"
#include "monitor/monitor_ports.h"
#include "simlink/fsuipc_client.h"
#include "simlink/sim_config_files.h"
#include "util/format_locale.h"
#include "util/user_interface.h"

namespace quilvane {

// Opens and closes the link, switches the window between its connected and
// not-connected look, starts and stops the monitor's timer, and runs the
// program's start-up and shut-down steps.
class ConnectionControl {
 public:
  // Hooks into the window and the settings that live above the monitor.
  struct Hooks {
    std::function<void()> restoreWindowPlacement;  // start-up: put the window where it was
    std::function<void()> loadAndApplySettings;    // start-up: read the settings, set the timer interval
    std::function<void()> installDefaultAirports;  // start-up: a new install gets the shipped airport list
    std::function<void()> saveWindowPlacement;     // shut-down
  };

  // Works on `monitor`'s model through `client`; every reference outlives it.
  ConnectionControl(Monitor& monitor, FsuipcClient& client, SimConfigFiles& config, EventLog& log, UserInterface& ui,
                    WarningPresenter& warnings, const FormatLocale& locale, std::string executableName,
                    Hooks hooks = {});

  // The window's load: placement, caption, texts, settings, state, start lines in the log.
  void StartUp();

  // The window's activation: connects once, the first time.
  void Form_Activate();

  // Opens the link and shows the connected window; false when the link could not be opened.
  bool Connect();

  // Closes the link and shows the not-connected window; the leg keeps its state.
  void Disconnect();

  // "Connect": connect and run one cycle at once.
  void cmdConnect_Click();

  // Whether a close may go ahead; a close from the window's close box is refused under the key lock.
  bool Form_QueryUnload(bool fromCloseBox);

  // The program's last steps.
  void Form_Unload();

 private:
  Monitor& m_monitor;
  FsuipcClient& m_client;
  SimConfigFiles& m_config;
  EventLog& m_log;
  UserInterface& m_ui;
  WarningPresenter& m_warnings;
  const FormatLocale& m_locale;
  std::string m_executableName;
  Hooks m_hooks;
  bool m_activated = false;
};

}  // namespace quilvane
