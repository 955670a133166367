#include "sim/offset_space.h"

#include <gtest/gtest.h>

namespace quilvane::sim {
namespace {

TEST(OffsetSpace, TypedValuesAreLittleEndianRawBytes) {
  OffsetSpace space;
  space.SetS64(0x0560, -477302101697422LL);
  space.SetS32(0x02BC, -128);
  space.SetU16(0x0C1A, 512);
  space.SetDouble(0x30C0, 12345.5);
  space.SetText(0x3D00, "Cessna", 256);
  EXPECT_EQ(space.GetS64(0x0560), -477302101697422LL);
  EXPECT_EQ(space.GetS32(0x02BC), -128);
  EXPECT_EQ(space.GetU8(0x0C1A), 0);
  EXPECT_EQ(space.GetU8(0x0C1B), 2);
  EXPECT_DOUBLE_EQ(space.GetDouble(0x30C0), 12345.5);
  EXPECT_EQ(space.GetText(0x3D00, 256), "Cessna");
  // A text that fills its field has no NUL and is cut to the field.
  space.SetText(0x3D00, std::string(300, 'x'), 256);
  EXPECT_EQ(space.GetText(0x3D00, 256), std::string(256, 'x'));
}

TEST(OffsetSpace, RangesOutsideTheSpaceAreRefused) {
  OffsetSpace space;
  std::uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_TRUE(space.Write(0xFFFC, bytes));
  EXPECT_FALSE(space.Write(0xFFFD, bytes));
  EXPECT_FALSE(space.Read(0xFFFFFFFFu, bytes));
  EXPECT_TRUE(OffsetSpace::Contains(0x10000, 0));
  EXPECT_FALSE(OffsetSpace::Contains(0x10001, 0));
  EXPECT_FALSE(OffsetSpace::Contains(4, 0xFFFFFFFFu));
  space.SetU32(0xFFFE, 0xFFFFFFFF);  // ignored, not half written
  EXPECT_EQ(space.GetU8(0xFFFE), 3);
  EXPECT_EQ(space.GetU32(0xFFFE), 0u);
}

}  // namespace
}  // namespace quilvane::sim
