/*
 * Builds and reads the request buffer shared with the simulator, where every word is a
 * little-endian 32-bit value written by StoreU32 and read by LoadU32. RequestWriter appends
 * records at its m_used offset, and Terminate then puts the zero end marker behind them.
 * CopyRequests takes a snapshot of a buffer another process may be changing. WalkRequests then
 * walks that snapshot and hands each record to a visitor.
 */
#include "simlink/request_buffer.h"

#include <cstring>

namespace quilvane {

std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreU32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value >> 16);
  p[3] = static_cast<std::uint8_t>(value >> 24);
}

RequestWriter::RequestWriter(std::span<std::uint8_t> buffer) : m_buffer(buffer) {}

bool RequestWriter::Fits(std::size_t recordSize) const {
  // The limit is the smaller of the view and kRequestCapacity, and the 4 bytes are kept for the
  // end marker. For example, at m_used 32500 a 4-byte read needs 16 + 4 + 4 bytes, which reaches
  // 32524 and is refused.
  const std::size_t limit = m_buffer.size() < kRequestCapacity ? m_buffer.size() : kRequestCapacity;
  return recordSize <= limit && m_used + 4 + recordSize <= limit;
}

bool RequestWriter::QueueRead(std::uint32_t offset, std::uint32_t count, std::uint32_t token) {
  const std::size_t size = kReadHeaderSize + static_cast<std::size_t>(count);
  if (!Fits(size)) {
    return false;
  }
  std::uint8_t* p = m_buffer.data() + m_used;
  StoreU32(p, kRecordRead);
  StoreU32(p + 4, offset);
  StoreU32(p + 8, count);
  StoreU32(p + 12, token);
  // Zeroing means bytes left from an earlier request never remain in the answer space.
  std::memset(p + kReadHeaderSize, 0, count);
  m_used += size;
  return true;
}

bool RequestWriter::QueueWrite(std::uint32_t offset, std::uint32_t count, const void* data) {
  const std::size_t size = kWriteHeaderSize + static_cast<std::size_t>(count);
  if (!Fits(size)) {
    return false;
  }
  std::uint8_t* p = m_buffer.data() + m_used;
  StoreU32(p, kRecordWrite);
  StoreU32(p + 4, offset);
  StoreU32(p + 8, count);
  // A zero-length write may come with no data pointer, so memcpy is not called for it.
  if (count > 0) {
    std::memcpy(p + kWriteHeaderSize, data, count);
  }
  m_used += size;
  return true;
}

void RequestWriter::Terminate() {
  // Fits already leaves room for the marker, so this only skips it when the view itself has under
  // 4 bytes after the records.
  if (m_used + 4 <= m_buffer.size()) {
    StoreU32(m_buffer.data() + m_used, kRecordEnd);
  }
}

std::size_t CopyRequests(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
  const std::size_t size = from.size() < to.size() ? from.size() : to.size();
  const auto copyRest = [&](std::size_t pos) {
    std::memcpy(to.data() + pos, from.data() + pos, size - pos);
    return size;
  };
  std::size_t pos = 0;
  while (true) {
    // A tail shorter than a word is copied whole, so a walk over the copy also ends PastBuffer.
    if (size - pos < 4) {
      return copyRest(pos);
    }
    std::memcpy(to.data() + pos, from.data() + pos, 4);
    // The id is decoded from the copy, so later changes in `from` cannot make it disagree with
    // what the walk sees.
    const std::uint32_t id = LoadU32(to.data() + pos);
    if (id != kRecordRead && id != kRecordWrite) {
      return pos + 4;  // the end marker, or an id the walk stops at
    }
    const std::size_t header = id == kRecordRead ? kReadHeaderSize : kWriteHeaderSize;
    if (size - pos < header) {
      return copyRest(pos + 4);
    }
    std::memcpy(to.data() + pos + 4, from.data() + pos + 4, header - 4);
    const std::uint32_t count = LoadU32(to.data() + pos + 8);
    // With size 100, pos 80 and a 16-byte read header, 4 bytes remain, so a count of 8 copies the
    // rest and returns 100.
    if (size - pos - header < count) {
      return copyRest(pos + header);
    }
    std::memcpy(to.data() + pos + header, from.data() + pos + header, count);
    pos += header + count;
  }
}

WalkEnd WalkRequests(std::span<std::uint8_t> buffer, const std::function<bool(const RequestRecord&)>& visit) {
  std::size_t pos = 0;
  while (true) {
    // pos never passes buffer.size(), so these subtractions cannot wrap.
    if (buffer.size() - pos < 4) {
      return WalkEnd::PastBuffer;
    }
    RequestRecord record;
    record.id = LoadU32(buffer.data() + pos);
    if (record.id == kRecordEnd) {
      return WalkEnd::EndMarker;
    }
    if (record.id != kRecordRead && record.id != kRecordWrite) {
      return WalkEnd::UnknownId;
    }
    const std::size_t header = record.id == kRecordRead ? kReadHeaderSize : kWriteHeaderSize;
    if (buffer.size() - pos < header) {
      return WalkEnd::PastBuffer;
    }
    record.offset = LoadU32(buffer.data() + pos + 4);
    record.count = LoadU32(buffer.data() + pos + 8);
    record.token = record.id == kRecordRead ? LoadU32(buffer.data() + pos + 12) : 0;
    if (buffer.size() - pos - header < record.count) {
      return WalkEnd::PastBuffer;
    }
    // The data is a view into `buffer` itself, so a visitor filling an answer writes straight into
    // the buffer.
    record.data = buffer.subspan(pos + header, record.count);
    if (!visit(record)) {
      return WalkEnd::RejectedRecord;
    }
    pos += header + record.count;
  }
}

}  // namespace quilvane
