#pragma once

// Reading a leg recording from its file, whatever stands in the file's place.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "journal/recording_format.h"
#include "util/regular_file.h"

namespace quilvane {

// The largest recording that is read or written. En-route records stay under 100 bytes,
// so a leg sampled every 250 ms (the shortest sample period) writes under 1.5 MiB an
// hour and this holds two days of it; decoded, a recording takes several times its size
// in memory, which must stay well within a PC's.
inline constexpr std::uintmax_t kMaxRecordingBytes = std::uintmax_t{64} * 1024 * 1024;

// A recording file read back, or why it could not be.
struct RecordingFile {
  FileReadStatus status = FileReadStatus::Missing;  // how reading the file went
  std::optional<RecordingContent> content;          // the recording; nullopt when unreadable or not one
  std::string problem;                              // why there is none, in plain words; "" with a recording
};

// Reads the recording in `file`: a regular file of at most `maxBytes` only.
RecordingFile ReadRecordingFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxRecordingBytes);

}  // namespace quilvane
