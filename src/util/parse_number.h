#pragma once

#include <string_view>

#include "util/format_locale.h"

namespace quilvane {

// Reads a decimal number written with either "." or "," as decimal separator,
// whatever the user's locale: the locale's thousands separator is dropped, the
// first locale decimal separator (else the first alternative one) splits whole
// part and fraction. Unreadable parts count as 0; it never fails.
double ParseNumber(std::string_view text, const FormatLocale& locale);

// The leading number of a text with a point as decimal separator, blanks inside it
// ignored, reading stopping at the first other character; 0 when there is none.
double LeadingNumber(std::string_view text);

}  // namespace quilvane
