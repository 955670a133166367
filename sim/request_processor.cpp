#include "sim/request_processor.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "simlink/sim_offsets.h"

namespace quilvane::sim {
namespace {

// The fields the simulator alone sets (SimFieldWriter::Simulator in the offset table)
// are offered for reading only. A client that wrote them would change what every
// later client reads: a version word written as 0 makes every handshake fail, a crash
// flag written as 1 stays. The clock, slew, rate, position and heading are the client's.
//
// Clients announce their own version in the upper half of the simulator version word
// (kFieldClientVersion); the slot is an input only, and reading the word still gives
// the simulator's.
constexpr std::uint32_t kClientVersionSlot = kFieldClientVersion.offset;

}  // namespace

RequestProcessor::RequestProcessor(OffsetSpace& space, WriteObserver onWrite, ClientWrites writes)
    : m_space(space), m_onWrite(std::move(onWrite)), m_writes(writes) {}

bool RequestProcessor::TouchesReadOnly(std::uint32_t offset, std::uint32_t count) {
  return std::any_of(kSimFields.begin(), kSimFields.end(), [&](const SimField& field) {
    return field.writer == SimFieldWriter::Simulator && offset < field.offset + field.size &&
           field.offset < offset + count;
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
