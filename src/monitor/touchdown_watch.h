#pragma once

#include <functional>

#include <string>

#include "monitor/leg_record.h"
#include "util/format_locale.h"

namespace quilvane {

// Gives the vertical speed the simulator noted at the last touchdown (ft/min) and the
// load factor now (G); false when they could not be read.
using TouchdownReader = std::function<bool(double& feetPerMinute, double& gForce)>;

// "-420 fpm, 1.42 G, 1 bounce": the leg's touchdown as the panel and the reports show it
// ("" before one was seen).
std::string TouchdownText(const LegRecord& leg, const FormatLocale& locale);

// Watches the aircraft come down: the vertical speed of the landing's first touchdown,
// the highest load in the seconds after each touchdown, and the bounces (airborne again
// within 10 s after a touchdown). The simulator's values are read only around a
// touchdown, not in every cycle.
class TouchdownWatch {
 public:
  // A new leg: nothing seen yet.
  void Reset();

  // After a full cycle's good sample while the leg is under way, at `elapsedSeconds`
  // of the PC's steady clock.
  void Follow(bool onGround, double elapsedSeconds, const TouchdownReader& read);

  // Puts what was seen into the leg's TD_ fields.
  void WriteTo(LegRecord& leg) const;

 private:
  void Read(const TouchdownReader& read, bool firstOfLanding);

  bool m_known = false;      // a sample has told whether the aircraft is on the ground
  bool m_onGround = true;    // what it told
  double m_touchdownAt = 0;  // the last touchdown
  bool m_bouncing = false;   // the last lift-off came within the bounce time of a touchdown
  bool m_seen = false;
  double m_feetPerMinute = 0;
  double m_peakG = 0;
  int m_bounces = 0;
};

}  // namespace quilvane
