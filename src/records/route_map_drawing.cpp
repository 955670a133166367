#include "records/route_map_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "records/map_label_placer.h"

namespace quilvane {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int kRouteSegments = 180;

// The map's colours: a pale sea and lakes, sand-coloured land, mauve borders, the
// planned route faint and red, the track flown blue until an error, then red and orange
// by turns at each further error.
constexpr Rgb kSea{203, 223, 240};
constexpr Rgb kLand{239, 235, 217};
constexpr Rgb kCoast{140, 134, 112};
constexpr Rgb kBorder{170, 120, 150};
constexpr Rgb kGraticule{182, 203, 224};
constexpr Rgb kRoute{200, 24, 24};
constexpr Rgb kPlannedRoute{214, 140, 140};
constexpr Rgb kTrackClean{24, 86, 200};
constexpr Rgb kTrackError{206, 28, 28};
constexpr Rgb kTrackNextError{232, 128, 0};
constexpr Rgb kMarkerFill{255, 255, 255};
constexpr Rgb kLabel{40, 40, 40};
constexpr Rgb kAirport{96, 96, 96};
constexpr Rgb kScale{60, 60, 60};

// The view spans at least this many "screen degrees" (longitude shrunk by the latitude's
// scale) across: about six miles, so that a hop of five fills the frame.
constexpr double kMinimumSpan = 0.1;
// Airports named besides the leg's own ends, at most.
constexpr int kMostAirportsNamed = 14;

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
  for (const double step : {0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0}) {
    if (spanDegrees / step <= 8) return step;
  }
  return 45.0;
}

// The track's longitudes run on from the route's start, as the route's do.
std::vector<CanvasPoint> UnwrappedTrack(const std::vector<TrackPoint>& track, double startLon) {
  std::vector<CanvasPoint> degrees;
  degrees.reserve(track.size());
  double previous = startLon;
  for (const TrackPoint& p : track) {
    const double lon = p.lon + 360.0 * std::round((previous - p.lon) / 360.0);
    degrees.push_back({lon, p.lat});
    previous = lon;
  }
  return degrees;
}

Rgb TrackColour(int errors) {
  if (errors <= 0) return kTrackClean;
  return errors % 2 == 1 ? kTrackError : kTrackNextError;
}

// The canvas points of a line, without points that add nothing at this scale, split where
// a step jumps across most of the map (a copy of the globe further on).
std::vector<std::vector<CanvasPoint>> CanvasLines(const std::vector<CanvasPoint>& points, const MapArea& area) {
  std::vector<std::vector<CanvasPoint>> lines(1);
  for (const CanvasPoint& p : points) {
    std::vector<CanvasPoint>& line = lines.back();
    if (!line.empty() && std::fabs(p.x - line.back().x) > area.width / 2.0) {
      lines.emplace_back();
    } else if (!line.empty() && std::fabs(p.x - line.back().x) < 0.5 && std::fabs(p.y - line.back().y) < 0.5) {
      continue;
    }
    lines.back().push_back(p);
  }
  return lines;
}

// A round distance for the scale: about a fifth of the map's width.
double ScaleMiles(double milesAcross) {
  double best = 1;
  for (const double miles : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0}) {
    if (miles <= milesAcross / 5) best = miles;
  }
  return best;
}

std::string MilesText(double miles) {
  return (miles < 1 ? std::string("0.5") : std::to_string(static_cast<int>(miles))) + " nm";
}

// Draws the map of one view; the parts take turns so that each stays short.
class MapPainter {
 public:
  MapPainter(const LandOutlines& outlines, const RouteMapContent& content, const MapArea& area,
             std::vector<DrawOp>& ops)
      : m_outlines(outlines),
        m_content(content),
        m_area(area),
        m_view(content, area),
        m_west(m_view.WestLon()),
        m_east(m_view.EastLon()),
        m_south(m_view.SouthLat()),
        m_north(m_view.NorthLat()),
        m_ops(ops),
        m_labels(area.x + 1, area.y + 1, area.width - 2, area.height - 2) {
    for (const CanvasBox& box : content.keepClear) {
      m_labels.Block(box);
    }
  }

  void Paint() {
    m_ops.push_back(ClipOp{m_area.x, m_area.y, m_area.width, m_area.height});
    m_ops.push_back(FillRectOp{m_area.x, m_area.y, m_area.width, m_area.height, kSea});
    const bool wide = (m_east - m_west) > 50;
    const LandLevel& land = wide ? m_outlines.levels.front() : m_outlines.levels.back();
    Outlines(land, PolygonOp{{}, kLand, kCoast, 0.6});
    if (!wide) {
      Outlines(m_outlines.lakes, PolygonOp{{}, kSea, kCoast, 0.6});
      Borders();
    }
    Graticule();
    RouteAndTrack();
    Scale();
    Ends();
    Airports();
    m_ops.push_back(ClipOp{});
  }

 private:
  // Projects straight, without the nearest-copy choice: the caller picks the copy.
  CanvasPoint Project(double lat, double lon) const {
    return {m_area.x + (lon - m_west) / (m_east - m_west) * m_area.width,
            m_area.y + (m_north - lat) / (m_north - m_south) * m_area.height};
  }

  // The copies of the globe a box of longitudes shows in the view.
  std::vector<double> ShiftsShowing(const LandRing& ring) const {
    std::vector<double> shifts;
    for (const double shift : {-360.0, 0.0, 360.0, 720.0}) {
      if (ring.maxLon + shift >= m_west && ring.minLon + shift <= m_east && ring.maxLat >= m_south &&
          ring.minLat <= m_north) {
        shifts.push_back(shift);
      }
    }
    return shifts;
  }

  std::vector<CanvasPoint> RingPoints(const LandRing& ring, double shift) const {
    std::vector<CanvasPoint> points;
    points.reserve(ring.coords.size() / 2);
    for (std::size_t i = 0; i < ring.coords.size(); i += 2) {
      const CanvasPoint p = Project(ring.coords[i + 1] / kLandOutlinesUnitsPerDegree,
                                    ring.coords[i] / kLandOutlinesUnitsPerDegree + shift);
      // Points closer than a fifth of a pixel add nothing at this scale.
      if (!points.empty() && std::fabs(p.x - points.back().x) < 0.2 && std::fabs(p.y - points.back().y) < 0.2) {
        continue;
      }
      points.push_back(p);
    }
    return points;
  }

  // Land or lakes: each ring drawn for every copy of the globe in view.
  void Outlines(const LandLevel& level, PolygonOp shape) {
    for (const LandRing& ring : level) {
      for (const double shift : ShiftsShowing(ring)) {
        // Cut a few pixels outside the map: a continent seen close up reaches the renderer as a
        // few points instead of thousands far off the canvas.
        std::vector<CanvasPoint> points =
            CutRing(RingPoints(ring, shift), m_area.x - kCutMargin, m_area.y - kCutMargin,
                    m_area.x + m_area.width + kCutMargin, m_area.y + m_area.height + kCutMargin);
        if (points.size() >= 3) shape.rings.push_back(std::move(points));
      }
    }
    if (!shape.rings.empty()) m_ops.push_back(std::move(shape));
  }

  void Borders() {
    PolylineOp borders{{}, kBorder, 0.8};
    for (const LandRing& line : m_outlines.borders) {
      for (const double shift : ShiftsShowing(line)) {
        std::vector<CanvasPoint> points = RingPoints(line, shift);
        if (points.size() >= 2) borders.lines.push_back(std::move(points));
      }
    }
    if (!borders.lines.empty()) m_ops.push_back(std::move(borders));
  }

  void Graticule() {
    const double step = GraticuleStep(std::max(m_east - m_west, (m_north - m_south) * 2));
    PolylineOp graticule{{}, kGraticule, 0.5};
    for (double lon = std::ceil(m_west / step) * step; lon <= m_east; lon += step) {
      graticule.lines.push_back({Project(m_north, lon), Project(m_south, lon)});
    }
    for (double lat = std::ceil(m_south / step) * step; lat <= m_north; lat += step) {
      graticule.lines.push_back({Project(lat, m_west), Project(lat, m_east)});
    }
    m_ops.push_back(std::move(graticule));
  }

  // The planned great circle, then the track flown over it in the colours of its errors,
  // with a dot where each error was raised. Labels keep off both.
  void RouteAndTrack() {
    std::vector<CanvasPoint> route;
    for (const CanvasPoint& p : m_view.RouteDegrees()) route.push_back(Project(p.y, p.x));
    const bool flown = m_content.track.size() >= 2;
    m_ops.push_back(PolylineOp{CanvasLines(route, m_area), flown ? kPlannedRoute : kRoute, flown ? 1.0 : 2.0});
    KeepLabelsOff(route);
    m_from = route.front();
    m_to = route.back();
    if (!flown) return;

    const std::vector<CanvasPoint> degrees = UnwrappedTrack(m_content.track, m_content.ends.fromLon);
    std::vector<CanvasPoint> canvas;
    for (const CanvasPoint& p : degrees) canvas.push_back(m_view.ToCanvas(p.y, p.x));
    KeepLabelsOff(canvas);
    std::vector<CanvasPoint> piece{canvas.front()};
    std::vector<CircleOp> raised;
    int errors = m_content.track.front().errors;
    for (std::size_t i = 1; i < canvas.size(); ++i) {
      piece.push_back(canvas[i]);
      if (m_content.track[i].errors != errors) {
        // The segment up to here in the old colour; the new one starts where it was raised.
        m_ops.push_back(PolylineOp{CanvasLines(piece, m_area), TrackColour(errors), 2.0});
        raised.push_back(CircleOp{canvas[i], 2.5, TrackColour(m_content.track[i].errors), kMarkerFill, 1.0});
        errors = m_content.track[i].errors;
        piece = {canvas[i]};
      }
    }
    m_ops.push_back(PolylineOp{CanvasLines(piece, m_area), TrackColour(errors), 2.0});
    m_ops.insert(m_ops.end(), raised.begin(), raised.end());
  }

  void KeepLabelsOff(const std::vector<CanvasPoint>& line) {
    // Every few pixels along the line: enough to keep a label off it, few boxes to test.
    CanvasPoint last{-1e9, -1e9};
    for (const CanvasPoint& p : line) {
      if (std::hypot(p.x - last.x, p.y - last.y) >= 4) {
        m_labels.Block(p, 2.5);
        last = p;
      }
    }
  }

  void Scale() {
    const double milesPerPixel = m_view.MilesPerPixel();
    if (!(milesPerPixel > 0)) return;
    const double miles = ScaleMiles(milesPerPixel * m_area.width);
    const double length = miles / milesPerPixel;
    const double right = m_area.x + m_area.width - 8;
    const double y = m_area.y + m_area.height - 8;
    const double left = right - length;
    m_ops.push_back(PolylineOp{{{{left, y - 3}, {left, y}, {right, y}, {right, y - 3}}}, kScale, 1.2});
    TextOp text;
    text.text = MilesText(miles);
    text.x = static_cast<int>(std::lround((left + right) / 2));
    text.y = static_cast<int>(std::lround(y - 13));
    text.pointSize = 6.5;
    text.align = TextAlign::CenterTop;
    text.colour = kScale;
    m_ops.push_back(text);
    m_labels.Block({left - 2, y - 14, right + 2, y + 2});
  }

  void Ends() {
    m_ops.push_back(CircleOp{m_from, 3.5, kMarkerFill, kRoute, 1.5});
    m_ops.push_back(CircleOp{m_to, 3.5, kMarkerFill, kRoute, 1.5});
    m_labels.Block(m_from, 5);
    m_labels.Block(m_to, 5);
    TextOp style;
    style.pointSize = 7;
    style.bold = true;
    style.colour = kLabel;
    if (!m_content.ends.fromLabel.empty()) m_labels.Place(m_content.ends.fromLabel, m_from, 6, style, m_ops);
    if (!m_content.ends.toLabel.empty() && m_content.ends.toLabel != m_content.ends.fromLabel) {
      m_labels.Place(m_content.ends.toLabel, m_to, 6, style, m_ops);
    }
  }

  // The airports in view, nearest the route first, each named where there is room; one
  // without room for its name is left out, dot and all.
  void Airports() {
    if (m_content.airports == nullptr) return;
    struct Candidate {
      std::string ident;
      CanvasPoint at;
      double distance = 0;
    };
    std::vector<Candidate> candidates;
    const AirportTable& table = *m_content.airports;
    for (int i = 1; i <= table.Count(); ++i) {
      const AirportRecord& airport = table.At(i);
      if (airport.Lat < m_south || airport.Lat > m_north) continue;
      const CanvasPoint at = m_view.ToCanvas(airport.Lat, airport.Lon);
      if (at.x < m_area.x + 3 || at.x > m_area.x + m_area.width - 3 || at.y < m_area.y + 3 ||
          at.y > m_area.y + m_area.height - 3) {
        continue;
      }
      const std::string ident = TrimAirportIdent(airport.Ident);
      if (ident.empty() || ident == m_content.ends.fromLabel || ident == m_content.ends.toLabel) continue;
      candidates.push_back({ident, at, DistanceToRoute(at)});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    TextOp style;
    style.pointSize = 6.5;
    style.colour = kAirport;
    int named = 0;
    for (const Candidate& c : candidates) {
      if (named >= kMostAirportsNamed) break;
      // The dot must not sit on another label either.
      const CanvasBox dot{c.at.x - 2.5, c.at.y - 2.5, c.at.x + 2.5, c.at.y + 2.5};
      std::vector<DrawOp> label;
      if (!m_labels.IsClear(dot) || !m_labels.Place(c.ident, c.at, 4, style, label)) continue;
      m_ops.push_back(CircleOp{c.at, 1.8, kAirport, kAirport, 0.5});
      m_ops.insert(m_ops.end(), label.begin(), label.end());
      m_labels.Block(c.at, 2.5);
      ++named;
    }
  }

  double DistanceToRoute(const CanvasPoint& at) const {
    double best = std::hypot(at.x - m_from.x, at.y - m_from.y);
    best = std::min(best, std::hypot(at.x - m_to.x, at.y - m_to.y));
    for (const CanvasPoint& p : m_view.RouteDegrees()) {
      const CanvasPoint q = Project(p.y, p.x);
      best = std::min(best, std::hypot(at.x - q.x, at.y - q.y));
    }
    return best;
  }

  const LandOutlines& m_outlines;
  const RouteMapContent& m_content;
  MapArea m_area;
  RouteMapView m_view;
  double m_west;
  double m_east;
  double m_south;
  double m_north;
  std::vector<DrawOp>& m_ops;
  MapLabelPlacer m_labels;
  CanvasPoint m_from;
  CanvasPoint m_to;
};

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

RouteMapView::RouteMapView(const RouteEnds& route, const MapArea& area) : RouteMapView(EndsOnly(route), area) {}

RouteMapView::RouteMapView(const RouteMapContent& content, const MapArea& area)
    : m_area(area), m_route(GreatCircle(content.ends)) {
  double west = m_route.front().x, east = west, south = m_route.front().y, north = south;
  auto take = [&](const CanvasPoint& p) {
    west = std::min(west, p.x);
    east = std::max(east, p.x);
    south = std::min(south, p.y);
    north = std::max(north, p.y);
  };
  for (const CanvasPoint& p : m_route) take(p);
  for (const CanvasPoint& p : UnwrappedTrack(content.track, content.ends.fromLon)) take(p);
  Frame(west, east, south, north);
}

void RouteMapView::Frame(double west, double east, double south, double north) {
  const double scale = ScaleOfLatitude((south + north) / 2);
  const double aspect = static_cast<double>(m_area.width) / m_area.height;
  // Work in "screen degrees": longitude shrunk by the middle latitude's scale.
  double width = (east - west) * scale;
  double height = north - south;
  const double span = std::max({width, height * aspect, kMinimumSpan});
  const double margin = 0.12 * span;
  width = std::max(width, span) + 2 * margin;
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

double RouteMapView::MilesPerPixel() const {
  // A degree of latitude is 60 nm; the view keeps the middle latitude's proportions.
  return (m_northLat - m_southLat) * 60.0 / m_area.height;
}

bool DrawRouteMap(const LandOutlines& outlines, const RouteMapContent& content, const MapArea& area,
                  std::vector<DrawOp>& ops) {
  if (outlines.levels.empty() || outlines.levels.back().empty()) {
    return false;
  }
  MapPainter(outlines, content, area, ops).Paint();
  return true;
}

}  // namespace quilvane
