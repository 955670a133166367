#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "geo/airport_table.h"
#include "util/regular_file.h"

namespace quilvane {

// The airport database's file name in the data folder.
inline constexpr std::string_view kAirportDatabaseFileName = "airports.dat";

// Bytes of one record of "airports.dat", the header included: 6 identifier bytes, Lat, Lon.
inline constexpr std::size_t kAirportFileRecordSize = 22;

// Copies of airport 1 written after the airports, so that an old block reader never runs short.
inline constexpr int kAirportFilePadding = 1000;

// Records the loader reads per file access.
inline constexpr int kAirportLoadBlockRecords = 1000;

// Opens a file by path with a C mode ("rb", "wb"); on failure null and the system's error.
CFilePtr OpenCFile(const std::filesystem::path& path, const char* mode, std::error_code& error);

// The size in bytes of "airports.dat" holding `count` airports: (1 + count + 1000) x 22.
std::uintmax_t AirportFileSize(int count);

// Writes the table as "airports.dat" (header "HELLO!" with the count as a double and 0.0, the
// airports, then 1000 copies of airport 1; little-endian, identifiers in Windows-1252). The
// file is written beside and then moved over the old one, so a failed save leaves the old file.
// False, with nothing written, for an empty table or when any step fails.
bool WriteAirportFile(const std::filesystem::path& file, const AirportTable& table);

// Reads "airports.dat" into a new table, a block of records at a time (coordinates to the table's
// 1e-7 degree). A missing, empty, truncated or lying file gives what
// the file really holds, or an empty table: the count is the header's count capped by the
// records present (padding recognised and dropped), a negative or non-finite header count reads
// nothing, and nothing is read or allocated past the end of the file.
AirportTable ReadAirportFile(const std::filesystem::path& file);

}  // namespace quilvane
