/*
 * Keeps settings in a map keyed by the pair (section, name). Once SetWritable(false) is called,
 * writes, removals and flushes change nothing, and reads still answer.
 */
#include "settings/memory_settings_store.h"

namespace quilvane {

std::optional<std::string> MemorySettingsStore::ReadValue(const std::string& section, const std::string& name) {
  const auto found = m_values.find({section, name});
  if (found == m_values.end()) {
    return std::nullopt;
  }
  return found->second;
}

bool MemorySettingsStore::WriteValue(const std::string& section, const std::string& name, const std::string& value) {
  if (!m_writable) {
    return false;
  }
  m_values[{section, name}] = value;
  return true;
}

void MemorySettingsStore::RemoveValue(const std::string& section, const std::string& name) {
  if (m_writable) {
    m_values.erase({section, name});
  }
}

bool MemorySettingsStore::Flush() {
  if (!m_writable) {
    return false;
  }
  // Only counts the call, since the values are already held; tests read the count through
  // FlushCount().
  ++m_flushCount;
  return true;
}

}  // namespace quilvane
