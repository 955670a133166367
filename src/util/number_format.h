#pragma once

#include <array>
#include <string>
#include <string_view>

#include "util/format_locale.h"

namespace quilvane {

// A value's 15 significant decimal digits, d1 d2 ... d15, with |value| = 0.d1d2...d15 x 10^pointPos;
// all zeros and pointPos 0 for zero.
struct DecimalDigits {
  std::array<char, 15> digits{};  // '0' to '9'
  int pointPos = 0;
};

// The 15-significant-digit decimal form of |value| that every printed number is rounded from:
// the digits "%.14e" prints (the exact binary value rounded half to even), worked out without
// printing for the values a program prints.
DecimalDigits SignificantDigits(double value);

// Formats a number with a picture pattern such as "0", "0.0", "00.000", "000",
// "#,###.0" or "+0.0;-0.0". "0" is a digit always shown, "#" one shown only when
// significant, "," (in the whole part) asks for thousands groups and "." places
// the decimal separator; other characters are copied. A second section after ";"
// is used for negative values (without an automatic minus sign), a third for zero.
// Rounding is half away from zero on the value's 15-significant-digit decimal
// form, so 2.675 with "0.00" prints 2.68. Separators come from the locale.
std::string FormatNumber(double value, std::string_view pattern, const FormatLocale& locale);

// The plain, shortest text of a number (at most 15 significant digits), with the
// locale's decimal separator, as in "2", "0.5" or "0.999"; very large or very small
// values use the exponent form "1E+15".
std::string PlainNumberText(double value, const FormatLocale& locale);

}  // namespace quilvane
