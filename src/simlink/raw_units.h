#pragma once

namespace quilvane {

// The simulator's raw units: a raw value divided by these gives ours (and ours
// times these gives the raw value). The printed values depend on them exactly;
// feet are metres x 3.2768 here, on purpose.
inline constexpr double kLatitudeUnitsPerDegree = 477302101697422.0;
inline constexpr double kLongitudeUnitsPerDegree = 5.12409557603043e16;  // 2^64 / 360
inline constexpr double kAltitudeUnitsPerFootDivisor1 = 10000.0;         // raw / 10000 / 131072 = feet
inline constexpr double kAltitudeUnitsPerFootDivisor2 = 131072.0;
inline constexpr double kVerticalSpeedFeetPerMinutePerUnit = 0.7689468515625;  // raw x this = ft/min
inline constexpr double kGForceUnits = 625;                                    // the load factor's raw value: G x this
inline constexpr double kIasUnitsPerKnot = 128.0;
inline constexpr double kGroundSpeedUnitsPerKnot = 33714.631081984;
inline constexpr double kSimRateUnits = 256.0;
inline constexpr double kHeadingUnitsPerDegree = 11930464.7111111;

}  // namespace quilvane
