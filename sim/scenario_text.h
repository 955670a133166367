#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quilvane::sim {

// Small word-level helpers shared by the scenario reader, the command reader and
// the airport list. Numbers are always read with a point as decimal separator,
// whatever the machine's locale.

// The words of a line, split at blanks (space, tab, CR).
std::vector<std::string_view> SplitWords(std::string_view line);

// The line without a "#" comment (from the first "#" on).
std::string_view StripComment(std::string_view line);

// A whole word as a finite number; false when the word is not one.
bool ParseDouble(std::string_view word, double& value);

// A whole word as a whole number; false when the word is not one.
bool ParseInt(std::string_view word, int& value);

// "mm:ss" or "h:mm:ss" as seconds; false when the word is not such a time.
bool ParseClockSeconds(std::string_view word, double& seconds);

// ASCII case-insensitive comparison of two words.
bool SameWord(std::string_view a, std::string_view b);

// Reads a number at words[index] and, when the next word is one of `units`, that
// unit too; moves `index` past what it read. False with a reason naming `what`.
bool ReadQuantity(const std::vector<std::string_view>& words, std::size_t& index,
                  std::initializer_list<std::string_view> units, std::string_view what, double& value,
                  std::string& problem);

// The words from `first` on, joined by single blanks (a title, for instance).
std::string JoinWords(const std::vector<std::string_view>& words, std::size_t first);

}  // namespace quilvane::sim
