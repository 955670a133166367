#pragma once

#include <chrono>

namespace quilvane::sim {

// The longest single wait, in milliseconds; far beyond any tick, and safe to hand to poll().
inline constexpr int kLongestWaitMs = 60'000;

// How many whole milliseconds to sleep until the next tick, `remaining` away: rounded up, so the
// loop wakes at or after the tick and runs it, rather than waking a fraction of a millisecond
// early and polling again and again until it comes. Nothing left (or overdue) is 0.
inline int TickWaitMilliseconds(std::chrono::nanoseconds remaining) {
  if (remaining <= std::chrono::nanoseconds::zero()) {
    return 0;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
  return wait > kLongestWaitMs ? kLongestWaitMs : static_cast<int>(wait);
}

}  // namespace quilvane::sim
