#pragma once

namespace quilvane::sim {

// A position on the globe in degrees.
struct GeoPoint {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive, -180..180
};

// The great circle the stand-in flies along, from a start point to an end point,
// on a sphere where one nautical mile is one minute of arc.
class Route {
 public:
  // The route from `start` to `end`.
  Route(GeoPoint start, GeoPoint end);

  // Length from start to end, nautical miles.
  double Length() const { return m_length; }

  // The point `along` nautical miles from the start on the great circle (past the
  // end when `along` exceeds the length).
  GeoPoint PointAt(double along) const;

  // The true course in degrees (0..360) of the great circle at `along`.
  double CourseAt(double along) const;

  // The start point.
  GeoPoint Start() const { return m_start; }

  // The end point.
  GeoPoint End() const { return m_end; }

  // Great-circle distance between two points, nautical miles.
  static double Distance(GeoPoint a, GeoPoint b);

  // Initial true course from `a` to `b`, degrees 0..360 (0 when they coincide).
  static double InitialCourse(GeoPoint a, GeoPoint b);

 private:
  GeoPoint m_start;
  GeoPoint m_end;
  double m_length = 0;
  double m_course = 0;  // initial course at the start
};

}  // namespace quilvane::sim
