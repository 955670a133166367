/*
 * Appends lines, each stamped with the clock's local time, to the system log in the output folder.
 * It also appends to a per-leg error log in the temp folder, named after the start time last given
 * to SetLegStart.
 */
#include "records/logs.h"

#include "util/date_time.h"

namespace quilvane {

Logs::Logs(const AppFolders& folders, const Clock& clock, const FormatLocale& locale)
    : m_folders(folders), m_clock(clock), m_locale(locale) {}

std::string Logs::Stamped(const std::string& text) const {
  return FormatDateTime(m_clock.LocalNow(), "dd.MM.yyyy HH:mm:ss", m_locale) + "  " + text;
}

std::filesystem::path Logs::SystemLogPath() const {
  return m_folders.OutputFolder() / "SystemLog.TXT";
}

std::filesystem::path Logs::ErrorLogPathOf(double batonGotUtc) const {
  // A file name: the fixed pattern, whatever the user's separators are.
  return m_folders.TempFolder() /
         ("$ERRORS_" + FormatDateTime(batonGotUtc, "yyyy-MM-dd--HH-mm-ss", FormatLocale{}) + ".TXT");
}

void Logs::WriteSystemLog(const std::string& text) {
  AppendLine(SystemLogPath(), Stamped(text));
}

void Logs::WriteErrorLog(const std::string& text) {
  // An error line goes to the leg's error log and to the system log.
  AppendLine(ErrorLogPath(), Stamped(text));
  WriteSystemLog(text);
}

}  // namespace quilvane
