/*
 * Decodes the binary land outline file into rings with bounding boxes and rejects anything
 * damaged. ParseLandOutlines checks the magic and header, then reads each layer's kind and rings
 * through ByteReader, which refuses reads past the end. ReadRings bounds every count by the bytes
 * left before it allocates, and rejects rings off the globe. Any failure gives nothing, never a
 * partial result. LoadLandOutlines reads the file under a size cap and parses its bytes.
 */
#include "records/land_outlines.h"

#include <algorithm>
#include <string>

#include "util/regular_file.h"

namespace quilvane {

namespace {

// A forward reader over the file's bytes that refuses to read past the end.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

  bool Read(std::uint32_t& value, int size) {
    // Comparing against what is left, instead of adding to the offset, cannot overflow.
    if (m_bytes.size() - m_offset < static_cast<std::size_t>(size)) {
      return false;
    }
    value = 0;
    for (int i = 0; i < size; ++i) {
      // Little-endian: byte i fills bits 8i upward, so the bytes 0x34 0x12 read with size 2 give
      // 0x1234.
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_offset + i])) << (8 * i);
    }
    m_offset += static_cast<std::size_t>(size);
    return true;
  }

  std::size_t Remaining() const { return m_bytes.size() - m_offset; }

 private:
  std::string_view m_bytes;
  std::size_t m_offset = 0;
};

// Longitudes run on past 180, latitudes stay on the globe.
bool SaneRing(const LandRing& ring) {
  return ring.minLat >= -90.0 && ring.maxLat <= 90.0 && ring.minLon >= -180.0 && ring.maxLon <= 360.0;
}

// Reads one layer's rings; false on damage. Borders are open lines of two points or more.
bool ReadRings(ByteReader& reader, std::size_t minimumPoints, LandLevel& level) {
  std::uint32_t ringCount = 0;
  // Each ring needs at least its count, so a count beyond what is left is damage.
  if (!reader.Read(ringCount, 4) || ringCount > reader.Remaining() / 4) {
    return false;
  }
  level.resize(ringCount);
  for (LandRing& ring : level) {
    std::uint32_t pointCount = 0;
    // Each point takes four bytes, so this bound also guarantees that the unchecked two-byte reads
    // below all succeed.
    if (!reader.Read(pointCount, 4) || pointCount < minimumPoints || pointCount > reader.Remaining() / 4) {
      return false;
    }
    ring.coords.resize(static_cast<std::size_t>(pointCount) * 2);
    for (std::int16_t& coord : ring.coords) {
      std::uint32_t raw = 0;
      reader.Read(raw, 2);
      // The 16 bits are taken as signed, so 0xFFFF becomes -1, that is -0.01 degrees.
      coord = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
    }
    // Seeding the box from the first point works because every ring has at least two points.
    ring.minLon = ring.maxLon = ring.coords[0] / kLandOutlinesUnitsPerDegree;
    ring.minLat = ring.maxLat = ring.coords[1] / kLandOutlinesUnitsPerDegree;
    for (std::size_t i = 0; i < ring.coords.size(); i += 2) {
      const double lon = ring.coords[i] / kLandOutlinesUnitsPerDegree;
      const double lat = ring.coords[i + 1] / kLandOutlinesUnitsPerDegree;
      ring.minLon = std::min(ring.minLon, lon);
      ring.maxLon = std::max(ring.maxLon, lon);
      ring.minLat = std::min(ring.minLat, lat);
      ring.maxLat = std::max(ring.maxLat, lat);
    }
    if (!SaneRing(ring)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<LandOutlines> ParseLandOutlines(std::string_view bytes) {
  if (bytes.substr(0, kLandOutlinesMagic.size()) != kLandOutlinesMagic) {
    return std::nullopt;
  }
  ByteReader reader(bytes.substr(kLandOutlinesMagic.size()));
  std::uint32_t version = 0;
  std::uint32_t layerCount = 0;
  if (!reader.Read(version, 2) || (version != 1 && version != kLandOutlinesVersion) || !reader.Read(layerCount, 2) ||
      layerCount == 0 || layerCount > 8) {
    return std::nullopt;
  }
  LandOutlines outlines;
  for (std::uint32_t layer = 0; layer < layerCount; ++layer) {
    std::uint32_t kind = static_cast<std::uint32_t>(OutlineKind::Land);
    std::uint32_t level = 0;
    if (version >= 2 && (!reader.Read(kind, 1) || !reader.Read(level, 1))) {
      return std::nullopt;
    }
    LandLevel rings;
    const bool borders = kind == static_cast<std::uint32_t>(OutlineKind::Borders);
    // Borders need two points, and land and lakes need three; in version 1 every layer is land.
    if (!ReadRings(reader, borders ? 2 : 3, rings)) {
      return std::nullopt;
    }
    // An unknown kind fails only after its rings are read; land layers append in file order, while
    // a later lakes or borders layer replaces an earlier one.
    switch (static_cast<OutlineKind>(kind)) {
      case OutlineKind::Land: outlines.levels.push_back(std::move(rings)); break;
      case OutlineKind::Lakes: outlines.lakes = std::move(rings); break;
      case OutlineKind::Borders: outlines.borders = std::move(rings); break;
      default: return std::nullopt;
    }
  }
  // Leftover bytes, or no land layer at all, count as damage.
  if (reader.Remaining() != 0 || outlines.levels.empty()) {
    return std::nullopt;
  }
  return outlines;
}

std::optional<LandOutlines> LoadLandOutlines(const std::filesystem::path& file) {
  // The shipped outlines take about 160 KiB; a file a hundred times that size is not ours.
  constexpr std::uintmax_t kMaxOutlineBytes = 16 * 1024 * 1024;
  const FileRead read = ReadRegularFile(file, kMaxOutlineBytes);
  if (read.status != FileReadStatus::Read) {
    return std::nullopt;
  }
  return ParseLandOutlines(read.bytes);
}

}  // namespace quilvane
