#pragma once

#include <filesystem>
#include <functional>

#include "monitor/main_view.h"
#include "monitor/monitor_ports.h"

namespace quilvane {

// The captions of the leg button that an unattended run presses.
inline constexpr const char* kBeginCaption = "I have the baton, BEGIN";
inline constexpr const char* kEndCaption = "Baton is free, END";

// Whether an unattended run presses the leg button now: it shows "I have the baton,
// BEGIN" or "Baton is free, END" and is visible and enabled.
bool AutoBatonWantsPress(const MainView& view);

// Passes the reports on to the real reporter and says when a leg's reports are
// written (after the flight log), so that --exit-after-report can end the run.
class ReportWatch final : public LegReporter {
 public:
  // Forwards to `inner` (outlives this); `onReported` runs after each flight log.
  explicit ReportWatch(LegReporter& inner, std::function<void()> onReported = {})
      : m_inner(inner), m_onReported(std::move(onReported)) {}

  std::filesystem::path BuildSummaryImage(const LegRecord& leg) override { return m_inner.BuildSummaryImage(leg); }
  std::filesystem::path WriteFlightLog(const LegRecord& leg) override;

  // Sets what runs after each flight log.
  void SetOnReported(std::function<void()> onReported) { m_onReported = std::move(onReported); }

  // How many legs were reported in this run.
  int ReportsWritten() const { return m_reports; }

 private:
  LegReporter& m_inner;
  std::function<void()> m_onReported;
  int m_reports = 0;
};

}  // namespace quilvane
