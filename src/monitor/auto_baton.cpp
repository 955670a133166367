/*
 * AutoBaton decides from the view alone when to press the leg button. ReportWatch wraps the real
 * reporter, counts unwritten files and reported legs, and keeps the last results. The flight log
 * marks a leg's reports as done.
 */
#include "monitor/auto_baton.h"

namespace quilvane {

bool AutoBaton::WantsPress(const MainView& view, bool legAirborne) const {
  if (!view.cmdStart.visible || !view.cmdStart.enabled) {
    return false;
  }
  return view.cmdStart.caption == kBeginCaption || (view.cmdStart.caption == kEndCaption && legAirborne);
}

ReportFile ReportWatch::BuildSummaryImage(const FinishedLeg& leg) {
  ReportFile image = m_inner.BuildSummaryImage(leg);
  m_failed += image.written ? 0 : 1;
  m_lastImage = image;
  return image;
}

ReportFile ReportWatch::WriteFlightLog(const FinishedLeg& leg) {
  ReportFile flightLog = m_inner.WriteFlightLog(leg);
  m_failed += flightLog.written ? 0 : 1;
  m_lastFlightLog = flightLog;
  ++m_reports;
  if (m_onReported) {
    m_onReported();
  }
  return flightLog;
}

}  // namespace quilvane
