#pragma once

#include <cstdint>
#include <span>

namespace quilvane {

// Sees the link's answers as the sample readers get them, before they are turned
// into values: the leg recording keeps them, and a replay feeds them back in.
class SampleTap {
 public:
  virtual ~SampleTap() = default;

  // A full sample read begins (before its clock batch is sent).
  virtual void BeforeSampleRead() = 0;

  // One read of a batch that came back processed: where it was read and its raw bytes.
  virtual void AfterRead(std::uint32_t offset, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace quilvane
