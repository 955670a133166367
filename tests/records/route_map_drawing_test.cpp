/*
 * Tests the offline route map: loading and checking the land-outline file, framing a route in a
 * RouteMapView, the draw operations DrawRouteMap emits, and the CutRing clipper. Most tests load
 * the shipped outline file, draw into a default MapArea, then pick ops out of the DrawOp list by
 * variant type. Within a type they tell ops apart by style: pen width 2.0 for the flown track, 0.8
 * for borders, sea-coloured fill for lakes and radius under 3 for error dots. Changing those
 * styles in the drawing code therefore breaks these tests. File-scope helpers build route content,
 * straight synthetic tracks, label boxes and an even-odd point test.
 */
#include "records/route_map_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geo/airport_database.h"
#include "records/app_folders.h"
#include "records/land_outlines.h"
#include "records/map_label_placer.h"

namespace quilvane {
namespace {

// Reads the outline file from the data directory given by the QUILVANE_DATA_DIR macro, not from a
// per-test copy, so these tests see exactly what is shipped.
std::filesystem::path ShippedOutlines() {
  return std::filesystem::path(QUILVANE_DATA_DIR) / kLandOutlinesFileName;
}

// Fills only the ends and leaves every other member of RouteMapContent at its default, the
// smallest input DrawRouteMap accepts.
RouteMapContent Ends(const RouteEnds& ends) {
  RouteMapContent content;
  content.ends = ends;
  return content;
}

// Inclusive on all four edges, so a point lying exactly on the frame counts as inside.
bool InsideArea(const CanvasPoint& p, const MapArea& area) {
  return p.x >= area.x && p.x <= area.x + area.width && p.y >= area.y && p.y <= area.y + area.height;
}

TEST(LandOutlines, ShippedFileLoadsWithTwoLevelsOfLandLakesAndBorders) {
  const auto outlines = LoadLandOutlines(ShippedOutlines());
  ASSERT_TRUE(outlines.has_value());
  ASSERT_EQ(outlines->levels.size(), 2u);
  EXPECT_GT(outlines->levels[0].size(), 100u);
  EXPECT_GT(outlines->levels[1].size(), outlines->levels[0].size());
  EXPECT_GT(outlines->lakes.size(), 20u);     // the Great Lakes, Victoria, Baikal ...
  EXPECT_GT(outlines->borders.size(), 200u);  // every land border between two countries
}

// A file of the first format (land only, no kinds) as older versions shipped it.
TEST(LandOutlines, FilesOfTheFirstFormatStillLoadAsLand) {
  // Builds the file by hand; put appends the low `size` bytes of value, least significant first,
  // so put(1, 2) appends the bytes 1 then 0.
  std::string v1 = "QLND";
  auto put = [&v1](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) v1 += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(1, 2);  // version
  put(1, 2);  // one level
  put(1, 4);  // one ring
  put(3, 4);  // of three points
  // Each coordinate goes in as the bits of a 16-bit two's-complement value; a largest stored value
  // of 100 is expected back as maxLon 1.0, so stored values are read as hundredths of a degree.
  for (const std::int16_t c :
       {std::int16_t{0}, std::int16_t{0}, std::int16_t{100}, std::int16_t{0}, std::int16_t{0}, std::int16_t{100}}) {
    put(static_cast<std::uint16_t>(c), 2);
  }
  const auto outlines = ParseLandOutlines(v1);
  ASSERT_TRUE(outlines.has_value());
  ASSERT_EQ(outlines->levels.size(), 1u);
  EXPECT_EQ(outlines->levels[0][0].maxLon, 1.0);
  EXPECT_TRUE(outlines->lakes.empty());
  EXPECT_TRUE(outlines->borders.empty());
  std::string twoPoints = v1;
  // Offset 12 is the low byte of the point count: 4 bytes of magic, 2 of version, 2 of level count
  // and 4 of ring count come first, so writing 2 there turns three points into two.
  twoPoints[12] = 2;  // a land ring of two points is damage, not an outline
  EXPECT_FALSE(ParseLandOutlines(twoPoints).has_value());
}

TEST(LandOutlines, DamagedFilesAreRefusedNotMisread) {
  const std::string bytes = ReadWholeFile(ShippedOutlines());
  ASSERT_GT(bytes.size(), 1000u);
  std::string badVersion = bytes;
  // Offset 4 is the low byte of the version field that follows the four-byte magic.
  badVersion[4] = 9;
  std::string hugeCount = bytes;
  // Setting offsets 8 to 10 to 0x7F makes the 32-bit field starting at offset 8 at least 0x7F7F7F,
  // which is far more entries than the rest of the file could hold.
  hugeCount[8] = hugeCount[9] = hugeCount[10] = static_cast<char>(0x7F);
  // The cases are empty input, a bare magic, a foreign header, half a file and a file with one
  // byte too many, so surplus bytes are refused as well as missing ones.
  const std::string cases[] = {"",          "QLND",     "GIF89a", bytes.substr(0, bytes.size() / 2),
                               bytes + "x", badVersion, hugeCount};
  for (const std::string& damaged : cases) {
    EXPECT_FALSE(ParseLandOutlines(damaged).has_value()) << damaged.size();
  }
  EXPECT_FALSE(LoadLandOutlines("/nonexistent/LAND_OUTLINES.BIN").has_value());
}

TEST(RouteMapView, FramesBothEndsWithAMarginForShortLongDateLineAndPolarRoutes) {
  struct Case {
    const char* name;
    RouteEnds ends;
    double maxLonSpan;  // the view must not show far more than the route needs
  };
  // The polar, south-pole and antipodal cases get a much looser bound, so for them the test mainly
  // checks that the ends fall inside the frame.
  const Case cases[] = {
      {"Zurich-Geneva", {47.4582, 8.5481, 46.2381, 6.1090, "", ""}, 8},
      {"same airport", {47.4582, 8.5481, 47.4582, 8.5481, "", ""}, 4},
      {"Narita-Honolulu across the date line", {35.7647, 140.3864, 21.3187, -157.9225, "", ""}, 110},
      {"Honolulu-Narita westwards", {21.3187, -157.9225, 35.7647, 140.3864, "", ""}, 110},
      {"Anchorage-Oslo over the pole", {61.17, -149.99, 60.19, 11.10, "", ""}, 400},
      {"South pole station", {-77.85, 166.67, -89.99, 0, "", ""}, 400},
      {"antipodes", {10, 20, -10, -160, "", ""}, 400},
  };
  const MapArea area;
  for (const Case& c : cases) {
    const RouteMapView view(c.ends, area);
    EXPECT_GE(view.SouthLat(), -90.0) << c.name;
    EXPECT_LE(view.NorthLat(), 90.0) << c.name;
    EXPECT_LE(view.EastLon() - view.WestLon(), c.maxLonSpan) << c.name;
    const CanvasPoint from = view.ToCanvas(c.ends.fromLat, c.ends.fromLon);
    const CanvasPoint to = view.ToCanvas(c.ends.toLat, c.ends.toLon);
    EXPECT_TRUE(InsideArea(from, area)) << c.name << " " << from.x << "," << from.y;
    EXPECT_TRUE(InsideArea(to, area)) << c.name << " " << to.x << "," << to.y;
    // The route never jumps across the map.
    const auto& route = view.RouteDegrees();
    for (std::size_t i = 1; i < route.size(); ++i) {
      // An x step under 181 degrees between neighbours means a route crossing the date line is
      // unwrapped rather than drawn from one side of the map to the other.
      ASSERT_LT(std::fabs(route[i].x - route[i - 1].x), 181.0) << c.name;
    }
  }
  // Not only inside: away from the edges, so the markers stand on the map.
  const RouteMapView dateLine(cases[2].ends, area);
  const CanvasPoint honolulu = dateLine.ToCanvas(21.3187, -157.9225);
  EXPECT_GT(honolulu.x, area.x + 20);
  EXPECT_LT(honolulu.x, area.x + area.width - 20);
}

TEST(RouteMap, DrawsSeaLandRouteAndMarkersInsideAClip) {
  const auto outlines = LoadLandOutlines(ShippedOutlines());
  ASSERT_TRUE(outlines.has_value());
  const MapArea area;
  std::vector<DrawOp> ops;
  ASSERT_TRUE(DrawRouteMap(*outlines, Ends({35.7647, 140.3864, 21.3187, -157.9225, "RJAA", "PHNL"}), area, ops));
  ASSERT_GE(ops.size(), 6u);
  // A ClipOp must open and close the list, so everything between them is drawn inside the map
  // area.
  EXPECT_TRUE(std::holds_alternative<ClipOp>(ops.front()));
  EXPECT_TRUE(std::holds_alternative<ClipOp>(ops.back()));
  std::size_t landRings = 0, circles = 0;
  std::vector<std::string> labels;
  for (const DrawOp& op : ops) {
    if (const auto* land = std::get_if<PolygonOp>(&op)) landRings += land->rings.size();
    if (std::holds_alternative<CircleOp>(op)) ++circles;
    if (const auto* text = std::get_if<TextOp>(&op)) labels.push_back(text->text);
  }
  EXPECT_GT(landRings, 3u);  // Japan and the Hawaiian islands at least
  EXPECT_EQ(circles, 2u);
  // The two ends, and the scale.
  EXPECT_EQ(labels, (std::vector<std::string>{"500 nm", "RJAA", "PHNL"}));

  std::vector<DrawOp> none;
  // Empty outlines make DrawRouteMap fail, and ops is left as it was.
  EXPECT_FALSE(DrawRouteMap(LandOutlines{}, Ends({0, 0, 1, 1, "", ""}), area, none));
  EXPECT_TRUE(none.empty());
}

// The real airport list, as a new install imports it.
const AirportTable& ShippedAirports() {
  // Built on first use and never freed, so every test in the process shares one parsed table; the
  // temp directory is passed as its folder.
  static AirportDatabase* database = [] {
    auto* db = new AirportDatabase(std::filesystem::temp_directory_path());
    db->FSHost_Load_Airport_Text(std::filesystem::path(QUILVANE_DATA_DIR) / "airports.txt");
    return db;
  }();
  return database->Table();
}

// A track along the great circle's chord with `raised` errors raised at the given points.
std::vector<TrackPoint> StraightTrack(const RouteEnds& ends, int points, const std::vector<int>& raisedAt) {
  std::vector<TrackPoint> track;
  double dlon = ends.toLon - ends.fromLon;
  // Wraps the difference into -180..180 so the track goes the short way: 179.34 to -178.066 gives
  // -357.406, and round(-0.993) = -1 turns it into 2.594.
  dlon -= 360.0 * std::round(dlon / 360.0);
  int errors = 0;
  for (int i = 0; i < points; ++i) {
    // The count is cumulative: with raisedAt {20, 41}, points 0..19 carry 0, points 20..40 carry 1
    // and points 41 onward carry 2.
    for (const int at : raisedAt) errors += at == i ? 1 : 0;
    // points must be at least 2, or this divides by zero.
    const double t = static_cast<double>(i) / (points - 1);
    double lon = ends.fromLon + t * dlon;
    // Rewrapping keeps every longitude in -180..180 after the track crosses the date line.
    lon -= 360.0 * std::round(lon / 360.0);
    track.push_back({ends.fromLat + t * (ends.toLat - ends.fromLat), lon, errors});
  }
  return track;
}

TEST(RouteMapView, AShortHopFillsTheFrameAndAStandStillStillShowsSomeMiles) {
  const MapArea area;
  const RouteMapView hop(RouteEnds{47.458056, 8.548056, 47.3986, 8.6482, "", ""}, area);
  const CanvasPoint from = hop.ToCanvas(47.458056, 8.548056);
  const CanvasPoint to = hop.ToCanvas(47.3986, 8.6482);
  // 5.6 nm, as far south as east: the hop takes most of the map's height.
  EXPECT_GT(std::fabs(to.y - from.y), 0.6 * area.height);
  // MilesPerPixel times width is the miles shown across the frame, which must stay under 25 for
  // this 5.6 nm hop.
  EXPECT_LT(hop.MilesPerPixel() * area.width, 25.0);
  // Identical ends still get a frame between 5 and 12 miles wide instead of an unbounded zoom.
  const RouteMapView still(RouteEnds{47.458056, 8.548056, 47.458056, 8.548056, "", ""}, area);
  EXPECT_GT(still.MilesPerPixel() * area.width, 5.0);
  EXPECT_LT(still.MilesPerPixel() * area.width, 12.0);
}

TEST(RouteMap, TheTrackFlownChangesColourWhereEachErrorWasRaised) {
  const auto outlines = LoadLandOutlines(ShippedOutlines());
  ASSERT_TRUE(outlines.has_value());
  RouteMapContent content = Ends({46.238, 6.109, 47.458, 8.548, "LSGG", "LSZH"});
  // Errors raised at points 20 and 41 split the track into three runs, one colour for each.
  content.track = StraightTrack(content.ends, 60, {20, 41});
  // A track that wanders off the direct route is framed too.
  content.track[30].lat += 0.5;
  const MapArea area;
  std::vector<DrawOp> ops;
  ASSERT_TRUE(DrawRouteMap(*outlines, content, area, ops));
  // The view is built from the whole content, track included, so that it matches what DrawRouteMap
  // framed.
  const RouteMapView view(content, area);
  std::vector<Rgb> trackColours;
  std::vector<CanvasPoint> dots;
  for (const DrawOp& op : ops) {
    // Track polylines are picked out by pen width 2.0 and error dots by a radius under 3, which
    // the end markers are expected to exceed.
    if (const auto* line = std::get_if<PolylineOp>(&op); line != nullptr && line->penWidth == 2.0) {
      trackColours.push_back(line->colour);
      for (const auto& points : line->lines) {
        for (const CanvasPoint& p : points) EXPECT_TRUE(InsideArea(p, area)) << p.x << "," << p.y;
      }
    }
    if (const auto* circle = std::get_if<CircleOp>(&op); circle != nullptr && circle->radius < 3) {
      dots.push_back(circle->centre);
    }
  }
  ASSERT_EQ(trackColours.size(), 3u) << "clean, after the first error, after the second";
  EXPECT_NE(trackColours[0], trackColours[1]);
  EXPECT_NE(trackColours[1], trackColours[2]);
  ASSERT_EQ(dots.size(), 2u) << "a dot where each error was raised";
  // dots[0] must sit exactly on point 20, the first point whose error count rose.
  const CanvasPoint first = view.ToCanvas(content.track[20].lat, content.track[20].lon);
  EXPECT_NEAR(dots[0].x, first.x, 1e-6);
  EXPECT_NEAR(dots[0].y, first.y, 1e-6);
  EXPECT_TRUE(InsideArea(view.ToCanvas(content.track[30].lat, content.track[30].lon), area));
}

TEST(RouteMap, ATrackAcrossTheDateLineIsOneLineInsideTheMap) {
  const auto outlines = LoadLandOutlines(ShippedOutlines());
  ASSERT_TRUE(outlines.has_value());
  // These ends straddle longitude 180: the track starts at 179.34 and, after rewrapping, ends at
  // -178.066.
  RouteMapContent content = Ends({-16.4667, 179.34, -14.3114, -178.066, "NFNL", "NLWF"});
  content.track = StraightTrack(content.ends, 80, {});
  const MapArea area;
  std::vector<DrawOp> ops;
  ASSERT_TRUE(DrawRouteMap(*outlines, content, area, ops));
  int trackLines = 0;
  for (const DrawOp& op : ops) {
    const auto* line = std::get_if<PolylineOp>(&op);
    if (line == nullptr || line->penWidth != 2.0) continue;
    trackLines += static_cast<int>(line->lines.size());
    for (const auto& points : line->lines) {
      for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(InsideArea(points[i], area));
        if (i > 0) {
          // A step under 20 units rules out a segment drawn across the map at the date line, and a
          // count of exactly one line rules out splitting it.
          EXPECT_LT(std::fabs(points[i].x - points[i - 1].x), 20.0);
        }
      }
    }
  }
  EXPECT_EQ(trackLines, 1);
}

TEST(RouteMap, LakesAndBordersAreDrawnWhereTheViewHasThem) {
  const auto outlines = LoadLandOutlines(ShippedOutlines());
  ASSERT_TRUE(outlines.has_value());
  // Detroit to Toronto: Lake Erie and Lake Ontario, and the border between them.
  const MapArea area;
  std::vector<DrawOp> ops;
  ASSERT_TRUE(DrawRouteMap(*outlines, Ends({42.2124, -83.3534, 43.6772, -79.6306, "KDTW", "CYYZ"}), area, ops));
  // ops[1] is taken to be the sea fill; lakes are polygons filled with that same colour, and
  // borders are polylines of pen width 0.8.
  const Rgb sea = std::get<FillRectOp>(ops[1]).colour;
  int lakeRings = 0;
  int borderLines = 0;
  for (const DrawOp& op : ops) {
    if (const auto* shape = std::get_if<PolygonOp>(&op); shape != nullptr && shape->fill == sea) {
      lakeRings += static_cast<int>(shape->rings.size());
    }
    if (const auto* line = std::get_if<PolylineOp>(&op); line != nullptr && line->penWidth == 0.8) {
      borderLines += static_cast<int>(line->lines.size());
    }
  }
  EXPECT_GE(lakeRings, 2);
  EXPECT_GE(borderLines, 1);
}

// The estimated box of a label as the placer sized it.
CanvasBox BoxOf(const TextOp& text) {
  // Uses the placer's own size estimate; x is the anchor, moved left by half the width for
  // CenterTop or by the whole width for RightTop, and y is the top.
  const CanvasPoint size = MapLabelPlacer::TextSize(text.text, text.pointSize, text.bold);
  double left = text.x;
  if (text.align == TextAlign::CenterTop) left -= size.x / 2;
  if (text.align == TextAlign::RightTop) left -= size.x;
  return {left, static_cast<double>(text.y), left + size.x, text.y + size.y};
}

TEST(RouteMap, AirportsNearTheRouteAreNamedWithoutOverprinting) {
  const auto outlines = LoadLandOutlines(ShippedOutlines());
  ASSERT_TRUE(outlines.has_value());
  const RouteEnds routes[] = {
      {46.238, 6.109, 47.458, 8.548, "LSGG", "LSZH"},
      {51.4706, -0.4619, 49.0097, 2.5478, "EGLL", "LFPG"},  // two crowded cities
      {40.6398, -73.7789, 42.3656, -71.0096, "KJFK", "KBOS"},
      {35.7647, 140.3864, 21.3187, -157.9225, "RJAA", "PHNL"},
  };
  const MapArea area;
  for (const RouteEnds& ends : routes) {
    RouteMapContent content = Ends(ends);
    content.airports = &ShippedAirports();
    // A band 300 wide between y 228 and 243 that no airport label may cover.
    content.keepClear.push_back({0, 228, 300, 243});  // as for a credit line
    std::vector<DrawOp> ops;
    ASSERT_TRUE(DrawRouteMap(*outlines, content, area, ops));
    std::vector<CanvasBox> boxes;
    std::vector<std::string> texts;
    for (const DrawOp& op : ops) {
      if (const auto* text = std::get_if<TextOp>(&op)) {
        boxes.push_back(BoxOf(*text));
        texts.push_back(text->text);
      }
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), ends.fromLabel), texts.end()) << ends.fromLabel;
    EXPECT_NE(std::find(texts.begin(), texts.end(), ends.toLabel), texts.end()) << ends.toLabel;
    // With the shipped table set, between 5 and 17 labels must appear: neighbours are named, but a
    // crowded region is thinned.
    EXPECT_GE(texts.size(), 5u) << ends.fromLabel << ": airports near the route are named too";
    EXPECT_LE(texts.size(), 17u) << ends.fromLabel << ": not every airport of a crowded region";
    // Every box, the scale's included, must lie wholly inside the area and overlap no other box.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_GE(boxes[i].left, area.x) << texts[i];
      EXPECT_LE(boxes[i].right, area.x + area.width) << texts[i];
      EXPECT_GE(boxes[i].top, area.y) << texts[i];
      EXPECT_LE(boxes[i].bottom, area.y + area.height) << texts[i];
      if (i > 0) {  // the scale's text stands apart on purpose, but not on a label
        EXPECT_FALSE(boxes[i].Overlaps(content.keepClear[0])) << texts[i];
      }
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << texts[i] << " on " << texts[j];
      }
    }
  }
}

// Even-odd: whether a point is inside a set of closed rings.
bool InsideRings(const std::vector<std::vector<CanvasPoint>>& rings, const CanvasPoint& p) {
  bool inside = false;
  for (const auto& ring : rings) {
    // j trails i, so every edge (ring[j], ring[i]) is visited, the closing edge from last to first
    // included.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const CanvasPoint& a = ring[i];
      const CanvasPoint& b = ring[j];
      // Casts a ray to the right of p and flips at each crossing; the half-open y test counts a
      // vertex shared by two edges once and skips horizontal edges, so b.y - a.y is never zero.
      // One flag spans all rings, so a point inside two overlapping rings counts as outside.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) {
        inside = !inside;
      }
    }
  }
  return inside;
}

TEST(CutRing, CoversWhatTheRingCoversInsideTheRectangle) {
  // The rectangle 10..110 x 20..70, and rings that cross it in every way.
  struct Case {
    const char* what;
    std::vector<CanvasPoint> ring;
  };
  const Case cases[] = {
      {"a continent around it", {{-5000, -3000}, {9000, -2500}, {8000, 4000}, {-4000, 3500}}},
      {"a U open upwards, both arms through the top",
       {{30, 0}, {40, 0}, {40, 60}, {80, 60}, {80, 0}, {90, 0}, {90, 68}, {30, 68}}},
      {"a diamond over the corners", {{60, -40}, {170, 45}, {60, 130}, {-50, 45}}},
      {"a ring wholly inside", {{20, 30}, {50, 30}, {35, 60}}},
      {"a ring wholly outside", {{200, 200}, {300, 200}, {250, 300}}},
      {"a zigzag in and out of the left side",
       {{-20, 25}, {15, 30}, {-20, 35}, {15, 40}, {-20, 45}, {15, 50}, {-20, 65}, {-30, 65}, {-30, 25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The arguments are the rectangle's left, top, right and bottom, matching 10..110 by 20..70.
    const std::vector<CanvasPoint> cut = CutRing(c.ring, 10, 20, 110, 70);
    for (const CanvasPoint& p : cut) {
      EXPECT_TRUE(p.x >= 10 && p.x <= 110 && p.y >= 20 && p.y <= 70) << p.x << "/" << p.y;
    }
    // Points all over the rectangle, at odd offsets so that none lies on an edge.
    for (double x = 10.123; x < 110; x += 0.5) {
      for (double y = 20.377; y < 70; y += 0.5) {
        // The cut ring must give the original's answer at every sample, so clipping neither drops
        // nor adds area; for example, the U's gap at x 40..80 below y 60 must stay empty.
        ASSERT_EQ(InsideRings({cut}, {x, y}), InsideRings({c.ring}, {x, y})) << x << "/" << y;
      }
    }
  }
}

TEST(RouteMap, AContinentSeenCloseUpIsCutAtTheMapsEdge) {
  const auto outlines = LoadLandOutlines(ShippedOutlines());
  ASSERT_TRUE(outlines.has_value());
  const MapArea area;
  std::vector<DrawOp> ops;
  // Zurich to Geneva: all of Europe and Asia in one ring, seen a few degrees wide.
  ASSERT_TRUE(DrawRouteMap(*outlines, Ends({47.4582, 8.5481, 46.2381, 6.1090, "LSZH", "LSGG"}), area, ops));
  std::size_t points = 0;
  for (const DrawOp& op : ops) {
    // The first polygons drawn are the land's (lakes come after it).
    if (const auto* land = std::get_if<PolygonOp>(&op); land != nullptr && points == 0) {
      ASSERT_FALSE(land->rings.empty());
      for (const auto& ring : land->rings) {
        points += ring.size();
        for (const CanvasPoint& p : ring) {
          // Allows 5 units of slack outside the area for points on the cut edge.
          EXPECT_TRUE(p.x >= area.x - 5 && p.x <= area.x + area.width + 5 && p.y >= area.y - 5 &&
                      p.y <= area.y + area.height + 5)
              << p.x << "/" << p.y;
        }
      }
      // The middle of Switzerland is land.
      const RouteMapView view(RouteEnds{47.4582, 8.5481, 46.2381, 6.1090, "", ""}, area);
      EXPECT_TRUE(InsideRings(land->rings, view.ToCanvas(46.8, 7.5)));
    }
  }
  // Under 100 points in all shows that the large ring was cut to the view rather than passed on
  // whole.
  EXPECT_LT(points, 100u);
}

}  // namespace
}  // namespace quilvane
