#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "monitor/main_view.h"
#include "monitor/monitor_ports.h"

namespace quilvane {

// The unattended pilot's hand on the leg button. It takes the baton as soon as
// "I have the baton, BEGIN" is offered, and hands it on with "Baton is free, END"
// once the leg has really flown: a stop at the runway's holding point also reads as
// landed (the ground rules hold again), and a person would not end the leg there.
class AutoBaton {
 public:
  // Called after every cycle and click with what the window shows and whether the
  // leg has left the ground (Monitor::LegAirborne, kept across a restart); true when
  // the leg button is to be pressed now.
  bool WantsPress(const MainView& view, bool legAirborne) const;
};

// Passes the reports on to the real reporter and says when a leg's reports are
// written (after the flight log), so that --exit-after-report can end the run, and
// whether any of them could not be written (the run's exit status tells).
class ReportWatch final : public LegReporter {
 public:
  // Forwards to `inner` (outlives this); `onReported` runs after each flight log.
  explicit ReportWatch(LegReporter& inner, std::function<void()> onReported = {})
      : m_inner(inner), m_onReported(std::move(onReported)) {}

  ReportFile BuildSummaryImage(const FinishedLeg& leg) override;
  ReportFile WriteFlightLog(const FinishedLeg& leg) override;

  // Sets what runs after each flight log.
  void SetOnReported(std::function<void()> onReported) { m_onReported = std::move(onReported); }

  // How many legs were reported in this run (their flight logs tried).
  int ReportsWritten() const { return m_reports; }

  // How many report files of this run could not be written.
  int ReportsFailed() const { return m_failed; }

  // The last leg's summary image and flight log: where they went and whether they are
  // on disk; empty before the first leg of the run is reported.
  const std::optional<ReportFile>& LastImage() const { return m_lastImage; }
  const std::optional<ReportFile>& LastFlightLog() const { return m_lastFlightLog; }

 private:
  LegReporter& m_inner;
  std::function<void()> m_onReported;
  int m_reports = 0;
  int m_failed = 0;
  std::optional<ReportFile> m_lastImage;
  std::optional<ReportFile> m_lastFlightLog;
};

}  // namespace quilvane
