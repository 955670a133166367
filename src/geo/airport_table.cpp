#include "geo/airport_table.h"

#include <algorithm>

#include "util/code_page.h"

namespace quilvane {
namespace {

// The table grows its highest index in steps of this many airports.
constexpr int kGrowthStep = 100;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Cuts or blank-pads single-byte text to the identifier length; NUL becomes a blank so that no
// identifier carries a hidden end of string into logs.
std::string FixedIdentBytes(std::string_view bytes) {
  std::string fixed(bytes.substr(0, kAirportIdentLength));
  fixed.resize(kAirportIdentLength, ' ');
  std::replace(fixed.begin(), fixed.end(), '\0', ' ');
  return fixed;
}

}  // namespace

std::string NormalizeAirportIdent(std::string_view ident) {
  if (IsAscii(ident)) {
    return FixedIdentBytes(ident);
  }
  // Through the file's single-byte form and back: one byte per character, "?" for a character
  // Windows-1252 lacks, and invalid UTF-8 taken as the Windows-1252 bytes it most likely is.
  const std::string bytes = IsValidUtf8(ident) ? Utf8ToWindows1252(ident) : std::string(ident);
  return Windows1252ToUtf8(FixedIdentBytes(bytes));
}

std::string TrimAirportIdent(std::string_view ident) {
  const std::size_t first = ident.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return std::string(ident.substr(first, ident.find_last_not_of(' ') - first + 1));
}

bool AirportTable::Add(std::string_view ident, double lat, double lon) {
  if (m_count == 0) {
    // A table that is empty starts afresh, as AddAirport did; the old slots are discarded.
    Allocate(kGrowthStep);
  }
  return AppendNormalized(AirportRecord{NormalizeAirportIdent(ident), lat, lon});
}

void AirportTable::Allocate(int highestIndex) {
  m_records.clear();
  m_records.shrink_to_fit();
  m_records.resize(static_cast<std::size_t>(std::clamp(highestIndex, 0, kMaxAirports + kGrowthStep)) + 1);
  m_count = 0;
}

bool AirportTable::AppendNormalized(AirportRecord record) {
  if (m_count >= kMaxAirports) {
    return false;
  }
  GrowFor(m_count + 1);
  ++m_count;
  m_records[static_cast<std::size_t>(m_count)] = std::move(record);
  return true;
}

void AirportTable::Truncate(int count) {
  count = std::clamp(count, 0, m_count);
  for (int i = count + 1; i <= m_count; ++i) {
    m_records[static_cast<std::size_t>(i)] = AirportRecord{};
  }
  m_count = count;
}

void AirportTable::GrowFor(int count) {
  if (count <= HighestIndex()) {
    return;
  }
  const std::size_t size = static_cast<std::size_t>(count) + kGrowthStep + 1;
  if (size > m_records.capacity()) {
    // The visible highest index follows the +100 rule; the storage doubles underneath.
    m_records.reserve(std::max(size, m_records.capacity() * 2));
  }
  m_records.resize(size);
}

}  // namespace quilvane
