/*
 * Small text helpers for messages and for input from outside: replacing substrings, filling
 * numbered placeholders, trimming, cutting at NUL, ASCII case folding and percent-decoding.
 * FormatMessage is built on ReplaceAll. EqualsIgnoreCase uses the file-local LowerAscii, which
 * leaves every byte outside A to Z unchanged.
 */
#include "util/text.h"

namespace quilvane {
namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern would match at every position without moving on, so the text is returned
  // unchanged.
  if (from.empty()) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) {
      out.append(text.substr(pos));
      return out;
    }
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // The search resumes after the match, so overlapping matches are not counted: replacing "aa"
    // by "b" in "aaa" gives "ba".
    pos = hit + from.size();
  }
}

std::string FormatMessage(std::string_view messageTemplate, std::string_view p1, std::string_view p2,
                          std::string_view p3, std::string_view p4, std::string_view p5) {
  // The placeholders are digits between percent signs, so matching them ignores
  // letter case by nature.
  std::string text(messageTemplate);
  const std::string_view args[] = {p1, p2, p3, p4, p5};
  const char* const placeholders[] = {"%1%", "%2%", "%3%", "%4%", "%5%"};
  for (int i = 0; i < 5; ++i) {
    text = ReplaceAll(text, placeholders[i], args[i]);
  }
  return text;
}

std::string CutAtNul(std::string_view text) {
  const std::size_t nul = text.find('\0');
  return std::string(nul == std::string_view::npos ? text : text.substr(0, nul));
}

std::string_view TrimBlanks(std::string_view text) {
  const char* const blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = text.find_last_not_of(blanks);
  // The returned view points into `text`, which must outlive it; empty or all-blank text gives an
  // empty view.
  return text.substr(first, last - first + 1);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string DecodePercentEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bounds check comes before the two digits are read, so a "%" with fewer than two
    // characters after it is copied as it is.
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      // The decoded byte is not looked at again: "%2541" gives "%41", which is not decoded a
      // second time.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string WithoutControlCharacters(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    // The byte is read as unsigned so that bytes of 0x80 and above, such as parts of UTF-8
    // sequences, are not taken as negative and blanked.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      ch = ' ';
    }
  }
  return out;
}

}  // namespace quilvane
