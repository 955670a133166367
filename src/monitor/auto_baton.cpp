#include "monitor/auto_baton.h"

namespace quilvane {

bool AutoBatonWantsPress(const MainView& view) {
  if (!view.cmdStart.visible || !view.cmdStart.enabled) {
    return false;
  }
  return view.cmdStart.caption == kBeginCaption || view.cmdStart.caption == kEndCaption;
}

std::filesystem::path ReportWatch::WriteFlightLog(const LegRecord& leg) {
  std::filesystem::path path = m_inner.WriteFlightLog(leg);
  ++m_reports;
  if (m_onReported) {
    m_onReported();
  }
  return path;
}

}  // namespace quilvane
