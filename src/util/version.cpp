/*
 * Builds the program's version text from the build's version numbers and, when asked, from the
 * executable file's last-modified local time. VersionText chains ExecutablePath, FileModifiedTime
 * and FormatVersionText. An empty path or a time that cannot be read drops only the bracketed
 * date.
 */
#include "util/version.h"

#include <chrono>
#include <system_error>

#include "quilvane_version.h"
#include "util/number_format.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quilvane {

ProgramVersion OwnVersion() {
  return ProgramVersion{QUILVANE_VERSION_MAJOR, QUILVANE_VERSION_MINOR, QUILVANE_VERSION_REVISION};
}

std::string FormatVersionText(const ProgramVersion& version, std::optional<DayCount> fileTime,
                              const FormatLocale& locale) {
  // The minor number is padded to three digits: major 2, minor 5 and revision 13 give "v.2.005
  // R13".
  std::string text = "v." + std::to_string(version.major) + "." + FormatNumber(version.minor, "000", locale) + " R" +
                     std::to_string(version.revision);
  if (fileTime) {
    text += " (" + FormatDateTime(*fileTime, "dd/MM/yyyy HH:mm:ss", locale) + ")";
  }
  return text;
}

std::filesystem::path ExecutablePath() {
#ifdef _WIN32
  wchar_t buffer[32768] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  // A length equal to the buffer size means the path was cut short, so it is treated like a
  // failure.
  if (length == 0 || length >= std::size(buffer)) {
    return {};
  }
  return std::filesystem::path(std::wstring(buffer, length));
#else
  std::error_code error;
  // /proc/self/exe links to the running executable; any error reading the link gives an empty
  // path.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
#endif
}

std::optional<DayCount> FileModifiedTime(const std::filesystem::path& file) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) {
    return std::nullopt;
  }
  // The file clock's epoch can differ from the system clock's, so the time is converted before it
  // becomes a time_t.
  const auto system = std::chrono::file_clock::to_sys(written);
  return LocalDayCountFromTime(std::chrono::system_clock::to_time_t(system));
}

std::string VersionText(bool withFileDate, const FormatLocale& locale) {
  std::optional<DayCount> fileTime;
  if (withFileDate) {
    fileTime = FileModifiedTime(ExecutablePath());
  }
  return FormatVersionText(OwnVersion(), fileTime, locale);
}

}  // namespace quilvane
