#pragma once

#include <string>
#include <string_view>

namespace quilvane {

// Reads one value from a private-profile (INI) file: section and key match without
// regard to letter case, the first match wins, the value is cut at 199 characters
// and at a NUL, and `defaultValue` comes back when the file, section or key is
// missing. On Windows a file name without "\" lies in the Windows folder and an
// empty one means WIN.INI there; elsewhere an empty file name gives the default.
std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// The same lookup over a file's contents already in memory.
std::string FindIniValue(std::string_view contents, std::string_view section, std::string_view key,
                         std::string_view defaultValue);

// The Windows folder with a trailing "\"; empty on other systems.
std::string WindowsFolder();

}  // namespace quilvane
