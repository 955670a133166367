/*
 * Pins down the request buffer format through RequestWriter, WalkRequests and CopyRequests. A read
 * record has a 16-byte header (id, offset, count, token) followed by count zeroed answer bytes. A
 * write record has a 12-byte header (id, offset, count) followed by its data, and a 4-byte zero
 * word ends the list. UsedBytes leaves out that end marker, and the writer always keeps room for
 * it. WalkRequests hands each whole record to a callback and reports how the walk ended.
 * CopyRequests copies exactly the bytes such a walk covers.
 */
#include "simlink/request_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "simlink/sim_offsets.h"

namespace quilvane {
namespace {

TEST(RequestWriter, RecordsAndEndMarkerHaveTheirLayout) {
  // The 0xEE fill shows which bytes the writer actually set, such as the zeroed answer space and
  // the end marker.
  std::vector<std::uint8_t> buffer(kRequestBufferSize, 0xEE);
  RequestWriter writer(buffer);
  ASSERT_TRUE(writer.QueueRead(kFieldLatitude.offset, kFieldLatitude.size, 7));
  const std::uint8_t data[2] = {0x34, 0x12};
  ASSERT_TRUE(writer.QueueWrite(kFieldClientVersion.offset, kFieldClientVersion.size, data));
  writer.Terminate();
  // A read of 8 bytes takes 16+8 and a write of 2 takes 12+2, so the end marker sits at byte 38
  // and is not counted.
  EXPECT_EQ(writer.UsedBytes(), 16u + 8u + 12u + 2u);
  EXPECT_EQ(LoadU32(&buffer[0]), kRecordRead);
  EXPECT_EQ(LoadU32(&buffer[4]), kFieldLatitude.offset);
  EXPECT_EQ(LoadU32(&buffer[8]), 8u);
  EXPECT_EQ(LoadU32(&buffer[12]), 7u);
  for (int i = 16; i < 24; ++i) {
    EXPECT_EQ(buffer[static_cast<std::size_t>(i)], 0) << "answer space is zeroed";
  }
  EXPECT_EQ(LoadU32(&buffer[24]), kRecordWrite);
  EXPECT_EQ(LoadU32(&buffer[28]), kFieldClientVersion.offset);
  EXPECT_EQ(LoadU32(&buffer[32]), 2u);
  EXPECT_EQ(buffer[36], 0x34);
  EXPECT_EQ(buffer[37], 0x12);
  EXPECT_EQ(LoadU32(&buffer[38]), 0u);
}

TEST(RequestWriter, CapacityBoundaryIsExact) {
  std::vector<std::uint8_t> buffer(kRequestBufferSize);
  RequestWriter writer(buffer);
  // This read takes 16+100 = 116 bytes, so n = 32512-116-4-16 = 32376.
  ASSERT_TRUE(writer.QueueRead(0, 100, 1));
  const std::size_t used = writer.UsedBytes();
  // used + 4 + 16 + n = 32512 fits; one byte more does not.
  const auto n = static_cast<std::uint32_t>(kRequestCapacity - used - 4 - kReadHeaderSize);
  // A refused record leaves UsedBytes unchanged.
  EXPECT_FALSE(writer.QueueRead(0, n + 1, 2));
  EXPECT_EQ(writer.UsedBytes(), used);
  EXPECT_TRUE(writer.QueueRead(0, n, 2));
  EXPECT_EQ(writer.UsedBytes() + 4, kRequestCapacity);
  // Once the buffer is full, even a write with no data is refused.
  EXPECT_FALSE(writer.QueueWrite(0, 0, nullptr));
  // A count this large would wrap a 32-bit sum with the header size, yet it must still be refused.
  EXPECT_FALSE(writer.QueueRead(0, 0xFFFFFFFFu, 3));  // no overflow on huge counts
}

TEST(WalkRequests, StopsAtTheEndMarkerAndNeverLeavesTheBuffer) {
  std::vector<std::uint8_t> buffer(64, 0);
  RequestWriter writer(buffer);
  ASSERT_TRUE(writer.QueueRead(1, 4, 1));
  writer.Terminate();
  int visited = 0;
  // The callback always returns true, so the walk continues until it reaches the end marker.
  EXPECT_EQ(WalkRequests(buffer, [&](const RequestRecord&) { return ++visited > 0; }), WalkEnd::EndMarker);
  EXPECT_EQ(visited, 1);

  struct Case {
    const char* name;
    std::uint32_t id;
    std::uint32_t count;
    WalkEnd end;
  };
  // A count of 0xFFFFFFF0 plus the header wraps around in 32 bits; it must still count as running
  // past the 40-byte buffer.
  const Case cases[] = {
      {"unknown id", 3, 4, WalkEnd::UnknownId},
      {"count past the buffer", kRecordRead, 1000, WalkEnd::PastBuffer},
      {"count wraps around", kRecordWrite, 0xFFFFFFF0u, WalkEnd::PastBuffer},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad(40, 0);
    StoreU32(&bad[0], c.id);
    StoreU32(&bad[8], c.count);
    EXPECT_EQ(WalkRequests(bad, [](const RequestRecord&) { return true; }), c.end) << c.name;
  }
  // No end marker at all: the walk runs out of buffer and says so.
  std::vector<std::uint8_t> unterminated(18, 0);
  StoreU32(&unterminated[0], kRecordWrite);
  StoreU32(&unterminated[8], 4);
  EXPECT_EQ(WalkRequests(unterminated, [](const RequestRecord&) { return true; }), WalkEnd::PastBuffer);
  // An empty buffer has no room even for the end marker.
  EXPECT_EQ(WalkRequests({}, [](const RequestRecord&) { return true; }), WalkEnd::PastBuffer);
}

TEST(WalkRequests, AHeaderRunningPastTheEndIsNeverRead) {
  // A buffer that ends 4 to 15 bytes into a record's header; the bytes behind it
  // (inside the same array, so a faulty walk reads them harmlessly) look like an
  // end marker and a zero count, which a walk past the end would take.
  struct Case {
    const char* name;
    std::uint32_t id;
    std::size_t headerBytesLeft;
  };
  const Case cases[] = {
      {"read with 12 of 16 header bytes", kRecordRead, 12},   {"read with 8 of 16 header bytes", kRecordRead, 8},
      {"read with 15 of 16 header bytes", kRecordRead, 15},   {"write with 8 of 12 header bytes", kRecordWrite, 8},
      {"write with 11 of 12 header bytes", kRecordWrite, 11},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> memory(128, 0);
    RequestWriter writer(memory);
    const std::uint8_t data[8] = {};
    ASSERT_TRUE(writer.QueueWrite(0x0200, 8, data));
    // The write takes 12+8 = 20 bytes, so the cut record's header starts at 20.
    const std::size_t at = writer.UsedBytes();
    StoreU32(&memory[at], c.id);
    StoreU32(&memory[at + 4], 0x0300);
    // The span stops inside the header, while the vector's zero bytes behind it stay readable.
    const std::span<std::uint8_t> buffer(memory.data(), at + c.headerBytesLeft);
    int visited = 0;
    EXPECT_EQ(WalkRequests(buffer, [&](const RequestRecord&) { return ++visited > 0; }), WalkEnd::PastBuffer) << c.name;
    EXPECT_EQ(visited, 1) << c.name << ": only the whole first record is handed on";
  }
}

// What a walk over a buffer meets: each record's fields and data, and how it ends.
std::string WalkTrace(std::span<std::uint8_t> buffer) {
  std::string trace;
  const WalkEnd end = WalkRequests(buffer, [&](const RequestRecord& r) {
    trace += std::to_string(r.id) + "/" + std::to_string(r.offset) + "/" + std::to_string(r.count) + "/" +
             std::to_string(r.token) + ":" + std::string(r.data.begin(), r.data.end()) + " ";
    return true;
  });
  // The end kind is included, so two traces match only if the walks also end the same way.
  return trace + "end " + std::to_string(static_cast<int>(end));
}

TEST(CopyRequests, CopiesWhatAWalkMeetsAndNothingBeyond) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> fill;  // the shared buffer, 256 bytes of 0x55
    std::size_t copied;
  };
  const std::uint8_t data[3] = {'a', 'b', 'c'};
  const Case cases[] = {
      {"a read and a write, then the end marker",
       [&](std::vector<std::uint8_t>& b) {
         RequestWriter writer(b);
         writer.QueueRead(kFieldLatitude.offset, kFieldLatitude.size, 1);
         writer.QueueWrite(0x0200, 3, data);
         writer.Terminate();
       },
       16 + 8 + 12 + 3 + 4},
      {"an unknown id after a record",
       [&](std::vector<std::uint8_t>& b) {
         RequestWriter writer(b);
         writer.QueueWrite(0x0200, 3, data);
         StoreU32(&b[15], 7);
       },
       15 + 4},
      {"a count running past the buffer",
       [](std::vector<std::uint8_t>& b) {
         StoreU32(&b[0], kRecordRead);
         StoreU32(&b[8], 1000);
       },
       256},
      {"a header running past the buffer",
       [](std::vector<std::uint8_t>& b) {
         StoreU32(&b[0], kRecordWrite);
         // The StoreU32 at byte 248 starts a read header with only 8 of its 16 bytes left, so the
         // whole 256 bytes count as walked.
         StoreU32(&b[8], 236);  // a record of 248 bytes: 8 left for the next one's 16-byte header
         StoreU32(&b[248], kRecordRead);
       },
       256},
      {"records up to the last byte, no end marker",
       [](std::vector<std::uint8_t>& b) {
         StoreU32(&b[0], kRecordWrite);
         // 12+244 fills all 256 bytes, so no end marker fits.
         StoreU32(&b[8], 256 - 12);
       },
       256},
      {"only the end marker", [](std::vector<std::uint8_t>& b) { StoreU32(&b[0], kRecordEnd); }, 4},
  };
  for (const Case& c : cases) {
    // The source is 0x55 and the target 0xEE, so any byte copied past the records would show.
    std::vector<std::uint8_t> shared(256, 0x55);
    c.fill(shared);
    std::vector<std::uint8_t> copy(256, 0xEE);
    const std::size_t copied = CopyRequests(shared, copy);
    EXPECT_EQ(copied, c.copied) << c.name;
    // Walking only the copied bytes must meet the same records and end as walking the source.
    EXPECT_EQ(WalkTrace({copy.data(), copied}), WalkTrace(shared)) << c.name;
    EXPECT_TRUE(std::all_of(copy.begin() + static_cast<std::ptrdiff_t>(copied), copy.end(),
                            [](std::uint8_t b) { return b == 0xEE; }))
        << c.name << ": nothing past the records is touched";
  }
}

}  // namespace
}  // namespace quilvane
