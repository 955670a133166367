#include "geo/airport_table.h"

#include <algorithm>
#include <cmath>

#include "util/code_page.h"

namespace quilvane {
namespace {

// The table grows its highest index in steps of this many airports.
constexpr int kGrowthStep = 100;

// The largest magnitude the units hold, in units.
constexpr double kLargestUnits = std::numeric_limits<std::int32_t>::max();

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Cuts or blank-pads single-byte text to the identifier length; NUL becomes a blank so that no
// identifier carries a hidden end of string into logs.
AirportIdentBytes FixedIdentBytes(std::string_view bytes) {
  AirportIdentBytes fixed;
  fixed.fill(' ');
  std::copy_n(bytes.begin(), std::min(bytes.size(), fixed.size()), fixed.begin());
  std::replace(fixed.begin(), fixed.end(), '\0', ' ');
  return fixed;
}

}  // namespace

std::int32_t AirportCoordinateUnits(double degrees) {
  const double units = degrees * kAirportUnitsPerDegree;
  // Also false for a coordinate that is not a number.
  if (!(std::fabs(units) <= kLargestUnits)) {
    return kNoAirportCoordinate;
  }
  return static_cast<std::int32_t>(std::llround(units));
}

double AirportCoordinateDegrees(std::int32_t units) {
  if (units == kNoAirportCoordinate) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // A division, not a product with 1e-7: it gives the double nearest to the decimal value, the
  // very number that reading "40.639751" gives.
  return static_cast<double>(units) / kAirportUnitsPerDegree;
}

AirportIdentBytes AirportIdentBytesOf(std::string_view ident) {
  if (IsAscii(ident)) {
    return FixedIdentBytes(ident);
  }
  // One byte per character, "?" for a character Windows-1252 lacks, and invalid UTF-8 taken as
  // the Windows-1252 bytes it most likely is (a list written in the ANSI code page).
  if (IsValidUtf8(ident)) {
    return FixedIdentBytes(Utf8ToWindows1252(ident));
  }
  return FixedIdentBytes(ident);
}

std::string AirportIdentText(const AirportIdentBytes& bytes) {
  const std::string_view view(bytes.data(), bytes.size());
  return IsAscii(view) ? std::string(view) : Windows1252ToUtf8(view);
}

std::string NormalizeAirportIdent(std::string_view ident) {
  return AirportIdentText(AirportIdentBytesOf(ident));
}

std::string TrimAirportIdent(std::string_view ident) {
  const std::size_t first = ident.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return std::string(ident.substr(first, ident.find_last_not_of(' ') - first + 1));
}

AirportRecord AirportTable::At(int index) const {
  return AirportRecord{AirportIdentText(IdentBytes(index)), Lat(index), Lon(index)};
}

bool AirportTable::Add(std::string_view ident, double lat, double lon) {
  if (Count() == 0) {
    // A table that is empty starts afresh, as AddAirport did; the old slots are discarded.
    Allocate(kGrowthStep);
  }
  return AppendFileRecord(AirportIdentBytesOf(ident), lat, lon);
}

void AirportTable::Allocate(int highestIndex) {
  m_highestIndex = std::clamp(highestIndex, 0, kMaxAirports + kGrowthStep);
  const auto room = static_cast<std::size_t>(std::min(m_highestIndex, kMaxAirports));
  // Fresh storage of the size asked, so that a loader appending its airports never regrows it.
  std::vector<AirportIdentBytes> idents;
  idents.reserve(room);
  m_idents.swap(idents);
  std::vector<AirportUnits> positions;
  positions.reserve(room);
  m_positions.swap(positions);
}

bool AirportTable::AppendFileRecord(const AirportIdentBytes& ident, double lat, double lon) {
  if (Count() >= kMaxAirports) {
    return false;
  }
  if (Count() + 1 > m_highestIndex) {
    m_highestIndex = Count() + 1 + kGrowthStep;
  }
  m_idents.push_back(ident);
  m_positions.push_back({AirportCoordinateUnits(lat), AirportCoordinateUnits(lon)});
  return true;
}

void AirportTable::Truncate(int count) {
  const auto kept = static_cast<std::size_t>(std::clamp(count, 0, Count()));
  m_idents.resize(kept);
  m_positions.resize(kept);
}

void AirportTable::ShrinkToFit() {
  m_idents.shrink_to_fit();
  m_positions.shrink_to_fit();
}

std::size_t AirportTable::MemoryBytes() const {
  return m_idents.capacity() * sizeof(AirportIdentBytes) + m_positions.capacity() * sizeof(AirportUnits);
}

}  // namespace quilvane
