/*
 * Tests ParseNumber, which reads user text as a number under the locale's decimal and thousands
 * separators and gives 0 for anything unreadable, and LeadingNumber, which reads the numeric start
 * of a text without a locale.
 */
#include "util/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quilvane {
namespace {

struct Case {
  const char* text;
  double value;
};

TEST(ParseNumber, UnderACommaThousandsLocale) {
  const FormatLocale locale;  // 1,000.0
  // The thousands separator is dropped wherever it stands, so 3,45 reads 345; blanks around the
  // number are ignored and text with no digits reads 0.
  const Case cases[] = {
      {"3.45", 3.45}, {"3,45", 345}, {"1,234.5", 1234.5}, {".5", 0.5}, {"-1.5", -1.5}, {"-0.5", -0.5},
      {"abc", 0},     {"", 0},       {"42", 42},          {" 7 ", 7},  {"3.44", 3.44}, {"1.5x", 1},
      {"x.5", 0.5},   {"1.2.3", 1},  {"+2.25", 2.25},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ParseNumber(c.text, locale), c.value) << c.text;
  }
}

TEST(ParseNumber, UnderAPointThousandsLocale) {
  FormatLocale locale;  // 1.000,0
  locale.decimalSeparator = ',';
  locale.thousandsSeparator = '.';
  // The same texts swap meaning when the two separators swap.
  const Case cases[] = {{"3.45", 345}, {"3,45", 3.45}, {"1.234,5", 1234.5}, {",5", 0.5}, {"-1,5", -1.5}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ParseNumber(c.text, locale), c.value) << c.text;
  }
}

TEST(ParseNumber, UnderAnApostropheThousandsLocale) {
  FormatLocale locale;  // 1'000.0
  locale.thousandsSeparator = '\'';
  EXPECT_DOUBLE_EQ(ParseNumber("1'000.5", locale), 1000.5);
  EXPECT_DOUBLE_EQ(ParseNumber("3,45", locale), 3.45);  // the alternative separator
}

TEST(ParseNumber, GarbageNeverFails) {
  const FormatLocale locale;
  const std::string inputs[] = {
      std::string("\xFF\xFE\x00\x01", 4), "nan", "inf", "1e999", "--1", std::string(10000, '9') + ".5",
      "." + std::string(500, '1'),        "\xC3"};
  for (const std::string& text : inputs) {
    const double value = ParseNumber(text, locale);
    // Every input must give a finite value; NaN or infinity never passes through.
    EXPECT_TRUE(std::isfinite(value) || value == 0) << text.substr(0, 20);
  }
  EXPECT_DOUBLE_EQ(ParseNumber("nan", locale), 0);
  EXPECT_NEAR(ParseNumber("." + std::string(500, '1'), locale), 0.1111111111, 1e-9);
}

TEST(LeadingNumber, ReadsTheLeadingNumericPart) {
  // Blanks between digits are skipped, a leading zero is dropped, an exponent counts only when
  // digits follow it, and a lone point or sign reads 0.
  const Case cases[] = {{"38.4", 38.4}, {"073", 73},       {" 1 2.5", 12.5}, {"51.710'", 51.71}, {"", 0},
                        {"abc", 0},     {"-12.5x", -12.5}, {".5", 0.5},      {"1.5e2", 150},     {"1e", 1},
                        {"+3", 3},      {".", 0},          {"-", 0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
  }
}

}  // namespace
}  // namespace quilvane
