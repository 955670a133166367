#pragma once

#include <cmath>

namespace quilvane::sim {

// An angle in degrees brought into [-180, 180).
inline double Wrap180(double degrees) {
  double wrapped = std::fmod(degrees + 180.0, 360.0);
  if (wrapped < 0) {
    wrapped += 360.0;
  }
  return wrapped - 180.0;
}

// An angle in degrees brought into [0, 360).
inline double Wrap360(double degrees) {
  const double wrapped = std::fmod(degrees, 360.0);
  return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

}  // namespace quilvane::sim
