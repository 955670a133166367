#include "journal/recorded_track.h"

#include <cstring>

#include "simlink/raw_units.h"

namespace quilvane {

namespace {

// Where the position batch reads latitude and longitude: 64-bit raw values.
constexpr std::uint16_t kLatitudeOffset = 0x0560;
constexpr std::uint16_t kLongitudeOffset = 0x0568;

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
      if (read.bytes.size() != 8) {
        continue;
      }
      if (read.offset == kLatitudeOffset) {
        lat = RawValue(read.bytes);
        haveLat = true;
      } else if (read.offset == kLongitudeOffset) {
        lon = RawValue(read.bytes);
        haveLon = true;
      }
    }
    if (!haveLat || !haveLon) {
      continue;
    }
    const TrackPoint point{static_cast<double>(lat) / kLatitudeUnitsPerDegree,
                           static_cast<double>(lon) / kLongitudeUnitsPerDegree, record.errorCount};
    if (!track.empty() && track.back().lat == point.lat && track.back().lon == point.lon &&
        track.back().errors == point.errors) {
      continue;
    }
    track.push_back(point);
  }
  return track;
}

}  // namespace quilvane
