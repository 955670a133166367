#pragma once

// Reading files that come from outside the program without letting them hold it up.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace quilvane {

// Closes a C file handle.
struct CFileCloser {
  void operator()(std::FILE* file) const { static_cast<void>(std::fclose(file)); }
};

// A C file that closes itself.
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// How opening or reading a file went.
enum class FileReadStatus {
  Read,        // opened (and read, up to the limit)
  Missing,     // no such file, or a folder on its way is missing
  Folder,      // a folder
  NotRegular,  // a pipe, a device or a socket: never read, as it may never end or answer
  TooLarge,    // larger than the limit
  OpenFailed,  // no permission, or another reason the system gives
  ReadFailed,  // reading failed part-way
};

// A regular file opened for reading, or why not.
struct OpenedFile {
  CFilePtr file;  // null unless status is Read
  FileReadStatus status = FileReadStatus::Missing;
  std::error_code error;    // the system's error, where it gave one
  std::uintmax_t size = 0;  // the size the file had when opened
};

// A file's bytes, or why they could not be had.
struct FileRead {
  FileReadStatus status = FileReadStatus::Missing;
  std::string bytes;      // the content when status is Read; empty otherwise
  std::error_code error;  // the system's error, where it gave one
};

// Opens a regular file for reading. Anything else is refused before it is opened for
// reading in earnest: opening a pipe waits for a writer, and a device may never end.
OpenedFile OpenRegularFile(const std::filesystem::path& file);

// The whole content of a regular file of at most `maxBytes` bytes; TooLarge for a larger
// one (also one that grows past the limit while it is read).
FileRead ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

// The first `maxBytes` bytes of a regular file (all of a shorter one); a longer file is no fault.
FileRead ReadRegularFileStart(const std::filesystem::path& file, std::uintmax_t maxBytes);

// Why a file could not be read, in plain words for a message: "no such file", "it is a
// folder", "not a regular file", "larger than 1 MiB", "no permission to read it", ...
// `maxBytes` is the limit the read was held to.
std::string FileReadProblem(FileReadStatus status, const std::error_code& error, std::uintmax_t maxBytes);

}  // namespace quilvane
