#pragma once

#include <cstdint>
#include <string_view>

namespace quilvane {

// The CRC-32 (IEEE, as zip uses it) of some bytes; pass the result back in as
// `crc` to go on over more bytes.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace quilvane
