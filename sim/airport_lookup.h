#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quilvane::sim {

// An airport's reference point as the airport list gives it.
struct AirportPoint {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
};

// The stand-in's own small look-up of airports by identifier, read from a list
// of "IDENT latitude longitude" lines ("#" starts a comment). Scenarios name
// their airports by identifier; this is all the simulator needs of the list.
class AirportLookup {
 public:
  // Reads a list file; false with a reason when it cannot be read. Lines that do
  // not parse are skipped, as the list is only a source of positions.
  bool LoadFile(const std::filesystem::path& file, std::string& problem);

  // Adds the airports of a list text; returns how many lines gave an airport.
  std::size_t AddList(std::string_view text);

  // The airport of an identifier (letter case ignored); false when unknown.
  bool Find(std::string_view ident, AirportPoint& point) const;

  // The number of airports known.
  std::size_t Size() const { return m_airports.size(); }

 private:
  std::unordered_map<std::string, AirportPoint> m_airports;
};

}  // namespace quilvane::sim
