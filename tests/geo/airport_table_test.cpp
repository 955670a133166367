#include "geo/airport_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "util/code_page.h"

namespace quilvane {
namespace {

TEST(NormalizeAirportIdent, CutsAndPadsToSixCharacters) {
  EXPECT_EQ(NormalizeAirportIdent("KJFK"), "KJFK  ");
  EXPECT_EQ(NormalizeAirportIdent("JFK"), "JFK   ");
  EXPECT_EQ(NormalizeAirportIdent("AF-0005"), "AF-000");  // 7 characters: cut to 6
  EXPECT_EQ(NormalizeAirportIdent("ABCDEF"), "ABCDEF");
  EXPECT_EQ(NormalizeAirportIdent(""), "      ");
  EXPECT_EQ(NormalizeAirportIdent(std::string("AB\0CD", 5)), "AB CD ");
}

TEST(NormalizeAirportIdent, KeepsOnlyWhatTheFileCanHold) {
  // Characters count, not bytes: "ÄÖÜ" is three characters in six UTF-8 bytes.
  EXPECT_EQ(NormalizeAirportIdent("\xC3\x84\xC3\x96\xC3\x9C"), "\xC3\x84\xC3\x96\xC3\x9C   ");
  EXPECT_EQ(NormalizeAirportIdent("\xE2\x82\xAC"
                                  "ABCDEFG"),
            "\xE2\x82\xAC"
            "ABCDE");  // the euro sign is in 1252
  // Characters Windows-1252 lacks become "?", as they would in "airports.dat".
  EXPECT_EQ(NormalizeAirportIdent("\xE6\x97\xA5\xE6\x9C\xAC"), "??    ");
  // Bytes that are not UTF-8 are taken as Windows-1252 (a list written in the ANSI code page).
  EXPECT_EQ(NormalizeAirportIdent("\xC4"
                                  "BC"),
            "\xC3\x84"
            "BC   ");
}

TEST(TrimAirportIdent, DropsThePadding) {
  EXPECT_EQ(TrimAirportIdent("JFK   "), "JFK");
  EXPECT_EQ(TrimAirportIdent(" A B  "), "A B");
  EXPECT_EQ(TrimAirportIdent("      "), "");
}

TEST(AirportTable, GrowsInStepsOfOneHundred) {
  AirportTable table;
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.HighestIndex(), -1);
  ASSERT_TRUE(table.Add("A1", 1, 1));
  EXPECT_EQ(table.HighestIndex(), 100);  // the first airport allocates 0 to 100
  for (int i = 2; i <= 100; ++i) {
    table.Add("A", i, i);
  }
  EXPECT_EQ(table.HighestIndex(), 100);
  table.Add("A101", 0, 0);
  EXPECT_EQ(table.HighestIndex(), 201);  // count 101 passed 100: count + 100
  for (int i = 102; i <= 202; ++i) {
    table.Add("A", 0, 0);
  }
  EXPECT_EQ(table.Count(), 202);
  EXPECT_EQ(table.HighestIndex(), 302);
  EXPECT_EQ(table.At(1).Ident, "A1    ");
  EXPECT_EQ(table.At(1).Lat, 1);
  EXPECT_EQ(table.At(101).Ident, "A101  ");
}

TEST(AirportTable, AnEmptyTableStartsAfresh) {
  AirportTable table;
  table.Allocate(5000);
  EXPECT_EQ(table.HighestIndex(), 5000);
  table.Add("KJFK", 40.6, -73.8);
  EXPECT_EQ(table.HighestIndex(), 100);
  EXPECT_EQ(table.Count(), 1);
  table.Truncate(0);
  table.Add("EGLL", 51.5, -0.5);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.At(1).Ident, "EGLL  ");
}

TEST(AirportTable, StopsAtTheLimit) {
  AirportTable table;
  for (int i = 0; i < kMaxAirports; ++i) {
    ASSERT_TRUE(table.Add("X", 0, 0));
  }
  EXPECT_FALSE(table.Add("ONEMORE", 1, 1));
  EXPECT_EQ(table.Count(), kMaxAirports);
  EXPECT_EQ(table.At(kMaxAirports).Ident, "X     ");
}

TEST(AirportCoordinates, FixedPointKeepsSevenDecimalsAndNothingOffTheScale) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double degrees;
    std::int32_t units;
    double back;  // what the table gives back; NaN for a coordinate it cannot hold
  };
  const Case cases[] = {
      {40.639751, 406397510, 40.639751},  // as a list writes it: back to the very same double
      {-73.778925, -737789250, -73.778925},
      {59.2826004028, 592826004, 59.2826004},  // more decimals than the unit: to the nearest 1e-7
      {-73.778333333333333, -737783333, -73.7783333},
      {0.00000006, 1, 0.0000001},
      {-0.00000004, 0, 0},
      {90, 900000000, 90},
      {-180, -1800000000, -180},
      {214.7483647, 2147483647, 214.7483647},  // the largest the units hold
      {-214.7483647, -2147483647, -214.7483647},
      {214.74836475, kNoAirportCoordinate, nan},
      {1e300, kNoAirportCoordinate, nan},
      {nan, kNoAirportCoordinate, nan},
      {-inf, kNoAirportCoordinate, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(AirportCoordinateUnits(c.degrees), c.units);
    const double back = AirportCoordinateDegrees(c.units);
    if (std::isnan(c.back)) {
      EXPECT_TRUE(std::isnan(back));
    } else {
      EXPECT_EQ(back, c.back);
      EXPECT_EQ(AirportCoordinateUnits(back), c.units) << "what is given back is kept as it is";
    }
  }
  AirportTable table;
  table.Add("EDGE", 214.75, -73.778925);
  EXPECT_TRUE(std::isnan(table.Lat(1)));
  EXPECT_EQ(table.Lon(1), -73.778925);
}

TEST(AirportTable, KeepsFourteenBytesAnAirport) {
  AirportTable table;
  for (int i = 0; i < 1000; ++i) {
    table.Add("A" + std::to_string(i), i / 100.0, -i / 100.0);
  }
  table.ShrinkToFit();
  EXPECT_EQ(table.MemoryBytes(), 1000u * 14);
  EXPECT_EQ(table.At(1000), (AirportRecord{"A999  ", 9.99, -9.99}));
  EXPECT_EQ(std::string(table.IdentBytes(1000).data(), 6), "A999  ");
}

}  // namespace
}  // namespace quilvane
