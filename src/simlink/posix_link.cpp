#include "simlink/posix_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace quilvane {

std::filesystem::path DefaultRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    return std::filesystem::path(runtime) / "quilvane";
  }
  return std::filesystem::path("/tmp") / ("quilvane-" + std::to_string(geteuid()));
}

bool IsPrivateRuntimeFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    return false;
  }
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool PrepareRuntimeFolder(const std::filesystem::path& folder, std::string& problem) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = "cannot create " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!IsPrivateRuntimeFolder(folder)) {
    // Someone else's folder, a link, or one open to others: never talk through it.
    problem = folder.string() + " is not a private folder of this user";
    return false;
  }
  problem.clear();
  return true;
}

std::filesystem::path SocketPathFor(const std::filesystem::path& folder, std::string_view windowClass) {
  return folder / std::string(windowClass);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t written = send(fd, p, size, MSG_NOSIGNAL);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    p += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

int ReadExact(int fd, void* data, std::size_t size, int timeoutMs) {
  using SteadyClock = std::chrono::steady_clock;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  auto* p = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd pfd{fd, POLLIN, 0};
    const int ready = poll(&pfd, 1, wait);
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    if (ready == 0) {
      return 0;
    }
    const ssize_t got = recv(fd, p, size, 0);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      return -1;
    }
    if (got == 0) {
      return -1;
    }
    p += got;
    size -= static_cast<std::size_t>(got);
  }
  return 1;
}

bool PeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
    return false;
  }
  return credentials.uid == geteuid();
}

std::string SharedMemoryName(std::string_view mappingName) {
  return "/" + std::string(mappingName);
}

}  // namespace quilvane
