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
  TakeReserve();
  return true;
}

namespace {

// A message may bring a few descriptors; room for more than the one we use keeps
// a careless client's extras from truncating the one that counts.
constexpr std::size_t kPassedRoom = 8;

// New connections taken per pass, so a flood cannot starve the clients we have.
constexpr int kAcceptsPerPass = 64;

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

void PosixServer::TakeReserve() {
  if (m_reserveFd < 0) {
    m_reserveFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
}

bool PosixServer::KeepNewcomer(int fd) const {
  if (!PeerIsSameUser(fd)) {
    return false;
  }
  // Its first message brings a descriptor: keep a client only while one more still fits.
  const int spare = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (spare < 0) {
    return false;
  }
  close(spare);
  return true;
}

void PosixServer::MakeRoom() {
  if (m_clients.size() < kMaxClients) {
    return;
  }
  // Idle connections, from any program of the user, must not lock the pilot's program out:
  // the one that has been quiet longest goes (a program that comes back reconnects).
  auto quietest = m_clients.begin();
  for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
    if (it->lastHeard < quietest->lastHeard) {
      quietest = it;
    }
  }
  Drop(*quietest);
  m_clients.erase(quietest);
}

void PosixServer::Accept() {
  for (int taken = 0; taken < kAcceptsPerPass; ++taken) {
    const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      if (!KeepNewcomer(fd)) {
        close(fd);
        continue;
      }
      MakeRoom();
      m_clients.push_back(Client{});
      m_clients.back().fd = fd;
      m_clients.back().lastHeard = ++m_heard;
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) {
      continue;
    }
    if (errno == EMFILE || errno == ENFILE) {
      // Out of descriptors the listener stays readable. Free the one we kept,
      // take the waiting newcomer and turn it away, so that it learns at once
      // and we do not spin on it.
      if (m_reserveFd >= 0) {
        close(m_reserveFd);
        m_reserveFd = -1;
        const int turned = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (turned >= 0) {
          close(turned);
        }
        TakeReserve();
        if (m_reserveFd >= 0) {
          continue;
        }
      }
      // Not even that: leave the listener alone until the next pass.
      m_listenerPaused = true;
    }
    return;
  }
}

bool PosixServer::Receive(Client& client, const Handler& handler) {
  if (client.answerLeft > 0) {
    return FlushAnswer(client);
  }
  // The pieces of one message: its length first, then the name.
  for (int round = 0; round < 8; ++round) {
    const std::size_t wanted =
        client.frameUsed < 4 ? 4 - client.frameUsed : 4 + LoadU32(client.frame.data()) - client.frameUsed;
    iovec part{client.frame.data() + client.frameUsed, wanted};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kPassedRoom)];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(client.fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (got < 0) {
      return WouldBlock(errno);
    }
    TakeDescriptors(client, message);
    if (got == 0) {
      return false;
    }
    client.lastHeard = ++m_heard;
    client.frameUsed += static_cast<std::size_t>(got);
    if (client.frameUsed < 4) {
      continue;
    }
    const std::uint32_t length = LoadU32(client.frame.data());
    if (length == 0 || length > kMaxMappingNameLength) {
      return false;
    }
    if (client.frameUsed < 4 + length) {
      continue;
    }
    // One message per pass: a client waits for its answer before it sends again, so
    // nothing more is there to read, and one that does not wait gets no more than the others.
    return Answer(client, handler);
  }
  return true;
}

void PosixServer::TakeDescriptors(Client& client, msghdr& message) {
  if ((message.msg_flags & MSG_CTRUNC) != 0) {
    // A descriptor came but did not fit: whatever it was, this message is not served,
    // and the buffer held so far is no longer the one the client means.
    Forget(client);
    client.descriptorCame = true;
    client.refused = true;
  }
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) {
      continue;
    }
    const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int passed = -1;
      std::memcpy(&passed, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
      if (!client.descriptorCame) {
        // The buffer is checked once, here: only one nobody can resize is mapped, so
        // that neither end ever touches memory past its end, however long it is kept.
        client.descriptorCame = true;
        Forget(client);
        void* mapped = MAP_FAILED;
        if (IsSealedBuffer(passed, kRequestBufferSize)) {
          mapped = mmap(nullptr, kRequestBufferSize, PROT_READ | PROT_WRITE, MAP_SHARED, passed, 0);
        }
        client.buffer = mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
        client.refused = client.buffer == nullptr;
      }
      close(passed);
    }
  }
}

bool PosixServer::Answer(Client& client, const Handler& handler) {
  const std::string_view name(reinterpret_cast<const char*>(client.frame.data() + 4), client.frameUsed - 4);
  std::uintptr_t reply = 0;
  if (!m_silent && !client.refused && client.buffer != nullptr && IsValidMappingName(name)) {
    reply = ServeBuffer(client, handler);
  }
  client.descriptorCame = false;
  client.refused = false;
  client.frameUsed = 0;
  if (m_silent) {
    return true;
  }
  StoreU32(client.answer.data(), static_cast<std::uint32_t>(reply));
  client.answerLeft = client.answer.size();
  return FlushAnswer(client);
}

std::uintptr_t PosixServer::ServeBuffer(Client& client, const Handler& handler) {
  // Only a private copy of the records is walked: the client may change its buffer at
  // any moment, but what is checked is what is applied. The copy and the write-back
  // cover the records only, not the whole buffer.
  m_copy.resize(kRequestBufferSize);
  const std::size_t used = CopyRequests({client.buffer, kRequestBufferSize}, m_copy);
  const std::uintptr_t reply = handler({m_copy.data(), used});
  std::memcpy(client.buffer, m_copy.data(), used);
  return reply;
}

bool PosixServer::FlushAnswer(Client& client) {
  while (client.answerLeft > 0) {
    const std::size_t done = client.answer.size() - client.answerLeft;
    const ssize_t sent = send(client.fd, client.answer.data() + done, client.answerLeft, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) {
      // A client that does not read keeps its answer here, and waits.
      return WouldBlock(errno);
    }
    client.answerLeft -= static_cast<std::size_t>(sent);
  }
  return true;
}

void PosixServer::Forget(Client& client) {
  if (client.buffer != nullptr) {
    munmap(client.buffer, kRequestBufferSize);
    client.buffer = nullptr;
  }
}

void PosixServer::Drop(Client& client) {
  Forget(client);
  if (client.fd >= 0) {
    close(client.fd);
    client.fd = -1;
  }
}

void PosixServer::RunOnce(int timeoutMs, const Handler& handler, int wakeFd) {
  if (m_listener < 0) {
    return;
  }
  TakeReserve();
  const bool listening = !m_listenerPaused;
  m_listenerPaused = false;
  m_polled.clear();
  m_polled.push_back({m_listener, static_cast<short>(listening ? POLLIN : 0), 0});
  for (const Client& client : m_clients) {
    m_polled.push_back({client.fd, static_cast<short>(client.answerLeft > 0 ? POLLOUT : POLLIN), 0});
  }
  // Last, so the clients keep their places; poll() passes over a negative descriptor.
  m_polled.push_back({wakeFd, POLLIN, 0});
  if (poll(m_polled.data(), m_polled.size(), timeoutMs) <= 0) {
    return;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_clients.size(); ++i) {
    Client& client = m_clients[i];
    const short events = m_polled[i + 1].revents;
    bool alive = true;
    if ((events & POLLOUT) != 0) {
      alive = FlushAnswer(client);
    } else if ((events & (POLLIN | POLLHUP)) != 0) {
      alive = Receive(client, handler);
    } else if ((events & (POLLERR | POLLNVAL)) != 0) {
      alive = false;
    }
    if (!alive) {
      Drop(client);
      continue;
    }
    if (kept != i) {
      m_clients[kept] = client;
    }
    ++kept;
  }
  m_clients.resize(kept);
  if (listening && (m_polled[0].revents & POLLIN) != 0) {
    Accept();
  }
}

void PosixServer::Stop() {
  for (Client& client : m_clients) {
    Drop(client);
  }
  m_clients.clear();
  if (m_reserveFd >= 0) {
    close(m_reserveFd);
    m_reserveFd = -1;
  }
  if (m_listener >= 0) {
    close(m_listener);
    m_listener = -1;
    unlink(m_socketPath.c_str());
  }
  m_socketPath.clear();
}

}  // namespace quilvane::sim
