#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quilvane {

// Room set aside on the disk for a write that must not fail when the disk fills up
// later (the end of a leg in the leg journal): a file of that many bytes, really
// allocated, that is written into in place and then renamed.

// Makes `file` a file of `bytes` allocated bytes; false when there is no room.
bool ReserveFile(const std::filesystem::path& file, std::uintmax_t bytes);

// Writes `content` into the reserved `spare` in place (its blocks are already there,
// so a full disk does not stop it), cuts it to length, flushes it to the disk and
// gives it the name `target`. False, with the reason, when `spare` is missing or too
// small, or the write fails; `target` is then unchanged.
bool WriteIntoReservedFile(const std::filesystem::path& spare, const std::filesystem::path& target,
                           std::string_view content, std::string& problem);

}  // namespace quilvane
