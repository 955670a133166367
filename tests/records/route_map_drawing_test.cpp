#include "records/route_map_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "records/app_folders.h"
#include "records/land_outlines.h"

namespace quilvane {
namespace {

std::filesystem::path ShippedOutlines() {
  return std::filesystem::path(QUILVANE_DATA_DIR) / kLandOutlinesFileName;
}

bool InsideArea(const CanvasPoint& p, const MapArea& area) {
  return p.x >= area.x && p.x <= area.x + area.width && p.y >= area.y && p.y <= area.y + area.height;
}

TEST(LandOutlines, ShippedFileLoadsWithACoarseAndADetailedLevel) {
  const auto outlines = LoadLandOutlines(ShippedOutlines());
  ASSERT_TRUE(outlines.has_value());
  ASSERT_EQ(outlines->levels.size(), 2u);
  EXPECT_GT(outlines->levels[0].size(), 100u);
  EXPECT_GT(outlines->levels[1].size(), outlines->levels[0].size());
}

TEST(LandOutlines, DamagedFilesAreRefusedNotMisread) {
  const std::string bytes = ReadWholeFile(ShippedOutlines());
  ASSERT_GT(bytes.size(), 1000u);
  std::string badVersion = bytes;
  badVersion[4] = 9;
  std::string hugeCount = bytes;
  hugeCount[8] = hugeCount[9] = hugeCount[10] = static_cast<char>(0x7F);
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
  ASSERT_TRUE(DrawRouteMap(*outlines, {35.7647, 140.3864, 21.3187, -157.9225, "RJAA", "PHNL"}, area, ops));
  ASSERT_GE(ops.size(), 6u);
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
  EXPECT_EQ(labels, (std::vector<std::string>{"RJAA", "PHNL"}));

  std::vector<DrawOp> none;
  EXPECT_FALSE(DrawRouteMap(LandOutlines{}, {0, 0, 1, 1, "", ""}, area, none));
  EXPECT_TRUE(none.empty());
}

// Even-odd: whether a point is inside a set of closed rings.
bool InsideRings(const std::vector<std::vector<CanvasPoint>>& rings, const CanvasPoint& p) {
  bool inside = false;
  for (const auto& ring : rings) {
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const CanvasPoint& a = ring[i];
      const CanvasPoint& b = ring[j];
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
    const std::vector<CanvasPoint> cut = CutRing(c.ring, 10, 20, 110, 70);
    for (const CanvasPoint& p : cut) {
      EXPECT_TRUE(p.x >= 10 && p.x <= 110 && p.y >= 20 && p.y <= 70) << p.x << "/" << p.y;
    }
    // Points all over the rectangle, at odd offsets so that none lies on an edge.
    for (double x = 10.123; x < 110; x += 0.5) {
      for (double y = 20.377; y < 70; y += 0.5) {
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
  ASSERT_TRUE(DrawRouteMap(*outlines, {47.4582, 8.5481, 46.2381, 6.1090, "LSZH", "LSGG"}, area, ops));
  std::size_t points = 0;
  for (const DrawOp& op : ops) {
    if (const auto* land = std::get_if<PolygonOp>(&op)) {
      ASSERT_FALSE(land->rings.empty());
      for (const auto& ring : land->rings) {
        points += ring.size();
        for (const CanvasPoint& p : ring) {
          EXPECT_TRUE(p.x >= area.x - 5 && p.x <= area.x + area.width + 5 && p.y >= area.y - 5 &&
                      p.y <= area.y + area.height + 5)
              << p.x << "/" << p.y;
        }
      }
      // The middle of Switzerland is land.
      const RouteMapView view({47.4582, 8.5481, 46.2381, 6.1090, "", ""}, area);
      EXPECT_TRUE(InsideRings(land->rings, view.ToCanvas(46.8, 7.5)));
    }
  }
  EXPECT_LT(points, 100u);
}

}  // namespace
}  // namespace quilvane
