#pragma once

#include <string>

namespace quilvane {

// Where the monitor writes its log lines: the daily system log and the leg's
// error log. Implemented by the records folder; a test can keep the lines.
class EventLog {
 public:
  virtual ~EventLog() = default;

  // Appends a time-stamped line to the system log.
  virtual void WriteSystemLog(const std::string& text) = 0;

  // Appends a time-stamped line to the leg's error log and the same text to the system log.
  virtual void WriteErrorLog(const std::string& text) = 0;

  // Names the leg whose error log later lines go to, by its start time (UTC).
  virtual void SetLegStart(double batonGotUtc) = 0;
};

}  // namespace quilvane
