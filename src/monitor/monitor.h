#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/error_counter.h"
#include "monitor/event_log.h"
#include "monitor/leg_record.h"
#include "monitor/main_view.h"
#include "monitor/monitor_ports.h"
#include "monitor/resume_gap.h"
#include "monitor/touchdown_watch.h"
#include "simlink/sim_config_files.h"
#include "simlink/sim_readers.h"
#include "simlink/sim_sample.h"
#include "util/clock.h"
#include "util/format_locale.h"
#include "util/user_interface.h"

namespace quilvane {

// What the monitor works with; every reference outlives it.
struct MonitorContext {
  SimReader& reader;
  SimConfigFiles& config;
  ErrorCounter& errors;
  EventLog& log;
  const Clock& clock;
  UserInterface& ui;
  LegReporter& reporter;
  WarningPresenter& warnings;
  PositionReporter& positions;
  const MonitorSettings& settings;
  const FormatLocale& locale;
};

// What the monitor needs to go on with a leg after the program was restarted.
struct MonitorResumeState {
  std::int16_t legState = Waiting;      // Ready, EnRoute or Landed
  std::int16_t prevLegState = Waiting;  // the state of the cycle before
  std::int16_t nextLegState = Waiting;  // the state the last cycle chose
  LegRecord leg;                        // the leg so far
  double maxGroundSpeed = 0;            // running en-route maxima
  double maxIas = 0;
  double maxAltitude = 0;
  std::int16_t toAircraftId = 0;           // the aircraft counter at take-off
  bool keyLocked = false;                  // the key lock
  bool airborne = false;                   // the aircraft has left the ground since the leg began
  std::vector<ErrorCondition> conditions;  // the error counter's table
  SampleMark lastSample;                   // the last sample read (not compared: it moves every cycle)

  // Equality of everything but the last sample, so that an unchanged leg is not written again.
  bool operator==(const MonitorResumeState& other) const;
};

// The monitor cycle and the leg state machine: takes a sample per full cycle,
// colours the lamps, walks the leg through its states, records take-off, landing,
// maxima and sums, counts errors, and writes the report when the leg ends. It
// holds the main window's model and changes nothing but that model.
class Monitor {
 public:
  explicit Monitor(MonitorContext context);

  // One tick of Timer1: a full cycle or a quick crash check.
  void Timer1_Timer();

  // "I have the baton, BEGIN" in Waiting, "Baton is free, END" in Landed.
  void cmdStart_Click();

  // "ABORT LEG" after confirmation, or "RESET" in Dropped.
  void cmdAbort_Click();

  // "Key-Lock": on at once, off after the pilot confirms.
  void cmdKeyLock_Click();

  // Ends the leg early (crash or abort): records the end values, marks it invalid, reports.
  void EndLeg(bool crashed, bool deferred);

  // Fills the leg's aircraft data at its start.
  void PrepareLeg();

  // After a connect: a leg under way whose aircraft reference speeds could not be
  // read (the simulator was not there, or restarted) reads them again.
  void RereadAircraftReference();

  // Builds the summary image and the flight log of the leg just ended and opens the
  // flight log. It works on a copy of the leg taken now; a leg that ends while another
  // one's reports are being written is reported right after it.
  void ReportLeg();

  // Writes the reports of a leg that ended in an earlier run of the program and
  // whose reports were not complete then.
  void ReportFinishedLeg(FinishedLeg leg);

  // True from the moment a leg ended until its reports are written: the leg buttons
  // and "Connect" do nothing meanwhile.
  bool Reporting() const { return m_reportInProgress.has_value() || !m_reportQueue.empty(); }

  // The leg whose reports are being written now; nullptr when none is.
  const FinishedLeg* ReportInProgress() const { return m_reportInProgress ? &*m_reportInProgress : nullptr; }

  // The ended legs whose reports come next, the last one queued at the back.
  const std::deque<FinishedLeg>& QueuedReports() const { return m_reportQueue; }

  // The leg whose reports were written last, with the paths they went to.
  const std::optional<FinishedLeg>& LastReport() const { return m_lastReport; }

  // The window's look no longer follows the leg state (a connect changed it): the
  // next full cycle runs the current state's entry step.
  void RefreshLookOnNextCycle() { m_entryPending = true; }

  // Called when the link is lost in a cycle; the connection control closes it.
  void SetDisconnectHandler(std::function<void()> disconnect) { m_disconnect = std::move(disconnect); }

  // Called at the end of every cycle while the timer runs (the window's reduce/expand step).
  void SetRefreshLayout(std::function<void()> refreshLayout) { m_refreshLayout = std::move(refreshLayout); }

  // The interface's name and version as copied at connect time.
  void SetLinkNames(std::string simVersionName, std::string fsuipcVersionText);

  MainView& View() { return m_view; }
  const MainView& View() const { return m_view; }
  SimSample& Sample() { return m_sample; }
  const SimSample& Sample() const { return m_sample; }
  const LegRecord& Leg() const { return m_leg; }
  std::int16_t LegState() const { return m_legState; }
  std::int16_t PrevLegState() const { return m_prevLegState; }
  std::int16_t NextLegState() const { return m_nextLegState; }

  // Sets the leg state at once (start-up and tests).
  void SetLegState(std::int16_t state) { m_legState = state; }

  // Running en-route maxima.
  double MaxGroundSpeed() const { return m_maxGroundSpeed; }
  double MaxIas() const { return m_maxIas; }
  double MaxAltitude() const { return m_maxAltitude; }

  // Whether the aircraft has left the ground since the baton was taken (a stop at the
  // holding point reads as landed too, but nobody hands the baton on there).
  bool LegAirborne() const { return m_airborne; }

  // The aircraft counter recorded when the leg could begin and at take-off.
  std::int16_t TO_AircraftId() const { return m_toAircraftId; }

  // Cycle timing: the last cycle's working time and the ten-cycle window.
  double CycleDuration() const { return m_cycleDuration; }
  int CycleCount() const { return m_cycleCount; }
  double CycleDurationSum() const { return m_cycleDurationSum; }

  // Adds something that follows the leg (not owned; it must outlive the monitor).
  void AddLegObserver(LegObserver* observer);

  // The state a restarted program needs to go on with this leg.
  MonitorResumeState SaveResumeState() const;

  // Takes a saved leg up again: the next full cycle goes on with it. The window
  // gets the look of the saved state on that cycle.
  void RestoreResumeState(const MonitorResumeState& state);

  // Time of day (seconds) of the last full cycle; 0 forces the next tick to be full.
  double LastSampleTimer() const { return m_lastSampleTimer; }
  void ForceFullCycle() { m_lastSampleTimer = 0; }

  // Time of day (seconds) the wind component was last renewed.
  double LastWindTimer() const { return m_lastWindTimer; }

  // True while a cycle runs; a tick that comes meanwhile is dropped.
  bool CycleBusy() const { return m_cycleBusy; }

  // The window's full-status flag: the status rows are written only while it is set.
  bool FullStatus() const { return m_fullStatus; }
  void SetFullStatus(bool full) { m_fullStatus = full; }

  // The key lock (m_blnKeylocked).
  bool KeyLocked() const { return m_keyLocked; }
  void SetKeyLocked(bool locked);

 private:
  bool IsFullCycle(double timeOfDay) const;
  void FullCycle(double timeOfDay, bool& readFailed);
  void QuickCycle();
  void StateMachineStep();
  void StepWaiting(bool entry);
  void StepReady(bool entry);
  void StepEnRoute(bool entry);
  void StepLanded(bool entry);
  void StepDropped(bool entry);
  void RecordTakeOff();
  void RecordLanding();
  void RecordLegEnd();
  void CheckResumeGap();
  void QueueReport();
  void ReportFinishedLegLater(FinishedLeg leg);
  void WriteQueuedReports();
  void WriteReport(FinishedLeg& leg);
  void LockLegButtons(bool locked);
  void ShowWarnings();
  void NoteCycleDuration(double startElapsed);
  void Notify(LegEvent event);

  MonitorContext m_ctx;
  MainView m_view;
  SimSample m_sample;
  LegRecord m_leg;
  std::int16_t m_legState = Waiting;
  std::int16_t m_prevLegState = Waiting;
  std::int16_t m_nextLegState = Waiting;
  double m_maxGroundSpeed = 0;
  double m_maxIas = 0;
  double m_maxAltitude = 0;
  std::int16_t m_toAircraftId = 0;
  double m_cycleDuration = 0;
  int m_cycleCount = 0;
  double m_cycleDurationSum = 0;
  bool m_cycleBusy = false;
  double m_lastSampleTimer = 0;
  double m_lastWindTimer = 0;
  bool m_fullStatus = true;
  bool m_keyLocked = false;
  bool m_airborne = false;
  TouchdownWatch m_touchdowns;
  std::string m_simVersionName;
  std::string m_fsuipcVersionText;
  std::function<void()> m_disconnect;
  std::function<void()> m_refreshLayout;
  std::vector<LegObserver*> m_observers;
  bool m_entryPending = false;                    // the next full cycle runs the state's entry step
  std::optional<SampleMark> m_gapStart;           // a resumed leg's last sample, judged by the next good one
  std::deque<FinishedLeg> m_reportQueue;          // ended legs waiting for their reports
  std::optional<FinishedLeg> m_reportInProgress;  // the leg whose reports are being written
  std::optional<FinishedLeg> m_lastReport;        // the leg reported last
};

}  // namespace quilvane
