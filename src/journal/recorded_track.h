#pragma once

#include <vector>

#include "journal/recording_format.h"
#include "records/leg_recording_source.h"

namespace quilvane {

// The track a recording flew: the position read in each cycle (the reads of the
// latitude and longitude as the link answered them, carried over from the record
// before when unchanged), with the error total after that cycle. Cycles that add no
// new position are left out; a recording without positions gives no track.
std::vector<TrackPoint> RecordedTrack(const RecordingContent& content);

}  // namespace quilvane
