/*
 * Splits scenario and command lines into words and reads numbers, clock times, quantities with
 * optional units and keywords compared without case. Words are views into the caller's line, so
 * the line must outlive them. Numbers go through std::from_chars, which ignores the locale and
 * rejects a leading '+', so both number readers strip one '+' first and then demand that the whole
 * word be used.
 */
#include "sim/scenario_text.h"

#include <charconv>
#include <cmath>

namespace quilvane::sim {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  // Each pass skips a run of blanks and then takes one run of non-blanks; trailing blanks leave
  // start equal to i, so no empty word is added.
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) {
      ++i;
    }
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) {
      ++i;
    }
    if (i > start) {
      words.push_back(line.substr(start, i - start));
    }
  }
  return words;
}

std::string_view StripComment(std::string_view line) {
  // With no '#', find gives npos and substr keeps the whole line.
  return line.substr(0, line.find('#'));
}

bool ParseDouble(std::string_view word, double& value) {
  if (!word.empty() && word.front() == '+') {
    word.remove_prefix(1);
  }
  double parsed = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed);
  // Rejects an empty word (a lone "+" included), a partial parse such as "12kt", and the
  // infinities or NaN that from_chars can read.
  if (word.empty() || error != std::errc() || end != word.data() + word.size() || !std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

bool ParseInt(std::string_view word, int& value) {
  if (!word.empty() && word.front() == '+') {
    word.remove_prefix(1);
  }
  int parsed = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed);
  if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
    return false;
  }
  value = parsed;
  return true;
}

bool ParseClockSeconds(std::string_view word, double& seconds) {
  std::vector<int> parts;
  while (true) {
    const std::size_t colon = word.find(':');
    int part = 0;
    const std::string_view digits = word.substr(0, colon);
    // Signs are refused here even though ParseInt would accept a '+', and an empty part, as in
    // "1::05" or a trailing colon, fails.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+' || !ParseInt(digits, part)) {
      return false;
    }
    parts.push_back(part);
    if (colon == std::string_view::npos) {
      break;
    }
    word.remove_prefix(colon + 1);
  }
  // Only the leading hours or minutes are unbounded: "1:30" gives 90 and "1:02:03" gives 3723,
  // while "1:60" and a bare "90" fail.
  if (parts.size() == 2 && parts[1] < 60) {
    seconds = parts[0] * 60.0 + parts[1];
    return true;
  }
  if (parts.size() == 3 && parts[1] < 60 && parts[2] < 60) {
    seconds = parts[0] * 3600.0 + parts[1] * 60.0 + parts[2];
    return true;
  }
  return false;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, so bytes outside ASCII must match exactly.
    if (Lower(a[i]) != Lower(b[i])) {
      return false;
    }
  }
  return true;
}

bool ReadQuantity(const std::vector<std::string_view>& words, std::size_t& index,
                  std::initializer_list<std::string_view> units, std::string_view what, double& value,
                  std::string& problem) {
  if (index >= words.size()) {
    problem = "missing " + std::string(what);
    return false;
  }
  if (!ParseDouble(words[index], value)) {
    problem = "expected a number for " + std::string(what) + ", found '" + std::string(words[index]) + "'";
    return false;
  }
  ++index;
  // The unit is optional; a following word that is not one of them stays at index for the caller
  // to read.
  if (index < words.size()) {
    for (const std::string_view unit : units) {
      if (SameWord(words[index], unit)) {
        ++index;
        break;
      }
    }
  }
  return true;
}

std::string JoinWords(const std::vector<std::string_view>& words, std::size_t first) {
  std::string joined;
  for (std::size_t i = first; i < words.size(); ++i) {
    if (!joined.empty()) {
      joined += ' ';
    }
    joined += words[i];
  }
  return joined;
}

}  // namespace quilvane::sim
