#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "simlink/link_names.h"

namespace quilvane {

// Conventions shared by both ends of the POSIX stand-in for the window-message
// link: a private runtime folder holding one socket per window class, and a buffer
// that the client creates anonymously, seals against resizing and hands over with
// every message. The window classes and the buffer-name check come from
// link_names.h, as on Windows.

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

// Creates an anonymous buffer of `size` bytes that nobody can shrink or grow (so
// neither end ever touches memory past its end); -1 with errno set on failure.
int CreateSealedBuffer(const std::string& name, std::size_t size);

// True when `fd` is a buffer of exactly `size` bytes sealed against resizing.
bool IsSealedBuffer(int fd, std::size_t size);

// Writes all bytes to a socket, passing `passFd` (unless -1) with the first byte,
// waiting at most `timeoutMs` in all (-1: no limit). Returns 1 when written, 0 on
// time-out, -1 when the peer is gone or the write failed.
int WriteAll(int fd, const void* data, std::size_t size, int timeoutMs, int passFd = -1);

// Reads exactly `size` bytes, waiting at most `timeoutMs` in all (-1: no limit).
// Returns 1 when read, 0 on time-out, -1 when the peer closed or the read failed.
int ReadExact(int fd, void* data, std::size_t size, int timeoutMs);

// True when the process at the other end of a local socket runs as this user.
bool PeerIsSameUser(int fd);

// Frames on the socket: the client sends a 4-byte little-endian length and the
// buffer name (at most kMaxMappingNameLength bytes), with the buffer's descriptor
// attached to the first byte; the server answers a 4-byte little-endian reply value.

}  // namespace quilvane
