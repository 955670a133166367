/*
 * Escapes a query value byte by byte: "%" and the two-byte UTF-8 "§" both become "%%", the listed
 * separators become %-escapes, a blank becomes "+", and every other byte, including other
 * multi-byte characters, passes through unchanged.
 */
#include "net/url_encode.h"

#include "util/text.h"

namespace quilvane {

std::string UrlEncode(std::string_view text) {
  constexpr std::string_view kSection = "\xC2\xA7";  // "§" in UTF-8
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Example: "p w.1" becomes "p+w%2E1".
    if (text.substr(pos, kSection.size()) == kSection) {
      out += "%%";
      pos += kSection.size();
      continue;
    }
    const char c = text[pos++];
    switch (c) {
      case '%': out += "%%"; break;
      case '+': out += "%2B"; break;
      case ' ': out += '+'; break;
      case ':': out += "%3A"; break;
      case '/': out += "%2F"; break;
      case '.': out += "%2E"; break;
      case '&': out += "%26"; break;
      case '=': out += "%3D"; break;
      case '#': out += "%23"; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace quilvane
