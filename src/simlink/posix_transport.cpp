#include "simlink/posix_transport.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "simlink/posix_link.h"
#include "simlink/request_buffer.h"

namespace quilvane {
namespace {

// Connects to a server socket; -1 when nobody of ours listens there.
int ConnectTo(const std::filesystem::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socketPath.string();
  if (path.size() >= sizeof address.sun_path) {
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking: a server whose queue of new connections is full refuses at once
  // instead of holding us in connect(); every later wait has its own time-out.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return -1;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !PeerIsSameUser(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when the connection has something to read, or has ended, before we sent a thing.
bool AnswerWaiting(int fd) {
  char byte = 0;
  const ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

}  // namespace

PosixTransport::PosixTransport(std::filesystem::path runtimeFolder) : m_folder(std::move(runtimeFolder)) {}

PosixTransport::~PosixTransport() {
  Close();
}

ServerFind PosixTransport::FindServer() {
  Disconnect();
  if (!IsPrivateRuntimeFolder(m_folder)) {
    return ServerFind::None;
  }
  for (const auto& [windowClass, found] :
       {std::pair{kPrimaryWindowClass, ServerFind::Primary}, std::pair{kFallbackWindowClass, ServerFind::Fallback}}) {
    m_socketPath = SocketPathFor(m_folder, windowClass);
    if (Connect()) {
      return found;
    }
  }
  m_socketPath.clear();
  return ServerFind::None;
}

bool PosixTransport::Connect() {
  if (m_socket >= 0) {
    return true;
  }
  if (m_socketPath.empty()) {
    return false;
  }
  m_socket = ConnectTo(m_socketPath);
  return m_socket >= 0;
}

void PosixTransport::Disconnect() {
  if (m_socket >= 0) {
    close(m_socket);
    m_socket = -1;
  }
  m_bufferSent = false;  // a new connection starts without our buffer
}

bool PosixTransport::RegisterMessage() {
  // The socket is the message: there is nothing to register on this system.
  return m_socket >= 0;
}

bool PosixTransport::AddAtom(const std::string& name) {
  if (!IsValidMappingName(name)) {
    return false;
  }
  m_name = name;
  return true;
}

MappingCreate PosixTransport::CreateMapping(const std::string& name, std::size_t size) {
  if (!IsValidMappingName(name) || size == 0) {
    return MappingCreate::Failed;
  }
  // An anonymous buffer: no other process finds it by name, none can shrink it
  // under our view, and nothing is left behind when we are killed.
  const int fd = CreateSealedBuffer(name, size);
  if (fd < 0) {
    return MappingCreate::Failed;
  }
  if (m_memoryFd >= 0) {
    close(m_memoryFd);
  }
  m_memoryFd = fd;
  m_name = name;
  m_size = size;
  m_bufferSent = false;  // the server holds the old buffer, if any
  return MappingCreate::Created;
}

std::uint8_t* PosixTransport::MapView() {
  if (m_memoryFd < 0 || m_size == 0) {
    return nullptr;
  }
  void* view = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_memoryFd, 0);
  if (view == MAP_FAILED) {
    return nullptr;
  }
  m_view = static_cast<std::uint8_t*>(view);
  return m_view;
}

SendOutcome PosixTransport::Send(int timeoutMs) {
  SendOutcome outcome;
  // An answer waiting before this message went out was asked for by none (a server that
  // answered twice): taken for this message's, it would pass the buffer off as answered
  // before the server had touched it. The connection starts afresh instead.
  if (m_socket >= 0 && AnswerWaiting(m_socket)) {
    Disconnect();
  }
  if (!Connect()) {
    outcome.lastError = static_cast<std::uint32_t>(errno != 0 ? errno : ECONNREFUSED);
    return outcome;
  }
  std::uint8_t frame[4 + kMaxMappingNameLength];
  const auto length = static_cast<std::uint32_t>(m_name.size());
  StoreU32(frame, length);
  std::memcpy(frame + 4, m_name.data(), m_name.size());
  // The buffer travels with the first message on a connection: the server never opens
  // one by name, checks it once and keeps it mapped for the connection's later messages.
  errno = 0;
  const int written = WriteAll(m_socket, frame, 4 + m_name.size(), timeoutMs, m_bufferSent ? -1 : m_memoryFd);
  if (written <= 0) {
    outcome.lastError = written == 0 ? 0U : static_cast<std::uint32_t>(errno != 0 ? errno : EPIPE);
    Disconnect();
    return outcome;
  }
  std::uint8_t reply[4];
  const int read = ReadExact(m_socket, reply, sizeof reply, timeoutMs);
  if (read <= 0) {
    // A late answer must not be taken for the next message's: start afresh.
    outcome.lastError = read == 0 ? 0U : static_cast<std::uint32_t>(errno != 0 ? errno : ECONNRESET);
    Disconnect();
    return outcome;
  }
  outcome.delivered = true;
  outcome.reply = LoadU32(reply);
  // Only a processed buffer proves that the server holds it; after any other answer the
  // next message brings it again, so a refusal never outlives the message it answered.
  m_bufferSent = outcome.reply == 1;
  return outcome;
}

void PosixTransport::Close() {
  Disconnect();
  if (m_view != nullptr) {
    munmap(m_view, m_size);
    m_view = nullptr;
  }
  if (m_memoryFd >= 0) {
    close(m_memoryFd);
    m_memoryFd = -1;
  }
  m_size = 0;
  m_name.clear();
  m_socketPath.clear();
}

std::uint32_t PosixTransport::ProcessId() {
  return static_cast<std::uint32_t>(getpid());
}

void PosixTransport::Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace quilvane
