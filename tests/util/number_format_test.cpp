/*
 * Tests FormatNumber, which renders a value through a pattern of digit placeholders with the
 * locale's separators, and PlainNumberText, which gives the shortest plain text of a value. It
 * also tests SignificantDigits, the 15 significant digits and point position that the formatting
 * rounds from. SignificantDigits is checked against the C library's "%.14e" output, and the
 * formatted texts against a fixture table of earlier results.
 */
#include "util/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quilvane {
namespace {

TEST(NumberFormat, PatternsTheProgramPrints) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  // Halves round away from zero (0.5 gives 1, -0.5 gives -1, 2.5 gives 3); zeros in a pattern set
  // a minimum digit count that a longer number exceeds (1234 with 000); a leading # prints nothing
  // for a zero integer part (.5); with two sections the first serves zero and positives, the
  // second negatives.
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
  // The comma and point in the pattern only mark grouping and the decimal place; the characters
  // printed come from the locale.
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
  // At most 15 significant digits are kept, so 0.1 + 0.2 prints 0.3; 1e15 and 1.5e-7 switch to an
  // exponent with a sign and two digits, while 100 and 0.000001 stay plain.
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

// The digits "%.14e" prints for |value|, the form every printed number was rounded from.
DecimalDigits PrintedDigits(double value) {
  // "%.14e" prints one digit before the point and 14 after, e.g. 2.675 gives 2.67500000000000e+00.
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
  DecimalDigits d;
  d.digits.fill('0');
  std::size_t kept = 0;
  const char* e = std::strchr(text, 'e');
  // Copies the digit characters up to the exponent, skipping the point.
  for (const char* c = text; c < e; ++c) {
    if (*c >= '0' && *c <= '9') {
      d.digits[kept++] = *c;
    }
  }
  // The printed exponent plus one is where the point falls: 2.675 gives 1, 0.5 (5.0e-01) gives 0;
  // zero gets 0 instead of the 1 its printed exponent would give.
  d.pointPos = value == 0 ? 0 : std::atoi(e + 1) + 1;
  return d;
}

TEST(SignificantDigits, AreTheDigitsPrintfGivesForEveryKindOfValue) {
  // Fixed edge cases: zero, exact halves, values just under a power of ten where the 15th digit
  // rounds up into a new leading digit, 15-digit ties, the smallest subnormal, the smallest normal
  // and the largest double.
  std::vector<double> values = {0.0,
                                1.0,
                                0.5,
                                2.675,
                                1e-8,
                                1e-9,
                                1e15,
                                1e15 - 0.125,
                                999999999999999.5,
                                99999999999999.95,
                                0.99999999999999994,
                                9.9999999999999982,
                                1e14,
                                1e14 - 1.0 / 64,
                                5e-324,
                                2.2250738585072014e-308,
                                1.7976931348623157e308,
                                123456789012345.5,
                                123456789012344.5};
  // A fixed seed makes every run test the same values.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 100'000; ++i) {
    // Any double at all, bit by bit.
    const std::uint64_t bits = random();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    // Bit patterns that are NaN or infinity are skipped.
    if (std::isfinite(any)) {
      values.push_back(any);
    }
    // Every scale a printed value has, and far beyond.
    values.push_back(std::pow(10.0, (unit(random) - 0.5) * 40));
    // Halves of 15-digit numbers: the only exact ties at the 15th digit.
    values.push_back(static_cast<double>(100'000'000'000'000 + random() % 900'000'000'000'000) + 0.5);
    // Values with the few decimals a program prints, and their neighbours.
    const double decimal = std::round(unit(random) * 1e9) / std::pow(10.0, static_cast<int>(random() % 9));
    values.push_back(decimal);
    values.push_back(std::nextafter(decimal, 0.0));
    values.push_back(std::nextafter(decimal, 1e300));
  }
  for (const double value : values) {
    const DecimalDigits expected = PrintedDigits(value);
    const DecimalDigits digits = SignificantDigits(value);
    // ASSERT stops at the first mismatch, and hexfloat shows the exact value that failed.
    ASSERT_EQ(std::string(digits.digits.begin(), digits.digits.end()),
              std::string(expected.digits.begin(), expected.digits.end()))
        << std::hexfloat << value;
    ASSERT_EQ(digits.pointPos, expected.pointPos) << std::hexfloat << value;
  }
}

TEST(NumberFormat, TextsAreThoseOfTheEarlierFormatting) {
  // tests/util/fixtures/number_texts.tsv: a value (hexadecimal, exact) and its texts with the
  // program's patterns and as plain text, as the formatting that printed through "%.14e" gave
  // them; over 1 500 values, huge, tiny, on and beside halfway points.
  const char* patterns[] = {"0",         "0.0",       "0.00", "0.000", "00.000", "0.00000",
                            "0.0000000", "+0.0;-0.0", "00",   "000",   "#,###.0"};
  // Each line is tab-separated: the value in hexadecimal floating form, which strtod reads
  // exactly, one text per pattern in this order, then the plain text; hence two fields more than
  // patterns.
  std::ifstream table(std::filesystem::path(QUILVANE_SOURCE_DIR) / "tests/util/fixtures/number_texts.tsv");
  ASSERT_TRUE(table.is_open());
  const FormatLocale locale;
  int rows = 0;
  for (std::string line; std::getline(table, line);) {
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) {
      fields.push_back(cell);
    }
    ASSERT_EQ(fields.size(), std::size(patterns) + 2) << line;
    const double value = std::strtod(fields[0].c_str(), nullptr);
    for (std::size_t p = 0; p < std::size(patterns); ++p) {
      ASSERT_EQ(FormatNumber(value, patterns[p], locale), fields[p + 1]) << fields[0] << " with " << patterns[p];
    }
    ASSERT_EQ(PlainNumberText(value, locale), fields.back()) << fields[0];
    ++rows;
  }
  // Guards against a table that opened but was empty or cut short.
  EXPECT_GT(rows, 1400);
}

}  // namespace
}  // namespace quilvane
