#include "records/route_map_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quilvane {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int kRouteSegments = 180;

// The map's colours: a pale sea, sand-coloured land, a red route.
constexpr Rgb kSea{203, 223, 240};
constexpr Rgb kLand{239, 235, 217};
constexpr Rgb kCoast{140, 134, 112};
constexpr Rgb kGraticule{182, 203, 224};
constexpr Rgb kRoute{200, 24, 24};
constexpr Rgb kMarkerFill{255, 255, 255};
constexpr Rgb kLabel{40, 40, 40};

struct Vector3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

Vector3 ToVector(double lat, double lon) {
  return {std::cos(lat * kDegree) * std::cos(lon * kDegree), std::cos(lat * kDegree) * std::sin(lon * kDegree),
          std::sin(lat * kDegree)};
}

double Length(const Vector3& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector3 Normalized(const Vector3& v) {
  const double length = Length(v);
  return {v.x / length, v.y / length, v.z / length};
}

// Points along the shorter arc from a to b (at most a half circle, never degenerate below).
void AppendArc(const Vector3& a, const Vector3& b, int segments, std::vector<Vector3>& out) {
  const double dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0, 1.0);
  const double angle = std::acos(dot);
  for (int i = 1; i <= segments; ++i) {
    const double t = static_cast<double>(i) / segments;
    if (angle < 1e-12) {
      out.push_back(b);
      continue;
    }
    const double wa = std::sin((1 - t) * angle) / std::sin(angle);
    const double wb = std::sin(t * angle) / std::sin(angle);
    out.push_back(Normalized({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z}));
  }
}

// The great circle in (lon, lat) with longitudes that run on across the date line. The arc
// is split at its middle so that even opposite points of the globe give a defined route.
std::vector<CanvasPoint> GreatCircle(const RouteEnds& route) {
  const Vector3 a = ToVector(route.fromLat, route.fromLon);
  const Vector3 b = ToVector(route.toLat, route.toLon);
  Vector3 middle{a.x + b.x, a.y + b.y, a.z + b.z};
  if (Length(middle) < 1e-9) {
    // Opposite points: any great circle will do; take the one over the nearer pole.
    middle = {0, 0, route.fromLat >= 0 ? 1.0 : -1.0};
    if (std::fabs(a.z) > 0.999999) middle = {1, 0, 0};
  }
  middle = Normalized(middle);
  std::vector<Vector3> points{a};
  AppendArc(a, middle, kRouteSegments / 2, points);
  AppendArc(middle, b, kRouteSegments / 2, points);
  std::vector<CanvasPoint> degrees;
  degrees.reserve(points.size());
  double previousLon = route.fromLon;
  for (const Vector3& p : points) {
    const double lat = std::asin(std::clamp(p.z, -1.0, 1.0)) / kDegree;
    double lon = std::atan2(p.y, p.x) / kDegree;
    if (std::fabs(lat) > 89.9999) lon = previousLon;  // at a pole every longitude is the same point
    lon += 360.0 * std::round((previousLon - lon) / 360.0);
    degrees.push_back({lon, lat});
    previousLon = lon;
  }
  return degrees;
}

double ScaleOfLatitude(double lat) {
  return std::clamp(std::cos(lat * kDegree), 0.25, 1.0);
}

// Land beyond the map's edge is cut off this many pixels outside it: further than the coast's
// pen and its smoothing reach, so the cut edges are never seen.
constexpr double kCutMargin = 4;

// A graticule step that gives a few lines across the view.
double GraticuleStep(double spanDegrees) {
  for (const double step : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0}) {
    if (spanDegrees / step <= 8) return step;
  }
  return 45.0;
}

}  // namespace

// Sutherland-Hodgman, one side of the rectangle at a time.
std::vector<CanvasPoint> CutRing(std::vector<CanvasPoint> ring, double left, double top, double right, double bottom) {
  // One side: `inside` of a point, and where the segment between two points crosses the side.
  const auto cut = [&ring](auto inside, auto crossing) {
    std::vector<CanvasPoint> kept;
    kept.reserve(ring.size() + 4);
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const CanvasPoint& from = ring[i == 0 ? ring.size() - 1 : i - 1];
      const CanvasPoint& to = ring[i];
      if (inside(to)) {
        if (!inside(from)) kept.push_back(crossing(from, to));
        kept.push_back(to);
      } else if (inside(from)) {
        kept.push_back(crossing(from, to));
      }
    }
    ring = std::move(kept);
  };
  const auto atX = [](double x) {
    return [x](const CanvasPoint& a, const CanvasPoint& b) {
      return CanvasPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
    };
  };
  const auto atY = [](double y) {
    return [y](const CanvasPoint& a, const CanvasPoint& b) {
      return CanvasPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
    };
  };
  cut([left](const CanvasPoint& p) { return p.x >= left; }, atX(left));
  cut([right](const CanvasPoint& p) { return p.x <= right; }, atX(right));
  cut([top](const CanvasPoint& p) { return p.y >= top; }, atY(top));
  cut([bottom](const CanvasPoint& p) { return p.y <= bottom; }, atY(bottom));
  return ring;
}

RouteMapView::RouteMapView(const RouteEnds& route, const MapArea& area) : m_area(area), m_route(GreatCircle(route)) {
  double west = m_route.front().x, east = west, south = m_route.front().y, north = south;
  for (const CanvasPoint& p : m_route) {
    west = std::min(west, p.x);
    east = std::max(east, p.x);
    south = std::min(south, p.y);
    north = std::max(north, p.y);
  }
  const double scale = ScaleOfLatitude((south + north) / 2);
  const double aspect = static_cast<double>(area.width) / area.height;
  // Work in "screen degrees": longitude shrunk by the middle latitude's scale.
  double width = (east - west) * scale;
  double height = north - south;
  const double margin = std::max(0.15 * std::max(width, height * aspect / 2), 0.6);
  width += 2 * margin;
  height += 2 * margin;
  if (width < height * aspect) width = height * aspect;
  height = width / aspect;
  if (height > 180.0) height = 180.0;
  const double centreLat = std::clamp((south + north) / 2, -90.0 + height / 2, 90.0 - height / 2);
  const double centreLon = (west + east) / 2;
  m_southLat = centreLat - height / 2;
  m_northLat = centreLat + height / 2;
  m_westLon = centreLon - width / scale / 2;
  m_eastLon = centreLon + width / scale / 2;
}

CanvasPoint RouteMapView::ToCanvas(double lat, double lon) const {
  const double centreLon = (m_westLon + m_eastLon) / 2;
  lon += 360.0 * std::round((centreLon - lon) / 360.0);
  return {m_area.x + (lon - m_westLon) / (m_eastLon - m_westLon) * m_area.width,
          m_area.y + (m_northLat - lat) / (m_northLat - m_southLat) * m_area.height};
}

bool DrawRouteMap(const LandOutlines& outlines, const RouteEnds& route, const MapArea& area, std::vector<DrawOp>& ops) {
  if (outlines.levels.empty() || outlines.levels.back().empty()) {
    return false;
  }
  const RouteMapView view(route, area);
  const double west = view.WestLon(), east = view.EastLon(), south = view.SouthLat(), north = view.NorthLat();
  const double lonPerPixel = (east - west) / area.width;
  const double latPerPixel = (north - south) / area.height;
  // Project straight, without the nearest-copy choice: the caller picks the copy.
  auto project = [&](double lat, double lon) {
    return CanvasPoint{area.x + (lon - west) / lonPerPixel, area.y + (north - lat) / latPerPixel};
  };

  ops.push_back(ClipOp{area.x, area.y, area.width, area.height});
  ops.push_back(FillRectOp{area.x, area.y, area.width, area.height, kSea});

  // Land: the coarse level for wide views; each ring drawn for every copy of the globe in view.
  const LandLevel& level = (east - west) > 50 ? outlines.levels.front() : outlines.levels.back();
  PolygonOp land{{}, kLand, kCoast, 0.6};
  for (const LandRing& ring : level) {
    for (const double shift : {-360.0, 0.0, 360.0, 720.0}) {
      if (ring.maxLon + shift < west || ring.minLon + shift > east || ring.maxLat < south || ring.minLat > north) {
        continue;
      }
      std::vector<CanvasPoint> points;
      points.reserve(ring.coords.size() / 2);
      for (std::size_t i = 0; i < ring.coords.size(); i += 2) {
        const CanvasPoint p = project(ring.coords[i + 1] / kLandOutlinesUnitsPerDegree,
                                      ring.coords[i] / kLandOutlinesUnitsPerDegree + shift);
        // Points closer than a fifth of a pixel add nothing at this scale.
        if (!points.empty() && std::fabs(p.x - points.back().x) < 0.2 && std::fabs(p.y - points.back().y) < 0.2) {
          continue;
        }
        points.push_back(p);
      }
      points = CutRing(std::move(points), area.x - kCutMargin, area.y - kCutMargin, area.x + area.width + kCutMargin,
                       area.y + area.height + kCutMargin);
      if (points.size() >= 3) land.rings.push_back(std::move(points));
    }
  }
  ops.push_back(std::move(land));

  // Graticule over sea and land, faint.
  const double step = GraticuleStep(std::max(east - west, (north - south) * 2));
  PolylineOp graticule{{}, kGraticule, 0.5};
  for (double lon = std::ceil(west / step) * step; lon <= east; lon += step) {
    graticule.lines.push_back({project(north, lon), project(south, lon)});
  }
  for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
    graticule.lines.push_back({project(lat, west), project(lat, east)});
  }
  ops.push_back(std::move(graticule));

  PolylineOp path{{{}}, kRoute, 2.0};
  for (const CanvasPoint& p : view.RouteDegrees()) {
    path.lines.front().push_back(project(p.y, p.x));
  }
  ops.push_back(path);
  const CanvasPoint from = path.lines.front().front();
  const CanvasPoint to = path.lines.front().back();
  ops.push_back(CircleOp{from, 3.5, kMarkerFill, kRoute, 1.5});
  ops.push_back(CircleOp{to, 3.5, kMarkerFill, kRoute, 1.5});

  // Labels beside the markers, moved inwards when a marker is near the right edge.
  auto label = [&](const std::string& text, const CanvasPoint& at) {
    if (text.empty()) return;
    const bool nearRight = at.x > area.x + area.width - 60;
    TextOp op;
    op.text = text;
    op.x = static_cast<int>(std::lround(at.x + (nearRight ? -6 : 6)));
    op.y = static_cast<int>(std::lround(at.y - 14));
    op.pointSize = 7;
    op.bold = true;
    op.align = nearRight ? TextAlign::RightTop : TextAlign::LeftTop;
    op.colour = kLabel;
    ops.push_back(op);
  };
  label(route.fromLabel, from);
  label(route.toLabel, to);
  ops.push_back(ClipOp{});
  return true;
}

}  // namespace quilvane
