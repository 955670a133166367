#include "sim/request_processor.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilvane::sim {
namespace {

TEST(RequestProcessor, AnswersReadsAndAppliesWrites) {
  OffsetSpace space;
  space.SetU16(0x0366, 1);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
  RequestProcessor processor(space,
                             [&](std::uint32_t offset, std::uint32_t count) { writes.emplace_back(offset, count); });
  std::vector<std::uint8_t> buffer(kRequestBufferSize);
  RequestWriter writer(buffer);
  const std::uint8_t clock[3] = {12, 5, 45};
  writer.QueueWrite(0x0238, 3, clock);
  writer.QueueRead(0x0366, 2, 1);
  writer.QueueRead(0x0238, 3, 2);  // sees the write queued before it
  writer.Terminate();
  EXPECT_EQ(processor.Process(buffer), kReplyProcessed);
  EXPECT_EQ(buffer[12 + 3 + 16], 1);
  EXPECT_EQ(buffer[12 + 3 + 16 + 2 + 16], 12);
  EXPECT_EQ(buffer[12 + 3 + 16 + 2 + 16 + 2], 45);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], std::make_pair(0x0238u, 3u));
}

TEST(RequestProcessor, RefusesBadBuffersWithoutApplyingAnything) {
  struct Case {
    const char* name;
    std::uint32_t offset;
    std::uint32_t count;
    std::uint32_t badId;
  };
  const Case cases[] = {
      {"past the offset space", 0xFFFF, 2, 0},
      {"offset beyond the space", 0x20000, 1, 0},
      {"unknown id after a good write", 0x0100, 1, 7},
  };
  for (const Case& c : cases) {
    OffsetSpace space;
    RequestProcessor processor(space);
    std::vector<std::uint8_t> buffer(kRequestBufferSize);
    RequestWriter writer(buffer);
    const std::uint8_t value[2] = {0xAB, 0xCD};
    writer.QueueWrite(0x0200, 2, value);
    writer.QueueWrite(c.offset, c.count, value);
    if (c.badId != 0) {
      StoreU32(buffer.data() + writer.UsedBytes(), c.badId);
    } else {
      writer.Terminate();
    }
    EXPECT_EQ(processor.Process(buffer), kReplyRefused) << c.name;
    EXPECT_EQ(space.GetU16(0x0200), 0) << c.name << ": nothing applied";
  }
  // A buffer of records without an end marker that runs to its end.
  OffsetSpace space;
  RequestProcessor processor(space);
  std::vector<std::uint8_t> full(64, 0);
  StoreU32(full.data(), kRecordWrite);
  StoreU32(full.data() + 8, 52);
  EXPECT_EQ(processor.Process(full), kReplyRefused);
}

}  // namespace
}  // namespace quilvane::sim

namespace quilvane::sim {
namespace {

TEST(RequestProcessor, TheClientVersionSlotIsAnInputOnly) {
  OffsetSpace space;
  space.SetU32(0x3308, 0xFADE0007);
  RequestProcessor processor(space);
  std::vector<std::uint8_t> buffer(kRequestBufferSize);
  RequestWriter writer(buffer);
  const std::uint8_t version[2] = {0x34, 0x12};
  writer.QueueWrite(0x330A, 2, version);
  writer.Terminate();
  EXPECT_EQ(processor.Process(buffer), kReplyProcessed);
  EXPECT_EQ(processor.ClientVersion(), 0x1234);
  EXPECT_EQ(space.GetU32(0x3308), 0xFADE0007u);
}

}  // namespace
}  // namespace quilvane::sim
