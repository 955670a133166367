/*
 * Test double for EventLog that keeps each system and error line in a vector, and the last leg
 * start, instead of writing files, so tests can read back what the monitor wrote.
 */
#pragma once

#include <string>
#include <vector>

#include "monitor/event_log.h"

namespace quilvane::testing {

// Keeps the lines instead of writing files.
class RecordingLog final : public EventLog {
 public:
  void WriteSystemLog(const std::string& text) override { systemLines.push_back(text); }
  void WriteErrorLog(const std::string& text) override {
    errorLines.push_back(text);
    // Each error line is also appended to systemLines, which is what lets tests find error entries
    // in the system log too.
    WriteSystemLog(text);
  }
  void SetLegStart(double batonGotUtc) override { legStart = batonGotUtc; }

  std::vector<std::string> systemLines;
  std::vector<std::string> errorLines;
  double legStart = 0;
};

}  // namespace quilvane::testing
