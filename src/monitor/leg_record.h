#pragma once

#include <cstdint>
#include <string>

#include "util/date_time.h"

namespace quilvane {

// The states a leg walks through.
enum LegStateValue : std::int16_t {
  Waiting = 0,  // no leg; waiting until the aircraft is ready on the ground
  Ready = 1,    // the pilot holds the baton, still on the ground
  EnRoute = 2,  // taken off
  Landed = 3,   // landed; the baton may be handed on
  Dropped = 4,  // baton handed on, report written
};

// Whether a leg is under way (the pilot holds the baton): Ready, EnRoute or Landed.
inline bool LegUnderWay(std::int16_t state) {
  return state == Ready || state == EnRoute || state == Landed;
}

// The one record of the current (or last) leg: take-off (TO_), landing (LD_),
// en-route (ER_) and summary (SU_) values that the logs, the flight log, the
// summary image and the Validation-ID read.
struct LegRecord {
  DayCount BatonGotUtc = 0;        // PC time (UTC) when the pilot took the baton
  DayCount BatonDroppedUtc = 0;    // PC time (UTC) when the pilot handed it on
  DayCount TO_FsTime = 0;          // take-off: simulator local time
  DayCount TO_SysTime = 0;         // take-off: PC time in UTC
  double TO_Lat = 0;               // take-off latitude
  double TO_Lon = 0;               // take-off longitude
  std::string TO_Airport;          // nearest airport at take-off
  double TO_AirportDist = 0;       // its distance, nm
  bool TO_Valid = true;            // never changed after the reset
  double TO_GrossWeight = 0;       // take-off weight, lbs
  DayCount LD_FsTime = 0;          // landing (or end of leg): simulator local time
  DayCount LD_SysTime = 0;         // landing (or end of leg): PC time in UTC
  double LD_Lat = 0;               // landing latitude
  double LD_Lon = 0;               // landing longitude
  std::string LD_Airport;          // nearest airport at landing
  double LD_AirportDist = 0;       // its distance, nm
  bool LD_Valid = true;            // false after an early end
  bool LD_Crashed = false;         // the leg ended in a crash
  double LD_GrossWeight = 0;       // landing weight, lbs
  std::string ER_Aircraft;         // aircraft title at take-off
  std::string ER_AircraftType;     // engine letter and count, e.g. "J2"
  double ER_Vne = 0;               // never-exceed speed from the aircraft's configuration, kt
  double ER_Vcruise = 0;           // cruise speed from the aircraft's configuration, kt
  double ER_SumIAS = 0;            // sum of the IAS over the en-route cycles
  double ER_Samples = 0;           // number of en-route cycles summed
  double ER_SumWind = 0;           // sum of the wind component over the en-route cycles
  double ER_CrashTolerance = 0;    // the simulator's crash tolerance setting
  double ER_MaxGS = 0;             // maximum ground speed en route, kt
  double ER_MaxIAS = 0;            // maximum IAS en route, kt
  double ER_MaxAlt = 0;            // maximum altitude en route, ft
  double SU_Distance = 0;          // direct distance take-off to landing, nm
  std::int16_t ER_ErrorCount = 0;  // counted errors, saturating at 32767
  double ER_OverspeedSecs = 0;     // seconds in overspeed
  bool SU_Valid = true;            // the leg is valid (no errors at landing)
  bool ER_Aborted = false;         // the pilot aborted the leg
  std::string SU_ImagePath;        // the summary image written for the leg
  // The landing's touchdown (not in the Validation-ID): printed after the flight log's
  // values, on the summary image and sent with the position reports after landing.
  bool TD_Seen = false;         // a touchdown was watched (the simulator gave its values)
  double TD_FeetPerMinute = 0;  // vertical speed at the first touchdown of the landing, ft/min
  double TD_PeakG = 0;          // the highest load in the touchdown's seconds, G
  std::int16_t TD_Bounces = 0;  // airborne again within 10 s after a touchdown

  // Field-by-field equality.
  bool operator==(const LegRecord&) const = default;
};

// Gives every field its value for the start of a leg; the baton times, the
// weights and the aircraft data taken at the start are kept.
void ResetLegRecord(LegRecord& record);

// Whether the leg's take-off was recorded (an abort in Ready ends a leg that never took off).
inline bool TookOff(const LegRecord& record) {
  return record.TO_SysTime != 0;
}

// Adds one to the error total unless that would pass 32767.
void AddError(LegRecord& record);

}  // namespace quilvane
