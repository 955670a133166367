#pragma once

#include <filesystem>

#include "monitor/leg_record.h"
#include "simlink/sim_sample.h"

namespace quilvane {

// Writes the leg's reports when it ends: the summary image first (the flight log
// names it), then the flight log.
class LegReporter {
 public:
  virtual ~LegReporter() = default;

  // Builds and saves the summary image; returns its path (empty when none was made).
  virtual std::filesystem::path BuildSummaryImage(const LegRecord& leg) = 0;

  // Writes the flight log; returns its path (empty when none was written).
  virtual std::filesystem::path WriteFlightLog(const LegRecord& leg) = 0;
};

// The warning dialogs: kind 1 outdated interface, 2 weather, 3 realism, 4 the
// simulator's configuration file. The implementation knows which the pilot
// switched off and waits while one is shown.
class WarningPresenter {
 public:
  virtual ~WarningPresenter() = default;

  // Shows the warning of that kind unless it was switched off.
  virtual void ShowWarning(int kind) = 0;
};

// Live position reports to the tracking server.
class PositionReporter {
 public:
  virtual ~PositionReporter() = default;

  // Sends the sample's position when it is time to.
  virtual void SendPosition(const SimSample& sample) = 0;
};

class Monitor;

// The moments of a leg that something outside the monitor follows.
enum class LegEvent {
  Begun,             // the pilot took the baton; the leg is in Ready (before its first cycle)
  Finished,          // the pilot handed the baton on (before the cycle that enters Dropped)
  Aborted,           // the pilot confirmed the abort (before the leg ends)
  Reporting,         // the leg's reports are about to be written
  WritingFlightLog,  // the summary image is done; the flight log is written now
};

// Follows the monitor from outside: the leg journal and the leg recording.
class LegObserver {
 public:
  virtual ~LegObserver() = default;

  // After every full cycle, once the leg state has moved on.
  virtual void AfterFullCycle(const Monitor& monitor) = 0;

  // A moment of the leg, as it happens.
  virtual void OnLegEvent(const Monitor& monitor, LegEvent event) = 0;
};

// The options the monitor reads on every cycle.
struct MonitorSettings {
  int RefreshTime = 1000;  // sampling period, ms
  int TrackingOn = 0;      // 1 = send live position reports
};

}  // namespace quilvane
