#include "simlink/sim_offsets.h"

#include <gtest/gtest.h>

#include "simlink/request_buffer.h"

namespace quilvane {
namespace {

// A field that overlapped its neighbour would make one reader see the other's bytes,
// and a read-only range drawn too wide would refuse a client's own write.
TEST(SimOffsets, FieldsFollowEachOtherWithoutOverlapInsideTheOffsetSpace) {
  for (std::size_t i = 0; i < kSimFields.size(); ++i) {
    const SimField& field = kSimFields[i];
    EXPECT_GT(field.size, 0u) << std::hex << field.offset;
    EXPECT_LE(field.offset + field.size, kOffsetSpaceSize) << std::hex << field.offset;
    if (i == 0) {
      continue;
    }
    const SimField& before = kSimFields[i - 1];
    EXPECT_LT(before.offset, field.offset) << std::hex << field.offset << ": the table is in offset order";
    if (field.offset == kFieldClientVersion.offset) {
      // The one field inside another: the upper half of the simulator's version word.
      EXPECT_EQ(before.offset, kFieldSimVersion.offset);
      EXPECT_EQ(field.offset + field.size, before.offset + before.size);
      continue;
    }
    EXPECT_LE(before.offset + before.size, field.offset) << std::hex << field.offset << " overlaps " << before.offset;
  }
}

}  // namespace
}  // namespace quilvane
