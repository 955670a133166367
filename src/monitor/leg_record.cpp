/*
 * Resets the leg record between legs and counts errors on it with a saturating total.
 */
#include "monitor/leg_record.h"

#include <limits>

namespace quilvane {

void ResetLegRecord(LegRecord& r) {
  // Starts from the defaults (no errors, every Valid flag true) and copies back only the eight
  // fields taken at the leg's start.
  LegRecord fresh;
  // Kept across the reset.
  fresh.BatonGotUtc = r.BatonGotUtc;
  fresh.BatonDroppedUtc = r.BatonDroppedUtc;
  fresh.TO_GrossWeight = r.TO_GrossWeight;
  fresh.LD_GrossWeight = r.LD_GrossWeight;
  fresh.ER_AircraftType = r.ER_AircraftType;
  fresh.ER_Vne = r.ER_Vne;
  fresh.ER_Vcruise = r.ER_Vcruise;
  fresh.ER_CrashTolerance = r.ER_CrashTolerance;
  r = fresh;
}

void AddError(LegRecord& record) {
  if (record.ER_ErrorCount < std::numeric_limits<std::int16_t>::max()) {
    ++record.ER_ErrorCount;
  }
}

}  // namespace quilvane
