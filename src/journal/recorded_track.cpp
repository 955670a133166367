/*
 * Turns a decoded recording into a flown track. It walks the cycle records in order and keeps the
 * latest latitude and longitude reads. Once both have been seen, it adds one point per cycle,
 * scaled to degrees and carrying that cycle's error total. Cycles hold only changed reads, so the
 * held values carry forward through cycles that leave them out.
 */
#include "journal/recorded_track.h"

#include <cstring>

#include "simlink/raw_units.h"
#include "simlink/sim_offsets.h"

namespace quilvane {

namespace {

// Builds a signed value from the first eight bytes, least significant first. For example, 01
// followed by seven 00 gives 1, and eight FF give -1. The caller must pass at least eight bytes.
std::int64_t RawValue(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace

std::vector<TrackPoint> RecordedTrack(const RecordingContent& content) {
  std::vector<TrackPoint> track;
  bool haveLat = false;
  bool haveLon = false;
  std::int64_t lat = 0;
  std::int64_t lon = 0;
  for (const RecordingRecord& record : content.records) {
    if (record.kind != RecordKind::Cycle) {
      continue;
    }
    for (const RecordedRead& read : record.reads) {
      // Latitude and longitude are 64-bit raw values, read in the position batch.
      if (read.bytes.size() != kFieldLatitude.size) {
        continue;
      }
      if (read.offset == kFieldLatitude.offset) {
        lat = RawValue(read.bytes);
        haveLat = true;
      } else if (read.offset == kFieldLongitude.offset) {
        lon = RawValue(read.bytes);
        haveLon = true;
      }
    }
    // No point can be made until both coordinates have appeared, so the early cycles yield
    // nothing.
    if (!haveLat || !haveLon) {
      continue;
    }
    const TrackPoint point{static_cast<double>(lat) / kLatitudeUnitsPerDegree,
                           static_cast<double>(lon) / kLongitudeUnitsPerDegree, record.errorCount};
    // A cycle with the same position and error total as the last point is dropped. A changed error
    // total alone still adds a point.
    if (!track.empty() && track.back().lat == point.lat && track.back().lon == point.lon &&
        track.back().errors == point.errors) {
      continue;
    }
    track.push_back(point);
  }
  return track;
}

}  // namespace quilvane
