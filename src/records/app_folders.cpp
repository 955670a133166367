/*
 * Resolves the program's folders under the application folder, creating each missing level on the
 * way. Creation errors are dropped, so a returned path may not exist; callers find that out when
 * they use it.
 */
#include "records/app_folders.h"

#include <system_error>

#include "util/date_time.h"
#include "util/paths.h"
#include "util/regular_file.h"

namespace quilvane {

AppFolders::AppFolders(std::filesystem::path applicationFolder, const Clock& clock)
    : m_applicationFolder(std::move(applicationFolder)), m_clock(clock) {}

// Levels are created one at a time in order because create_directory makes only the last
// component, not its parents.
std::filesystem::path AppFolders::Ensure(std::initializer_list<std::string> levels) const {
  std::filesystem::path path = m_applicationFolder;
  for (const std::string& level : levels) {
    path /= PathFromUtf8(level);
    if (!PathExists(path)) {
      std::error_code ignored;
      std::filesystem::create_directory(path, ignored);
    }
  }
  return path;
}

// The date comes from the clock on every call, so the first call after local midnight yields a new
// folder.
std::filesystem::path AppFolders::OutputFolder() const {
  // The folder name is a file name, never the user's date format.
  return Ensure({"OUTPUT", FormatDateTime(m_clock.LocalNow(), "yyyy-MM-dd", FormatLocale{})});
}

std::filesystem::path AppFolders::TempFolder() const {
  return Ensure({"OUTPUT", "TEMP"});
}

std::filesystem::path AppFolders::DataFolder() const {
  return Ensure({"DATA"});
}

void AppendLine(const std::filesystem::path& file, const std::string& line) {
  AppendTextLine(file, line);
}

std::string ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  FileRead read = ReadRegularFile(file, maxBytes);
  // Any status other than Read (missing, too large, not regular, unreadable) yields an empty
  // string, just like an empty file.
  return read.status == FileReadStatus::Read ? std::move(read.bytes) : std::string();
}

}  // namespace quilvane
