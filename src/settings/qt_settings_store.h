#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "settings/settings_store.h"

class QSettings;

namespace quilvane {

// The settings store over QSettings: the per-user registry area on Windows, the
// per-user INI file on Linux, or an INI file the caller names. A settings file that
// is not a regular file (a pipe would hold the start up for good) or is larger than
// any settings file is left alone: the store then holds nothing, writes nothing, and
// Problem() says why.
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

  // Why the settings file is not used, e.g. "/home/p/.config/Quilvane.conf: not a
  // regular file"; "" while the store works.
  const std::string& Problem() const { return m_problem; }

 private:
  // Keeps the file from QSettings, which would read it whole and wait on a pipe, unless it is fit.
  bool Admit(const std::filesystem::path& file);

  std::unique_ptr<QSettings> m_settings;  // null when the file was refused
  std::filesystem::path m_refusedFile;
  std::string m_problem;
};

}  // namespace quilvane
