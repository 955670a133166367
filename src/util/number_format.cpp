#include "util/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quilvane {
namespace {

// Powers of ten up to 10^22 as exact 128-bit integers.
constexpr std::array<unsigned __int128, 23> kPowersOfTen = [] {
  std::array<unsigned __int128, 23> powers{};
  unsigned __int128 power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

constexpr std::uint64_t kFifteenDigits = 100'000'000'000'000;    // 10^14, the smallest 15-digit number
constexpr std::uint64_t kSixteenDigits = 1'000'000'000'000'000;  // 10^15

// The digits of a 15-digit number, most significant first.
void PutDigits(std::uint64_t number, char* digits) {
  for (int i = 14; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
}

// The 15 significant digits of a positive value between 10^-8 and 10^15, worked out in integers:
// the value is an integer times a power of two, so its product with a power of ten is exact in
// 128 bits, and rounding it to a whole number (half to even, on the exact binary value) gives
// the digits that "%.14e" prints. False for a value outside that range.
bool ExactSignificantDigits(double value, DecimalDigits& result) {
  int binaryExponent = 0;
  const double fraction = std::frexp(value, &binaryExponent);
  // value = mantissa * 2^-shift, the mantissa a 53-bit integer.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - binaryExponent;
  // floor(log10(value)), or one less; corrected below.
  int exponent = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398120));
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = 14 - exponent;
    if (scale < 0 || scale > 22 || shift <= 0 || shift >= 128) {
      return false;
    }
    // value * 10^scale = whole + rest / 2^shift, exactly.
    const unsigned __int128 product = mantissa * kPowersOfTen[static_cast<std::size_t>(scale)];
    const unsigned __int128 whole = product >> shift;
    if (whole < kFifteenDigits) {
      --exponent;
      continue;
    }
    if (whole >= kSixteenDigits) {
      ++exponent;
      continue;
    }
    const unsigned __int128 rest = product & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    auto number = static_cast<std::uint64_t>(whole);
    if (rest > half || (rest == half && number % 2 == 1)) {
      ++number;
    }
    result.pointPos = exponent + 1;
    if (number == kSixteenDigits) {
      // Rounded up to the next power of ten: 1 and fourteen zeros, one place further left.
      number = kFifteenDigits;
      ++result.pointPos;
    }
    PutDigits(number, result.digits.data());
    return true;
  }
  return false;
}

// The 15 significant digits as "%.14e" prints them, for values outside the exact method's range.
void PrintedSignificantDigits(double value, DecimalDigits& result) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  const std::string_view text(buffer);
  const std::size_t ePos = text.find('e');
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ePos && kept < result.digits.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      result.digits[kept++] = text[i];
    }
  }
  result.pointPos = std::atoi(buffer + ePos + 1) + 1;
}

// One section of a pattern// One section of a pattern, split into its literal prefix, digit rules and suffix.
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

// A pattern's sections: for positive values (and any value), negative values and zero.
struct Sections {
  std::array<std::string_view, 3> text;
  std::size_t count = 0;
};

Sections SplitSections(std::string_view pattern) {
  Sections sections;
  std::size_t start = 0;
  while (sections.count < sections.text.size()) {
    const std::size_t end = pattern.find(';', start);
    sections.text[sections.count++] =
        pattern.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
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
  std::string digits(d.digits.begin(), d.digits.end());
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

DecimalDigits SignificantDigits(double value) {
  DecimalDigits result;
  result.digits.fill('0');
  const double magnitude = std::fabs(value);
  if (magnitude == 0 || !std::isfinite(magnitude)) {
    return result;
  }
  if (!ExactSignificantDigits(magnitude, result)) {
    PrintedSignificantDigits(magnitude, result);
  }
  return result;
}

std::string FormatNumber(double value, std::string_view pattern, const FormatLocale& locale) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Inf" : "Inf";
  }
  const Sections sections = SplitSections(pattern);
  if (value < 0 && sections.count >= 2 && !sections.text[1].empty()) {
    return FormatSection(-value, ParseSection(sections.text[1]), false, locale);
  }
  if (value == 0 && sections.count >= 3 && !sections.text[2].empty()) {
    return FormatSection(0, ParseSection(sections.text[2]), false, locale);
  }
  return FormatSection(std::fabs(value), ParseSection(sections.text[0]), value < 0, locale);
}

std::string PlainNumberText(double value, const FormatLocale& locale) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Inf" : "Inf";
  }
  DecimalDigits d = SignificantDigits(value);
  std::string digits(d.digits.begin(), d.digits.end());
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
