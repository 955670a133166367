#pragma once

namespace quilvane {

// The angle constant of every degree/radian conversion. Printed distances depend on
// this exact 15-digit literal; the full-precision pi would change their last digits.
inline constexpr double kPi15 = 3.14159265358979;

// Degrees to radians with the program's constant.
double DegreesToRadians(double degrees);

// Radians to degrees with the program's constant.
double RadiansToDegrees(double radians);

// Great-circle distance in nautical miles (spherical law of cosines; 59.997756 nm
// per degree of arc). Identical positions give exactly 0.
double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2);

// The wind component along the flight in knots: positive for a tail wind, negative
// for a head wind. The wind direction is where the wind blows from.
double HeadTailWind(double windDirection, double windSpeed, double heading, double airspeed);

}  // namespace quilvane
