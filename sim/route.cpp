/*
 * Great-circle geometry on a sphere where a degree of arc is 60 nautical miles: distances by the
 * haversine formula, initial courses from atan2, and points along the circle by the direct formula
 * from a start point and a course. Route computes its length and initial course once at
 * construction. PointAt and CourseAt then work from the start point and that course, and fall back
 * to the start point and its course when the route is too short to have a direction.
 */
#include "sim/route.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/angles.h"

namespace quilvane::sim {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// One nautical mile is one minute of arc.
constexpr double kMilesPerRadian = 60.0 / kRadiansPerDegree;
// Below this the route has no direction of its own.
constexpr double kTinyMiles = 1e-6;

// Moves `miles` along the great circle that leaves `from` on `courseDegrees`. For example, 60 nm
// due north from 0,0 is one degree of arc and lands at latitude 1, longitude 0.
GeoPoint Travel(GeoPoint from, double courseDegrees, double miles) {
  const double lat1 = from.latitude * kRadiansPerDegree;
  const double lon1 = from.longitude * kRadiansPerDegree;
  const double course = courseDegrees * kRadiansPerDegree;
  const double angle = miles / kMilesPerRadian;
  // The clamp keeps rounding from pushing the sine just outside [-1, 1], where asin would return
  // NaN.
  const double sinLat2 =
      std::clamp(std::sin(lat1) * std::cos(angle) + std::cos(lat1) * std::sin(angle) * std::cos(course), -1.0, 1.0);
  const double lat2 = std::asin(sinLat2);
  // atan2 gives the change in longitude with its proper sign and quadrant; Wrap180 then brings a
  // result that crossed ±180 back into range.
  const double lon2 = lon1 + std::atan2(std::sin(course) * std::sin(angle) * std::cos(lat1),
                                        std::cos(angle) - std::sin(lat1) * sinLat2);
  return {lat2 / kRadiansPerDegree, Wrap180(lon2 / kRadiansPerDegree)};
}

}  // namespace

Route::Route(GeoPoint start, GeoPoint end)
    : m_start(start), m_end(end), m_length(Distance(start, end)), m_course(InitialCourse(start, end)) {}

// Always travels from the start along the initial course, so values of `along` beyond the length
// carry on past the end and negative values move back behind the start.
GeoPoint Route::PointAt(double along) const {
  // Start and end coincide here for every practical purpose, and the course gives no real
  // direction.
  if (m_length < kTinyMiles) {
    return m_start;
  }
  return Travel(m_start, m_course, along);
}

// On a great circle the course changes along the way, so it is measured from a short chord ahead
// rather than taken from the initial course.
double Route::CourseAt(double along) const {
  if (m_length < kTinyMiles) {
    return m_course;
  }
  // The course between this point and one a tenth of a mile further on.
  return InitialCourse(PointAt(along), PointAt(along + 0.1));
}

double Route::Distance(GeoPoint a, GeoPoint b) {
  const double lat1 = a.latitude * kRadiansPerDegree;
  const double lat2 = b.latitude * kRadiansPerDegree;
  const double dLat = lat2 - lat1;
  const double dLon = (b.longitude - a.longitude) * kRadiansPerDegree;
  // Haversine: well-conditioned for the short steps of a 20 Hz model.
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // min(1, …) keeps rounding in near-antipodal cases out of asin's NaN range. For 0,0 to 0,1, h =
  // sin²(0.5°), so the result is 1° of arc, 60 nm.
  return 2.0 * std::asin(std::min(1.0, std::sqrt(h))) * kMilesPerRadian;
}

double Route::InitialCourse(GeoPoint a, GeoPoint b) {
  const double lat1 = a.latitude * kRadiansPerDegree;
  const double lat2 = b.latitude * kRadiansPerDegree;
  const double dLon = (b.longitude - a.longitude) * kRadiansPerDegree;
  const double y = std::sin(dLon) * std::cos(lat2);
  const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
  // Both components vanish for coincident points, which have no direction, so the course is 0.
  if (std::abs(x) < 1e-15 && std::abs(y) < 1e-15) {
    return 0;
  }
  // atan2 gives -180..180; Wrap360 turns a course of -90 (west) into 270.
  return Wrap360(std::atan2(y, x) / kRadiansPerDegree);
}

}  // namespace quilvane::sim
