#pragma once

#include <array>
#include <string>

namespace quilvane {

// The separators and month names that printed numbers and dates use. It is taken
// from the system once at start-up and handed to every formatter explicitly, so
// that tests can fix it and no formatter looks at global state.
struct FormatLocale {
  char decimalSeparator = '.';
  char thousandsSeparator = ',';
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::array<std::string, 12> monthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

  // Field-by-field equality.
  bool operator==(const FormatLocale&) const = default;
};

// Gives a thousands separator that is the decimal one (a system set up that way) the
// other of "." and ",", so that a printed number still reads one way.
inline void SeparateThousandsFromDecimals(FormatLocale& locale) {
  if (locale.thousandsSeparator == locale.decimalSeparator) {
    locale.thousandsSeparator = locale.decimalSeparator == ',' ? '.' : ',';
  }
}

// The locale used when nothing else is known: "." decimals, "," thousands, "/" and ":".
inline FormatLocale DefaultFormatLocale() {
  return FormatLocale{};
}

}  // namespace quilvane
