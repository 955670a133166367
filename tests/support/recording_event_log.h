/*
 * Replaces the event log in tests. System and error texts are kept in two lists, in call order,
 * for a test to read; leg starts are ignored.
 */
#pragma once

#include <string>
#include <vector>

#include "monitor/event_log.h"

namespace quilvane::testing {

// Keeps log lines instead of writing them.
class RecordingEventLog final : public EventLog {
 public:
  std::vector<std::string> errorLines;
  std::vector<std::string> systemLines;
  void WriteSystemLog(const std::string& text) override { systemLines.push_back(text); }
  void WriteErrorLog(const std::string& text) override { errorLines.push_back(text); }
  void SetLegStart(double) override {}
};

}  // namespace quilvane::testing
