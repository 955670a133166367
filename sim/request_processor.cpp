#include "sim/request_processor.h"

#include <utility>

namespace quilvane::sim {
namespace {

// Clients announce their own version in the upper half of the simulator version
// word; the slot is an input only, and reading the word still gives the simulator's.
constexpr std::uint32_t kClientVersionSlot = 0x330A;

}  // namespace

RequestProcessor::RequestProcessor(OffsetSpace& space, WriteObserver onWrite)
    : m_space(space), m_onWrite(std::move(onWrite)) {}

std::uintptr_t RequestProcessor::Process(std::span<std::uint8_t> buffer) {
  // Check the whole buffer first so that a bad record leaves nothing half applied.
  const auto inSpace = [](const RequestRecord& record) { return OffsetSpace::Contains(record.offset, record.count); };
  if (WalkRequests(buffer, inSpace) != WalkEnd::EndMarker) {
    return kReplyRefused;
  }
  const auto apply = [this](const RequestRecord& record) {
    if (record.id == kRecordRead) {
      m_space.Read(record.offset, record.data);
    } else {
      ApplyWrite(record.offset, record.data);
      if (m_onWrite) {
        m_onWrite(record.offset, record.count);
      }
    }
    return true;
  };
  WalkRequests(buffer, apply);
  return kReplyProcessed;
}

}  // namespace quilvane::sim

namespace quilvane::sim {

void RequestProcessor::ApplyWrite(std::uint32_t offset, std::span<const std::uint8_t> data) {
  const std::uint32_t end = offset + static_cast<std::uint32_t>(data.size());
  if (offset < kClientVersionSlot + 2 && end > kClientVersionSlot) {
    const std::uint8_t keptLow = m_space.GetU8(kClientVersionSlot);
    const std::uint8_t keptHigh = m_space.GetU8(kClientVersionSlot + 1);
    m_space.Write(offset, data);
    m_clientVersion = m_space.GetU16(kClientVersionSlot);
    m_space.SetU8(kClientVersionSlot, keptLow);
    m_space.SetU8(kClientVersionSlot + 1, keptHigh);
    return;
  }
  m_space.Write(offset, data);
}

}  // namespace quilvane::sim
