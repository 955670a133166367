#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quilvane {

// The outlines of the drawn route map (land, large lakes, country borders), loaded from
// the compact file shipped in DATA ("LAND_OUTLINES.BIN", made once from Natural Earth's
// public-domain 1:110m and 1:50m data by tools/quilvane-land-outlines).
//
// File layout, all little-endian: the 4 bytes "QLND", uint16 format version, uint16 number
// of layers; per layer (version 2 only) uint8 kind (1 land, 2 lakes, 3 borders) and uint8
// level (0 coarse, 1 detailed); then uint32 number of rings; per ring: uint32 number of
// points, then the points as int16 longitude and int16 latitude in hundredths of a degree.
// Version 1 holds land layers only, coarse first, without kind and level. Land and lake
// rings are closed outlines of at least three points, border lines open ones of at least
// two. A ring's longitudes run on without the jump at the date line (they may pass 180)
// and start at or east of -180; a land ring that goes round a pole is closed along that
// pole's latitude.

// The file's name in the data folder.
inline constexpr const char* kLandOutlinesFileName = "LAND_OUTLINES.BIN";

// The file's first bytes.
inline constexpr std::string_view kLandOutlinesMagic = "QLND";

// The format version this program writes; version 1 (land only) is read as well.
inline constexpr std::uint16_t kLandOutlinesVersion = 2;

// What a layer of the file holds.
enum class OutlineKind : std::uint8_t { Land = 1, Lakes = 2, Borders = 3 };

// Units of the stored coordinates per degree.
inline constexpr double kLandOutlinesUnitsPerDegree = 100.0;

// One outline (closed for land and lakes, open for borders) with its bounding box in degrees.
struct LandRing {
  std::vector<std::int16_t> coords;  // lon, lat, lon, lat ... in hundredths of a degree
  double minLon = 0;
  double maxLon = 0;
  double minLat = 0;
  double maxLat = 0;
};

// The outlines of one level of detail.
using LandLevel = std::vector<LandRing>;

// Every level of land, coarse first, and the detailed lakes and borders (empty in files
// of version 1).
struct LandOutlines {
  std::vector<LandLevel> levels;
  LandLevel lakes;
  LandLevel borders;
};

// Reads the outlines from the file's bytes; nothing when they are not a complete, sane file.
std::optional<LandOutlines> ParseLandOutlines(std::string_view bytes);

// Reads the outline file; nothing when it is missing, unreadable or damaged.
std::optional<LandOutlines> LoadLandOutlines(const std::filesystem::path& file);

}  // namespace quilvane
