/*
 * Checks that FormatCoordinate writes a signed degree value as a hemisphere letter, whole degrees,
 * a UTF-8 degree sign and zero-padded minutes, and that ParseCoordinate reads such text, and
 * looser forms, back to signed degrees. The round-trip test ties the two together.
 */
#include "geo/coordinates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quilvane {
namespace {

TEST(FormatCoordinate, Table) {
  struct Case {
    double value;
    const char* letters;
    int decimals;
    const char* text;
  };
  // Minutes are the fraction times 60, e.g. 0.86183 × 60 = 51.7098, which rounds to 51.710 at
  // three decimals. A negative zero still takes the first letter, and 12.999999 rounds to 60.0
  // minutes without raising the degrees to 13.
  const Case cases[] = {
      {5.86183, "NS", 3, "N5\xC2\xB0 51.710'"}, {-60.61862, "EW", 3, "W60\xC2\xB0 37.117'"},
      {47.5, "NS", 1, "N47\xC2\xB0 30.0'"},     {-0.05, "EW", 2, "W0\xC2\xB0 03.00'"},
      {0, "NS", 3, "N0\xC2\xB0 00.000'"},       {-0.0, "NS", 3, "N0\xC2\xB0 00.000'"},
      {-0.0001, "NS", 3, "S0\xC2\xB0 00.006'"}, {12.999999, "EW", 1, "E12\xC2\xB0 60.0'"},  // no carry into the degrees
      {179.25, "EW", 0, "E179\xC2\xB0 15'"},    {-33.95, "NS", 5, "S33\xC2\xB0 57.00000'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCoordinate(c.value, c.letters, c.decimals), c.text) << c.value;
  }
}

// Decimals are expected to be clamped to the range 0 to 5, and NaN prints as zero. An empty letter
// string gives no hemisphere letter.
TEST(FormatCoordinate, DecimalsOutsideTheTableAreClampedAndBadValuesPrintAsZero) {
  EXPECT_EQ(FormatCoordinate(47.5, "NS", -3), FormatCoordinate(47.5, "NS", 0));
  EXPECT_EQ(FormatCoordinate(47.5, "NS", 9), FormatCoordinate(47.5, "NS", 5));
  EXPECT_EQ(FormatCoordinate(std::nan(""), "NS", 1), "N0\xC2\xB0 00.0'");
  EXPECT_EQ(FormatCoordinate(1.5, "", 1), "1\xC2\xB0 30.0'");
}

TEST(ParseCoordinate, Table) {
  struct Case {
    const char* text;
    const char* letters;
    double value;
  };
  // Letters match in either case, and '*', a space or the degree sign may separate degrees from
  // minutes. In "40 38.4" the leading 4 is taken as the hemisphere letter; since it is not N, the
  // value 0 + 38.4/60 = 0.64 comes back as -0.64.
  const Case cases[] = {
      {"N40*38.4", "NS", 40.64},
      {"n40*38.4", "NS", 40.64},
      {"W073 46.7", "EW", -(73 + 46.7 / 60)},
      {"N5\xC2\xB0 51.710'", "NS", 5 + 51.71 / 60},
      {"W60\xC2\xB0 37.117'", "EW", -(60 + 37.117 / 60)},
      {"S33.95", "NS", -33.95},
      {"40 38.4", "NS", -0.64},  // the 4 is taken as the hemisphere letter
      {"E12\xC2\xB0    60.0'", "EW", 13.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ParseCoordinate(c.text, c.letters), c.value, 1e-12) << c.text;
  }
}

TEST(ParseCoordinate, FormattedTextParsesBack) {
  // Five decimals of minutes resolve 1e-5/60 ≈ 1.7e-7 degree, well inside the 1e-6 tolerance.
  for (double value = -89.9; value < 90; value += 3.7) {
    EXPECT_NEAR(ParseCoordinate(FormatCoordinate(value, "NS", 5), "NS"), value, 1e-6) << value;
  }
}

TEST(ParseCoordinate, GarbageNeverFails) {
  // The inputs include an embedded NUL and a lone UTF-8 lead byte. Each must parse to a finite
  // number, and text with no digits parses to 0.
  const std::string inputs[] = {"",        "N",   "\xC2\xB0", "N\xFF\xFE", "Nabc def", std::string("N1\0 2", 5),
                                "N'''***", "\xC3"};
  for (const std::string& text : inputs) {
    const double value = ParseCoordinate(text, "NS");
    EXPECT_TRUE(std::isfinite(value)) << text;
  }
  EXPECT_EQ(ParseCoordinate("", "NS"), 0.0);
  EXPECT_EQ(ParseCoordinate("Nabc def", "NS"), 0.0);
}

}  // namespace
}  // namespace quilvane
