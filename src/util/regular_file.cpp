#include "util/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quilvane {
namespace {

// Bytes read per call.
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;

std::error_code SystemError(int number) {
  return {number, std::generic_category()};
}

#ifdef _WIN32

// The C library's number for a failed open, as fopen would have set it.
int ErrnoOfOpenError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    default: return EIO;
  }
}

OpenedFile OpenChecked(const std::filesystem::path& file) {
  OpenedFile opened;
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    opened.status = FileReadStatus::Folder;
    opened.error = SystemError(EISDIR);
    return opened;
  }
  // Sharing everything: the simulator may hold its own files open while we read them.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const int error = ErrnoOfOpenError(GetLastError());
    opened.status = error == ENOENT ? FileReadStatus::Missing : FileReadStatus::OpenFailed;
    opened.error = SystemError(error);
    return opened;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
    CloseHandle(handle);
    opened.status = FileReadStatus::NotRegular;
    return opened;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    opened.status = FileReadStatus::Folder;
    opened.error = SystemError(EISDIR);
    return opened;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    opened.status = FileReadStatus::OpenFailed;
    opened.error = SystemError(EMFILE);
    return opened;
  }
  opened.file.reset(_fdopen(fd, "rb"));
  if (!opened.file) {
    _close(fd);
    opened.status = FileReadStatus::OpenFailed;
    opened.error = SystemError(EMFILE);
    return opened;
  }
  opened.size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  opened.status = FileReadStatus::Read;
  return opened;
}

#else

// The status of a file that is there but is not a regular file.
FileReadStatus StatusOfType(mode_t mode) {
  return S_ISDIR(mode) ? FileReadStatus::Folder : FileReadStatus::NotRegular;
}

OpenedFile OpenChecked(const std::filesystem::path& file) {
  OpenedFile opened;
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) {
    const int error = errno;
    opened.status = error == ENOENT || error == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::OpenFailed;
    opened.error = SystemError(error);
    return opened;
  }
  if (!S_ISREG(info.st_mode)) {
    // Not even opened: opening a pipe waits for its writer, and opening a device may act on it.
    opened.status = StatusOfType(info.st_mode);
    opened.error = SystemError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    return opened;
  }
  // Without waiting, in case it was swapped for a pipe since we looked; checked again once open.
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    opened.status = error == ENOENT || error == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::OpenFailed;
    opened.error = SystemError(error);
    return opened;
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    opened.status = StatusOfType(info.st_mode);
    opened.error = SystemError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    return opened;
  }
  opened.file.reset(fdopen(fd, "rb"));
  if (!opened.file) {
    const int error = errno;
    close(fd);
    opened.status = FileReadStatus::OpenFailed;
    opened.error = SystemError(error);
    return opened;
  }
  opened.size = info.st_size > 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
  opened.status = FileReadStatus::Read;
  return opened;
}

#endif

// Reads up to `maxBytes`, and one byte more when `cut` is false, to tell a file that is
// too large (or grew) from one that just fits. The size the system gave is only a hint:
// some regular files say 0 and hold text, others grow while they are read.
FileRead ReadUpTo(const std::filesystem::path& file, std::uintmax_t maxBytes, bool cut) {
  FileRead read;
  OpenedFile opened = OpenChecked(file);
  read.status = opened.status;
  read.error = opened.error;
  if (opened.status != FileReadStatus::Read) {
    return read;
  }
  if (!cut && opened.size > maxBytes) {
    read.status = FileReadStatus::TooLarge;
    return read;
  }
  const std::uintmax_t wanted = cut || maxBytes == UINTMAX_MAX ? maxBytes : maxBytes + 1;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(opened.size, maxBytes)));
  char chunk[kReadChunk];
  while (bytes.size() < wanted) {
    const std::size_t ask = static_cast<std::size_t>(std::min<std::uintmax_t>(sizeof chunk, wanted - bytes.size()));
    const std::size_t got = std::fread(chunk, 1, ask, opened.file.get());
    bytes.append(chunk, got);
    if (got < ask) {
      if (std::ferror(opened.file.get()) != 0) {
        read.status = FileReadStatus::ReadFailed;
        read.error = SystemError(errno != 0 ? errno : EIO);
        return read;
      }
      break;
    }
  }
  if (bytes.size() > maxBytes) {
    read.status = FileReadStatus::TooLarge;
    return read;
  }
  read.bytes = std::move(bytes);
  return read;
}

// A byte count as people write limits: "1 MiB", "64 KiB", "300 bytes".
std::string SizeText(std::uintmax_t bytes) {
  constexpr std::uintmax_t kKiB = 1024;
  if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0) {
    return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
  }
  if (bytes >= kKiB && bytes % kKiB == 0) {
    return std::to_string(bytes / kKiB) + " KiB";
  }
  return std::to_string(bytes) + " bytes";
}

}  // namespace

OpenedFile OpenRegularFile(const std::filesystem::path& file) {
  return OpenChecked(file);
}

FileRead ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  return ReadUpTo(file, maxBytes, false);
}

FileRead ReadRegularFileStart(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  return ReadUpTo(file, maxBytes, true);
}

std::string FileReadProblem(FileReadStatus status, const std::error_code& error, std::uintmax_t maxBytes) {
  switch (status) {
    case FileReadStatus::Read: return "";
    case FileReadStatus::Missing: return "no such file";
    case FileReadStatus::Folder: return "it is a folder";
    case FileReadStatus::NotRegular: return "not a regular file";
    case FileReadStatus::TooLarge: return "larger than " + SizeText(maxBytes);
    case FileReadStatus::OpenFailed:
      if (error == std::errc::permission_denied) {
        return "no permission to read it";
      }
      return "cannot be opened (" + error.message() + ")";
    case FileReadStatus::ReadFailed: return "read error";
  }
  return "cannot be read";
}

}  // namespace quilvane
