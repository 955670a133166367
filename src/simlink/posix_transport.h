#pragma once

#include <filesystem>
#include <string>

#include "simlink/ipc_transport.h"

namespace quilvane {

// The link on Linux: the server's socket in the runtime folder stands for its
// window, an anonymous sealed buffer for the file mapping, and a short message
// carrying the buffer's name for the window message; the first message on each
// connection carries the buffer's descriptor too. Only a server run by the same
// user is spoken to.
class PosixTransport final : public IpcTransport {
 public:
  // Looks for servers in `runtimeFolder` (DefaultRuntimeFolder() in the program).
  explicit PosixTransport(std::filesystem::path runtimeFolder);
  ~PosixTransport() override;

  PosixTransport(const PosixTransport&) = delete;
  PosixTransport& operator=(const PosixTransport&) = delete;

  ServerFind FindServer() override;
  bool RegisterMessage() override;
  bool AddAtom(const std::string& name) override;
  MappingCreate CreateMapping(const std::string& name, std::size_t size) override;
  std::uint8_t* MapView() override;
  SendOutcome Send(int timeoutMs) override;
  void Close() override;
  std::uint32_t ProcessId() override;
  void Pause(int milliseconds) override;

 private:
  bool Connect();
  void Disconnect();

  std::filesystem::path m_folder;
  std::filesystem::path m_socketPath;  // the server found at open
  int m_socket = -1;
  std::string m_name;  // the buffer's name, sent with every message
  int m_memoryFd = -1;
  bool m_bufferSent = false;  // the server has our buffer on this connection
  std::size_t m_size = 0;
  std::uint8_t* m_view = nullptr;
};

}  // namespace quilvane
