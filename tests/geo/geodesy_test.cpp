#include "geo/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "util/number_format.h"

namespace quilvane {
namespace {

TEST(GreatCircleDistance, KnownDistances) {
  EXPECT_EQ(GreatCircleDistance(47.3, 8.5, 47.3, 8.5), 0.0);
  EXPECT_EQ(GreatCircleDistance(-33.95, 151.18, -33.95, 151.18), 0.0);
  EXPECT_EQ(FormatNumber(GreatCircleDistance(10, 20, 11, 20), "0.00000", FormatLocale{}), "59.99776");
  EXPECT_EQ(FormatNumber(GreatCircleDistance(0, 0, 0, 1), "0.00000", FormatLocale{}), "59.99776");
  // Across the 180th meridian the short way: about 60 x cos(latitude) nm.
  const double across = GreatCircleDistance(40, 179.5, 40, -179.5);
  EXPECT_NEAR(across, 59.997756 * std::cos(40 * kPi15 / 180), 0.05);
  EXPECT_DOUBLE_EQ(across, GreatCircleDistance(40, -179.5, 40, 179.5));
  // Antipodes: half the circumference.
  EXPECT_NEAR(GreatCircleDistance(0, 0, 0, 180), 180 * 59.997756, 1e-3);
  EXPECT_NEAR(GreatCircleDistance(90, 0, -90, 0), 180 * 59.997756, 1e-3);
}

TEST(GreatCircleDistance, NearlyIdenticalPositionsGiveZeroOrASmallDistance) {
  // The law of cosines loses digits near c = 1: what matters is a finite, tiny,
  // non-negative result (well under a thousandth of a mile), never NaN.
  for (double lat = -89.0; lat <= 89.0; lat += 7.3) {
    const double d = GreatCircleDistance(lat, 12.0, lat, 12.0 + 1e-12);
    EXPECT_TRUE(d >= 0 && d < 1e-3) << lat << " gives " << d;
  }
}

TEST(HeadTailWind, WindTriangle) {
  EXPECT_DOUBLE_EQ(HeadTailWind(0, 0, 90, 250), 0.0);
  EXPECT_NEAR(HeadTailWind(270, 20, 90, 250), 20.0, 1e-9);  // from the reciprocal: tail wind
  EXPECT_NEAR(HeadTailWind(90, 20, 90, 250), -20.0, 1e-9);  // from dead ahead: head wind
  EXPECT_NEAR(HeadTailWind(180, 20, 90, 250), std::sqrt(250.0 * 250 + 400) - 250, 1e-9);  // cross wind
  EXPECT_NEAR(HeadTailWind(450, 20, 90, 250), -20.0, 1e-9);
}

}  // namespace
}  // namespace quilvane
