#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace quilvane {

// The shared request buffer between us and the simulator's interface module:
// records of {id, offset, count, ...} ended by a 32-bit zero, little-endian.
inline constexpr std::size_t kRequestBufferSize = 32768;

// Records (and the end marker) must fit in this many bytes; the last 256 bytes of
// the buffer are never used for requests.
inline constexpr std::size_t kRequestCapacity = 32512;

// The simulator's offset space is 64 KiB wide.
inline constexpr std::uint32_t kOffsetSpaceSize = 0x10000;

inline constexpr std::uint32_t kRecordEnd = 0;
inline constexpr std::uint32_t kRecordRead = 1;
inline constexpr std::uint32_t kRecordWrite = 2;

// Header sizes: a read carries a destination token and then its answer space.
inline constexpr std::size_t kReadHeaderSize = 16;
inline constexpr std::size_t kWriteHeaderSize = 12;

// Reads a little-endian 32-bit value; the caller checks the bounds.
std::uint32_t LoadU32(const std::uint8_t* p);

// Writes a little-endian 32-bit value; the caller checks the bounds.
void StoreU32(std::uint8_t* p, std::uint32_t value);

// Queues records into a buffer, keeping to the capacity rule.
class RequestWriter {
 public:
  // Writes into `buffer` (normally the whole mapped view), starting empty.
  explicit RequestWriter(std::span<std::uint8_t> buffer);

  // Queues a read with its answer space zeroed; false when it would not fit.
  bool QueueRead(std::uint32_t offset, std::uint32_t count, std::uint32_t token);

  // Queues a write with its data copied at once; false when it would not fit.
  bool QueueWrite(std::uint32_t offset, std::uint32_t count, const void* data);

  // Writes the end marker behind the queued records (the buffer stays as it is queued).
  void Terminate();

  // Forgets every queued record.
  void Reset() { m_used = 0; }

  // Bytes used by the queued records, without the end marker.
  std::size_t UsedBytes() const { return m_used; }

  // True when nothing is queued.
  bool Empty() const { return m_used == 0; }

  // True when a record of `recordSize` bytes would still fit with the end marker.
  bool Fits(std::size_t recordSize) const;

 private:
  std::span<std::uint8_t> m_buffer;
  std::size_t m_used = 0;
};

// One record as found by a walk over a buffer.
struct RequestRecord {
  std::uint32_t id = 0;
  std::uint32_t offset = 0;
  std::uint32_t count = 0;
  std::uint32_t token = 0;       // reads only
  std::span<std::uint8_t> data;  // answer space (read) or data (write)
};

// How a walk over a buffer ended.
enum class WalkEnd {
  EndMarker,       // a zero id: every record before it was visited
  UnknownId,       // a record id other than 0, 1 or 2
  PastBuffer,      // a record (or the missing end marker) runs past the buffer
  RejectedRecord,  // the visitor refused a record
};

// Copies the records of a buffer that another process may be changing, each byte read once,
// up to and with the end marker, into `to` (at least as large as `from`): every record's
// header is taken from the copy, so the copy is always consistent with itself, and a
// request of a few records costs a few hundred bytes instead of the whole buffer. Copies
// up to and with an unknown id, or the whole buffer when a record runs past its end, so
// that a walk over the copy ends exactly as it would over the whole buffer. Returns the
// bytes copied; a walk over that many bytes of `to` meets everything a walk over `from` would.
std::size_t CopyRequests(std::span<const std::uint8_t> from, std::span<std::uint8_t> to);

// Walks the records of a buffer in order, handing each to `visit` (which returns
// false to stop). Never touches memory outside `buffer`.
WalkEnd WalkRequests(std::span<std::uint8_t> buffer, const std::function<bool(const RequestRecord&)>& visit);

}  // namespace quilvane
