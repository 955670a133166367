/*
 * Converts text between UTF-8 and the Windows-1252 code page, and measures and cuts UTF-8 text by
 * characters. A byte maps to the code point of the same value, except 0x80..0x9F, which go through
 * the kHighControls table; the reverse mapping searches that table. DecodeUtf8 is the single
 * decoder under every UTF-8 function. It always moves pos forward by at least one byte, so every
 * loop over it ends, even on invalid input.
 */
#include "util/code_page.h"

#include <array>
#include <cstdint>

namespace quilvane {
namespace {

// Code points of bytes 0x80..0x9F; the five unassigned bytes keep their C1 value,
// as Windows itself maps them.
constexpr std::array<char32_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOfByte(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) {
    return kHighControls[b - 0x80];
  }
  return b;
}

int ByteOfCodePoint(char32_t cp) {
  // Code points below 0x80 and in 0xA0..0xFF are their own byte. Any other one, 0x80..0x9F
  // included, comes back only when a table entry equals it; otherwise the result is -1.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    return static_cast<int>(cp);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) {
      return static_cast<int>(0x80 + i);
    }
  }
  return -1;
}

// Decodes one UTF-8 sequence at `pos`; returns false (and advances one byte) for
// an invalid one.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp) {
  // The caller keeps pos below text.size(); every caller's loop checks this first.
  const auto b0 = static_cast<unsigned char>(text[pos]);
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (b0 < 0x80) {
    cp = b0;
    ++pos;
    return true;
  }
  // The lead byte's high bits give the sequence length and the smallest code point that length may
  // carry, so overlong forms fail below.
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    value = b0 & 0x1F;
    minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    value = b0 & 0x0F;
    minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    value = b0 & 0x07;
    minimum = 0x10000;
  } else {
    // A continuation byte, or 0xF8..0xFF, in the lead position.
    ++pos;
    return false;
  }
  // A sequence cut off by the end of the text is invalid, and only its first byte is consumed.
  if (pos + static_cast<std::size_t>(length) > text.size()) {
    ++pos;
    return false;
  }
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    value = (value << 6) | (b & 0x3F);
  }
  // For example, C0 80 decodes to 0, which is below the minimum 0x80, so it is rejected and only
  // C0 is consumed. Surrogates and values past 0x10FFFF fail the same way.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return false;
  }
  pos += static_cast<std::size_t>(length);
  cp = value;
  return true;
}

// Code points here come from CodePointOfByte and are all below 0x10000, so at most three bytes are
// needed.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = 0;
    // Each invalid byte, and each character without a code-page byte, becomes one '?'.
    const int byte = DecodeUtf8(utf8, pos, cp) ? ByteOfCodePoint(cp) : -1;
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Bytes above 0x7F grow to two or three UTF-8 bytes; a quarter extra is only a reservation
  // guess.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    AppendUtf8(out, CodePointOfByte(static_cast<unsigned char>(c)));
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  char32_t cp = 0;
  while (pos < bytes.size()) {
    if (!DecodeUtf8(bytes, pos, cp)) {
      return false;
    }
  }
  return true;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t pos = 0;
  char32_t cp = 0;
  while (pos < utf8.size()) {
    // The result is ignored: an invalid byte is still one step and counts as one character.
    DecodeUtf8(utf8, pos, cp);
    ++count;
  }
  return count;
}

std::string Utf8Left(std::string_view utf8, std::size_t count) {
  std::size_t pos = 0;
  char32_t cp = 0;
  for (std::size_t i = 0; i < count && pos < utf8.size(); ++i) {
    DecodeUtf8(utf8, pos, cp);
  }
  // The cut falls after a whole sequence or an invalid byte, never inside a valid sequence.
  return std::string(utf8.substr(0, pos));
}

}  // namespace quilvane
