/*
 * Converts angles, gives the great-circle distance between two positions by the spherical law of
 * cosines, and gives the head or tail wind on a course.
 */
#include "geo/geodesy.h"

#include <cmath>

namespace quilvane {

double DegreesToRadians(double degrees) {
  return degrees * kPi15 / 180;
}

double RadiansToDegrees(double radians) {
  return radians * 180 / kPi15;
}

double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2) {
  const double delta = lon1 - lon2;
  const double c =
      std::sin(DegreesToRadians(lat1)) * std::sin(DegreesToRadians(lat2)) +
      std::cos(DegreesToRadians(lat1)) * std::cos(DegreesToRadians(lat2)) * std::cos(DegreesToRadians(delta));
  double arc = 0;
  // The guards keep c inside the open range (-1, 1), where sqrt(1 - c*c) is nonzero.
  if (c >= 1) {
    // Rounding can carry c past 1 for (nearly) identical positions: no distance.
    arc = 0;
  } else if (c <= -1) {
    // Antipodal positions: half the circle.
    arc = kPi15;
  } else if (std::isnan(c)) {
    arc = 0;
  } else {
    // Equals acos(c), in the form pi/2 - atan(c / sqrt(1 - c*c)).
    arc = kPi15 / 2 - std::atan(c / std::sqrt(1 - c * c));
  }
  const double degrees = arc * 180 / kPi15;
  return degrees * 60 * 1.1515 * 0.8684;
}

// Ground speed minus airspeed: with wind 20 blowing from the heading and airspeed 100, alpha is 0,
// along is 80, and the result is -20 (a headwind).
double HeadTailWind(double windDirection, double windSpeed, double heading, double airspeed) {
  const double alpha = DegreesToRadians(windDirection - heading);
  const double across = windSpeed * std::sin(alpha);
  const double along = airspeed - windSpeed * std::cos(alpha);
  const double groundSpeed = std::sqrt(across * across + along * along);
  return groundSpeed - airspeed;
}

}  // namespace quilvane
