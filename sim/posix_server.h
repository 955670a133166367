#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilvane::sim {

// The server end of the POSIX link: listens on the window class's socket in the
// runtime folder, and for every message maps the named buffer, hands it to the
// request handler and answers with the handler's reply value.
class PosixServer {
 public:
  // Processes one buffer in place and returns the reply value.
  using Handler = std::function<std::uintptr_t(std::span<std::uint8_t>)>;

  PosixServer() = default;
  ~PosixServer();

  PosixServer(const PosixServer&) = delete;
  PosixServer& operator=(const PosixServer&) = delete;

  // Starts listening as `windowClass` in `folder` (created private if missing);
  // false with a reason when that is not possible.
  bool Listen(const std::filesystem::path& folder, std::string_view windowClass, std::string& problem);

  // Waits up to `timeoutMs` for clients and serves every message that arrives.
  void RunOnce(int timeoutMs, const Handler& handler);

  // While true, messages are read but not answered (a simulator that hangs).
  void SetSilent(bool silent) { m_silent = silent; }

  // Stops listening, drops every client and removes the socket file.
  void Stop();

  // The number of connected clients.
  std::size_t ClientCount() const { return m_clients.size(); }

 private:
  // One connected client with the buffer it used last, kept mapped.
  struct Client {
    int fd = -1;
    std::string mappingName;
    std::uint8_t* view = nullptr;
    std::size_t size = 0;
  };

  void Accept();
  bool Serve(Client& client, const Handler& handler);
  static bool MapBuffer(Client& client, const std::string& name);
  static void Unmap(Client& client);

  int m_listener = -1;
  std::filesystem::path m_socketPath;
  std::vector<Client> m_clients;
  bool m_silent = false;
};

}  // namespace quilvane::sim
