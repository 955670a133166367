/*
 * Provides the building blocks both ends of the POSIX link share: finding and vetting the private
 * runtime folder, naming sockets inside it, moving whole frames over a socket within one overall
 * deadline, checking the peer's user, and creating and checking sealed anonymous buffers. A socket
 * path from SocketPathFor is trusted only after its folder passes PrepareRuntimeFolder or
 * IsPrivateRuntimeFolder. WriteAll and ReadExact share the 1/0/-1 result and turn one total
 * time-out into a shrinking poll() wait through WaitLeft.
 */
#include "simlink/posix_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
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
  // A relative or empty XDG_RUNTIME_DIR is ignored; the /tmp fallback carries the effective uid,
  // e.g. /tmp/quilvane-1000, so users get separate folders.
  if (runtime != nullptr && runtime[0] == '/') {
    return std::filesystem::path(runtime) / "quilvane";
  }
  return std::filesystem::path("/tmp") / ("quilvane-" + std::to_string(geteuid()));
}

bool IsPrivateRuntimeFolder(const std::filesystem::path& folder) {
  struct stat info {};
  // lstat rather than stat: a symbolic link is judged as a link and fails the directory test
  // instead of being followed.
  if (lstat(folder.c_str(), &info) != 0) {
    return false;
  }
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool PrepareRuntimeFolder(const std::filesystem::path& folder, std::string& problem) {
  // EEXIST is accepted because an existing folder then faces the same private-folder check as a
  // new one.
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

namespace {

// Milliseconds left until `deadline` for poll(), -1 without a limit.
int WaitLeft(std::chrono::steady_clock::time_point deadline, int timeoutMs) {
  if (timeoutMs < 0) {
    return -1;
  }
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  // Once the deadline has passed this gives 0, and poll() then only checks without waiting.
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

int WriteAll(int fd, const void* data, std::size_t size, int timeoutMs, int passFd) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  auto* p = static_cast<std::uint8_t*>(const_cast<void*>(data));
  // The descriptor rides on the first sendmsg that writes any bytes; the later partial writes
  // carry no control data, so it is passed only once.
  bool descriptorSent = passFd < 0;
  while (size > 0) {
    iovec part{p, size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (!descriptorSent) {
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(header), &passFd, sizeof(int));
    }
    // MSG_NOSIGNAL makes a closed peer an error rather than a signal; MSG_DONTWAIT lets a full
    // queue fall through to the deadline-bound poll.
    const ssize_t written = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return -1;
      }
      // The peer's queue is full: wait for room, but never past the deadline.
      pollfd pfd{fd, POLLOUT, 0};
      const int ready = poll(&pfd, 1, WaitLeft(deadline, timeoutMs));
      if (ready < 0 && errno != EINTR) {
        return -1;
      }
      if (ready == 0) {
        return 0;
      }
      continue;
    }
    descriptorSent = true;
    p += written;
    size -= static_cast<std::size_t>(written);
  }
  return 1;
}

int ReadExact(int fd, void* data, std::size_t size, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  auto* p = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    pollfd pfd{fd, POLLIN, 0};
    const int ready = poll(&pfd, 1, WaitLeft(deadline, timeoutMs));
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
    // An end of stream before every byte has arrived counts as the peer gone (-1), not as a
    // time-out.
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

int CreateSealedBuffer(const std::string& name, std::size_t size) {
  const int fd = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    return -1;
  }
  // The size is set before sealing, since the grow and shrink seals would block a later ftruncate;
  // F_SEAL_SEAL then stops further seals from being added.
  if (ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    // errno is saved across close() so that the caller still sees the error of the failing call.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool IsSealedBuffer(int fd, std::size_t size) {
  // Only the resize seals are required; the regular-file, owner and exact-size checks ensure that
  // a mapping of `size` bytes cannot run past the buffer's end.
  constexpr int kNeeded = F_SEAL_SHRINK | F_SEAL_GROW;
  const int seals = fcntl(fd, F_GET_SEALS);
  struct stat info {};
  return seals >= 0 && (seals & kNeeded) == kNeeded && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_uid == geteuid() && static_cast<std::size_t>(info.st_size) == size;
}

}  // namespace quilvane
