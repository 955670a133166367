#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "settings/settings_store.h"

class QSettings;

namespace quilvane {

// The settings store over QSettings: the per-user registry area on Windows, the
// per-user INI file on Linux, or an INI file the caller names.
class QtSettingsStore final : public SettingsStore {
 public:
  // The per-user store of the application "Quilvane".
  QtSettingsStore();

  // An INI file at that path (a portable install keeps its settings in its own folder).
  explicit QtSettingsStore(const std::filesystem::path& iniFile);

  ~QtSettingsStore() override;

  std::optional<std::string> ReadValue(const std::string& section, const std::string& name) override;
  bool WriteValue(const std::string& section, const std::string& name, const std::string& value) override;
  void RemoveValue(const std::string& section, const std::string& name) override;
  bool Flush() override;

  // Where the values live: the INI file's path or the registry key.
  std::string Location() const;

 private:
  std::unique_ptr<QSettings> m_settings;
};

}  // namespace quilvane
