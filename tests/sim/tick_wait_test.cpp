#include "sim/tick_wait.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quilvane::sim {
namespace {

using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(TickWaitTest, RoundsUpToTheNextWholeMillisecond) {
  struct Case {
    nanoseconds remaining;
    int expected;
  };
  const Case cases[] = {
      {milliseconds(50), 50},                      // a whole tick
      {milliseconds(49) + microseconds(200), 50},  // the part of a tick left after work
      {microseconds(999), 1},                      // under a millisecond still sleeps
      {nanoseconds(1), 1},
      {nanoseconds(0), 0},                // the tick is due
      {-milliseconds(3), 0},              // overdue
      {hours(24 * 365), kLongestWaitMs},  // a clock jump does not overflow the wait
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TickWaitMilliseconds(c.remaining), c.expected) << c.remaining.count() << " ns";
  }
}

}  // namespace
}  // namespace quilvane::sim
