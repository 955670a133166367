#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "geo/airport_table.h"

namespace quilvane {

// The two airport list formats the settings window imports.
enum class AirportListFormat {
  FsHost,  // format 1: "KJFK 40.639751 -73.778925 13", blank- or tab-separated decimal degrees
  TTools,  // format 2: "KJFK,N40*38.4,W073*46.7", comma-separated coordinate texts
};

// What one line of an airport list holds.
enum class AirportLineKind {
  Airport,    // an airport, in the entry
  Comment,    // empty after trimming, or a "#" comment
  Malformed,  // too few fields, a coordinate that cannot be read or lies outside the globe
};

// One airport as read from a list line (identifier as written, not yet cut to 6 characters).
struct AirportListEntry {
  std::string ident;
  double lat = 0;
  double lon = 0;
};

// Reads one line (without its line end) of a list in the given format.
AirportLineKind ParseAirportListLine(std::string_view line, AirportListFormat format, AirportListEntry& entry);

// How an import ended.
enum class AirportImportStatus {
  Done,          // the whole file was read
  OpenFailed,    // the file could not be opened; the table is empty
  ReadFailed,    // reading failed part-way; the airports read before stay
  LimitReached,  // the list holds more than kMaxAirports; the first kMaxAirports stay
  Busy,          // an import was already running; nothing was done
};

// The outcome of an import, for the settings window.
struct AirportImportResult {
  AirportImportStatus status = AirportImportStatus::Done;
  int added = 0;                 // airports now in the table
  int skippedLines = 0;          // malformed lines left out
  int errorNumber = 0;           // OpenFailed: the system's error number
  std::string errorDescription;  // OpenFailed: the system's description of it
  std::string message;           // OpenFailed: the message box text, "...: Error opening <path>: <n> - <text>"
};

// The operation name each format's messages begin with.
std::string_view AirportImportOperationName(AirportListFormat format);

// The message box text for a list that cannot be opened.
std::string AirportImportErrorMessage(AirportListFormat format, const std::filesystem::path& path, int errorNumber,
                                      std::string_view description);

// Reads an airport list file into `table` by the AddAirport rule; comment lines and malformed
// lines are passed over. `beforeLine`, when set, runs before every line is read (the database
// lets the user interface breathe there). Never throws; the result says how it ended.
AirportImportResult ImportAirportList(const std::filesystem::path& path, AirportListFormat format, AirportTable& table,
                                      const std::function<void()>& beforeLine);

}  // namespace quilvane
