#include "sim/posix_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "simlink/posix_link.h"
#include "simlink/request_buffer.h"

namespace quilvane::sim {

PosixServer::~PosixServer() {
  Stop();
}

bool PosixServer::Listen(const std::filesystem::path& folder, std::string_view windowClass, std::string& problem) {
  Stop();
  if (!PrepareRuntimeFolder(folder, problem)) {
    return false;
  }
  m_socketPath = SocketPathFor(folder, windowClass);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = m_socketPath.string();
  if (path.size() >= sizeof address.sun_path) {
    problem = "socket path too long: " + path;
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  // A socket left by a server that died is replaced; anything else is left alone.
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) {
      problem = path + " exists and is not a socket";
      return false;
    }
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool alive = probe >= 0 && connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) {
      close(probe);
    }
    if (alive) {
      problem = "another server already listens on " + path;
      return false;
    }
    unlink(path.c_str());
  }

  m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // The name may belong to a server that bound it a moment ago: leave it alone.
    problem = "cannot listen on " + path + ": " + std::strerror(errno);
    if (m_listener >= 0) {
      close(m_listener);
      m_listener = -1;
    }
    m_socketPath.clear();
    return false;
  }
  if (listen(m_listener, 16) != 0) {
    problem = "cannot listen on " + path + ": " + std::strerror(errno);
    Stop();
    return false;
  }
  chmod(path.c_str(), 0600);
  return true;
}

void PosixServer::Accept() {
  while (true) {
    const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      return;
    }
    if (!PeerIsSameUser(fd)) {
      close(fd);
      continue;
    }
    m_clients.push_back(Client{fd, {}, nullptr, 0});
  }
}

bool PosixServer::MapBuffer(Client& client, const std::string& name) {
  if (client.view != nullptr && client.mappingName == name) {
    return true;
  }
  Unmap(client);
  const int fd = shm_open(SharedMemoryName(name).c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  struct stat info {};
  // Only a buffer of the agreed size, owned by the same user, is served.
  if (fstat(fd, &info) != 0 || info.st_uid != geteuid() ||
      static_cast<std::size_t>(info.st_size) < kRequestBufferSize) {
    close(fd);
    return false;
  }
  void* view = mmap(nullptr, kRequestBufferSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (view == MAP_FAILED) {
    return false;
  }
  client.view = static_cast<std::uint8_t*>(view);
  client.size = kRequestBufferSize;
  client.mappingName = name;
  return true;
}

void PosixServer::Unmap(Client& client) {
  if (client.view != nullptr) {
    munmap(client.view, client.size);
  }
  client.view = nullptr;
  client.size = 0;
  client.mappingName.clear();
}

bool PosixServer::Serve(Client& client, const Handler& handler) {
  std::uint8_t header[4];
  if (ReadExact(client.fd, header, sizeof header, 1000) != 1) {
    return false;
  }
  const std::uint32_t length = LoadU32(header);
  if (length == 0 || length > kMaxMappingNameLength) {
    return false;
  }
  std::string name(length, '\0');
  if (ReadExact(client.fd, name.data(), length, 1000) != 1) {
    return false;
  }
  if (m_silent) {
    return true;
  }
  std::uintptr_t reply = 0;
  if (IsValidMappingName(name) && MapBuffer(client, name)) {
    reply = handler({client.view, client.size});
  }
  std::uint8_t answer[4];
  StoreU32(answer, static_cast<std::uint32_t>(reply));
  return WriteAll(client.fd, answer, sizeof answer);
}

void PosixServer::RunOnce(int timeoutMs, const Handler& handler) {
  if (m_listener < 0) {
    return;
  }
  std::vector<pollfd> fds;
  fds.push_back({m_listener, POLLIN, 0});
  for (const Client& client : m_clients) {
    fds.push_back({client.fd, POLLIN, 0});
  }
  if (poll(fds.data(), fds.size(), timeoutMs) <= 0) {
    return;
  }
  std::vector<Client> kept;
  for (std::size_t i = 0; i < m_clients.size(); ++i) {
    Client& client = m_clients[i];
    const short events = fds[i + 1].revents;
    bool alive = true;
    if ((events & POLLIN) != 0) {
      alive = Serve(client, handler);
    } else if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      alive = false;
    }
    if (alive) {
      kept.push_back(client);
    } else {
      Unmap(client);
      close(client.fd);
    }
  }
  m_clients = std::move(kept);
  if ((fds[0].revents & POLLIN) != 0) {
    Accept();
  }
}

void PosixServer::Stop() {
  for (Client& client : m_clients) {
    Unmap(client);
    close(client.fd);
  }
  m_clients.clear();
  if (m_listener >= 0) {
    close(m_listener);
    m_listener = -1;
    unlink(m_socketPath.c_str());
  }
  m_socketPath.clear();
}

}  // namespace quilvane::sim
