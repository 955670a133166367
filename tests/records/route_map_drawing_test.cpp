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

}  // namespace
}  // namespace quilvane
