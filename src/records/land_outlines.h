#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quilvane {

// Land outlines for the drawn route map, loaded from the compact file shipped in DATA
// ("LAND_OUTLINES.BIN", made once from Natural Earth's public-domain land polygons by
// tools/quilvane-land-outlines).
//
// File layout, all little-endian: the 4 bytes "QLND", uint16 format version (1), uint16
// number of levels; per level: uint32 number of rings; per ring: uint32 number of points,
// then the points as int16 longitude and int16 latitude in hundredths of a degree. Level 0
// is coarse (whole-world views), the last level detailed. A ring's longitudes run on
// without the jump at the date line (they may pass 180) and start at or east of -180; a
// ring that goes round a pole is closed along that pole's latitude.

// The file's name in the data folder.
inline constexpr const char* kLandOutlinesFileName = "LAND_OUTLINES.BIN";

// The file's first bytes.
inline constexpr std::string_view kLandOutlinesMagic = "QLND";

// The format version this program reads and writes.
inline constexpr std::uint16_t kLandOutlinesVersion = 1;

// Units of the stored coordinates per degree.
inline constexpr double kLandOutlinesUnitsPerDegree = 100.0;

// One closed outline with its bounding box in degrees.
struct LandRing {
  std::vector<std::int16_t> coords;  // lon, lat, lon, lat ... in hundredths of a degree
  double minLon = 0;
  double maxLon = 0;
  double minLat = 0;
  double maxLat = 0;
};

// The outlines of one level of detail.
using LandLevel = std::vector<LandRing>;

// Every level, coarse first.
struct LandOutlines {
  std::vector<LandLevel> levels;
};

// Reads the outlines from the file's bytes; nothing when they are not a complete, sane file.
std::optional<LandOutlines> ParseLandOutlines(std::string_view bytes);

// Reads the outline file; nothing when it is missing, unreadable or damaged.
std::optional<LandOutlines> LoadLandOutlines(const std::filesystem::path& file);

}  // namespace quilvane
