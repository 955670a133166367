#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "sim/offset_space.h"

namespace quilvane::sim {

// The answer that tells the client its buffer was processed.
inline constexpr std::uintptr_t kReplyProcessed = 1;

// The answer for a buffer that was refused untouched.
inline constexpr std::uintptr_t kReplyRefused = 0;

// Serves request buffers against an offset space: read records get their answer
// space filled, write records are applied. A buffer whose records run past its
// end, past the offset space, or carry an unknown id is refused as a whole.
class RequestProcessor {
 public:
  // Called after each applied write, so the simulator can react (e.g. to its clock).
  using WriteObserver = std::function<void(std::uint32_t offset, std::uint32_t count)>;

  // Serves `space`, which outlives the processor.
  explicit RequestProcessor(OffsetSpace& space, WriteObserver onWrite = {});

  // Processes one buffer in place and returns the reply value.
  std::uintptr_t Process(std::span<std::uint8_t> buffer);

  // The version word the last client wrote to the client-version slot at open.
  std::uint16_t ClientVersion() const { return m_clientVersion; }

 private:
  void ApplyWrite(std::uint32_t offset, std::span<const std::uint8_t> data);

  OffsetSpace& m_space;
  std::uint16_t m_clientVersion = 0;
  WriteObserver m_onWrite;
};

}  // namespace quilvane::sim
