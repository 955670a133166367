#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quilvane {

// Files that are either whole on disk or not changed at all. A report, a data file
// or the leg journal goes to a temporary name beside its target first; only when
// every byte was written, flushed to the disk and the file closed without an error
// does it take the target's name. A full disk or a dead folder leaves the old file
// (if any) as it was, and the caller learns why.

// The temporary name a file is written under before it replaces `file`: same folder,
// same extension (an image encoder may choose its format by it).
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file);

// Writes `bytes` as the whole new content of `file`. False, with the reason in
// `problem` (for the pilot, e.g. "No space left on device"), when it could not be.
// `durable` waits until the bytes are on the disk itself (they survive a power cut);
// without it they may still be in the system's cache when this returns.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& problem,
                         bool durable = true);

// Flushes `temporary` (already written and closed by someone else, e.g. an image
// encoder) to the disk and gives it the name `file`. False, with the reason, when
// it is missing, empty or cannot be flushed or renamed; `temporary` is removed then.
bool CommitFile(const std::filesystem::path& temporary, const std::filesystem::path& file, std::string& problem);

// Gives the complete file `temporary` the name `file`, replacing what had that name;
// `durable` also puts the new name on the disk. False, with the reason, when it cannot.
bool RenameOver(const std::filesystem::path& temporary, const std::filesystem::path& file, std::string& problem,
                bool durable = true);

// Copies `from` to `to` the same way: `to` is the whole copy or unchanged.
bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to, std::string& problem);

}  // namespace quilvane
