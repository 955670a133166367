#include "settings/settings_io.h"

#include <optional>
#include <string>

#include "settings/settings_defaults.h"
#include "settings/settings_table.h"

namespace quilvane {
namespace {

// Moves a password left in the settings store by an older install into the secret
// store. The old value is removed only once the secret store keeps it for good:
// without a keychain it stays where it was rather than being lost at the end of the run.
std::optional<std::string> MigrateOldPassword(SettingsStore& store, SecretStore& secrets, const SettingField& field) {
  std::optional<std::string> old = store.ReadValue(kSettingsSection, field.name);
  if (!old) {
    return std::nullopt;
  }
  if (secrets.WriteSecret(kPasswordSecretName, *old) && secrets.IsPersistent()) {
    store.RemoveValue(kSettingsSection, field.name);
    store.Flush();
  }
  return old;
}

std::optional<std::string> ReadPassword(SettingsStore& store, SecretStore& secrets, const SettingField& field) {
  if (std::optional<std::string> migrated = MigrateOldPassword(store, secrets, field)) {
    return migrated;
  }
  return secrets.ReadSecret(kPasswordSecretName);
}

}  // namespace

void LoadSettings(Settings& settings, SettingsStore& store, SecretStore& secrets) {
  for (const SettingField& field : SettingFields()) {
    const std::optional<std::string> stored =
        field.secret ? ReadPassword(store, secrets, field) : store.ReadValue(kSettingsSection, field.name);
    if (!stored || !SetSettingFromText(settings, field, *stored)) {
      SetSettingFromText(settings, field, field.defaultText);
    }
  }
}

bool SaveSettings(const Settings& settings, SettingsStore& store, SecretStore& secrets) {
  bool written = true;
  for (const SettingField& field : SettingFields()) {
    const std::string text = SettingText(settings, field);
    if (field.secret) {
      secrets.WriteSecret(kPasswordSecretName, text);
      if (secrets.IsPersistent()) {
        store.RemoveValue(kSettingsSection, field.name);
      }
      continue;
    }
    written = store.WriteValue(kSettingsSection, field.name, text) && written;
  }
  return store.Flush() && written;
}

int TimerIntervalFor(int refreshTime) {
  return refreshTime < 2000 ? refreshTime : 2000;
}

void ApplySettings(const Settings& settings, MainView& view, MonitorSettings& monitorSettings, WindowStacking& window) {
  view.timerInterval = TimerIntervalFor(settings.RefreshTime);
  monitorSettings.RefreshTime = settings.RefreshTime;
  monitorSettings.TrackingOn = settings.TrackingOn;
  window.SetTopmost(settings.KeepOnTop == 1);
}

}  // namespace quilvane
