#pragma once

#include <filesystem>
#include <string>

#include "monitor/event_log.h"
#include "records/app_folders.h"
#include "util/clock.h"
#include "util/format_locale.h"

namespace quilvane {

// The daily system log (OUTPUT/<day>/SystemLog.TXT) and the per-leg error log
// (OUTPUT/TEMP/$ERRORS_<leg start>.TXT). Every line is the local time
// "dd.MM.yyyy HH:mm:ss", two blanks and the text; the file is opened and closed
// for each line, and a line that cannot be written is lost without a word.
class Logs final : public EventLog {
 public:
  // Writes under `folders`, stamps lines with `clock`, formats with `locale`.
  Logs(const AppFolders& folders, const Clock& clock, const FormatLocale& locale);

  void WriteSystemLog(const std::string& text) override;
  void WriteErrorLog(const std::string& text) override;
  void SetLegStart(double batonGotUtc) override { m_batonGotUtc = batonGotUtc; }

  // Today's system log.
  std::filesystem::path SystemLogPath() const;

  // The current leg's error log.
  std::filesystem::path ErrorLogPath() const { return ErrorLogPathOf(m_batonGotUtc); }

  // The error log of the leg started at `batonGotUtc`.
  std::filesystem::path ErrorLogPathOf(double batonGotUtc) const;

 private:
  std::string Stamped(const std::string& text) const;

  const AppFolders& m_folders;
  const Clock& m_clock;
  const FormatLocale& m_locale;
  double m_batonGotUtc = 0;
};

}  // namespace quilvane
