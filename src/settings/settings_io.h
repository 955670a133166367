#pragma once

#include "monitor/main_view.h"
#include "monitor/monitor_ports.h"
#include "settings/secret_store.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

namespace quilvane {

// Reads every field from the store's "Settings" section in the table's order: an
// absent value or one that cannot be converted gives the field's default. The
// password comes from the secret store; a "Password" value left in the settings
// store by an older install is moved into the secret store and, once the secret
// store keeps it for good, removed from the settings store.
void LoadSettings(Settings& settings, SettingsStore& store, SecretStore& secrets);

// Writes every field back in the same order, the password into the secret store
// only; false when the store could not be written (the change is then lost).
bool SaveSettings(const Settings& settings, SettingsStore& store, SecretStore& secrets);

// The main window's timer interval for a sampling period: the period below 2000 ms,
// else 2000 ms (longer periods then take a full sample only every few ticks).
int TimerIntervalFor(int refreshTime);

// The main window's stacking, which ApplySettings sets.
class WindowStacking {
 public:
  virtual ~WindowStacking() = default;

  // Keeps the window above all others or lets it go back among them; its place and size stay.
  virtual void SetTopmost(bool topmost) = 0;
};

// Puts the settings that act at once into effect: the timer interval in the window's
// model, the options the monitor reads each cycle, and keeping the window on top.
void ApplySettings(const Settings& settings, MainView& view, MonitorSettings& monitorSettings, WindowStacking& window);

}  // namespace quilvane
