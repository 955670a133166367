#pragma once

#include <cstdint>
#include <string>

#include "monitor/leg_record.h"
#include "monitor/main_view.h"
#include "simlink/sim_sample.h"
#include "util/format_locale.h"

namespace quilvane {

// What the status panel shows besides the sample: the monitor's running figures.
struct StatusFigures {
  double maxGroundSpeed = 0;
  double maxIas = 0;
  double maxAltitude = 0;
  double cycleDurationSum = 0;  // seconds, over the current averaging window
  int cycleCount = 0;           // cycles in that window
  int timerInterval = 1000;     // Timer1's interval, ms
  std::int16_t legState = Waiting;
  std::string simVersionName;  // for the realism lamp
  std::int16_t takeOffAircraftId = 0;
};

// Writes the seven status rows (when `showFull`) and then colours the rule lamps.
void UpdateStatusPanel(SimSample& sample, bool showFull, const StatusFigures& figures, const LegRecord& leg,
                       MainView& view, const FormatLocale& locale);

}  // namespace quilvane
