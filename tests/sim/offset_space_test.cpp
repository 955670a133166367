/*
 * Tests OffsetSpace, the byte space the published offsets live in. Typed setters and getters store
 * little-endian bytes at a field's offset. Text is cut to its field size. Any access reaching past
 * the end of the space is refused as a whole.
 */
#include "sim/offset_space.h"

#include <gtest/gtest.h>

#include "simlink/sim_offsets.h"

namespace quilvane::sim {
namespace {

TEST(OffsetSpace, TypedValuesAreLittleEndianRawBytes) {
  OffsetSpace space;
  space.SetS64(kFieldLatitude.offset, -477302101697422LL);
  space.SetS32(kFieldIas.offset, -128);
  // 512 is stored low byte first, so the bytes read back are 0 and then 2.
  space.SetU16(kFieldSimRate.offset, 512);
  space.SetDouble(kFieldTotalWeight.offset, 12345.5);
  space.SetText(kFieldAircraftTitle.offset, "Cessna", 256);
  EXPECT_EQ(space.GetS64(kFieldLatitude.offset), -477302101697422LL);
  EXPECT_EQ(space.GetS32(kFieldIas.offset), -128);
  EXPECT_EQ(space.GetU8(kFieldSimRate.offset), 0);
  EXPECT_EQ(space.GetU8(kFieldSimRate.offset + 1), 2);
  EXPECT_DOUBLE_EQ(space.GetDouble(kFieldTotalWeight.offset), 12345.5);
  EXPECT_EQ(space.GetText(kFieldAircraftTitle.offset, kFieldAircraftTitle.size), "Cessna");
  // A text that fills its field has no NUL and is cut to the field.
  space.SetText(kFieldAircraftTitle.offset, std::string(300, 'x'), 256);
  EXPECT_EQ(space.GetText(kFieldAircraftTitle.offset, kFieldAircraftTitle.size), std::string(256, 'x'));
}

TEST(OffsetSpace, RangesOutsideTheSpaceAreRefused) {
  OffsetSpace space;
  std::uint8_t bytes[4] = {1, 2, 3, 4};
  // Four bytes at 0xFFFC end exactly at 0x10000, the last end Contains accepts. Starting one byte
  // later overruns.
  EXPECT_TRUE(space.Write(0xFFFC, bytes));
  EXPECT_FALSE(space.Write(0xFFFD, bytes));
  EXPECT_FALSE(space.Read(0xFFFFFFFFu, bytes));
  EXPECT_TRUE(OffsetSpace::Contains(0x10000, 0));
  EXPECT_FALSE(OffsetSpace::Contains(0x10001, 0));
  EXPECT_FALSE(OffsetSpace::Contains(4, 0xFFFFFFFFu));
  space.SetU32(0xFFFE, 0xFFFFFFFF);  // ignored, not half written
  // The 3 is left over from the four-byte write at 0xFFFC, whose third byte lands at 0xFFFE.
  EXPECT_EQ(space.GetU8(0xFFFE), 3);
  EXPECT_EQ(space.GetU32(0xFFFE), 0u);
}

}  // namespace
}  // namespace quilvane::sim
