#include "monitor/auto_baton.h"

namespace quilvane {

bool AutoBaton::WantsPress(const MainView& view, const SimSample& sample) {
  const bool offersBegin = view.cmdStart.caption == kBeginCaption;
  if (offersBegin) {
    m_airborne = false;
  } else if (!sample.OnGround && sample.ReadOk) {
    m_airborne = true;
  }
  if (!view.cmdStart.visible || !view.cmdStart.enabled) {
    return false;
  }
  return offersBegin || (view.cmdStart.caption == kEndCaption && m_airborne);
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
