#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quilvane {

// The most airports the table and "airports.dat" hold. A 16-bit count would stop at
// 32 767; today's lists are longer, and the file keeps its count in a double, so the file
// format is unchanged.
inline constexpr int kMaxAirports = 1'000'000;

// Characters of an airport identifier in the table and bytes of it in the file.
inline constexpr int kAirportIdentLength = 6;

// One airport: its identifier and reference point.
struct AirportRecord {
  std::string Ident;  // UTF-8, exactly 6 characters: blank-padded on the right, longer ones cut
  double Lat = 0;     // latitude in degrees, north positive
  double Lon = 0;     // longitude in degrees, east positive

  friend bool operator==(const AirportRecord&, const AirportRecord&) = default;
};

// An identifier as the table keeps it: text that is not UTF-8 is taken as Windows-1252, the
// result is cut or blank-padded to 6 characters, and a character "airports.dat" cannot hold in
// one Windows-1252 byte becomes "?" (NUL a blank), so what is saved loads back identical.
std::string NormalizeAirportIdent(std::string_view ident);

// The identifier without the blanks around it, as the monitor prints it.
std::string TrimAirportIdent(std::string_view ident);

// The 1-based airport table: airports at indices 1 to Count(); index 0 exists once the table is
// allocated and holds no airport. Its highest index grows in steps of 100 (the first
// airport allocates 0 to 100; a count past the highest index enlarges it to count + 100), while
// the storage underneath grows geometrically, so a million appends stay linear.
class AirportTable {
 public:
  // The number of airports (0 to kMaxAirports).
  int Count() const { return m_count; }

  // The highest index allocated; -1 for a table never allocated.
  int HighestIndex() const { return static_cast<int>(m_records.size()) - 1; }

  // The airport at `index` (1 to Count()); nothing outside that range.
  const AirportRecord& At(int index) const { return m_records[static_cast<std::size_t>(index)]; }

  // All allocated slots, index 0 included, for the lookup's scan.
  const std::vector<AirportRecord>& Slots() const { return m_records; }

  // AddAirport: appends one airport (an empty table starts afresh with indices 0 to 100).
  // False, and nothing added, when the table already holds kMaxAirports.
  bool Add(std::string_view ident, double lat, double lon);

  // Empties the table and allocates indices 0 to `highestIndex`, as the loader does.
  void Allocate(int highestIndex);

  // Appends a record whose identifier is already normalized (the loader's path); false when full.
  bool AppendNormalized(AirportRecord record);

  // Drops the airports after the first `count` (used when a file's tail turns out to be padding).
  void Truncate(int count);

 private:
  // Makes sure index `count` exists, growing the highest index to count + 100 when passed.
  void GrowFor(int count);

  std::vector<AirportRecord> m_records;
  int m_count = 0;
};

}  // namespace quilvane
