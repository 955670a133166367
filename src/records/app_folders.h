#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "util/clock.h"
#include "util/format_locale.h"

namespace quilvane {

// The program's folders under its application folder: OUTPUT/<yyyy-MM-dd> for the
// system log and the reports, OUTPUT/TEMP for the error logs and temporary files,
// DATA for the airport database and the stand-by map. Each call creates what is
// missing, one level at a time, and ignores what cannot be created.
class AppFolders {
 public:
  // Works under `applicationFolder`; "today" is the local date of `clock`.
  AppFolders(std::filesystem::path applicationFolder, const Clock& clock);

  // OUTPUT/<today as yyyy-MM-dd>.
  std::filesystem::path OutputFolder() const;

  // OUTPUT/TEMP.
  std::filesystem::path TempFolder() const;

  // DATA.
  std::filesystem::path DataFolder() const;

  // The application folder itself.
  const std::filesystem::path& ApplicationFolder() const { return m_applicationFolder; }

 private:
  std::filesystem::path Ensure(std::initializer_list<std::string> levels) const;

  std::filesystem::path m_applicationFolder;
  const Clock& m_clock;
};

// Appends a line and CR LF to a file (created when missing); a failure loses the line.
void AppendLine(const std::filesystem::path& file, const std::string& line);

// The most ReadWholeFile reads unless told otherwise: far more than any log or report the
// program writes, far less than would make it run out of memory.
inline constexpr std::uintmax_t kWholeFileLimit = std::uintmax_t{256} * 1024 * 1024;

// The whole content of a regular file; "" when it is missing, empty, unreadable, not a
// regular file (a pipe or a device is never read) or larger than `maxBytes`.
std::string ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kWholeFileLimit);

}  // namespace quilvane
