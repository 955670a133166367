#pragma once

#include <string>
#include <vector>

#include "geo/airport_table.h"
#include "records/land_outlines.h"
#include "records/leg_recording_source.h"
#include "records/map_label_placer.h"
#include "records/summary_drawing.h"

namespace quilvane {

// The route map we draw ourselves when the map service gave none: sea, land, large lakes,
// country borders, a graticule, the great-circle route from take-off to landing, the track
// actually flown (its colour changing wherever an error was raised), the two ends and the
// airports near the route with their identifiers where there is room, and a scale. The view
// fits the route and the track with a margin and never spans less than a few miles, so a
// short hop fills the frame. The projection is equirectangular with the horizontal scale of
// the view's middle latitude; longitudes run on across the date line, and a view stays
// between the poles.

// A leg's ends as the map shows them.
struct RouteEnds {
  double fromLat = 0;
  double fromLon = 0;
  double toLat = 0;
  double toLon = 0;
  std::string fromLabel;  // e.g. the take-off airport; may be empty
  std::string toLabel;    // e.g. the landing airport; may be empty
};

// What the drawn map shows of the leg.
struct RouteMapContent {
  RouteEnds ends;                          // take-off and landing
  std::vector<TrackPoint> track;           // the track flown; empty: the great circle alone
  const AirportTable* airports = nullptr;  // airports to name near the route; null: none
  std::vector<CanvasBox> keepClear;        // where the map's labels must not go (e.g. a credit line)
};

// The rectangle of the canvas that the map fills.
struct MapArea {
  int x = 2;
  int y = 2;
  int width = 481;
  int height = 241;
};

// How geographic positions land on the canvas for one route.
class RouteMapView {
 public:
  // Frames the route between `route`'s ends in `area`.
  RouteMapView(const RouteEnds& route, const MapArea& area);

  // Frames the route and the track flown in `area`.
  RouteMapView(const RouteMapContent& content, const MapArea& area);

  // The canvas point of a position; `lon` may be any longitude, the copy nearest the view is taken.
  CanvasPoint ToCanvas(double lat, double lon) const;

  // The great-circle route as unwrapped longitude/latitude points (lon, lat pairs).
  const std::vector<CanvasPoint>& RouteDegrees() const { return m_route; }

  // West and east edges of the view in (unwrapped) longitude.
  double WestLon() const { return m_westLon; }
  double EastLon() const { return m_eastLon; }
  // South and north edges in latitude.
  double SouthLat() const { return m_southLat; }
  double NorthLat() const { return m_northLat; }

  // Nautical miles per pixel across the middle of the view.
  double MilesPerPixel() const;

 private:
  void Frame(double west, double east, double south, double north);
  static RouteMapContent EndsOnly(const RouteEnds& route) {
    RouteMapContent content;
    content.ends = route;
    return content;
  }

  MapArea m_area;
  std::vector<CanvasPoint> m_route;  // x = longitude, y = latitude
  double m_westLon = 0;
  double m_eastLon = 0;
  double m_southLat = 0;
  double m_northLat = 0;
};

// The part of a closed ring (canvas points) inside a rectangle: filled with the even-odd rule
// it covers exactly what the ring covers inside; where the ring was outside it runs along the
// rectangle's sides. The map cuts its land a little outside its area with it, so that a
// continent seen close up costs a renderer a few points instead of thousands off the canvas.
std::vector<CanvasPoint> CutRing(std::vector<CanvasPoint> ring, double left, double top, double right, double bottom);

// Appends the drawn map's operations (clipped to `area`) to `ops`. False, with nothing
// appended, when `outlines` holds no land.
bool DrawRouteMap(const LandOutlines& outlines, const RouteMapContent& content, const MapArea& area,
                  std::vector<DrawOp>& ops);

}  // namespace quilvane
