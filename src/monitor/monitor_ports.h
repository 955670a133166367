#pragma once

#include <filesystem>
#include <string>

#include "monitor/leg_record.h"
#include "simlink/sim_sample.h"

namespace quilvane {

// A finished leg as its reports see it: a copy taken when the leg ended, so that
// nothing done afterwards (a new leg, a reconnect to another simulator) changes
// what is reported. The leg's error log is named by its start (`BatonGotUtc`).
struct FinishedLeg {
  LegRecord leg;                  // the leg record at its end
  std::string simVersionName;     // "FS2004", as kept since the connection
  std::string fsuipcVersionText;  // "3.455g", as kept since the connection

  // Field-by-field equality.
  bool operator==(const FinishedLeg&) const = default;
};

// One report file: where it goes, and whether it is complete on disk.
struct ReportFile {
  std::filesystem::path path;  // the file meant (also when it could not be written)
  bool written = false;        // the whole file is on disk under that name
  std::string problem;         // why it is not, for the pilot; empty when written
};

// Writes the leg's reports when it ends: the summary image first (the flight log
// names it), then the flight log.
class LegReporter {
 public:
  virtual ~LegReporter() = default;

  // Builds and saves the summary image.
  virtual ReportFile BuildSummaryImage(const FinishedLeg& leg) = 0;

  // Writes the flight log; `leg.leg.SU_ImagePath` names the image.
  virtual ReportFile WriteFlightLog(const FinishedLeg& leg) = 0;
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

  // Sends the sample's position when it is time to; after the landing, with its touchdown.
  virtual void SendPosition(const SimSample& sample, const LegRecord& leg) = 0;
};

class Monitor;

// The moments of a leg that something outside the monitor follows.
enum class LegEvent {
  Begun,             // the pilot took the baton; the leg is in Ready (before its first cycle)
  Finished,          // the pilot handed the baton on (before the cycle that enters Dropped)
  Aborted,           // the pilot confirmed the abort (before the leg ends)
  Reporting,         // a finished leg's reports are about to be written (Monitor::ReportInProgress)
  WritingFlightLog,  // the summary image is done; the flight log is written now
  Reported,          // both reports of that leg are complete on disk
  ReportFailed,      // a report of that leg could not be written; the leg is kept for a later try
  ReportQueued,      // a leg ended and waits for its reports (Monitor::QueuedReports().back())
};
// (A leg recording stores these by number: new ones go at the end.)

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
