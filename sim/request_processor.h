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

// Whether a client's writes change what the simulator serves.
enum class ClientWrites {
  Applied,  // as the simulator does: every offset but the read-only ones takes them
  Ignored,  // a replay: the recording says what every offset holds
};

// Serves request buffers against an offset space: read records get their answer
// space filled, write records are applied. A buffer whose records run past its
// end, past the offset space, or carry an unknown id is refused as a whole. Writes
// to offsets the simulator alone sets (its versions, the crash flag, the aircraft's
// identity and state) change nothing, as in the real simulator; they are answered
// all the same.
class RequestProcessor {
 public:
  // Called after each write that changed what is served, so the simulator can react (e.g. to its clock).
  using WriteObserver = std::function<void(std::uint32_t offset, std::uint32_t count)>;

  // Serves `space`, which outlives the processor.
  explicit RequestProcessor(OffsetSpace& space, WriteObserver onWrite = {},
                            ClientWrites writes = ClientWrites::Applied);

  // Processes one buffer in place and returns the reply value.
  std::uintptr_t Process(std::span<std::uint8_t> buffer);

  // The version word the last client wrote to the client-version slot at open.
  std::uint16_t ClientVersion() const { return m_clientVersion; }

  // True when a byte of [offset, offset + count) is one a client can never change.
  static bool TouchesReadOnly(std::uint32_t offset, std::uint32_t count);

 private:
  // Applies one write record; false when it changed nothing that is served.
  bool ApplyWrite(std::uint32_t offset, std::span<const std::uint8_t> data);

  OffsetSpace& m_space;
  std::uint16_t m_clientVersion = 0;
  WriteObserver m_onWrite;
  ClientWrites m_writes;
};

}  // namespace quilvane::sim
