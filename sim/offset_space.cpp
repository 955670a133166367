/*
 * Keeps the published offsets as one fixed byte array and moves values in and out of it lowest
 * byte first, whatever the host's byte order. Every access is checked with Contains: a bad range
 * makes Read and Write return false, makes the setters do nothing and makes the getters yield 0 or
 * an empty string. The typed methods only narrow or widen values around the two private byte
 * loops.
 */
#include "sim/offset_space.h"

#include <algorithm>
#include <cstring>

namespace quilvane::sim {

OffsetSpace::OffsetSpace() = default;

bool OffsetSpace::Contains(std::uint32_t offset, std::uint32_t count) {
  // Comparing count with the room left after offset cannot overflow the way offset + count could:
  // in a space of N bytes, offset N-2 takes a count of 2 but not 3.
  return offset <= kOffsetSpaceSize && count <= kOffsetSpaceSize - offset;
}

bool OffsetSpace::Read(std::uint32_t offset, std::span<std::uint8_t> out) const {
  // The size test comes first because casting to 32 bits could turn an oversized span into a small
  // count that passes Contains.
  if (out.size() > kOffsetSpaceSize || !Contains(offset, static_cast<std::uint32_t>(out.size()))) {
    return false;
  }
  std::copy_n(m_bytes.begin() + offset, out.size(), out.begin());
  return true;
}

bool OffsetSpace::Write(std::uint32_t offset, std::span<const std::uint8_t> in) {
  if (in.size() > kOffsetSpaceSize || !Contains(offset, static_cast<std::uint32_t>(in.size()))) {
    return false;
  }
  std::copy(in.begin(), in.end(), m_bytes.begin() + offset);
  return true;
}

void OffsetSpace::SetLittleEndian(std::uint32_t offset, std::uint64_t value, int bytes) {
  if (!Contains(offset, static_cast<std::uint32_t>(bytes))) {
    return;
  }
  for (int i = 0; i < bytes; ++i) {
    // Byte i takes bits 8i to 8i+7: 0x1234 stored in 2 bytes becomes 0x34 then 0x12, and bits
    // above the count are dropped.
    m_bytes[offset + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

std::uint64_t OffsetSpace::GetLittleEndian(std::uint32_t offset, int bytes) const {
  if (!Contains(offset, static_cast<std::uint32_t>(bytes))) {
    return 0;
  }
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    value |= static_cast<std::uint64_t>(m_bytes[offset + static_cast<std::uint32_t>(i)]) << (8 * i);
  }
  return value;
}

void OffsetSpace::SetU8(std::uint32_t offset, std::uint8_t value) {
  SetLittleEndian(offset, value, 1);
}
void OffsetSpace::SetU16(std::uint32_t offset, std::uint16_t value) {
  SetLittleEndian(offset, value, 2);
}
void OffsetSpace::SetS16(std::uint32_t offset, std::int16_t value) {
  SetLittleEndian(offset, static_cast<std::uint16_t>(value), 2);
}
void OffsetSpace::SetU32(std::uint32_t offset, std::uint32_t value) {
  SetLittleEndian(offset, value, 4);
}
void OffsetSpace::SetS32(std::uint32_t offset, std::int32_t value) {
  SetLittleEndian(offset, static_cast<std::uint32_t>(value), 4);
}
void OffsetSpace::SetS64(std::uint32_t offset, std::int64_t value) {
  SetLittleEndian(offset, static_cast<std::uint64_t>(value), 8);
}
void OffsetSpace::SetDouble(std::uint32_t offset, double value) {
  std::uint64_t bits = 0;
  // The bit pattern of the double goes through the same byte loop, so it is stored lowest byte
  // first.
  std::memcpy(&bits, &value, sizeof bits);
  SetLittleEndian(offset, bits, 8);
}

void OffsetSpace::SetText(std::uint32_t offset, std::string_view bytes, std::uint32_t fieldSize) {
  if (fieldSize == 0 || !Contains(offset, fieldSize)) {
    return;
  }
  // Zeroing the whole field first keeps no byte of an older, longer text: "AB" into a 4-byte field
  // leaves 41 42 00 00. A text of fieldSize bytes or more leaves no NUL in the field.
  std::fill_n(m_bytes.begin() + offset, fieldSize, std::uint8_t{0});
  const std::size_t length = std::min<std::size_t>(bytes.size(), fieldSize);
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), length, m_bytes.begin() + offset);
}

std::uint8_t OffsetSpace::GetU8(std::uint32_t offset) const {
  return static_cast<std::uint8_t>(GetLittleEndian(offset, 1));
}
std::uint16_t OffsetSpace::GetU16(std::uint32_t offset) const {
  return static_cast<std::uint16_t>(GetLittleEndian(offset, 2));
}
std::int16_t OffsetSpace::GetS16(std::uint32_t offset) const {
  // The narrowing restores the sign: bytes 0xFF 0xFF read as 0xFFFF and convert to -1.
  return static_cast<std::int16_t>(GetLittleEndian(offset, 2));
}
std::uint32_t OffsetSpace::GetU32(std::uint32_t offset) const {
  return static_cast<std::uint32_t>(GetLittleEndian(offset, 4));
}
std::int32_t OffsetSpace::GetS32(std::uint32_t offset) const {
  return static_cast<std::int32_t>(GetLittleEndian(offset, 4));
}
std::int64_t OffsetSpace::GetS64(std::uint32_t offset) const {
  return static_cast<std::int64_t>(GetLittleEndian(offset, 8));
}
double OffsetSpace::GetDouble(std::uint32_t offset) const {
  const std::uint64_t bits = GetLittleEndian(offset, 8);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string OffsetSpace::GetText(std::uint32_t offset, std::uint32_t fieldSize) const {
  if (!Contains(offset, fieldSize)) {
    return {};
  }
  const auto begin = m_bytes.begin() + offset;
  // With no NUL in the field the search stops at its end, so a full field comes back as all
  // fieldSize bytes.
  const auto end = std::find(begin, begin + fieldSize, std::uint8_t{0});
  return std::string(begin, end);
}

}  // namespace quilvane::sim
