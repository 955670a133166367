/*
 * Checks RequestProcessor, which takes a buffer of write and read records built by RequestWriter
 * and closed by a terminator. It applies the writes to an OffsetSpace in order and fills each read
 * in place in the same buffer. The whole buffer is checked before anything is applied, so a
 * refused buffer changes nothing. An optional observer hears each write that reaches a
 * client-writable byte, while fields only the simulator publishes keep their values. The client
 * version written at 0x330A is captured apart from the space, and ClientWrites::Ignored keeps the
 * whole space as it was.
 */
#include "sim/request_processor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sim/aircraft_state.h"
#include "sim/publisher.h"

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
  // Reply offsets follow the records in the buffer: 12 bytes before the write's 3 data bytes, then
  // 16 bytes before each read's data. The u16 at 0x0366 comes back low byte first, hence the 1.
  EXPECT_EQ(buffer[12 + 3 + 16], 1);
  // The second read returns the hour 12 and the seconds 45 that were written earlier in the same
  // buffer.
  EXPECT_EQ(buffer[12 + 3 + 16 + 2 + 16], 12);
  EXPECT_EQ(buffer[12 + 3 + 16 + 2 + 16 + 2], 45);
  // Reads never reach the observer; only the single write does.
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
  // Each case puts a bad record after a good write at 0x0200: a 2-byte write at 0xFFFF that runs
  // past the end, an offset outside the space, or an unknown record id where the terminator should
  // be. Because 0x0200 still reads 0, nothing was applied before the bad record was found.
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
      // Writes the id where the next record would begin, so the buffer has no terminator after it.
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
  // A write header sits at the start, with 52 stored at byte 8. Its 12 header bytes plus 52 data
  // bytes fill all 64, leaving no room for a terminator.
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
  // The published word at 0x3308 spans 0x330A and 0x330B. The client's two bytes there go into
  // ClientVersion, low byte first, while the published word keeps its value.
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

namespace quilvane::sim {
namespace {

// A parked Cessna as the model publishes it, in an offset space of its own.
OffsetSpace PublishedSpace() {
  // The values go through PublishState, so the space holds exactly what the model writes for each
  // field.
  AircraftState state;
  state.title = "Cessna Skyhawk 172SP";
  state.installationFolder = "C:\\FS9\\";
  state.aircraftPath = "Aircraft\\c172\\c172.air";
  state.totalWeightPounds = 2400;
  state.localTime = 38057.5;
  state.zoneOffsetMinutes = -60;
  state.indicatedKnots = 3;
  OffsetSpace space;
  PublishState(state, space);
  return space;
}

// A client that writes 0xA5 over the whole offset space, 256 bytes a record, and reads
// what it wrote back in the same buffers.
void WriteEverything(RequestProcessor& processor) {
  std::vector<std::uint8_t> buffer(kRequestBufferSize);
  const std::vector<std::uint8_t> junk(256, 0xA5);
  // Each buffer carries one 256-byte write and its read-back. An ASSERT here ends only this
  // helper, so the caller's checks still run after a refusal.
  for (std::uint32_t offset = 0; offset < kOffsetSpaceSize; offset += 256) {
    RequestWriter writer(buffer);
    writer.QueueWrite(offset, 256, junk.data());
    writer.QueueRead(offset, 256, 1);
    writer.Terminate();
    ASSERT_EQ(processor.Process(buffer), kReplyProcessed);
  }
}

TEST(RequestProcessor, WhatTheSimulatorAloneSetsNoClientChanges) {
  const OffsetSpace model = PublishedSpace();
  OffsetSpace space = model;
  RequestProcessor processor(space);
  WriteEverything(processor);
  // Every read-only field reads as the model published it; a version word written as
  // 0 failed every later handshake, a crash flag written as 1 stayed set.
  const struct {
    std::uint32_t offset;
    std::uint32_t count;
  } fields[] = {{0x3304, 8}, {0x0840, 2},   {0x0366, 2},   {0x036D, 1},  {0x02B4, 4}, {0x02BC, 4},
                {0x02C8, 4}, {0x0246, 2},   {0x0609, 1},   {0x0AEC, 2},  {0x0E90, 4}, {0x30C0, 8},
                {0x32FC, 2}, {0x3C00, 256}, {0x3D00, 256}, {0x3E00, 256}};
  for (const auto& field : fields) {
    // The comparison goes byte by byte, so a partly overwritten field is reported at the exact
    // offset.
    for (std::uint32_t at = field.offset; at < field.offset + field.count; ++at) {
      ASSERT_EQ(space.GetU8(at), model.GetU8(at)) << std::hex << "offset 0x" << at;
    }
    // TouchesReadOnly must agree with what Process actually kept.
    EXPECT_TRUE(RequestProcessor::TouchesReadOnly(field.offset, field.count)) << std::hex << field.offset;
  }
  EXPECT_EQ(processor.ClientVersion(), 0xA5A5) << "the announced version is still heard";
  // The client's own offsets take its writes: the clock, slew, rate, position.
  for (const std::uint32_t offset : {0x0238u, 0x023Eu, 0x0240u, 0x05DCu, 0x0C1Au, 0x0560u, 0x0580u}) {
    EXPECT_EQ(space.GetU8(offset), 0xA5) << std::hex << offset;
    EXPECT_FALSE(RequestProcessor::TouchesReadOnly(offset, 1)) << std::hex << offset;
  }
}

TEST(RequestProcessor, AWriteAcrossAReadOnlyFieldKeepsOnlyItsOtherBytes) {
  OffsetSpace space = PublishedSpace();
  std::vector<std::pair<std::uint32_t, std::uint32_t>> observed;
  RequestProcessor processor(space,
                             [&](std::uint32_t offset, std::uint32_t count) { observed.emplace_back(offset, count); });
  std::vector<std::uint8_t> buffer(kRequestBufferSize);
  RequestWriter writer(buffer);
  const std::uint8_t ones[6] = {1, 1, 1, 1, 1, 1};
  writer.QueueWrite(0x083E, 6, ones);  // two free bytes, the crash flag, two free bytes
  writer.QueueWrite(0x0840, 2, ones);  // the crash flag alone: nothing to tell anyone
  writer.Terminate();
  ASSERT_EQ(processor.Process(buffer), kReplyProcessed);
  // The bytes on either side of 0x0840 take the ones, while the flag keeps the model's 0.
  EXPECT_EQ(space.GetU16(0x083E), 0x0101);
  EXPECT_EQ(space.GetU16(0x0840), 0);
  EXPECT_EQ(space.GetU16(0x0842), 0x0101);
  // The observer hears the spanning write once, with its full range, and hears nothing of the
  // write that touched only read-only bytes.
  EXPECT_EQ(observed, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x083E, 6}}));
}

TEST(RequestProcessor, AReplayTakesNoClientsWrites) {
  const OffsetSpace recorded = PublishedSpace();
  OffsetSpace space = recorded;
  int observed = 0;
  RequestProcessor processor(
      space, [&](std::uint32_t, std::uint32_t) { ++observed; }, ClientWrites::Ignored);
  WriteEverything(processor);
  for (std::uint32_t at = 0; at < kOffsetSpaceSize; ++at) {
    ASSERT_EQ(space.GetU8(at), recorded.GetU8(at)) << std::hex << "offset 0x" << at;
  }
  EXPECT_EQ(observed, 0);
  EXPECT_EQ(processor.ClientVersion(), 0xA5A5);
}

}  // namespace
}  // namespace quilvane::sim
