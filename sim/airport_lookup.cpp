/*
 * Builds the airport table from a list file and answers look-ups by identifier. LoadFile reads the
 * whole file, capped at kMaxListBytes, and hands the text to AddList, which parses it line by line
 * into a map keyed by the upper-cased identifier. Find upper-cases its argument the same way, so
 * look-ups ignore letter case.
 */
#include "sim/airport_lookup.h"

#include <cctype>

#include "sim/scenario_text.h"
#include "util/regular_file.h"

namespace quilvane::sim {
namespace {

// Airport lists are a few hundred kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxListBytes = 64u * 1024u * 1024u;

// Passing each byte as unsigned char keeps std::toupper defined for bytes above 127.
std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper;
}

}  // namespace

bool AirportLookup::LoadFile(const std::filesystem::path& file, std::string& problem) {
  const FileRead read = ReadRegularFile(file, kMaxListBytes);
  if (read.status != FileReadStatus::Read) {
    problem = "cannot read the airport list " + file.string() + ": " +
              FileReadProblem(read.status, read.error, kMaxListBytes);
    return false;
  }
  // A readable file that yields no airport also fails, so an empty or wrongly formatted list is
  // reported.
  if (AddList(read.bytes) == 0) {
    problem = "the airport list " + file.string() + " holds no airports";
    return false;
  }
  return true;
}

std::size_t AirportLookup::AddList(std::string_view text) {
  std::size_t added = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.size() < 3 || words[0].front() == '#') {
      continue;
    }
    AirportPoint point;
    if (!ParseDouble(words[1], point.latitude) || !ParseDouble(words[2], point.longitude) || point.latitude < -90 ||
        point.latitude > 90 || point.longitude < -180 || point.longitude > 180) {
      continue;
    }
    // A repeated identifier overwrites the earlier point and still counts as added, so "abc 1 2"
    // then "ABC 3 4" returns 2 but leaves one entry at 3, 4.
    m_airports[UpperCase(words[0])] = point;
    ++added;
  }
  return added;
}

bool AirportLookup::Find(std::string_view ident, AirportPoint& point) const {
  const auto found = m_airports.find(UpperCase(ident));
  if (found == m_airports.end()) {
    return false;
  }
  point = found->second;
  return true;
}

}  // namespace quilvane::sim
