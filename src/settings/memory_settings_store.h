#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "settings/settings_store.h"

namespace quilvane {

// A settings store in memory: for tests, and for a run that must leave nothing behind.
class MemorySettingsStore final : public SettingsStore {
 public:
  std::optional<std::string> ReadValue(const std::string& section, const std::string& name) override;
  bool WriteValue(const std::string& section, const std::string& name, const std::string& value) override;
  void RemoveValue(const std::string& section, const std::string& name) override;
  bool Flush() override;

  // Makes every later write fail, as a store on a read-only medium would.
  void SetWritable(bool writable) { m_writable = writable; }

  // Every value held, by section and name.
  const std::map<std::pair<std::string, std::string>, std::string>& Values() const { return m_values; }

  // How many times the writes were made permanent.
  int FlushCount() const { return m_flushCount; }

 private:
  std::map<std::pair<std::string, std::string>, std::string> m_values;
  bool m_writable = true;
  int m_flushCount = 0;
};

}  // namespace quilvane
