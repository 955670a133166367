#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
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

// The table keeps coordinates in fixed point, in units of 1e-7 degree (about 1 cm on the
// ground): 4 bytes instead of a double's 8, and exact for the 7 decimals lists are written with.
inline constexpr double kAirportUnitsPerDegree = 1e7;

// The units of a coordinate the table cannot hold: one that is not a number, or beyond
// +-214.7483647 degrees (no place on the globe). It reads back as not a number.
inline constexpr std::int32_t kNoAirportCoordinate = std::numeric_limits<std::int32_t>::min();

// A coordinate in the table's units, rounded to the nearest; kNoAirportCoordinate when it cannot be held.
std::int32_t AirportCoordinateUnits(double degrees);

// The coordinate, in degrees, that the table's units stand for (the nearest double to it).
double AirportCoordinateDegrees(std::int32_t units);

// A position in the table's units.
struct AirportUnits {
  std::int32_t lat = 0;
  std::int32_t lon = 0;
};

// An identifier as "airports.dat" holds it: 6 Windows-1252 bytes, blank-padded.
using AirportIdentBytes = std::array<char, kAirportIdentLength>;

// The identifier the table keeps for a text: text that is not UTF-8 is taken as Windows-1252,
// the result is cut or blank-padded to 6 characters, and a character Windows-1252 lacks
// becomes "?" (NUL a blank).
AirportIdentBytes AirportIdentBytesOf(std::string_view ident);

// The UTF-8 text of a kept identifier, padding included.
std::string AirportIdentText(const AirportIdentBytes& bytes);

// One airport: its identifier and reference point.
struct AirportRecord {
  std::string Ident;  // UTF-8, exactly 6 characters: blank-padded on the right, longer ones cut
  double Lat = 0;     // latitude in degrees, north positive
  double Lon = 0;     // longitude in degrees, east positive

  friend bool operator==(const AirportRecord&, const AirportRecord&) = default;
};

// An identifier as the table keeps it, as UTF-8 text (see AirportIdentBytesOf), so that what is
// saved loads back identical.
std::string NormalizeAirportIdent(std::string_view ident);

// The identifier without the blanks around it, as the monitor prints it.
std::string TrimAirportIdent(std::string_view ident);

// The 1-based airport table: airports at indices 1 to Count(). Its highest index grows by the
// old rule in steps of 100 (the first airport allocates 0 to 100; a count past the highest
// index enlarges it to count + 100), while the storage underneath holds only the airports and
// grows geometrically, so a million appends stay linear. An airport takes 14 bytes: its
// identifier's 6 bytes in one array, its position's two coordinates in fixed point in another.
class AirportTable {
 public:
  // The number of airports (0 to kMaxAirports).
  int Count() const { return static_cast<int>(m_idents.size()); }

  // The highest index allocated; -1 for a table never allocated.
  int HighestIndex() const { return m_highestIndex; }

  // The airport at `index` (1 to Count()); nothing outside that range.
  AirportRecord At(int index) const;

  // The identifier of the airport at `index` as "airports.dat" holds it.
  const AirportIdentBytes& IdentBytes(int index) const { return m_idents[Slot(index)]; }

  // The coordinates of the airport at `index`, in degrees (not a number where none could be held).
  double Lat(int index) const { return AirportCoordinateDegrees(m_positions[Slot(index)].lat); }
  double Lon(int index) const { return AirportCoordinateDegrees(m_positions[Slot(index)].lon); }

  // Every airport's position in the table's units, airport 1 first.
  std::span<const AirportUnits> Positions() const { return m_positions; }

  // AddAirport: appends one airport (an empty table starts afresh with indices 0 to 100).
  // False, and nothing added, when the table already holds kMaxAirports.
  bool Add(std::string_view ident, double lat, double lon);

  // Empties the table and allocates indices 0 to `highestIndex`, as the loader does.
  void Allocate(int highestIndex);

  // Appends an airport whose identifier is already in the file's form (the loader's path);
  // false when full.
  bool AppendFileRecord(const AirportIdentBytes& ident, double lat, double lon);

  // Drops the airports after the first `count` (used when a file's tail turns out to be padding).
  void Truncate(int count);

  // Gives back the storage that growing left unused.
  void ShrinkToFit();

  // The memory the table holds, in bytes.
  std::size_t MemoryBytes() const;

 private:
  static std::size_t Slot(int index) { return static_cast<std::size_t>(index - 1); }

  std::vector<AirportIdentBytes> m_idents;
  std::vector<AirportUnits> m_positions;  // apart from the identifiers: a lookup reads only these
  int m_highestIndex = -1;
};

}  // namespace quilvane
