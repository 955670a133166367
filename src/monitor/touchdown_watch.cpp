#include "monitor/touchdown_watch.h"

#include <algorithm>

#include "util/number_format.h"

namespace quilvane {
namespace {

// Airborne again this soon after a touchdown is a bounce; the load is watched this long.
constexpr double kBounceSeconds = 10;

}  // namespace

std::string TouchdownText(const LegRecord& leg, const FormatLocale& locale) {
  if (!leg.TD_Seen) {
    return {};
  }
  return FormatNumber(leg.TD_FeetPerMinute, "0", locale) + " fpm, " + FormatNumber(leg.TD_PeakG, "0.00", locale) +
         " G, " + std::to_string(leg.TD_Bounces) + (leg.TD_Bounces == 1 ? " bounce" : " bounces");
}

void TouchdownWatch::Reset() {
  *this = TouchdownWatch();
}

void TouchdownWatch::Read(const TouchdownReader& read, bool firstOfLanding) {
  double feetPerMinute = 0;
  double g = 0;
  // A simulator that gives no load (an older recording) has shown no touchdown.
  if (!read || !read(feetPerMinute, g) || g == 0) {
    return;
  }
  if (firstOfLanding) {
    m_seen = true;
    m_feetPerMinute = feetPerMinute;
    m_peakG = g;
    m_bounces = 0;
  } else if (m_seen) {
    m_peakG = std::max(m_peakG, g);
  }
}

void TouchdownWatch::Follow(bool onGround, double elapsedSeconds, const TouchdownReader& read) {
  if (!m_known) {
    m_known = true;
    m_onGround = onGround;
    return;
  }
  if (m_onGround && !onGround) {
    m_bouncing = m_seen && elapsedSeconds - m_touchdownAt <= kBounceSeconds;
    if (m_bouncing) {
      ++m_bounces;
    }
  } else if (!m_onGround && onGround) {
    // A bounce's touchdown belongs to the landing it bounced from.
    Read(read, !m_bouncing);
    m_touchdownAt = elapsedSeconds;
  } else if (onGround && m_seen && elapsedSeconds - m_touchdownAt <= kBounceSeconds) {
    Read(read, false);
  }
  m_onGround = onGround;
}

void TouchdownWatch::WriteTo(LegRecord& leg) const {
  leg.TD_Seen = m_seen;
  leg.TD_FeetPerMinute = m_feetPerMinute;
  leg.TD_PeakG = m_peakG;
  leg.TD_Bounces = static_cast<std::int16_t>(std::min(m_bounces, 32767));
}

}  // namespace quilvane
