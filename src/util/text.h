#pragma once

#include <string>
#include <string_view>

namespace quilvane {

// Fills a message template: every "%1%" becomes p1, then every "%2%" p2, and so on
// up to "%5%", each step over the result of the one before (a placeholder brought
// in by an earlier argument is replaced too); unused arguments are empty.
std::string FormatMessage(std::string_view messageTemplate, std::string_view p1 = {}, std::string_view p2 = {},
                          std::string_view p3 = {}, std::string_view p4 = {}, std::string_view p5 = {});

// Replaces every occurrence of `from` by `to`, left to right, without looking
// again at what was put in.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The text before the first NUL character, or the whole text.
std::string CutAtNul(std::string_view text);

// The text without leading and trailing blanks (space, tab, CR, LF).
std::string_view TrimBlanks(std::string_view text);

// The text with every control character (below 0x20, and 0x7F) turned into a blank:
// text from outside that goes into a report line must not start a line of its own.
std::string WithoutControlCharacters(std::string_view text);

// ASCII case-insensitive equality.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// The text with every "%" followed by two hexadecimal digits turned into that byte;
// every other character, a "%" that starts no such escape included, stays as it is.
std::string DecodePercentEscapes(std::string_view text);

}  // namespace quilvane
