#include "util/parse_number.h"

#include <charconv>
#include <cmath>
#include <string>

#include "util/text.h"

namespace quilvane {
namespace {

// A whole text read as a number (blanks around it and a leading "+" allowed);
// 0 when it is empty or not a number.
double WholeTextAsNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return 0;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return 0;
  }
  return value;
}

// The fraction digits read as a whole number n and divided by 10^length; 0 unless
// they are all decimal digits.
double FractionValue(std::string_view digits) {
  digits = TrimBlanks(digits);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return 0;
  }
  const std::string text = "0." + std::string(digits);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

double ParseNumber(std::string_view text, const FormatLocale& locale) {
  const char decimal = locale.decimalSeparator;
  const char alternative = decimal == '.' ? ',' : '.';
  std::string cleaned;
  cleaned.reserve(text.size());
  for (const char c : text) {
    if (c != locale.thousandsSeparator) {
      cleaned += c;
    }
  }
  std::size_t split = cleaned.find(decimal);
  if (split == std::string::npos) {
    split = cleaned.find(alternative);
  }
  const std::string_view all(cleaned);
  const std::string_view wholePart = split == std::string::npos ? all : all.substr(0, split);
  const std::string_view fractionPart = split == std::string::npos ? std::string_view() : all.substr(split + 1);
  double value = WholeTextAsNumber(wholePart);
  const double fraction = FractionValue(fractionPart);
  if (fraction != 0) {
    // The sign in front of the whole part belongs to the whole value, "-0.5" included.
    const bool negative = !TrimBlanks(wholePart).empty() && TrimBlanks(wholePart).front() == '-';
    value += negative ? -fraction : fraction;
  }
  return value;
}

double LeadingNumber(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      compact += c;
    }
  }
  // Longest prefix of the form [sign] digits [. digits] [e [sign] digits].
  std::size_t pos = 0;
  if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
    ++pos;
  }
  const std::size_t digitsStart = pos;
  while (pos < compact.size() && compact[pos] >= '0' && compact[pos] <= '9') {
    ++pos;
  }
  if (pos < compact.size() && compact[pos] == '.') {
    ++pos;
    while (pos < compact.size() && compact[pos] >= '0' && compact[pos] <= '9') {
      ++pos;
    }
  }
  if (pos == digitsStart || (pos == digitsStart + 1 && compact[digitsStart] == '.')) {
    return 0;
  }
  std::size_t end = pos;
  if (pos < compact.size() && (compact[pos] == 'e' || compact[pos] == 'E')) {
    std::size_t expPos = pos + 1;
    if (expPos < compact.size() && (compact[expPos] == '+' || compact[expPos] == '-')) {
      ++expPos;
    }
    const std::size_t expDigits = expPos;
    while (expPos < compact.size() && compact[expPos] >= '0' && compact[expPos] <= '9') {
      ++expPos;
    }
    if (expPos > expDigits) {
      end = expPos;
    }
  }
  std::string number = compact.substr(0, end);
  if (number.front() == '+') {
    number.erase(0, 1);
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)ptr;
  if (ec != std::errc() || !std::isfinite(value)) {
    return 0;
  }
  return value;
}

}  // namespace quilvane
