#pragma once

#include <filesystem>
#include <vector>

namespace quilvane {

// A position of the track flown, as the leg's recording holds it.
struct TrackPoint {
  double lat = 0;  // degrees, north positive
  double lon = 0;  // degrees, east positive
  int errors = 0;  // the leg's error total when the aircraft was here
};

// What the reports learn from the leg's recording: its file, named in the flight log so
// that the pilot knows to post it, and the track flown, drawn on the summary image's map.
class LegRecordingSource {
 public:
  virtual ~LegRecordingSource() = default;

  // The recording of the leg that began at `legStart` (its BatonGotUtc); empty when
  // there is none.
  virtual std::filesystem::path RecordingFile(double legStart) const = 0;

  // The positions of that leg's cycles in order, each with the error total after it;
  // empty when the recording cannot be read.
  virtual std::vector<TrackPoint> FlownTrack(double legStart) const = 0;
};

}  // namespace quilvane
