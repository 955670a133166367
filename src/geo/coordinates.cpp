/*
 * Writes and reads coordinate texts made of a hemisphere letter, degrees and minutes.
 * FormatCoordinate splits the magnitude into whole degrees and minutes. ParseCoordinate rewrites
 * every separator to a single blank, then reads the degrees and minutes on either side of it.
 */
#include "geo/coordinates.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "util/number_format.h"
#include "util/parse_number.h"
#include "util/text.h"

namespace quilvane {
namespace {

// Minute patterns by decimals: "00", "00.0" ... "00.00000".
constexpr std::array<std::string_view, 6> kMinutePatterns = {"00", "00.0", "00.00", "00.000", "00.0000", "00.00000"};

// Coordinates always print with a point, whatever the user's locale.
const FormatLocale kPointLocale{};

constexpr std::string_view kDegreeSign = "\xC2\xB0";

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string FormatCoordinate(double value, std::string_view hemisphereLetters, int decimals) {
  if (!std::isfinite(value)) {
    value = 0;
  }
  const double magnitude = std::fabs(value);
  const double degrees = std::floor(magnitude);
  const double minutes = (magnitude - degrees) * 60;
  // A negative value takes the second letter. Zero and a non-finite value (already set to 0) take
  // the first.
  const std::size_t letterIndex = value >= 0 ? 0 : 1;
  std::string text;
  // When the letter string is too short, the letter is left out rather than read past the end.
  if (letterIndex < hemisphereLetters.size()) {
    text += hemisphereLetters[letterIndex];
  }
  text += FormatNumber(degrees, "0", kPointLocale);
  text += kDegreeSign;
  text += ' ';
  text += FormatNumber(minutes, kMinutePatterns[static_cast<std::size_t>(std::clamp(decimals, 0, 5))], kPointLocale);
  text += '\'';
  return text;
}

double ParseCoordinate(std::string_view text, std::string_view hemisphereLetters) {
  // An empty text or empty letter string gives a negative sign.
  const bool positive =
      !text.empty() && !hemisphereLetters.empty() && UpperAscii(text.front()) == UpperAscii(hemisphereLetters.front());
  // Drop the first character; a multi-byte first character is dropped whole.
  std::size_t firstLength = std::min<std::size_t>(1, text.size());
  // Skips UTF-8 continuation bytes, so a lead byte followed by 10xxxxxx bytes goes as one
  // character.
  while (firstLength < text.size() && (static_cast<unsigned char>(text[firstLength]) & 0xC0) == 0x80) {
    ++firstLength;
  }
  std::string rest(text.substr(firstLength));
  // Trace for "40*38.4": no degree sign here; "*" becomes "° " giving "40° 38.4"; the sign becomes
  // a blank, giving "40  38.4"; collapsing double blanks leaves "40 38.4".
  rest = ReplaceAll(rest, kDegreeSign, "*");
  rest = ReplaceAll(rest, "*", std::string(kDegreeSign) + " ");
  rest = ReplaceAll(rest, kDegreeSign, " ");
  rest = ReplaceAll(rest, "'", " ");
  rest = ReplaceAll(rest, "  ", " ");
  rest = ReplaceAll(rest, "  ", " ");
  double degrees = 0;
  double minutes = 0;
  const std::size_t blank = rest.find(' ');
  // Without a blank, the whole rest is read as degrees and the minutes stay 0.
  if (blank != std::string::npos) {
    degrees = LeadingNumber(std::string_view(rest).substr(0, blank));
    minutes = LeadingNumber(std::string_view(rest).substr(blank + 1));
  } else {
    degrees = LeadingNumber(rest);
  }
  const double sign = positive ? 1 : -1;
  return sign * (degrees + minutes / 60);
}

}  // namespace quilvane
