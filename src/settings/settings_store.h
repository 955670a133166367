#pragma once

#include <optional>
#include <string>

namespace quilvane {

// The per-user settings store: named text values grouped in sections, under the
// program's own application name (the registry on Windows, an INI file on Linux,
// a map in tests). Nothing here throws; a store that cannot be written loses the
// change quietly.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The stored text of a value; nullopt when the value is absent.
  virtual std::optional<std::string> ReadValue(const std::string& section, const std::string& name) = 0;

  // Stores a value as text; false when the store refused it.
  virtual bool WriteValue(const std::string& section, const std::string& name, const std::string& value) = 0;

  // Removes a value; removing an absent value is no error.
  virtual void RemoveValue(const std::string& section, const std::string& name) = 0;

  // Makes the writes so far permanent; false when the store could not be written.
  virtual bool Flush() = 0;
};

}  // namespace quilvane
