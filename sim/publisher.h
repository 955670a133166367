#pragma once

#include <cstdint>

#include "sim/aircraft_state.h"
#include "sim/offset_space.h"

namespace quilvane::sim {

// Writes the state into the offset space in the interface's raw forms.
void PublishState(const AircraftState& state, OffsetSpace& space);

// Reads the simulator clock fields (time, day of the year, year) back after a client
// wrote them; returns the new local time, keeping `previous` when the bytes make
// no valid date.
DayCount ReadPublishedClock(const OffsetSpace& space, DayCount previous);

// True when a client write of `count` bytes at `offset` touches the simulator
// clock fields (from the time up to the end of the year).
bool WritesPublishedClock(std::uint32_t offset, std::uint32_t count);

}  // namespace quilvane::sim
