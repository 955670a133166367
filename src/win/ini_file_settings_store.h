#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "settings/settings_store.h"

namespace quilvane {

// The settings in an INI file of their own (a run with --folder keeps them beside its
// data): [section] headers with name=value lines, read and written by Windows' own
// profile functions. A new file is started in UTF-16 so that any letter survives.
class IniFileSettingsStore final : public SettingsStore {
 public:
  // The store in `file` (created on the first write).
  explicit IniFileSettingsStore(std::filesystem::path file);

  std::optional<std::string> ReadValue(const std::string& section, const std::string& name) override;
  bool WriteValue(const std::string& section, const std::string& name, const std::string& value) override;
  void RemoveValue(const std::string& section, const std::string& name) override;
  bool Flush() override;

  // The file's path.
  const std::filesystem::path& File() const { return m_file; }

 private:
  bool EnsureFile();

  std::filesystem::path m_file;
  bool m_failed = false;  // a write was refused since the last Flush
};

}  // namespace quilvane
