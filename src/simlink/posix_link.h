#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "simlink/link_names.h"

namespace quilvane {

// Conventions shared by both ends of the POSIX stand-in for the window-message
// link: a private runtime folder holding one socket per window class, and a
// shared-memory object named like the Windows mapping. The window classes and the
// buffer-name check come from link_names.h, as on Windows.

// The user's runtime folder for the link: $XDG_RUNTIME_DIR/quilvane, else
// /tmp/quilvane-<uid>.
std::filesystem::path DefaultRuntimeFolder();

// Creates the folder (mode 0700) when missing and checks that it is a real folder
// owned by this user and closed to everyone else; false with a reason otherwise.
bool PrepareRuntimeFolder(const std::filesystem::path& folder, std::string& problem);

// Checks, without creating anything, that an existing folder is ours and private.
bool IsPrivateRuntimeFolder(const std::filesystem::path& folder);

// The socket of a window class inside the runtime folder.
std::filesystem::path SocketPathFor(const std::filesystem::path& folder, std::string_view windowClass);

// The shared-memory object name for a buffer name ("/" + name).
std::string SharedMemoryName(std::string_view mappingName);

// Writes all bytes to a socket; false when the peer is gone or the write failed.
bool WriteAll(int fd, const void* data, std::size_t size);

// Reads exactly `size` bytes, waiting at most `timeoutMs` in all (-1: no limit).
// Returns 1 when read, 0 on time-out, -1 when the peer closed or the read failed.
int ReadExact(int fd, void* data, std::size_t size, int timeoutMs);

// True when the process at the other end of a local socket runs as this user.
bool PeerIsSameUser(int fd);

// Frames on the socket: the client sends a 4-byte little-endian length and the
// buffer name (at most kMaxMappingNameLength bytes); the server answers a 4-byte
// little-endian reply value.

}  // namespace quilvane
