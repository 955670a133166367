/*
 * Tests RouteMapFetcher and its URL helpers with a fake HTTP client and a fake image renderer. The
 * fetcher first requests the map by airport identifiers, falls back to coordinates, logs two lines
 * for each failed attempt and adds a final line when it gives up. The fixture gives each test its
 * own temporary folder, and the two constants are the exact requests expected for the
 * Zurich-Geneva test leg. The cases cover the 2000-byte floor, the kMaximumMapBytes ceiling,
 * replies that are not images, and the removal of a map left behind by an earlier leg.
 */
#include "records/route_map_fetch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_http_client.h"
#include "fake_image_renderer.h"
#include "summary_test_legs.h"

namespace quilvane {
namespace {

using testing::FakeHttpClient;
using testing::GifBytes;

constexpr const char* kByAirports = "http://www.gcmap.com/cgi-bin/gcmap?marker=1&MAP-STYLE=popup&PATH=LSZH-LSGG";
// The takeoff point comes before the landing point; each is written as hemisphere letter plus
// magnitude with seven decimals.
constexpr const char* kByCoordinates =
    "http://www.gcmap.com/cgi-bin/gcmap?marker=1&MAP-STYLE=popup&PATH="
    "N47.4582000+E8.5481000-N46.2381000+E6.1090000";

class RouteMapFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test so that tests never share files, and it is
    // emptied both before and after each test.
    m_temp = std::filesystem::path(::testing::TempDir()) /
             ("route_map_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(m_temp);
    std::filesystem::create_directories(m_temp);
  }
  void TearDown() override { std::filesystem::remove_all(m_temp); }

  // Makes a new fetcher over the fixture's fakes for each call, writing into m_temp.
  bool Fetch(const LegRecord& leg) {
    RouteMapFetcher fetcher(m_http, m_renderer, m_log);
    return fetcher.FetchRouteMap(leg, m_temp);
  }
  std::filesystem::path MapFile() const { return m_temp / kDownloadedMapName; }

  std::filesystem::path m_temp;
  FakeHttpClient m_http;
  testing::FakeImageRenderer m_renderer;
  testing::RecordingEventLog m_log;
};

TEST(RouteMapUrl, ChartCoordinatesAndEncoding) {
  // The first letter of the pair is used for zero or positive values and the second for negative
  // ones, and the magnitude is printed with seven decimals: -0.4543 gives W0.4543000, and 0.0
  // gives N.
  EXPECT_EQ(ChartCoordinate(51.47, "NS"), "N51.4700000");
  EXPECT_EQ(ChartCoordinate(-0.4543, "EW"), "W0.4543000");
  EXPECT_EQ(ChartCoordinate(0.0, "NS"), "N0.0000000");
  EXPECT_EQ(PercentEncodeComponent("EGLL"), "EGLL");
  // An imported identifier cannot add query keys, fragments or a third route point.
  EXPECT_EQ(PercentEncodeComponent("X&PATH=Y-Z #"), "X%26PATH%3DY%2DZ%20%23");
  // Bytes outside ASCII are encoded one by one in uppercase hex.
  EXPECT_EQ(PercentEncodeComponent("\xC3\xA9"), "%C3%A9");
  // The base is joined as given, while identifiers are encoded, so A/B becomes A%2FB.
  EXPECT_EQ(MapUrlByAirports("http://maps.example", "A/B", "C"),
            "http://maps.example/cgi-bin/gcmap?marker=1&MAP-STYLE=popup&PATH=A%2FB-C");
  LegRecord south = testing::ZurichGenevaLeg();
  south.TO_Lat = -33.9461;
  south.TO_Lon = 151.1772;
  // LD_Lat keeps the leg's 46.2381; a negative TO_Lat gives S and a negative LD_Lon gives W.
  south.LD_Lon = -118.4085;
  EXPECT_EQ(MapUrlByCoordinates("http://m", south),
            "http://m/cgi-bin/gcmap?marker=1&MAP-STYLE=popup&PATH=S33.9461000+E151.1772000-N46.2381000+W118.4085000");
}

TEST_F(RouteMapFetchTest, KnownAirportsFetchTheMapByIdentifiersOnly) {
  m_http.replies = {FakeHttpClient::Serve(GifBytes(5000))};
  EXPECT_TRUE(Fetch(testing::ZurichGenevaLeg()));
  EXPECT_EQ(m_http.requestedUrls, std::vector<std::string>{kByAirports});
  EXPECT_EQ(std::filesystem::file_size(MapFile()), 5000u);
  // The reply went to a temporary name first.
  EXPECT_NE(m_http.targets.front(), MapFile());
  EXPECT_FALSE(std::filesystem::exists(m_http.targets.front()));
  EXPECT_TRUE(m_log.errorLines.empty());
}

TEST_F(RouteMapFetchTest, FailedAttemptsLogTwoLinesEachAndFallBackToCoordinates) {
  struct Case {
    const char* name;
    std::vector<FakeHttpClient::Reply> replies;
    bool clearAirport;
    bool fetched;
    std::vector<std::string> lines;
    bool fileLeft;  // a bad reply under 2000 bytes or not an image stays, like the service sent it
  };
  const std::string byAirports = std::string("Error retrieving URL '") + kByAirports + "'";
  const std::string byCoordinates = std::string("Error retrieving URL '") + kByCoordinates + "'";
  // With the airport cleared, the first error line shows an empty URL and only the coordinate
  // request is made. In the cases with one reply, that reply serves both attempts, as their
  // expected lines show.
  const Case cases[] = {
      {"airport missing",
       {FakeHttpClient::Serve(GifBytes(3000))},
       true,
       true,
       {"Error retrieving URL ''", "  Takeoff or landing airport name not found"},
       true},
      {"first fails, coordinates work",
       {FakeHttpClient::Fail("12029 - Cannot connect"), FakeHttpClient::Serve(GifBytes(3000))},
       false,
       true,
       {byAirports, "  12029 - Cannot connect"},
       true},
      {"both fail",
       {FakeHttpClient::Fail("35761 - Timed out")},
       false,
       false,
       {byAirports, "  35761 - Timed out", byCoordinates, "  35761 - Timed out",
        "Chart graphic does not exist: will use default"},
       false},
      // Only the first attempt turns a small map into a failed request; a small map by
      // coordinates is told by the stand-by map's line alone.
      {"both small",
       {FakeHttpClient::Serve(GifBytes(1999))},
       false,
       false,
       {byAirports, "  Size of chart graphic is less than 2kb, possibly bad",
        "Size of chart graphic is less than 2kb, possibly bad: will use default"},
       true},
      {"first fails, coordinates small",
       {FakeHttpClient::Fail("12029 - Cannot connect"), FakeHttpClient::Serve(GifBytes(1999))},
       false,
       false,
       {byAirports, "  12029 - Cannot connect",
        "Size of chart graphic is less than 2kb, possibly bad: will use default"},
       true},
      {"exactly 2000 bytes is enough", {FakeHttpClient::Serve(GifBytes(2000))}, false, true, {}, true},
      {"an error page is no map",
       {FakeHttpClient::Serve(std::string(4000, '<'))},
       false,
       false,
       {byAirports, "  Chart graphic is not a readable image", byCoordinates, "  Chart graphic is not a readable image",
        "Chart graphic is not a readable image: will use default"},
       true},
      {"huge reply",
       {FakeHttpClient::Huge(kMaximumMapBytes + 1)},
       false,
       false,
       {byAirports, "  Size of chart graphic is more than 20 MiB, ignored", byCoordinates,
        "  Size of chart graphic is more than 20 MiB, ignored", "Chart graphic does not exist: will use default"},
       false},
  };
  for (const Case& c : cases) {
    // Resets both fakes so each case starts with no replies, URLs or log lines; MapFile is removed
    // at the end of each case.
    m_http = FakeHttpClient{};
    m_log = testing::RecordingEventLog{};
    m_http.replies = c.replies;
    LegRecord leg = testing::ZurichGenevaLeg();
    if (c.clearAirport) leg.LD_Airport.clear();
    EXPECT_EQ(Fetch(leg), c.fetched) << c.name;
    EXPECT_EQ(m_log.errorLines, c.lines) << c.name;
    EXPECT_EQ(std::filesystem::exists(MapFile()), c.fileLeft) << c.name;
    if (c.clearAirport) {
      EXPECT_EQ(m_http.requestedUrls, std::vector<std::string>{kByCoordinates}) << c.name;
    }
    std::filesystem::remove(MapFile());
  }
}

TEST_F(RouteMapFetchTest, AStaleMapFromAnEarlierLegIsNeverUsed) {
  // Leaves a map of valid size in place before a failing fetch, which must delete it and not
  // report it as this leg's map.
  std::ofstream(MapFile(), std::ios::binary) << GifBytes(9000);
  m_http.replies = {FakeHttpClient::Fail("12007 - Name not resolved")};
  EXPECT_FALSE(Fetch(testing::ZurichGenevaLeg()));
  EXPECT_FALSE(std::filesystem::exists(MapFile()));
  EXPECT_EQ(m_log.errorLines.back(), "Chart graphic does not exist: will use default");
}

}  // namespace
}  // namespace quilvane
