#pragma once

#include "monitor/leg_record.h"
#include "util/date_time.h"

namespace quilvane::testing {

// Zurich to Geneva in a small jet: a clean leg as the monitor leaves it at the end.
inline LegRecord ZurichGenevaLeg() {
  LegRecord leg;
  leg.BatonGotUtc = MakeDateTime(2024, 6, 14, 9, 40, 12);
  leg.BatonDroppedUtc = MakeDateTime(2024, 6, 14, 10, 48, 3);
  leg.TO_SysTime = MakeDateTime(2024, 6, 14, 9, 52, 30);
  leg.TO_FsTime = MakeDateTime(2024, 6, 14, 11, 52, 31);
  leg.TO_Lat = 47.4582;
  leg.TO_Lon = 8.5481;
  leg.TO_Airport = "LSZH";
  leg.TO_AirportDist = 0.4;
  leg.TO_GrossWeight = 15432.6;
  leg.LD_SysTime = MakeDateTime(2024, 6, 14, 10, 37, 51);
  leg.LD_FsTime = MakeDateTime(2024, 6, 14, 12, 37, 52);
  leg.LD_Lat = 46.2381;
  leg.LD_Lon = 6.1090;
  leg.LD_Airport = "LSGG";
  leg.LD_AirportDist = 0.6;
  leg.ER_Aircraft = "Learjet 45";
  leg.ER_AircraftType = "J2";
  leg.ER_MaxGS = 392.7;
  leg.ER_MaxIAS = 291.4;
  leg.ER_MaxAlt = 24012;
  leg.ER_SumIAS = 650.0 * 245.5;
  leg.ER_SumWind = -650.0 * 12.25;
  leg.ER_Samples = 650;
  leg.SU_Distance = 123.4;
  return leg;
}

// Tokyo Narita to Honolulu: a long leg across the date line.
inline LegRecord NaritaHonoluluLeg() {
  LegRecord leg = ZurichGenevaLeg();
  leg.TO_Lat = 35.7647;
  leg.TO_Lon = 140.3864;
  leg.TO_Airport = "RJAA";
  leg.LD_Lat = 21.3187;
  leg.LD_Lon = -157.9225;
  leg.LD_Airport = "PHNL";
  leg.LD_SysTime = MakeDateTime(2024, 6, 14, 17, 2, 40);
  leg.BatonDroppedUtc = MakeDateTime(2024, 6, 14, 17, 15, 0);
  leg.ER_Aircraft = "Boeing 747-400";
  leg.ER_AircraftType = "J4";
  leg.ER_MaxGS = 561.2;
  leg.ER_MaxAlt = 37020;
  leg.SU_Distance = 3317.9;
  return leg;
}

}  // namespace quilvane::testing
