#pragma once

#include <optional>
#include <string>

#include "settings/settings_store.h"

namespace quilvane {

// The settings in the registry: HKEY_CURRENT_USER\Software\<application>\<section>,
// each value a string (REG_SZ) under its name. Writes go straight to the registry,
// so Flush only says whether the program's key can be written.
class RegistrySettingsStore final : public SettingsStore {
 public:
  // The store under HKCU\Software\<application> ("Quilvane" for the program; tests use their own).
  explicit RegistrySettingsStore(std::string application = "Quilvane");

  std::optional<std::string> ReadValue(const std::string& section, const std::string& name) override;
  bool WriteValue(const std::string& section, const std::string& name, const std::string& value) override;
  void RemoveValue(const std::string& section, const std::string& name) override;
  bool Flush() override;

  // Deletes the whole program key with its sections (tests clean up with it).
  bool DeleteAll();

  // The key's path below HKEY_CURRENT_USER.
  std::string KeyPath() const { return "Software\\" + m_application; }

 private:
  std::string m_application;
  bool m_failed = false;  // a write was refused since the last Flush
};

}  // namespace quilvane
