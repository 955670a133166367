// The monitor's report step: a finished leg's summary image and flight log,
// written from a copy of the leg so that nothing the pilot does meanwhile can
// change them; and the look of a restarted leg's first sample.
#include <algorithm>

#include "monitor/guarded.h"
#include "monitor/monitor.h"
#include "util/paths.h"
#include "util/text.h"

namespace quilvane {
namespace {

// The sentence the pilot reads for a report file that is not on disk.
std::string ProblemLine(const std::string& what, const ReportFile& file) {
  return what + " " + Utf8FromPath(file.path) + (file.problem.empty() ? "" : ": " + file.problem);
}

}  // namespace

void Monitor::ReportLeg() {
  QueueReport();
  WriteQueuedReports();
}

void Monitor::QueueReport() {
  FinishedLeg finished{m_leg, m_simVersionName, m_fsuipcVersionText};
  // What came from outside goes into report lines: none of it may start a line of its own.
  for (std::string* text : {&finished.leg.TO_Airport, &finished.leg.LD_Airport, &finished.leg.ER_Aircraft,
                            &finished.leg.ER_AircraftType, &finished.simVersionName, &finished.fsuipcVersionText}) {
    *text = WithoutControlCharacters(*text);
  }
  ReportFinishedLegLater(std::move(finished));
}

void Monitor::ReportFinishedLeg(FinishedLeg leg) {
  ReportFinishedLegLater(std::move(leg));
  WriteQueuedReports();
}

void Monitor::ReportFinishedLegLater(FinishedLeg leg) {
  m_reportQueue.push_back(std::move(leg));
  // From now on no click may start or end a leg: the window shows it at once.
  LockLegButtons(true);
  // From here on the leg is kept (the journal hears of it) until its reports are on disk.
  Notify(LegEvent::ReportQueued);
}

void Monitor::WriteQueuedReports() {
  if (m_reportInProgress) {
    return;  // the report under way writes the queued ones after its own
  }
  LockLegButtons(true);
  while (!m_reportQueue.empty()) {
    m_reportInProgress = std::move(m_reportQueue.front());
    m_reportQueue.pop_front();
    WriteReport(*m_reportInProgress);
    m_lastReport = std::move(m_reportInProgress);
    m_reportInProgress.reset();
  }
  LockLegButtons(false);
}

void Monitor::WriteReport(FinishedLeg& finished) {
  Notify(LegEvent::Reporting);
  m_ctx.ui.SetBusyCursor(true);
  Guarded([this] { m_ctx.ui.ProcessPendingEvents(); });
  ReportFile image;
  Guarded([&] { image = m_ctx.reporter.BuildSummaryImage(finished); });
  finished.leg.SU_ImagePath = Utf8FromPath(image.path);
  if (m_leg.BatonGotUtc == finished.leg.BatonGotUtc) {
    m_leg.SU_ImagePath = finished.leg.SU_ImagePath;  // the live record is still this leg
  }
  Notify(LegEvent::WritingFlightLog);
  ReportFile flightLog;
  Guarded([&] { flightLog = m_ctx.reporter.WriteFlightLog(finished); });
  m_ctx.ui.SetBusyCursor(false);

  if (image.written && flightLog.written) {
    Notify(LegEvent::Reported);
    Guarded([&] { m_ctx.ui.OpenWithViewer(flightLog.path); });
    return;
  }
  // Nothing of the leg is lost: the journal keeps it until both files are on disk.
  Notify(LegEvent::ReportFailed);
  std::string text = "The report of this leg could not be written completely:\n";
  for (const auto& [what, file] : {std::pair{"Summary image", image}, std::pair{"Flight log", flightLog}}) {
    if (!file.written) {
      const std::string line = ProblemLine(what, file);
      Guarded([&] { m_ctx.log.WriteSystemLog("Report not written: " + line); });
      text += "\n" + line;
    }
  }
  text += "\n\nThe leg is kept; Quilvane writes its report again when it starts next, once there is room.";
  Guarded([&] { m_ctx.ui.ShowMessage(text, kApplicationTitle, MessageIcon::Critical); });
}

void Monitor::LockLegButtons(bool locked) {
  // While locked the clicks do nothing (see the click handlers); the window shows it.
  m_view.cmdStart.enabled = m_view.cmdStart.enabled && !locked;
  m_view.cmdAbort.enabled = !locked;
  m_view.cmdConnect.enabled = !locked;
  if (!locked) {
    // The state's own step decides about the leg button again.
    m_entryPending = true;
    m_lastSampleTimer = 0;
  }
}

void Monitor::CheckResumeGap() {
  const SampleMark before = *m_gapStart;
  m_gapStart.reset();
  const double speedLimit = std::max(m_leg.ER_Vne, m_maxGroundSpeed);
  const GapFindings found = JudgeResumeGap(before, m_sample, speedLimit, m_ctx.errors, m_ctx.locale);
  if (!found.Any()) {
    return;
  }
  // The lamps of this cycle show what was broken, and the errors count from the
  // moment monitoring stopped.
  m_sample.Refueled = m_sample.Refueled || found.refueled;
  m_sample.Jumped = m_sample.Jumped || found.jumped;
  static constexpr int kJump = 0;
  static constexpr int kRate = 4;
  static constexpr int kRefuel = 6;
  for (const auto& [broken, index] :
       {std::pair{found.jumped, kJump}, std::pair{found.rate, kRate}, std::pair{found.refueled, kRefuel}}) {
    if (broken) {
      m_ctx.errors.OpenError(index, before.pcLocalTime, m_sample, m_leg);
    }
  }
  if (m_legState == Landed) {
    // Its landing judged the leg before these were known.
    m_leg.SU_Valid = m_leg.ER_ErrorCount == 0;
  }
}

}  // namespace quilvane
