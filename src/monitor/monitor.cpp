#include "monitor/monitor.h"

#include <cmath>
#include <exception>
#include <utility>

#include "geo/coordinates.h"
#include "geo/geodesy.h"
#include "monitor/guarded.h"
#include "monitor/status_panel.h"
#include "util/number_format.h"
#include "util/parse_number.h"
#include "util/paths.h"

namespace quilvane {
namespace {

// Marks a cycle as running for as long as it lives.
class BusyFlag {
 public:
  explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
  ~BusyFlag() { m_flag = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  bool& m_flag;
};

// Wind components are renewed at most this often.
constexpr double kWindPeriodSeconds = 20.0;

// Interface versions below this want the configuration-file warning.
constexpr double kCurrentInterfaceVersion = 3.45;

}  // namespace

bool MonitorResumeState::operator==(const MonitorResumeState& o) const {
  return legState == o.legState && prevLegState == o.prevLegState && nextLegState == o.nextLegState && leg == o.leg &&
         maxGroundSpeed == o.maxGroundSpeed && maxIas == o.maxIas && maxAltitude == o.maxAltitude &&
         toAircraftId == o.toAircraftId && keyLocked == o.keyLocked && airborne == o.airborne &&
         conditions == o.conditions;
}

Monitor::Monitor(MonitorContext context) : m_ctx(context) {
  // The program starts in Waiting without ever entering it, so the window takes the
  // Waiting look here: no Abort, and no BEGIN before a sample has shown the aircraft ready.
  StepWaiting(true);
}

void Monitor::SetLinkNames(std::string simVersionName, std::string fsuipcVersionText) {
  m_simVersionName = std::move(simVersionName);
  m_fsuipcVersionText = std::move(fsuipcVersionText);
}

void Monitor::AddLegObserver(LegObserver* observer) {
  if (observer != nullptr) {
    m_observers.push_back(observer);
  }
}

void Monitor::Notify(LegEvent event) {
  for (LegObserver* observer : m_observers) {
    Guarded([&] { observer->OnLegEvent(*this, event); });
  }
}

MonitorResumeState Monitor::SaveResumeState() const {
  MonitorResumeState state;
  state.legState = m_legState;
  state.prevLegState = m_prevLegState;
  state.nextLegState = m_nextLegState;
  state.leg = m_leg;
  state.maxGroundSpeed = m_maxGroundSpeed;
  state.maxIas = m_maxIas;
  state.maxAltitude = m_maxAltitude;
  state.toAircraftId = m_toAircraftId;
  state.keyLocked = m_keyLocked;
  state.airborne = m_airborne;
  state.conditions = m_ctx.errors.Conditions();
  state.lastSample = MarkOf(m_sample);
  return state;
}

void Monitor::RestoreResumeState(const MonitorResumeState& state) {
  m_legState = state.legState;
  m_nextLegState = state.legState;
  m_prevLegState = state.legState;
  // The next cycle gives the window the state's look; entry steps change nothing else.
  m_entryPending = true;
  // Once in the air, what happened while nobody watched is judged by the next good sample.
  if ((state.legState == EnRoute || state.legState == Landed) && state.lastSample.pcUtcTime != 0) {
    m_gapStart = state.lastSample;
  }
  m_leg = state.leg;
  m_maxGroundSpeed = state.maxGroundSpeed;
  m_maxIas = state.maxIas;
  m_maxAltitude = state.maxAltitude;
  m_toAircraftId = state.toAircraftId;
  SetKeyLocked(state.keyLocked);
  m_airborne = state.airborne;
  m_ctx.errors.RestoreConditions(state.conditions);
  m_ctx.log.SetLegStart(m_leg.BatonGotUtc);
  m_lastSampleTimer = 0;
}

void Monitor::SetKeyLocked(bool locked) {
  m_keyLocked = locked;
  m_view.cmdKeyLockHighlighted = locked;
  m_view.cmdSettings.enabled = !locked;
}

bool Monitor::IsFullCycle(double timeOfDay) const {
  const int refreshTime = m_ctx.settings.RefreshTime;
  if (refreshTime < 2000) {
    return true;
  }
  const double since = timeOfDay - m_lastSampleTimer;
  if (std::isnan(since)) {
    return true;
  }
  // Whole seconds of the period (2500 ms waits for more than 2 s); after midnight
  // the time of day is smaller than the last sample's.
  return since > static_cast<double>(refreshTime / 1000) ||
         static_cast<float>(timeOfDay) < static_cast<float>(m_lastSampleTimer);
}

void Monitor::Timer1_Timer() {
  if (m_cycleBusy) {
    return;
  }
  BusyFlag busy(m_cycleBusy);
  const double timeOfDay = m_ctx.clock.SecondsSinceMidnight();
  const bool full = IsFullCycle(timeOfDay);
  const double started = m_ctx.clock.ElapsedSeconds();
  bool readFailed = false;
  if (full) {
    FullCycle(timeOfDay, readFailed);
    // Before anything can hold the cycle up or end it (the event pump, a lost link, a
    // warning): what the cycle counted is kept even if the program dies next.
    for (LegObserver* observer : m_observers) {
      Guarded([&] { observer->AfterFullCycle(*this); });
    }
  } else {
    Guarded([this] { QuickCycle(); });
  }
  NoteCycleDuration(started);
  Guarded([this] { m_ctx.ui.ProcessPendingEvents(); });
  if (readFailed) {
    if (m_disconnect) {
      Guarded(m_disconnect);
    }
    return;
  }
  if (full) {
    Guarded([this] { ShowWarnings(); });
  }
  if (m_view.timerEnabled && m_refreshLayout) {
    Guarded(m_refreshLayout);
  }
}

void Monitor::FullCycle(double timeOfDay, bool& readFailed) {
  m_lastSampleTimer = timeOfDay;
  bool readOk = false;
  Guarded([&] { readOk = m_ctx.reader.ReadSimSample(m_sample); });
  m_sample.ReadOk = readOk;
  readFailed = !readOk;
  if (readOk && m_gapStart) {
    Guarded([this] { CheckResumeGap(); });
  }
  if (readOk && !m_sample.OnGround && LegUnderWay(m_legState)) {
    m_airborne = true;
  }
  if (readOk && (m_legState == EnRoute || m_legState == Landed)) {
    Guarded([this] {
      m_touchdowns.Follow(m_sample.OnGround, m_ctx.clock.ElapsedSeconds(),
                          [this](double& fpm, double& g) { return m_ctx.reader.ReadTouchdown(fpm, g); });
      m_touchdowns.WriteTo(m_leg);
    });
  }

  Guarded([this] {
    StatusFigures figures;
    figures.maxGroundSpeed = m_maxGroundSpeed;
    figures.maxIas = m_maxIas;
    figures.maxAltitude = m_maxAltitude;
    figures.cycleDurationSum = m_cycleDurationSum;
    figures.cycleCount = m_cycleCount;
    figures.timerInterval = m_view.timerInterval;
    figures.legState = m_legState;
    figures.simVersionName = m_simVersionName;
    figures.takeOffAircraftId = m_toAircraftId;
    UpdateStatusPanel(m_sample, m_fullStatus, figures, m_leg, m_view, m_ctx.locale);
  });

  if (timeOfDay - m_lastWindTimer > kWindPeriodSeconds ||
      static_cast<float>(m_lastWindTimer) > static_cast<float>(timeOfDay)) {
    Guarded([this] { m_ctx.reader.UpdateWindComponent(m_sample); });
    m_lastWindTimer = timeOfDay;
  }

  Guarded([this] { StateMachineStep(); });
  m_prevLegState = m_legState;
  m_legState = m_nextLegState;

  if (m_ctx.settings.TrackingOn == 1) {
    Guarded([this] { m_ctx.positions.SendPosition(m_sample, m_leg); });
  }
}

void Monitor::QuickCycle() {
  m_ctx.reader.RefreshCrashFlag(m_sample);
  if (m_sample.Crashed) {
    m_view.lblGState[2].color = kColorRed;
    EndLeg(true, false);
  }
}

void Monitor::NoteCycleDuration(double startElapsed) {
  m_cycleDuration = m_ctx.clock.ElapsedSeconds() - startElapsed;
  m_cycleCount += 1;
  if (m_cycleCount == 11) {
    m_cycleCount = 1;
    m_cycleDurationSum = m_cycleDuration;
  } else {
    m_cycleDurationSum += m_cycleDuration;
  }
}

void Monitor::ShowWarnings() {
  // The version text may carry a build letter ("3.455g"): its leading number is the version.
  if (!m_sample.SimConfigOk && LeadingNumber(m_fsuipcVersionText) < kCurrentInterfaceVersion) {
    m_ctx.warnings.ShowWarning(4);
  }
  if (!m_sample.RealismOk) {
    m_ctx.warnings.ShowWarning(3);
  }
  if (!m_sample.WeatherOk) {
    m_ctx.warnings.ShowWarning(2);
  }
}

void Monitor::StateMachineStep() {
  m_nextLegState = m_legState;
  const bool entry = m_prevLegState != m_legState || m_entryPending;
  m_entryPending = false;
  switch (m_legState) {
    case Waiting: StepWaiting(entry); break;
    case Ready: StepReady(entry); break;
    case EnRoute: StepEnRoute(entry); break;
    case Landed: StepLanded(entry); break;
    case Dropped: StepDropped(entry); break;
    default: break;
  }
  if (Reporting()) {
    LockLegButtons(true);
  }
}

void Monitor::StepWaiting(bool entry) {
  if (entry) {
    m_view.fraGround.visible = true;
    m_view.fraEnroute.visible = false;
    m_view.cmdSet[0].enabled = true;
    m_view.cmdSet[1].enabled = true;
    m_view.cmdAbort.visible = false;
  }
  if (m_sample.OnGroundReady) {
    m_view.cmdStart.enabled = true;
    m_toAircraftId = m_sample.AircraftCounter;
    m_view.cmdStart.caption = kBeginCaption;
  } else {
    m_view.cmdStart.enabled = false;
    m_view.cmdStart.caption = "Waiting for on-ground ...";
  }
}

void Monitor::StepReady(bool entry) {
  if (entry) {
    m_view.fraGround.visible = true;
    m_view.fraEnroute.visible = false;
    m_view.cmdSet[0].enabled = false;
    m_view.cmdSet[1].enabled = false;
    m_view.cmdStart.enabled = false;
    m_view.cmdAbort.visible = true;
    m_view.cmdAbort.caption = "ABORT LEG";
  }
  if (m_sample.OnGroundReady) {
    m_view.cmdStart.caption = "On ground, ready for flight";
    return;
  }
  RecordTakeOff();
}

void Monitor::RecordTakeOff() {
  const SimSample& s = m_sample;
  m_lastSampleTimer = 0;
  m_ctx.log.WriteSystemLog(
      "Take off from " + s.NearAirportIdent + " " + FormatNumber(s.NearAirportDistance, "0.0", m_ctx.locale) + "nm " +
      " (" + FormatCoordinate(s.Latitude, "NS", 2) + " / " + FormatCoordinate(s.Longitude, "EW", 2) + ")");
  m_ctx.log.WriteSystemLog("Aircraft=" + s.AircraftTitle);
  m_view.cmdStart.caption = "En-Route...";
  m_nextLegState = EnRoute;

  m_leg.TO_Airport = s.NearAirportIdent;
  m_leg.TO_AirportDist = s.NearAirportDistance;
  m_leg.TO_Lat = s.Latitude;
  m_leg.TO_Lon = s.Longitude;
  m_leg.TO_FsTime = s.SimLocalTime;
  m_leg.TO_SysTime = s.PcUtcTime;
  m_leg.ER_Aircraft = s.AircraftTitle;
  m_leg.TO_GrossWeight = s.TotalWeight;
  m_leg.ER_SumIAS = 0;
  m_leg.ER_Samples = 0;
  m_toAircraftId = s.AircraftCounter;
  m_maxGroundSpeed = 0;
  m_maxIas = 0;
  m_maxAltitude = 0;
  m_sample.PrevTotalWeight = m_sample.TotalWeight;
  m_sample.Refueled = false;

  if (!m_sample.SimConfigOk) {
    m_ctx.errors.RaiseError("FS9.CFG is not readable: " + m_ctx.config.SimConfigError(), m_sample);
  }
  if (m_view.lblGState[6].color == kColorRed) {
    m_ctx.errors.RaiseError("Realism-Settings are not valid!", m_sample);
    AddError(m_leg);
  }
  m_view.fraGround.visible = false;
  m_view.fraEnroute.visible = true;
}

void Monitor::StepEnRoute(bool entry) {
  if (entry) {
    m_view.fraGround.visible = false;
    m_view.fraEnroute.visible = true;
    m_view.cmdStart.caption = "En-Route...";
    m_view.cmdStart.enabled = false;
    m_view.cmdAbort.visible = true;
    m_view.cmdAbort.caption = "ABORT LEG";  // a leg resumed en route never passed through Ready's
  }
  if (m_sample.OnGroundReady) {
    // A rule broken in the very sample that lands (a jump onto another runway, fuel
    // taken on at touch-down) is in the error log already: it is counted before the
    // landing judges the leg.
    m_ctx.errors.CountLandingErrors(m_view, m_sample, m_leg);
    m_view.cmdStart.caption = "Landed!";
    m_nextLegState = Landed;
    RecordLanding();
    return;
  }
  const SimSample& s = m_sample;
  if (s.Altitude > m_maxAltitude) {
    m_maxAltitude = s.Altitude;
  }
  if (s.GroundSpeed > m_maxGroundSpeed) {
    m_maxGroundSpeed = s.GroundSpeed;
  }
  if (s.Ias > m_maxIas) {
    m_maxIas = s.Ias;
  }
  m_leg.ER_Samples += 1;
  m_leg.ER_SumIAS += s.Ias;
  m_leg.ER_SumWind += s.WindComponent;
  m_ctx.errors.CountErrors(m_view, m_sample, m_leg);
  if (s.Crashed) {
    EndLeg(true, true);
  }
}

void Monitor::RecordLanding() {
  const SimSample& s = m_sample;
  m_leg.SU_Valid = m_leg.ER_ErrorCount == 0;
  m_leg.LD_Airport = s.NearAirportIdent;
  m_leg.LD_AirportDist = s.NearAirportDistance;
  RecordLegEnd();
}

void Monitor::RecordLegEnd() {
  const SimSample& s = m_sample;
  m_leg.LD_Lat = s.Latitude;
  m_leg.LD_Lon = s.Longitude;
  m_leg.LD_FsTime = s.SimLocalTime;
  m_leg.LD_SysTime = s.PcUtcTime;
  m_leg.LD_GrossWeight = s.TotalWeight;
  m_leg.ER_MaxAlt = m_maxAltitude;
  m_leg.ER_MaxIAS = m_maxIas;
  m_leg.ER_MaxGS = m_maxGroundSpeed;
  // A leg that never took off has no distance: measured from latitude 0, longitude 0
  // it would report thousands of miles never flown.
  m_leg.SU_Distance = TookOff(m_leg) ? GreatCircleDistance(m_leg.TO_Lat, m_leg.TO_Lon, m_leg.LD_Lat, m_leg.LD_Lon) : 0;
}

void Monitor::StepLanded(bool entry) {
  if (entry) {
    m_view.fraGround.visible = true;
    m_view.fraEnroute.visible = false;
    if (m_sample.OnGroundReady) {
      m_view.cmdStart.enabled = true;
    }
    m_view.cmdStart.caption = kEndCaption;
    m_view.cmdAbort.visible = false;
  }
  if (m_sample.EnRouteOk && !m_sample.OnGroundReady) {
    // Moving again with every en-route rule green: the leg goes on.
    m_nextLegState = EnRoute;
  }
}

void Monitor::StepDropped(bool entry) {
  if (entry) {
    m_view.fraGround.visible = true;
    m_view.fraEnroute.visible = false;
    m_view.cmdStart.enabled = false;
    m_view.cmdStart.caption = "Baton dropped";
    m_view.cmdAbort.visible = true;
    m_view.cmdAbort.caption = "RESET";
  }
}

void Monitor::EndLeg(bool crashed, bool deferred) {
  m_leg.SU_Valid = false;
  m_leg.LD_Valid = false;
  m_leg.LD_Crashed = crashed;
  RecordLegEnd();
  // However the leg ends, the baton leaves the pilot now: the reports' baton time
  // must not be measured to an older leg's hand-over.
  std::string zoneName;
  bool isDaylight = false;
  Guarded([&] { m_leg.BatonDroppedUtc = m_ctx.reader.LocalToUtc(m_ctx.clock.LocalNow(), zoneName, isDaylight); });
  if (deferred) {
    m_nextLegState = Waiting;
  } else {
    m_legState = Waiting;
  }
  m_lastSampleTimer = 0;
  ReportLeg();
}

void Monitor::cmdStart_Click() {
  // The window only passes on clicks of a visible, enabled button; while a leg's
  // reports are being written no new leg may begin and none may end.
  if (!m_view.cmdStart.visible || !m_view.cmdStart.enabled || Reporting()) {
    return;
  }
  std::string zoneName;
  bool isDaylight = false;
  if (m_legState == Waiting) {
    m_legState = Ready;
    m_airborne = false;
    m_touchdowns.Reset();
    ResetLegRecord(m_leg);
    m_ctx.errors.ResetErrorCounter(m_view);
    m_leg.BatonGotUtc = m_ctx.reader.LocalToUtc(m_ctx.clock.LocalNow(), zoneName, isDaylight);
    m_ctx.log.SetLegStart(m_leg.BatonGotUtc);
    m_ctx.log.WriteSystemLog("Starting leg, on-ground");
    m_lastSampleTimer = 0;
    Notify(LegEvent::Begun);
    Guarded([this] { PrepareLeg(); });
    Timer1_Timer();
  } else if (m_legState == Landed) {
    m_legState = Dropped;
    m_leg.BatonDroppedUtc = m_ctx.reader.LocalToUtc(m_ctx.clock.LocalNow(), zoneName, isDaylight);
    m_ctx.log.WriteSystemLog("Finished leg, on-ground");
    m_lastSampleTimer = 0;
    Notify(LegEvent::Finished);
    // The leg is taken for its reports before the cycle shows "Baton dropped": from now
    // on it is kept until they are written, and no click can start another meanwhile.
    QueueReport();
    Timer1_Timer();
    WriteQueuedReports();
  }
}

void Monitor::cmdAbort_Click() {
  if (!m_view.cmdAbort.visible || !m_view.cmdAbort.enabled || Reporting()) {
    return;
  }
  if (m_legState == Dropped) {
    m_legState = Waiting;
    m_lastSampleTimer = 0;
    Timer1_Timer();
    return;
  }
  if (m_keyLocked) {
    m_ctx.ui.Beep();
    return;
  }
  if (m_ctx.ui.AskYesNo("Really abort?", kApplicationTitle, MessageIcon::None, DefaultButton::No)) {
    m_ctx.log.WriteSystemLog("User clicked on ABORT, Flight aborted");
    m_leg.ER_Aborted = true;
    Notify(LegEvent::Aborted);
    EndLeg(false, false);
    Timer1_Timer();
  }
}

void Monitor::cmdKeyLock_Click() {
  if (m_keyLocked) {
    if (m_ctx.ui.AskYesNo("Release keylock?", kApplicationTitle, MessageIcon::Question, DefaultButton::No)) {
      SetKeyLocked(false);
    }
  } else {
    SetKeyLocked(true);
  }
}

void Monitor::RereadAircraftReference() {
  if (!LegUnderWay(m_legState)) {
    return;
  }
  if (m_leg.ER_Vcruise == 0) {
    Guarded([this] { m_leg.ER_Vcruise = m_ctx.config.ReadCruiseSpeed(); });
  }
  if (m_leg.ER_Vne == 0) {
    Guarded([this] { m_leg.ER_Vne = m_ctx.config.ReadMaxIndicatedSpeed(); });
  }
}

void Monitor::PrepareLeg() {
  static constexpr const char* kEngineLetters[] = {"P", "J", "S", "H", "R", "T"};
  const std::int16_t engineType = m_ctx.reader.ReadEngineType();
  std::string type = engineType >= 0 && engineType <= 5 ? kEngineLetters[engineType] : "";
  type += FormatNumber(m_ctx.reader.ReadEngineCount(), "0", m_ctx.locale);
  m_leg.ER_AircraftType = type;
  m_leg.ER_Vcruise = m_ctx.config.ReadCruiseSpeed();
  m_leg.ER_Vne = m_ctx.config.ReadMaxIndicatedSpeed();
  m_leg.ER_CrashTolerance = m_ctx.config.ReadCrashTolerance();
  m_ctx.ui.ProcessPendingEvents();
}

}  // namespace quilvane
