#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simlink/link_names.h"

namespace quilvane::sim {

// The server end of the POSIX link: listens on the window class's socket in the
// runtime folder. A client hands over its buffer with its first message on a
// connection; the server checks it then, once, maps it (its seals keep it from
// shrinking under the mapping) and serves every later message of that connection
// from the mapping: the records are copied out, the private copy goes to the
// request handler, the result is written back and the handler's reply value is
// the answer. No client can hold it up: sockets never block, a message may arrive
// in pieces, and a client that does not read its answers is simply not read from
// until it does. When every place is taken, a newcomer takes the place of the
// client that has been quiet longest.
class PosixServer {
 public:
  // Processes one buffer in place and returns the reply value.
  using Handler = std::function<std::uintptr_t(std::span<std::uint8_t>)>;

  // At most this many clients at once; a newcomer beyond them replaces the one quiet longest.
  static constexpr std::size_t kMaxClients = 32;

  PosixServer() = default;
  ~PosixServer();

  PosixServer(const PosixServer&) = delete;
  PosixServer& operator=(const PosixServer&) = delete;

  // Starts listening as `windowClass` in `folder` (created private if missing);
  // false with a reason when that is not possible.
  bool Listen(const std::filesystem::path& folder, std::string_view windowClass, std::string& problem);

  // Waits up to `timeoutMs` for clients and serves every message that has arrived.
  // The wait also ends when `wakeFd` (when not -1) has something to read.
  void RunOnce(int timeoutMs, const Handler& handler, int wakeFd = -1);

  // While true, messages are read but not answered (a simulator that hangs).
  void SetSilent(bool silent) { m_silent = silent; }

  // Stops listening, drops every client and removes the socket file.
  void Stop();

  // The number of connected clients.
  std::size_t ClientCount() const { return m_clients.size(); }

 private:
  // One connected client: its buffer, the message it is sending and the answer it has not taken yet.
  struct Client {
    int fd = -1;
    std::uint8_t* buffer = nullptr;  // its buffer, mapped when it arrived and checked
    std::array<std::uint8_t, 4 + kMaxMappingNameLength> frame{};
    std::size_t frameUsed = 0;
    bool descriptorCame = false;  // this message brought a descriptor (the first one counts)
    bool refused = false;         // this message's descriptor was no buffer we serve, or did not fit
    std::array<std::uint8_t, 4> answer{};
    std::size_t answerLeft = 0;
    std::uint64_t lastHeard = 0;  // when it last sent something, on the server's own count
  };

  void Accept();
  bool KeepNewcomer(int fd) const;
  void MakeRoom();
  bool Receive(Client& client, const Handler& handler);
  void TakeDescriptors(Client& client, msghdr& message);
  bool Answer(Client& client, const Handler& handler);
  std::uintptr_t ServeBuffer(Client& client, const Handler& handler);
  static bool FlushAnswer(Client& client);
  static void Forget(Client& client);
  static void Drop(Client& client);
  void TakeReserve();

  int m_listener = -1;
  int m_reserveFd = -1;  // kept open to free when out of descriptors
  bool m_listenerPaused = false;
  std::filesystem::path m_socketPath;
  std::vector<Client> m_clients;
  std::vector<pollfd> m_polled;      // what one pass waits for, kept to spare an allocation per pass
  std::vector<std::uint8_t> m_copy;  // the private copy a buffer is processed in
  std::uint64_t m_heard = 0;         // counts what clients send, for telling the quiet ones
  bool m_silent = false;
};

}  // namespace quilvane::sim
