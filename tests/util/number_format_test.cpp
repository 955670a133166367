#include "util/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quilvane {
namespace {

TEST(NumberFormat, PatternsTheProgramPrints) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {0, "0", "0"},
      {30082.4, "0", "30082"},
      {0.5, "0", "1"},
      {-0.5, "0", "-1"},
      {2.5, "0", "3"},
      {404.45, "0.0", "404.5"},
      {2.675, "0.00", "2.68"},  // rounds the 15-digit decimal form, not the binary value
      {1.0005, "0.000", "1.001"},
      {-1.23456789, "0.0000", "-1.2346"},
      {12.345675, "0.00000", "12.34568"},
      {51.0 + 1.0 / 3, "0.0000000", "51.3333333"},
      {3, "00", "03"},
      {3.04, "00.0", "03.0"},
      {51.71, "00.000", "51.710"},
      {59.99994, "00.0000", "59.9999"},
      {59.999995, "00.00000", "60.00000"},
      {0.0, "00.00", "00.00"},
      {2, "000", "002"},
      {610, "000", "610"},
      {1234, "000", "1234"},
      {1000, "#,###.0", "1,000.0"},
      {1234567.25, "#,###.0", "1,234,567.3"},
      {12, "#,###.0", "12.0"},
      {0.5, "#,###.0", ".5"},
      {3.24, "+0.0;-0.0", "+3.2"},
      {-3.25, "+0.0;-0.0", "-3.3"},
      {0, "+0.0;-0.0", "+0.0"},
      {-0.04, "0.0", "0.0"},  // a negative value that rounds to zero shows no sign
      {1e20, "0", "100000000000000000000"},
  };
  const FormatLocale locale;
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern, locale), c.text) << c.value << " with " << c.pattern;
  }
}

TEST(NumberFormat, SeparatorsComeFromTheLocale) {
  FormatLocale german;
  german.decimalSeparator = ',';
  german.thousandsSeparator = '.';
  EXPECT_EQ(FormatNumber(1000, "#,###.0", german), "1.000,0");
  EXPECT_EQ(FormatNumber(-2.5, "+0.0;-0.0", german), "-2,5");
  FormatLocale swiss;
  swiss.thousandsSeparator = '\'';
  EXPECT_EQ(FormatNumber(1000, "#,###.0", swiss), "1'000.0");
}

TEST(NumberFormat, NonFiniteValuesHaveAText) {
  EXPECT_EQ(FormatNumber(std::nan(""), "0.0", FormatLocale{}), "NaN");
  EXPECT_EQ(FormatNumber(-INFINITY, "0.0", FormatLocale{}), "-Inf");
}

TEST(NumberFormat, PlainShortestText) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {2, "2"}, {0.5, "0.5"}, {0.999, "0.999"}, {-4, "-4"},          {0.1 + 0.2, "0.3"},     {1234.5, "1234.5"},
      {0, "0"}, {100, "100"}, {1e15, "1E+15"},  {1.5e-7, "1.5E-07"}, {0.000001, "0.000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainNumberText(c.value, FormatLocale{}), c.text) << c.value;
  }
  FormatLocale comma;
  comma.decimalSeparator = ',';
  EXPECT_EQ(PlainNumberText(0.5, comma), "0,5");
}

}  // namespace
}  // namespace quilvane
