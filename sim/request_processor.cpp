#include "sim/request_processor.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace quilvane::sim {
namespace {

// Clients announce their own version in the upper half of the simulator version
// word; the slot is an input only, and reading the word still gives the simulator's.
constexpr std::uint32_t kClientVersionSlot = 0x330A;

// The offsets the simulator alone sets: the interface offers them for reading only.
// A client that wrote them would change what every later client reads: a version
// word written as 0 makes every handshake fail, a crash flag written as 1 stays.
// The clock, slew, rate, position and heading are the client's to set and are not here.
struct ReadOnlyRange {
  std::uint32_t offset;
  std::uint32_t count;
};
constexpr std::array<ReadOnlyRange, 20> kReadOnly = {{
    {0x0246, 2},    // the zone offset of the simulator's clock
    {0x02B4, 4},    // ground speed
    {0x02BC, 4},    // indicated airspeed
    {0x02C8, 4},    // vertical speed
    {0x030C, 4},    // vertical speed at the last touchdown
    {0x0366, 2},    // on the ground
    {0x036D, 1},    // overspeed warning
    {0x0609, 1},    // engine type
    {0x0840, 2},    // crashed
    {0x0AEC, 2},    // number of engines
    {0x11BA, 2},    // G load
    {0x0E90, 2},    // wind speed
    {0x0E92, 2},    // wind direction
    {0x30C0, 8},    // total weight
    {0x32FC, 2},    // aircraft counter
    {0x3304, 4},    // the interface's version
    {0x3308, 4},    // the simulator's version; its upper half is the client-version slot
    {0x3C00, 256},  // the aircraft's flight-model path
    {0x3D00, 256},  // the aircraft's title
    {0x3E00, 256},  // the simulator's folder
}};

}  // namespace

RequestProcessor::RequestProcessor(OffsetSpace& space, WriteObserver onWrite, ClientWrites writes)
    : m_space(space), m_onWrite(std::move(onWrite)), m_writes(writes) {}

bool RequestProcessor::TouchesReadOnly(std::uint32_t offset, std::uint32_t count) {
  return std::any_of(kReadOnly.begin(), kReadOnly.end(), [&](const ReadOnlyRange& range) {
    return offset < range.offset + range.count && range.offset < offset + count;
  });
}

std::uintptr_t RequestProcessor::Process(std::span<std::uint8_t> buffer) {
  // Check the whole buffer first so that a bad record leaves nothing half applied.
  const auto inSpace = [](const RequestRecord& record) { return OffsetSpace::Contains(record.offset, record.count); };
  if (WalkRequests(buffer, inSpace) != WalkEnd::EndMarker) {
    return kReplyRefused;
  }
  const auto apply = [this](const RequestRecord& record) {
    if (record.id == kRecordRead) {
      m_space.Read(record.offset, record.data);
    } else if (ApplyWrite(record.offset, record.data) && m_onWrite) {
      m_onWrite(record.offset, record.count);
    }
    return true;
  };
  WalkRequests(buffer, apply);
  return kReplyProcessed;
}

bool RequestProcessor::ApplyWrite(std::uint32_t offset, std::span<const std::uint8_t> data) {
  const auto count = static_cast<std::uint32_t>(data.size());
  const std::uint32_t end = offset + count;
  if (offset < kClientVersionSlot + 2 && end > kClientVersionSlot) {
    // The announced version, as the slot reads with this write in it.
    std::array<std::uint8_t, 2> slot = {m_space.GetU8(kClientVersionSlot), m_space.GetU8(kClientVersionSlot + 1)};
    for (std::uint32_t i = 0; i < 2; ++i) {
      if (kClientVersionSlot + i >= offset && kClientVersionSlot + i < end) {
        slot[i] = data[kClientVersionSlot + i - offset];
      }
    }
    m_clientVersion = static_cast<std::uint16_t>(slot[0] | (slot[1] << 8));
  }
  if (m_writes == ClientWrites::Ignored) {
    return false;
  }
  if (!TouchesReadOnly(offset, count)) {
    return m_space.Write(offset, data);
  }
  // Only the bytes outside every read-only range take the client's values.
  std::vector<std::uint8_t> kept(data.size());
  m_space.Read(offset, kept);
  m_space.Write(offset, data);
  bool changed = false;
  for (std::uint32_t at = offset; at < end; ++at) {
    if (TouchesReadOnly(at, 1)) {
      m_space.SetU8(at, kept[at - offset]);
    } else {
      changed = true;
    }
  }
  return changed;
}

}  // namespace quilvane::sim
