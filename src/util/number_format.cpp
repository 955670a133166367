#include "util/number_format.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace quilvane {
namespace {

// The 15 significant decimal digits of |value| as d1 d2 ... d15 with the value
// equal to 0.d1d2...d15 x 10^pointPos.
struct DecimalDigits {
  std::string digits;  // always 15 characters '0'..'9'
  int pointPos = 0;
};

DecimalDigits SignificantDigits(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  DecimalDigits result;
  std::string_view text(buffer);
  const std::size_t ePos = text.find('e');
  for (std::size_t i = 0; i < ePos; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      result.digits += text[i];
    }
  }
  result.pointPos = std::atoi(buffer + ePos + 1) + 1;
  if (result.digits.find_first_not_of('0') == std::string::npos) {
    result.pointPos = 0;
  }
  return result;
}

// One section of a pattern, split into its literal prefix, digit rules and suffix.
struct NumberSection {
  std::string prefix;
  std::string suffix;
  int minIntDigits = 0;
  int minFracDigits = 0;
  int maxFracDigits = 0;
  bool grouping = false;
  bool hasPoint = false;
};

bool IsPictureChar(char c) {
  return c == '0' || c == '#' || c == ',' || c == '.';
}

NumberSection ParseSection(std::string_view text) {
  NumberSection s;
  std::size_t pos = 0;
  while (pos < text.size() && !IsPictureChar(text[pos])) {
    s.prefix += text[pos++];
  }
  bool inFraction = false;
  while (pos < text.size() && IsPictureChar(text[pos])) {
    const char c = text[pos++];
    if (c == '.') {
      if (inFraction) {
        break;
      }
      inFraction = true;
      s.hasPoint = true;
    } else if (c == ',') {
      s.grouping = s.grouping || !inFraction;
    } else if (!inFraction) {
      s.minIntDigits += c == '0' ? 1 : 0;
    } else {
      s.maxFracDigits += 1;
      s.minFracDigits += c == '0' ? 1 : 0;
    }
  }
  s.suffix = std::string(text.substr(pos));
  return s;
}

std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = pattern.find(';', start);
    sections.push_back(pattern.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return sections;
}

// Rounds |value| half away from zero to `decimals` places on its 15-digit form and
// returns the digits of the whole part and of the fraction (exactly `decimals` long).
void RoundToDecimals(double value, int decimals, std::string& whole, std::string& fraction) {
  DecimalDigits d = SignificantDigits(value);
  // Work on a digit string with the point at `pointPos`; pad so both sides exist.
  std::string digits = d.digits;
  int pointPos = d.pointPos;
  if (pointPos < 0) {
    digits.insert(0, static_cast<std::size_t>(-pointPos), '0');
    pointPos = 0;
  }
  const int keep = pointPos + decimals;  // digits kept before rounding
  if (static_cast<int>(digits.size()) < keep + 1) {
    digits.append(static_cast<std::size_t>(keep + 1) - digits.size(), '0');
  }
  const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
  digits.resize(static_cast<std::size_t>(keep));
  if (roundUp) {
    int i = keep - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits.insert(0, 1, '1');
      ++pointPos;
    }
  }
  whole = digits.substr(0, static_cast<std::size_t>(pointPos));
  fraction = digits.substr(static_cast<std::size_t>(pointPos));
  const std::size_t firstNonZero = whole.find_first_not_of('0');
  whole = firstNonZero == std::string::npos ? std::string() : whole.substr(firstNonZero);
}

std::string GroupThousands(const std::string& whole, char separator) {
  std::string out;
  out.reserve(whole.size() + whole.size() / 3);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) {
      out += separator;
    }
    out += whole[i];
  }
  return out;
}

std::string FormatSection(double magnitude, const NumberSection& s, bool autoMinus, const FormatLocale& locale) {
  std::string whole;
  std::string fraction;
  RoundToDecimals(magnitude, s.maxFracDigits, whole, fraction);
  while (static_cast<int>(fraction.size()) > s.minFracDigits && !fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  const bool isZero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
  if (static_cast<int>(whole.size()) < s.minIntDigits) {
    whole.insert(0, static_cast<std::size_t>(s.minIntDigits) - whole.size(), '0');
  }
  if (s.grouping) {
    whole = GroupThousands(whole, locale.thousandsSeparator);
  }
  std::string out;
  if (autoMinus && !isZero) {
    out += '-';
  }
  out += s.prefix;
  out += whole;
  if (s.hasPoint) {
    out += locale.decimalSeparator;
    out += fraction;
  }
  out += s.suffix;
  return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern, const FormatLocale& locale) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Inf" : "Inf";
  }
  const std::vector<std::string_view> sections = SplitSections(pattern);
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    return FormatSection(-value, ParseSection(sections[1]), false, locale);
  }
  if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
    return FormatSection(0, ParseSection(sections[2]), false, locale);
  }
  return FormatSection(std::fabs(value), ParseSection(sections[0]), value < 0, locale);
}

std::string PlainNumberText(double value, const FormatLocale& locale) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Inf" : "Inf";
  }
  DecimalDigits d = SignificantDigits(value);
  std::string digits = d.digits;
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
  }
  if (digits.empty()) {
    return "0";
  }
  std::string out = value < 0 ? "-" : "";
  const int exponent = d.pointPos - 1;  // of the first significant digit
  if (exponent >= 15 || exponent < -6) {
    out += digits[0];
    if (digits.size() > 1) {
      out += locale.decimalSeparator;
      out += digits.substr(1);
    }
    char expText[16];
    std::snprintf(expText, sizeof expText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + expText;
  }
  if (d.pointPos <= 0) {
    out += '0';
    out += locale.decimalSeparator;
    out.append(static_cast<std::size_t>(-d.pointPos), '0');
    return out + digits;
  }
  const auto pointPos = static_cast<std::size_t>(d.pointPos);
  if (digits.size() <= pointPos) {
    return out + digits + std::string(pointPos - digits.size(), '0');
  }
  return out + digits.substr(0, pointPos) + locale.decimalSeparator + digits.substr(pointPos);
}

}  // namespace quilvane
