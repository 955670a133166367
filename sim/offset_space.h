#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "simlink/request_buffer.h"

namespace quilvane::sim {

// The simulator's 64 KiB of numbered offsets as the interface module publishes
// them: raw little-endian bytes, with typed setters and getters for the flight
// model and for tests.
class OffsetSpace {
 public:
  OffsetSpace();

  // Copies bytes out; false (and nothing copied) when the range leaves the space.
  bool Read(std::uint32_t offset, std::span<std::uint8_t> out) const;

  // Copies bytes in; false (and nothing written) when the range leaves the space.
  bool Write(std::uint32_t offset, std::span<const std::uint8_t> in);

  // True when [offset, offset + count) lies inside the space.
  static bool Contains(std::uint32_t offset, std::uint32_t count);

  void SetU8(std::uint32_t offset, std::uint8_t value);    // one byte
  void SetU16(std::uint32_t offset, std::uint16_t value);  // 16-bit little-endian
  void SetS16(std::uint32_t offset, std::int16_t value);   // signed 16-bit
  void SetU32(std::uint32_t offset, std::uint32_t value);  // 32-bit little-endian
  void SetS32(std::uint32_t offset, std::int32_t value);   // signed 32-bit
  void SetS64(std::uint32_t offset, std::int64_t value);   // signed 64-bit
  void SetDouble(std::uint32_t offset, double value);      // IEEE double
  // A NUL-terminated single-byte text in a field of `fieldSize` bytes (cut to fit).
  void SetText(std::uint32_t offset, std::string_view bytes, std::uint32_t fieldSize);

  std::uint8_t GetU8(std::uint32_t offset) const;    // one byte
  std::uint16_t GetU16(std::uint32_t offset) const;  // 16-bit
  std::int16_t GetS16(std::uint32_t offset) const;   // signed 16-bit
  std::uint32_t GetU32(std::uint32_t offset) const;  // 32-bit
  std::int32_t GetS32(std::uint32_t offset) const;   // signed 32-bit
  std::int64_t GetS64(std::uint32_t offset) const;   // signed 64-bit
  double GetDouble(std::uint32_t offset) const;      // IEEE double
  // The bytes of a text field up to its first NUL.
  std::string GetText(std::uint32_t offset, std::uint32_t fieldSize) const;

 private:
  void SetLittleEndian(std::uint32_t offset, std::uint64_t value, int bytes);
  std::uint64_t GetLittleEndian(std::uint32_t offset, int bytes) const;

  std::array<std::uint8_t, kOffsetSpaceSize> m_bytes{};
};

}  // namespace quilvane::sim
