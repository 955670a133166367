/*
 * Tests AirportLookup, which turns text of "IDENT latitude longitude" lines into points. AddList
 * returns how many lines it kept. Find matches an identifier regardless of case and fills an
 * AirportPoint. LoadFile reports a failure through its problem string. The last test reads the
 * list under QUILVANE_DATA_DIR and expects more than a thousand entries.
 */
#include "sim/airport_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quilvane::sim {
namespace {

TEST(AirportLookup, ReadsIdentLatitudeLongitudeLinesAndSkipsTheRest) {
  AirportLookup lookup;
  // Of the nine lines, only LSZH, KSFO and 5A8 are kept. KSFO survives its CRLF, padding and extra
  // spaces. Comment lines, blank lines, words for coordinates, a latitude of 95 and a line with no
  // longitude are all dropped.
  const std::size_t added = lookup.AddList(
      "# Medium and large airports\n"
      "LSZH 47.458056 8.548056\r\n"
      "  KSFO   37.61899948120117  -122.375  \n"
      "\n"
      "BAD1 north east\n"
      "BAD2 95 8\n"
      "BAD3 47\n"
      "#LSGG 46.2 6.1\n"
      "5A8 59.2826004028 -158.617996216\n");
  EXPECT_EQ(added, 3u);
  AirportPoint point;
  ASSERT_TRUE(lookup.Find("lszh", point));
  EXPECT_DOUBLE_EQ(point.latitude, 47.458056);
  EXPECT_DOUBLE_EQ(point.longitude, 8.548056);
  ASSERT_TRUE(lookup.Find("KSFO", point));
  EXPECT_DOUBLE_EQ(point.longitude, -122.375);
  EXPECT_TRUE(lookup.Find("5A8", point));
  for (const char* missing : {"LSGG", "BAD1", "BAD2", "BAD3", ""}) {
    EXPECT_FALSE(lookup.Find(missing, point)) << missing;
  }
}

TEST(AirportLookup, AMissingFileSaysSo) {
  AirportLookup lookup;
  std::string problem;
  EXPECT_FALSE(lookup.LoadFile(std::filesystem::temp_directory_path() / "no-such-airport-list.txt", problem));
  EXPECT_NE(problem.find("no-such-airport-list.txt"), std::string::npos);
}

TEST(AirportLookup, TheBundledListHasTheDemoAirports) {
  AirportLookup lookup;
  std::string problem;
  ASSERT_TRUE(lookup.LoadFile(QUILVANE_DATA_DIR "/airports.txt", problem)) << problem;
  AirportPoint point;
  EXPECT_TRUE(lookup.Find("LSZH", point));
  EXPECT_TRUE(lookup.Find("LSMD", point));
  EXPECT_GT(lookup.Size(), 1000u);
}

}  // namespace
}  // namespace quilvane::sim
