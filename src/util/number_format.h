#pragma once

#include <string>
#include <string_view>

#include "util/format_locale.h"

namespace quilvane {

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
